/*
 * Finds pin bars among the chart's bars and draws a triangle with a caption at each one. The marks
 * sit in one list that the scanning methods fill and painting reads. A group load clears that list
 * and rescans from the newest bar back, while a single added bar is tested alone and its mark
 * appended. Painting matches marks to the drawn bars by index, and takes its two colours from the
 * setting, so initPainter has to run before anything shows.
 */
#include "app/UI/Indicator/Main/pinbar_indicator.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <optional>

#include "app/DataBase/kline/kline.h"
#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/Main/main_indicator_support.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

// The triangle mark, pointing up (bullish) or down, in a square of this many unscaled pixels.
constexpr double kGlyph = 14;

// topLeft is the corner of the glyph's bounding square, not the tip: the tip lies at the middle of
// the top edge when up, of the bottom edge otherwise.
void drawTriangle(QPainter& painter, QPointF topLeft, double size, bool up, QColor colour) {
    QPainterPath path;
    if (up) {
        path.moveTo(topLeft.x() + size / 2, topLeft.y());
        path.lineTo(topLeft.x() + size, topLeft.y() + size);
        path.lineTo(topLeft.x(), topLeft.y() + size);
    } else {
        path.moveTo(topLeft);
        path.lineTo(topLeft.x() + size, topLeft.y());
        path.lineTo(topLeft.x() + size / 2, topLeft.y() + size);
    }
    path.closeSubpath();
    painter.fillPath(path, colour);
}

}  // namespace

IndicatorPINBAR::IndicatorPINBAR(IndicatorHost& manager,
                                 std::unique_ptr<IndicatorSettingBase> setting, double share)
    : IndicatorBase(IndicatorType::PINBAR, manager, std::move(setting), share) {
    init();
}

void IndicatorPINBAR::initPainter() {
    vtColor.clear();
    vtVisible.clear();
    // Without a setting both lists stay empty, and paint then draws nothing because it needs two
    // colours.
    if (!setting) return;
    for (const IndicatorLine& line : setting->vtLine) {
        vtColor.push_back(mainchart::lineColor(line));
        vtVisible.push_back(line.visible);
    }
    if (!setting->vtLine.empty()) iNums = static_cast<int>(setting->periodOf(0));
}

void IndicatorPINBAR::insertVal(std::size_t a) {
    const auto bars = klineParse->bars();
    // Bar 0 has no bar before it to compare with.
    if (a == 0 || a >= bars.size()) return;
    const KLineNode& bar = bars[a];
    const KLineNode& before = bars[a - 1];
    // d is the body. The upper part u and the lower part w both include it: a rising bar with open
    // 10, close 11, high 11.5 and low 6 gives d = 1, u = 1.5 and w = 5. As 5 > 2 * 1.5, it is
    // bullish if the bar before fell with a body above 1.
    const double d = bar.bRed ? bar.fClose - bar.fOpen : bar.fOpen - bar.fClose;
    const double u = bar.bRed ? bar.fHight - bar.fOpen : bar.fHight - bar.fClose;
    const double w = bar.bRed ? bar.fClose - bar.fLow : bar.fOpen - bar.fLow;
    const double p = before.bRed ? before.fClose - before.fOpen : before.fOpen - before.fClose;
    std::optional<PINBARInfo> mark;
    if (u > 2 * w && w > 0.5 * d && before.bRed && d < p)
        mark = PINBARInfo{false, static_cast<int>(a)};
    else if (w > 2 * u && u > 0.5 * d && !before.bRed && d < p)
        mark = PINBARInfo{true, static_cast<int>(a)};
    // The same bar can be tested more than once, so an equal mark is not added twice.
    if (mark && std::find(vtInfo.begin(), vtInfo.end(), *mark) == vtInfo.end())
        vtInfo.push_back(*mark);
}

void IndicatorPINBAR::afterAddGroupKLine() {
    const auto bars = klineParse->bars();
    if (!klineParse->historyLoaded() || bars.empty()) return;
    vtInfo.clear();
    // The empty check above keeps size() - 1 from wrapping, and a >= 1 ends the unsigned countdown
    // before 0. Marks end up newest first.
    for (std::size_t a = bars.size() - 1; a >= 1 && static_cast<int>(vtInfo.size()) < iNums; --a)
        insertVal(a);
}

void IndicatorPINBAR::afterAddKLine(const KLineNode& node) {
    insertVal(mainchart::indexOf(node));
}

void IndicatorPINBAR::paint(QPainter& painter, const QSizeF& /*size*/) {
    const auto drawn = klineParse->drawnBars();
    if (drawn.empty() || vtInfo.empty() || vtColor.size() < 2) return;
    const auto bars = klineParse->bars();
    const double glyph = kGlyph * GlobalStartup::sGlobalScale();
    QFont font = mainchart::legendFont(fFontSize.value_or(Font::SMALL_FONT_SIZE()));
    font.setWeight(QFont::Normal);
    const QFontMetricsF metrics(font);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(font);
    const Own own;
    const QString bullText = own.indicatorPinbarBull();
    const QString bearText = own.indicatorPinbarBear();
    for (const std::size_t at : drawn) {
        if (at >= bars.size()) continue;
        const KLineNode& bar = bars[at];
        const double x = bar.vtPoint[4].x;
        for (const PINBARInfo& mark : vtInfo) {
            if (mark.iIndex != bar.iIndex) continue;
            const QString& text = mark.bBull ? bullText : bearText;
            // Colour 0 belongs to bullish marks and colour 1 to bearish ones.
            const QColor colour = vtColor[mark.bBull ? 0 : 1];
            const double tx = x - std::ceil(metrics.horizontalAdvance(text)) * 0.5;
            painter.setPen(colour);
            if (mark.bBull) {
                const double y = bar.vtPoint[5].y;
                drawTriangle(painter, QPointF(x - glyph / 2, y), glyph, true, colour);
                // drawText takes a baseline, so the ascent is added to put the text's top 20
                // pixels below the anchor. At scale 1 the triangle covers the first 14 of them.
                painter.drawText(QPointF(tx, y + 20 + metrics.ascent()), text);
            } else {
                const double y = bar.vtPoint[4].y;
                // The square is lifted by its own height so that the downward tip touches the
                // anchor point.
                drawTriangle(painter, QPointF(x - glyph / 2, y - glyph), glyph, false, colour);
                painter.drawText(QPointF(tx, y - 35 + metrics.ascent()), text);
            }
        }
    }
    painter.restore();
}

QString IndicatorPINBAR::getTitleText(std::vector<IndicatorTextSpan>& /*spans*/) {
    return QStringLiteral("PINBAR");
}

}  // namespace quillon
