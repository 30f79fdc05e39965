/*
 * Spreads price levels between two anchor points and paints them as tinted bands with lines and
 * labels. The constructor fills the level list from stored settings, and loading a record replaces
 * that list. When the anchors move, each level gets a new line, label text and label place;
 * painting reads these and leaves the band rectangles behind. Selection tests the rectangles of
 * the last paint, so positions come first, then painting, then hit tests. The concrete drawings
 * differ in the Kind table they pass in.
 */
#include "app/UI/DrawTool/draw_tool_fib.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/UI/DrawTool/draw_tool_manager.h"

namespace quillon {
namespace {

// The comparisons are strict, so a rectangle that merely touches an edge is outside. A flat one of
// zero height still counts, where QRectF::intersects() would reject it as empty.
bool overlaps(const QRectF& r, const QSizeF& size) {
    return r.right() > 0 && r.left() < size.width() && r.bottom() > 0 && r.top() < size.height();
}

}  // namespace

// The decimal point ends the stripping of zeros, so whole numbers keep their own: 0.2360 becomes
// 0.236, while 10.0000 shrinks to "10." and then to 10.
std::string DrawToolLevels::levelText(double value) {
    std::string text = fmt::format("{:.4f}", value);
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.') text.pop_back();
    return text;
}

// Twelve colours cover the eleven levels of the longer kind. defaultLevels() and loadFromSave()
// index this array by level, so a kind may hold at most twelve values.
const std::array<QColor, 12>& DrawToolLevels::levelPalette() {
    static const std::array<QColor, 12> colours{
        QColor(0xEA, 0x46, 0x54), QColor(0xFE, 0x72, 0x41), QColor(0xFF, 0xB4, 0x19),
        QColor(0x47, 0xC8, 0x90), QColor(0x1D, 0xBE, 0xDC), QColor(0x47, 0x77, 0xF4),
        QColor(0x9B, 0x7E, 0xE1), QColor(0xF2, 0xF2, 0xF2), QColor(0xE7, 0x34, 0x86),
        QColor(0xC2, 0x9D, 0x94), QColor(0xA2, 0xA8, 0x11), QColor(0x01, 0x23, 0xFF)};
    return colours;
}

// The static lives until the program ends, which each drawing depends on because kind_ is only a
// reference to it.
const DrawToolLevels::Kind& DrawToolFibRetracement::kind() {
    static const Kind k{DrawingType::eDrawingType_fibRetracement,
                        {0.0, 0.236, 0.382, 0.5, 0.618, 0.786, 1.0, 1.5, 1.618, 2.618},
                        "fibLocalColorData",
                        "fibLocalUseData",
                        true};
    return k;
}

const DrawToolLevels::Kind& DrawToolPercentage::kind() {
    static const Kind k{DrawingType::eDrawingType_percentage,
                        {0.0, 0.125, 0.25, 0.33, 0.375, 0.5, 0.625, 0.67, 0.75, 0.875, 1.0},
                        "percentLocalColorData",
                        "percentLocalUseData",
                        false};
    return k;
}

DrawToolLevels::DrawToolLevels(DrawToolManager& manager, const Kind& kind)
    : DrawToolRect(manager, kind.type), kind_(kind) {
    levels = initialLevels();
}

std::vector<FibData> DrawToolLevels::initialLevels() const {
    const auto colours = UserDefault::GetStringListForKey(kind_.colourKey);
    const auto shown = UserDefault::GetStringListForKey(kind_.shownKey);
    std::vector<FibData> list;
    for (std::size_t i = 0; i < kind_.values.size(); ++i) {
        int position = static_cast<int>(i);
        if (i < colours.size()) {
            try {
                // Text that is no number makes stoi throw, and the level keeps its own index as
                // its colour. Numbers out of range are clamped: 15 becomes 11.
                position = std::clamp(std::stoi(colours[i]), 0, 11);
            } catch (const std::exception&) {
            }
        }
        FibData level;
        level.value = kind_.values[i];
        level.color = levelPalette()[static_cast<std::size_t>(position)];
        level.colorIndex = position;
        level.isUse = i < shown.size() ? shown[i] == "T" : true;
        list.push_back(level);
    }
    return list;
}

void DrawToolLevels::defaultLevels(std::vector<FibData>& list, const Kind& kind) {
    if (list.size() != kind.values.size()) return;
    for (std::size_t i = 0; i < list.size(); ++i) {
        list[i].color = levelPalette()[i];
        list[i].isUse = true;
        list[i].colorIndex = static_cast<int>(i);
        list[i].value = kind.values[i];
    }
}

void DrawToolLevels::onFinishedUpdatePos(bool /*isX*/) {
    if (points.size() != 2) return;
    const QPointF p0 = points[0].pos;
    const QPointF p1 = points[1].pos;
    for (FibData& level : levels) {
        // Value 0 lies on the second anchor and value 1 on the first. With anchors at y 100 and
        // 300, level 0.236 gets 300 - 200 * 0.236 = 252.8, and 1.618 gets -23.6, beyond the first
        // anchor. The price below follows the same rule.
        const double y = p1.y() + (p0.y() - p1.y()) * level.value;
        level.linePoints = {QPointF(p0.x(), y), QPointF(p1.x(), y)};
        const double price = points[1].price + (points[0].price - points[1].price) * level.value;
        level.strLabel = levelText(level.value) + "(" +
                         fmt::format("{:.{}f}", price, std::clamp(manager.decimals(), 0, 8)) + ")";
        level.labelPos = QPointF(p0.x() - 3, y + 10);
    }
}

void DrawToolLevels::paint(QPainter& canvas, const QSizeF& size) {
    paintSize = size;
    if (hasTwoPoints() && isVisible) {
        std::vector<const FibData*> shown;
        for (const FibData& level : levels)
            if (level.isUse) shown.push_back(&level);
        // Largest value first; of equal values the later level first.
        std::stable_sort(shown.begin(), shown.end(), [&](const FibData* a, const FibData* b) {
            if (a->value != b->value) return a->value > b->value;
            return a > b;
        });
        bandRects.clear();
        const double x0 = points[0].pos.x();
        const double x1 = points[1].pos.x();
        const auto line = [&](std::size_t k) {
            const double y = shown[k]->linePoints.first.y();
            drawCustomLine(canvas, {x0, y}, {x1, y}, linePen(), size, false, nullptr,
                           static_cast<int>(k) + 1);
        };
        // Neighbours in sorted order bound a band, so hiding 0.5 between 0.382 and 0.618 leaves
        // one band across both. It takes the colour of its larger value. Each line is drawn after
        // its own band; the last one has no band of its own and follows the labels.
        for (std::size_t k = 0; k + 1 < shown.size(); ++k) {
            const double ya = shown[k]->linePoints.first.y();
            const double yb = shown[k + 1]->linePoints.first.y();
            const QRectF band(QPointF(std::min(x0, x1), std::min(ya, yb)),
                              QPointF(std::max(x0, x1), std::max(ya, yb)));
            bandRects.push_back(band);
            QColor fill = shown[k]->color;
            fill.setAlpha(0x21);
            canvas.fillRect(band, fill);
            line(k);
        }
        QFont font("HanSans");
        const double s = Font::SMALLER_FONT_SIZE();
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(s))));
        const QFontMetricsF metrics(font);
        canvas.setFont(font);
        canvas.setPen(SkinMgr::Font());
        for (const FibData& level : levels) {
            if (!level.isUse) continue;
            const QString label = QString::fromStdString(level.strLabel);
            const double w = std::ceil(metrics.horizontalAdvance(label));
            const double h = std::ceil(metrics.height());
            const QPointF a = level.labelPos;
            const double left = a.x() > centerPos.x() ? a.x() + s / 2 : a.x() - s / 2 - w;
            // labelPos.y is the line's y plus 10, so text 14 pixels high stands from 18 to 4
            // pixels above the line.
            canvas.drawText(QRectF(left, a.y() - 2 * h, w, h), Qt::AlignLeft, label);
        }
        if (!shown.empty()) line(shown.size() - 1);
        canvas.setPen(QPen(QColor(0x99, 0x99, 0x99), 0));
        canvas.drawLine(points[0].pos, points[1].pos);
    }
    paintHandles(canvas);
}

// Only strips of 10 pixels along a band's upper and lower edges select the drawing. In a band from
// y 100 to 200, 105 and 195 hit and 150 does not; a band lower than 20 pixels hits throughout.
bool DrawToolLevels::checkCustomSel(const QPointF& point) {
    if (!paintSize || !hasTwoPoints()) return false;
    for (const QRectF& r : bandRects) {
        const bool inside = point.x() >= r.left() && point.x() < r.right() &&
                            point.y() >= r.top() && point.y() < r.bottom();
        if (inside && (point.y() - r.top() < 10 || r.bottom() - point.y() < 10)) return true;
    }
    return false;
}

bool DrawToolLevels::checkVisible(const QSizeF& size) {
    if (!DrawToolRect::checkVisible(size)) return false;
    if (!hasTwoPoints() || bandRects.empty()) return true;
    const double x0 = points[0].pos.x();
    const double x1 = points[1].pos.x();
    // Levels above 1 reach outside the anchors' rectangle, so that kind is tested band by band.
    // The bands follow level order, and one counts when either of its two levels is shown.
    if (!kind_.visibleByBands) return overlaps(spanned().normalized(), size);
    for (std::size_t i = 0; i + 1 < levels.size(); ++i) {
        if (!levels[i].isUse && !levels[i + 1].isUse) continue;
        const double ya = levels[i].linePoints.first.y();
        const double yb = levels[i + 1].linePoints.first.y();
        if (overlaps(QRectF(QPointF(std::min(x0, x1), std::min(ya, yb)),
                            QPointF(std::max(x0, x1), std::max(ya, yb))),
                     size))
            return true;
    }
    return false;
}

std::optional<std::vector<std::uint8_t>> DrawToolLevels::saveToFile() {
    info.levels = levels;
    return DrawToolBase::saveToFile();
}

void DrawToolLevels::loadFromSave(DrawToolInfo record) {
    // The levels must be read before the record is moved into the base call. A record without
    // levels gets the kind's built-in values and colours, not the stored settings that
    // initialLevels() applies.
    if (record.levels) {
        levels = *record.levels;
    } else {
        levels.clear();
        for (std::size_t i = 0; i < kind_.values.size(); ++i) {
            FibData level;
            level.color = levelPalette()[i];
            level.colorIndex = static_cast<int>(i);
            level.isUse = true;
            level.value = kind_.values[i];
            levels.push_back(level);
        }
    }
    DrawToolBase::loadFromSave(std::move(record));
}

}  // namespace quillon
