#pragma once

#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class KLineParse;

// The row of period labels in a chart's header.
class KLineVerticalSetTime : public BasePopupPanel {
    Q_OBJECT

  public:
    explicit KLineVerticalSetTime(KLineParse& chart, QWidget* parent = nullptr);
    ~KLineVerticalSetTime() override;

    KLineParse& chart() const { return chart_; }

  private:
    KLineParse& chart_;
};

}  // namespace quillon
