/*
 * Turns an indicator's setting lines into ready pens and supplies drawing steps that sub-chart
 * painters call while painting: axis labels, the crosshair's bar lookup and reference lines.
 * LinePens reads colour, width and visibility once, while the helpers keep no state and work on
 * the painter passed in.
 */
#include "app/UI/Indicator/Sub/sub_painter.h"

#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"

namespace quillon {

LinePens::LinePens(const IndicatorBase& indicator, bool antialiased) {
    if (!indicator.setting) return;
    for (const IndicatorLine& line : indicator.setting->vtLine) {
        QPen pen(QColor::fromRgba(line.color));
        pen.setWidthF(line.width);
        pen.setCosmetic(!antialiased);
        pens.push_back(pen);
        // Both vectors grow together, so a true shown(line) also proves that pens[line] exists;
        // without a setting both stay empty.
        visible.push_back(line.visible);
    }
}

namespace subpaint {

void axisLabels(OutIndicatorPaintUtils& u, QPainter& p, const QSizeF& size, const QString& top,
                const QString& bottom) {
    if (!u.klineParse || !u.klineParse->isChartCell()) return;
    // A low pane writes what fits: the top value below the title, the bottom one when it does
    // not run into the top one.
    const double line = u.textHeight();
    const double title = OutIndicatorPaintUtils::kTitleHeight;
    if (title + line > size.height()) return;
    u.drawAxisText(p, QPointF(5, title), top, 1, SkinMgr::LightFont());
    if (title + 2 * line <= size.height())
        u.drawAxisText(p, QPointF(5, size.height()), bottom, 2, SkinMgr::LightFont());
}

std::optional<std::size_t> crossIndex(const IndicatorChart* chart) {
    if (!chart || !chart->crossGlobalPos()) return std::nullopt;
    const KLineNode* bar = chart->crossBar();
    // A negative index has to stop here, because the cast would turn it into a huge unsigned one.
    if (!bar || bar->iIndex < 0) return std::nullopt;
    return static_cast<std::size_t>(bar->iIndex);
}

void levelLine(OutIndicatorPaintUtils& u, QPainter& p, const QSizeF& size, const QPen& pen,
               double y, int level, int textMode, double textY) {
    p.save();
    p.setPen(pen);
    p.drawLine(QPointF(0, y), QPointF(size.width() - 30, y));
    p.restore();
    u.drawAxisText(p, QPointF(5, textY), QString::number(level), textMode, SkinMgr::LightFont());
}

}  // namespace subpaint
}  // namespace quillon
