#include "app/UI/ChartWindow/controls/kline_bottom_tool.h"

#include <QHBoxLayout>

#include "app/DataBase/kline/kline_parse.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/controls/chart_image_button.h"

namespace quillon {

KLineBottomTool::KLineBottomTool(KLineParse& chart, QWidget* parent)
    : QWidget(parent),
      chart_(chart),
      left_(
          new ChartImageButton("img/moveLeft.png", kButton, kButton * 0.6, [this] { toOldest(); })),
      right_(new ChartImageButton("img/moveRight.png", kButton, kButton * 0.6,
                                  [this] { toNewest(); })) {
    setObjectName(QStringLiteral("klineBottomTool"));
    setFocusPolicy(Qt::NoFocus);
    left_->setObjectName(QStringLiteral("klineBottomLeft"));
    right_->setObjectName(QStringLiteral("klineBottomRight"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(left_);
    row->addWidget(right_);
    adjustSize();
}

void KLineBottomTool::toOldest() {
    ChartViewport* view = ChartViewport::of(chart_);
    if (view && !view->bLockMove) view->horizontalJumpEnd();
}

void KLineBottomTool::toNewest() {
    ChartViewport* view = ChartViewport::of(chart_);
    if (view && !view->bLockMove) view->horizontalJumpStart();
}

}  // namespace quillon
