#pragma once

#include <QPointer>
#include <QWidget>
#include <array>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "engine/core/singleton.h"

class QVBoxLayout;

namespace quillon {

// Which trading dock the main window shows (0 futures, 1 simulated) and the height each takes;
// kept for the window's life, so a rebuilt host or toolbar shows the same.
struct BottomDockState : engine::Singleton<BottomDockState> {
    std::array<bool, 2> vtIsShowPanel{};
    std::array<double, 2> vtShowHeight{};
};

// The area between the chart area and the status bar that holds one trading dock at a time:
// the futures dock (folded or not) or the simulated dock. The left toolbar opens and closes
// them through "onChangeBottomShow".
class BottomPanelMaster : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kItemPageHeight = 262;
    static constexpr double kItemPageFoldHeight = 44;
    static constexpr int kFuturesTag = 5;
    static constexpr int kSimulatedTag = 6;

    explicit BottomPanelMaster(QWidget* parent = nullptr);

    static double ItemPageHeight();
    static double ItemPageFoldHeight();
    static std::array<bool, 2>& vtIsShowPanel() {
        return BottomDockState::GetInstance().vtIsShowPanel;
    }
    // The room the shown dock takes; 0 with both closed.
    static double getHeight();
    // The height of a dock with the gap above it.
    static double itemHeight(int index);
    // Opening one dock closes the other; "show" false closes whichever is open. Side-panel tags
    // change nothing.
    static void applyBottomShow(int tag, bool show);

    void rebuild() override;
    QWidget* dock() const { return dock_; }

  private:
    QPointer<QWidget> dock_;
    int builtKind_ = -1;
};

}  // namespace quillon
