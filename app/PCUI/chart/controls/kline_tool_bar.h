#pragma once

#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class KLineParse;

// The chart's button group at the right end of its header line.
class KLineToolBar : public BasePopupPanel {
    Q_OBJECT

  public:
    explicit KLineToolBar(KLineParse& chart, QWidget* parent = nullptr);
    ~KLineToolBar() override;

    KLineParse& chart() const { return chart_; }

  private:
    KLineParse& chart_;
};

}  // namespace quillon
