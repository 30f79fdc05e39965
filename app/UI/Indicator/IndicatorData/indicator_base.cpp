/*
 * Carries what the chart's indicators share: the settings record, the legend row with its icons
 * and texts, the pane measures and the saved form. The constructor settles the record first and
 * then, for inner indicators only, takes a row and creates the icons. Painting and hit testing use
 * the stored icon positions, so after updateInnerIndex() changes the row, updateBtnPos() has to
 * run before the icons follow. Taps on the icons end in calls to the host, which is held by plain
 * pointer and must outlive the indicator.
 */
#include "app/UI/Indicator/IndicatorData/indicator_base.h"

#include <fmt/format.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QRectF>
#include <QSizeF>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>

#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Indicator/IndicatorData/Setting/hash_combine.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_temp_data.h"
#include "app/UI/common/controls/my_controls.h"
#include "app/UI/common/pictures/icon_glyphs.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// Legend rows are 18 unscaled pixels apart.
constexpr double kRowHeight = 18;

QFont legendFont(double size) {
    QFont font(QStringLiteral("HanSans"));
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    return font;
}

}  // namespace

bool LegendIcon::contains(QPointF point) const {
    return QRectF(pos, QSizeF(IndicatorBase::kIconSize, IndicatorBase::kIconSize)).contains(point);
}

void LegendIcon::paint(QPainter& painter) const {
    // The glyph is drawn 3 and 1 scaled pixels right of and below the hit square's corner.
    const double size = IndicatorBase::kIconSize * GlobalStartup::sGlobalScale();
    IconGlyphs::paint(painter, glyph, QRectF(pos + QPointF(MyOffset(3, 1)), QSizeF(size, size)),
                      color);
}

IndicatorBase::IndicatorBase(IndicatorType indicatorType, IndicatorHost& manager,
                             std::unique_ptr<IndicatorSettingBase> record, double heightPercent)
    : indicatorManager(&manager),
      type(indicatorType),
      klineParse(manager.chart()),
      setting(std::move(record)),
      fHeightPercent(heightPercent) {
    // A record handed in is kept as it is. A newly created one takes the last confirmed settings
    // of its type, and the built-in defaults only when none are stored. If createSettingByType()
    // returns null the indicator stays without a record, which is why the other methods test
    // setting before using it.
    if (!setting) {
        setting = IndicatorSettingBase::createSettingByType(type);
        if (setting && !IndicatorTempData::GetInstance().initSetting(type, *setting))
            setting->defaultSetting();
    }
    uiType = uiTypeOf(type);
    if (!IsInnerIndicator(type)) return;

    // The host's count at this moment becomes the row, counted from 0: with a count of 2 the
    // legend takes the third row.
    innerIndex = manager.innerIndicatorCount();
    const QColor light = SkinMgr::LightFont();
    closeBtn = LegendIcon{kCloseGlyph, {}, light};
    // The first line's allvisible stands for the whole indicator, and it is the flag
    // onPressVisibleIndicator() flips. Without a record or lines the indicator counts as shown.
    const bool shown = !setting || setting->vtLine.empty() || setting->vtLine[0].allvisible;
    visibleBtn = LegendIcon{shown ? kVisibleGlyph : kHiddenGlyph, {}, light};
    // Has to be decided before updateBtnPos(), which places the visibility icon according to
    // whether this one exists.
    if (!isTrendView()) settingBtn = LegendIcon{kSettingGlyph, {}, light};
    updateBtnPos();
}

IndicatorBase::~IndicatorBase() = default;

bool IndicatorBase::isTrendView() const {
    return klineParse && klineParse->isTrendView();
}

std::string IndicatorBase::getTypeName() const {
    return shownTypeName(type);
}

std::string IndicatorBase::getPeriodString2() const {
    if (!setting) return {};
    std::vector<long long> periods;
    for (const IndicatorLine& line : setting->vtLine)
        periods.push_back(line.period);
    return periodString2(type, periods);
}

void IndicatorBase::init() {
    initPainter();
    fFontSize = Font::SMALL_FONT_SIZE();
}

// Row 2 gives y = 18 × 2 + 3 = 39 before MyOffset. When there is no settings icon, the visibility
// icon takes its place at 30, so no gap is left.
void IndicatorBase::updateBtnPos() {
    const double y = kRowHeight * innerIndex + 3;
    if (closeBtn) closeBtn->pos = QPointF(MyOffset(12, y));
    if (settingBtn) settingBtn->pos = QPointF(MyOffset(30, y));
    if (visibleBtn) visibleBtn->pos = QPointF(MyOffset(settingBtn ? 47 : 30, y));
}

void IndicatorBase::updateInnerIndex() {
    innerIndex = indicatorManager->innerIndexOf(*this);
}

// The share counts relative to the sum of shares, so the shares need not add up to 1. With a share
// of 0.2, a sum of 0.5 and a total of 600, the height is 240, the drawing height 216, the bottom
// 238 and the middle 24 + 108 = 132. A sum of 0 gives height 0 and avoids the division.
void IndicatorBase::updateHeight(double totalHeight, double sumOfShares) {
    fHeight = sumOfShares > 0 ? fHeightPercent / sumOfShares * totalHeight : 0;
    fDrawHeight = fHeight - 24;
    fBottomY = fHeight - 2;
    fMidY = 24 + (fHeight - 24) / 2;
}

// Hands out the addresses of the members, absent icons included, so callers test each optional
// before using it. The pointers are good only while the indicator lives.
std::vector<const std::optional<LegendIcon>*> IndicatorBase::icons() const {
    return {&closeBtn, &settingBtn, &visibleBtn};
}

// Only asks and changes nothing; onTap() tests the same icons and acts on them.
bool IndicatorBase::onHitTest(QPointF position) const {
    if (!indicatorManager->mainIndicatorsShown()) return false;
    for (const std::optional<LegendIcon>* icon : icons())
        if (*icon && (*icon)->contains(position)) return true;
    return false;
}

bool IndicatorBase::onTap(QPointF position) {
    if (!indicatorManager->mainIndicatorsShown()) return false;
    // The close action may end this indicator: nothing is touched after an action.
    if (closeBtn && closeBtn->contains(position)) {
        onPressCloseIndicator();
        return true;
    }
    if (settingBtn && settingBtn->contains(position)) {
        onPressSettingIndicator();
        return true;
    }
    if (visibleBtn && visibleBtn->contains(position)) {
        onPressVisibleIndicator();
        return true;
    }
    return false;
}

QPointF IndicatorBase::legendTopLeft() const {
    return QPointF(MyOffset(isTrendView() ? 6 : 68, kRowHeight * innerIndex + 2));
}

QRectF IndicatorBase::titleRect(const QString& title) const {
    const double fontSize = fFontSize.value_or(Font::SMALL_FONT_SIZE());
    const double width = QFontMetricsF(legendFont(fontSize)).horizontalAdvance(title);
    return QRectF(legendTopLeft(), QSizeF(width, 1.5 * fontSize));
}

// Keeps laid-out texts for one font at a time, since a layout prepared for one font does not fit
// another. Reaching 512 texts drops them all instead of picking out old ones. The reference points
// into the cache and the next call may clear it, so it must be used before another text is asked
// for.
const QStaticText& IndicatorBase::laidOut(const QFont& font, const QString& text) {
    // Values change with the crosshair: the texts of a few screens' worth are kept.
    constexpr qsizetype kKept = 512;
    if (font != laidFont_ || laidTexts_.size() >= kKept) {
        laidTexts_.clear();
        laidFont_ = font;
    }
    auto it = laidTexts_.find(text);
    if (it == laidTexts_.end()) {
        QStaticText laid(text);
        // Without this, Qt would guess the format and could read a text containing tags as rich
        // text.
        laid.setTextFormat(Qt::PlainText);
        laid.prepare(QTransform(), font);
        it = laidTexts_.insert(text, std::move(laid));
    }
    return *it;
}

// Takes the lower of the text's bottom edge and the icons' bottom edges, plus a margin of 2.
// Indicators outside the main chart have no legend here and give 0.
double IndicatorBase::legendBottom() const {
    if (!IsInnerIndicator(type)) return 0;
    const double fontSize = fFontSize.value_or(Font::SMALL_FONT_SIZE());
    double bottom = legendTopLeft().y() + 1.5 * fontSize;
    // The icons' glyphs stand 1 scaled pixel below their squares' corners.
    const double iconBottom =
        QPointF(MyOffset(3, 1)).y() + kIconSize * GlobalStartup::sGlobalScale();
    for (const std::optional<LegendIcon>* icon : icons())
        if (*icon) bottom = std::max(bottom, (*icon)->pos.y() + iconBottom);
    return bottom + 2;
}

void IndicatorBase::paintInfo(QPainter& painter, const QSizeF& size) {
    // A sub-chart indicator's legend belongs to its pane.
    if (!IsInnerIndicator(type)) return;
    painter.save();
    for (const std::optional<LegendIcon>* icon : icons())
        if (*icon) (*icon)->paint(painter);

    std::vector<IndicatorTextSpan> spans;
    const QString title = getTitleText(spans);
    const double fontSize = fFontSize.value_or(Font::SMALL_FONT_SIZE());
    const QFont font = legendFont(fontSize);
    const QFontMetricsF metrics(font);
    painter.setFont(font);
    const QPointF topLeft = legendTopLeft();
    // One line of height 1.5 × the size, cut at the canvas width − 40.
    const double baseline =
        topLeft.y() + (1.5 * fontSize - metrics.height()) / 2 + metrics.ascent();
    const double lineHeight = 1.5 * fontSize;
    // Set after the icons are painted, so only the text is cut. The max keeps the width from going
    // negative on a canvas narrower than 40.
    painter.setClipRect(QRectF(topLeft, QSizeF(std::max(0.0, size.width() - 40), lineHeight)));
    double x = topLeft.x();
    // Captures x by reference and moves it on by each text's width, so the title and the spans
    // follow one another without gaps. laid is used up before the next laidOut() call.
    auto draw = [&](const QString& text, QColor colour) {
        const QStaticText& laid = laidOut(font, text);
        painter.setPen(colour);
        painter.drawStaticText(QPointF(x, baseline - metrics.ascent()), laid);
        x += laid.size().width();
    };
    draw(title, SkinMgr::Font());
    for (const IndicatorTextSpan& span : spans) {
        QColor opaque = span.color;
        // A span's colour may be translucent; its text is drawn opaque all the same.
        opaque.setAlpha(0xFF);
        draw(span.text, opaque);
    }
    painter.restore();
}

// Appends to the list and leaves its earlier entries alone. An indicator without a record writes
// an empty array, so the key "setting" is present either way.
void IndicatorBase::save(Json& list) const {
    Json entry = Json::object();
    entry["type"] = position(type);
    entry["height"] = fHeightPercent;
    entry["setting"] = setting ? setting->save() : Json::array();
    list.push_back(std::move(entry));
}

void IndicatorBase::onPressCloseIndicator() {
    indicatorManager->removeIndicator(*this, true);
}

void IndicatorBase::onPressVisibleIndicator() {
    if (!setting || setting->vtLine.empty()) return;
    // Taken before the flip, so that the host receives the code of the old state; after it, the
    // old value could no longer be computed.
    const std::size_t previous = code();
    IndicatorLine& first = setting->vtLine[0];
    first.allvisible = !first.allvisible;
    if (visibleBtn) visibleBtn->glyph = first.allvisible ? kVisibleGlyph : kHiddenGlyph;
    indicatorManager->indicatorSettingChanged(*this, previous);
    indicatorManager->saveCharts();
}

void IndicatorBase::onPressSettingIndicator() {
    indicatorManager->openSettingPage(*this);
}

std::string IndicatorBase::formatValue(double x) {
    const double magnitude = std::abs(x);
    const int decimals = magnitude >= 10000  ? 1
                         : magnitude >= 1000 ? 2
                         : magnitude >= 100  ? 3
                         : magnitude >= 10   ? 4
                                             : 5;
    return fmt::format("{:.{}f}", x, decimals);
}

// Of this class's own fields only the type and the record enter the code, so a change of height or
// row leaves it as it was.
std::size_t IndicatorBase::code() const {
    std::size_t h = std::hash<int>{}(position(type));
    if (setting) hashCombine(h, setting->code());
    return h;
}

}  // namespace quillon
