#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "engine/async/stream.h"
#include "engine/core/singleton.h"

namespace quillon {

struct STTCPointData;

// The commentary of the pivot-level feed for one instrument: its story's paragraphs in a
// scrolling column of the titled frame.
class TcAoiPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 428;
    static constexpr double kHeight = 540;

    explicit TcAoiPanel(std::vector<std::string> paragraphs, QWidget* parent = nullptr);
    ~TcAoiPanel() override;
    const std::vector<std::string>& paragraphs() const { return paragraphs_; }

  private:
    std::vector<std::string> paragraphs_;
};

// Opens the commentary on "strTcPoint" over the window's home, only when the feed holds the
// code's levels and no commentary is open; the feed's showing flag is held meanwhile.
class TcAoiOpener : public engine::Singleton<TcAoiOpener> {
  public:
    TcAoiOpener();
    // False when nothing opened (no record, one already open, or no window to open in).
    bool open(const std::string& code, QWidget* context);

  private:
    engine::Subscription request_;
};

}  // namespace quillon
