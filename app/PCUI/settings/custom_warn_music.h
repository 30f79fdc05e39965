#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QVBoxLayout;

namespace quillon {

// The custom alert-sound panel: a preview button, the current sound's name, "恢复默认" and
// "重新上传". Its texts are fixed in every language.
class CustomWarnMusic : public BasePopupPanel, public BasePageState {
  public:
    CustomWarnMusic();

    // Lets the user pick a .mp3 or .wav file; a file that can be read becomes the alert sound.
    static void SelectFile(QWidget* context);
    // Opens the panel centred over the window of `context`.
    static CustomWarnMusic* open(QWidget* context);
    // The part of the path after its last separator (a backslash on Windows, also a slash
    // elsewhere).
    static QString fileName(std::string_view path);

    bool playing() const { return playing_; }
    void pressPreview();
    void rebuild() override;

  private:
    bool playing_ = false;
    QWidget* content_ = nullptr;
};

}  // namespace quillon
