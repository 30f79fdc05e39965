#pragma once

#include <QWidget>

#include "engine/core/singleton.h"

namespace quillon {

// Whether the quote wall is shown in place of the charts, per window.
struct LeftPanelState : engine::Singleton<LeftPanelState> {
    bool bShowQuoteWall = false;
};

// The left toolbar of the main window, 56 × the UI scale wide: the side-panel items at the top,
// the trading-dock items at the bottom. The side panels and docks they open come with their own
// screens; until then the items only show.
class LeftPanel : public QWidget {
  public:
    static constexpr double kWidth = 56;
    struct Item {
        const char* label;
        bool top;
    };

    explicit LeftPanel(QWidget* parent = nullptr);
    // 56 × the UI scale.
    static double Width();
    static bool bShowQuoteWall();

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillon
