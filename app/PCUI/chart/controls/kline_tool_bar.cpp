#include "app/PCUI/chart/controls/kline_tool_bar.h"

namespace quillon {

KLineToolBar::KLineToolBar(KLineParse& chart, QWidget* parent)
    : BasePopupPanel(parent), chart_(chart) {}

KLineToolBar::~KLineToolBar() = default;

}  // namespace quillon
