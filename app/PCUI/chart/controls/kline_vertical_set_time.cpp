#include "app/PCUI/chart/controls/kline_vertical_set_time.h"

namespace quillon {

KLineVerticalSetTime::KLineVerticalSetTime(KLineParse& chart, QWidget* parent)
    : BasePopupPanel(parent), chart_(chart) {}

KLineVerticalSetTime::~KLineVerticalSetTime() = default;

}  // namespace quillon
