#pragma once

#include <QPixmap>
#include <QWidget>
#include <functional>
#include <string>

class QLabel;

namespace quillon {

// The account-opening pop-up's content: a close button, the download QR code of the
// configuration value "HomeQrcode" (through the window's HTTP port) and the line asking to
// scan it.
class OpenAccountPanel : public QWidget {
  public:
    // `close` runs when the close button is pressed (the pop-up's route pops there).
    explicit OpenAccountPanel(std::function<void()> close, QWidget* parent = nullptr);

    QLabel* image() const { return image_; }
    bool imageLoaded() const { return loaded_; }

  private:
    QLabel* image_ = nullptr;
    bool loaded_ = false;
};

}  // namespace quillon
