#include "app/UI/ChartWindow/Painter/candle_painter.h"

#include <QPainter>

#include "app/DataBase/kline/kline_parse.h"

namespace quillon {

CandlePainter::CandlePainter(KLineParse& chart) : chart_(chart) {}
CandlePainter::~CandlePainter() = default;

void CandlePainter::paint(QPainter& /*painter*/, const QSizeF& /*size*/) {}

bool CandlePainter::shouldRepaint() const {
    return !chart_.vtDrawNode.empty();
}

void CandlePainter::onTap(QPointF /*local*/, QPointF /*global*/) {}
void CandlePainter::onTapUp(QPointF /*local*/) {}
void CandlePainter::onMoveUpdate(QPointF /*local*/) {}

KLineGridTimePainter::KLineGridTimePainter(KLineParse& chart) : chart_(chart) {}

void KLineGridTimePainter::paint(QPainter& /*painter*/, const QSizeF& /*size*/) {
    (void)chart_;
}

}  // namespace quillon
