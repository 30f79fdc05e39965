/*
 * Works out which periods a chart's header strip shows, draws them as text and turns clicks into
 * period changes. buildEntries() decides the list from its arguments alone, and refreshEntries()
 * feeds it the live values on rebuild, on resize and before painting. A click passes through
 * onPress() to doSwitch(), or opens the period menu if it hit the last entry; picks by list index
 * come in through the kSetTime topic. With cycle linkage on, a change goes to setAllKLineTime(),
 * and the strips learn of it from the kUpdateAllChartTime topic. curQuoteType_ is the state that
 * counts, since entries_ and selected_ are derived from it again and again.
 */
#include "app/PCUI/chart/controls/kline_vertical_set_time.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/chart_time_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/controls/chart_mode.h"
#include "app/PCUI/chart/controls/chart_time_menu.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/generated/l10n.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

constexpr char32_t kDownArrow = 0xE52C;

QString qs(const std::string& text) {
    return QString::fromStdString(text);
}

// Used for measuring as well as painting, so a change of weight here reaches both and the widths
// stay right.
TextStyle selectedStyle() {
    TextStyle style = Font::Orange_DefaultSize_NormalWeight();
    style.fontWeight = 500;
    return style;
}

bool contains(const std::vector<KLineVerticalSetTime::Entry>& entries, QuoteType type) {
    return std::any_of(entries.begin(), entries.end(),
                       [type](const auto& e) { return e.type == type; });
}

// Stops at the shorter list and gives an empty title for a period that is in neither.
std::string titleOf(const std::vector<std::string>& titles, const std::vector<QuoteType>& types,
                    QuoteType type) {
    for (std::size_t i = 0; i < types.size() && i < titles.size(); ++i)
        if (types[i] == type) return titles[i];
    return {};
}

int indexOf(const std::vector<KLineVerticalSetTime::Entry>& entries, QuoteType type) {
    for (std::size_t i = 0; i < entries.size(); ++i)
        if (entries[i].type == type) return static_cast<int>(i);
    return -1;
}

}  // namespace

// Type 3 looks up "timeType3". A type outside 1 to QuoteType_MAX has no such key and shows its
// stored label.
QString KLineVerticalSetTime::shownLabel(const Entry& entry) {
    // Each period's text is "timeType" and its index, "更多" (QuoteType_MAX) included.
    const int index = static_cast<int>(entry.type);
    if (index < 1 || index > static_cast<int>(QuoteType::QuoteType_MAX)) return qs(entry.label);
    return S().messageByName("timeType" + std::to_string(index));
}

QString KLineVerticalSetTime::shownTitle(const std::string& title) {
    const std::optional<QuoteType> type = ChartTimeManager::getQuoteTypeByTitle(title);
    return type ? shownLabel({title, *type}) : qs(title);
}

// Example with 12 periods on a chart 700 wide: 700 / 34 gives 20, which is cut to 12 in single
// mode and to 9 in multi mode. Multi mode then yields 10 entries: nine titles and a last one,
// which reads "更多" if the current period is among the nine and names the current period otherwise.
// Below kWideWidth n stays 0 and the only entry is the current period.
KLineVerticalSetTime::Entries KLineVerticalSetTime::buildEntries(
    const std::vector<std::string>& titles, const std::vector<QuoteType>& types, double width,
    bool single, QuoteType current, const Measure& measure, double room) {
    const std::size_t count = std::min(titles.size(), types.size());
    // The first n titles, then "更多" or the current period.
    const auto build = [&](std::size_t n) {
        Entries out;
        auto& entries = out.entries;
        if (width >= kWideWidth) {
            for (std::size_t i = 0; i < n; ++i)
                entries.push_back({titles[i], types[i]});
            // With n == count no period is left over, yet the last entry is still added, because
            // it is the one that opens the menu.
            if (n == count || contains(entries, current)) {
                entries.push_back({kMore, QuoteType::QuoteType_MAX});
            } else {
                entries.push_back({titleOf(titles, types, current), current});
            }
        } else {
            entries.push_back({titleOf(titles, types, current), current});
        }
        const int at = indexOf(entries, current);
        // Reached only when all titles are shown and the current period is in none of them. The
        // "更多" entry gives way to it, so there is always a valid selection; the label is empty
        // then, and the text comes from the type through shownLabel().
        if (at < 0) {
            entries.back() = {titleOf(titles, types, current), current};
            out.selected = static_cast<int>(entries.size()) - 1;
        } else {
            out.selected = at;
        }
        return out;
    };
    const auto fits = [&](const Entries& built) {
        // Without a measure or with room 0 any list counts as fitting, which is how a compact or
        // unsized strip skips the trimming.
        if (!measure || room <= 0) return true;
        double total = 0;
        for (std::size_t i = 0; i < built.entries.size(); ++i)
            total += measure(built.entries[i], i + 1 == built.entries.size());
        return total <= room;
    };
    std::size_t n = 0;
    if (width >= kWideWidth) {
        n = static_cast<std::size_t>(width / kEntryWidth);
        n = std::min(n, single ? count : std::min<std::size_t>(kMultiMax, count));
    }
    // Longer texts (another language, a larger scale) leave fewer titles room.
    Entries out = build(n);
    // The list is built anew for each step rather than shortened, because dropping a title can
    // push the current period out and so change the text and width of the last entry. At n == 0
    // the last entry stays even if it is too wide.
    while (n > 0 && !fits(out))
        out = build(--n);
    return out;
}

KLineVerticalSetTime::KLineVerticalSetTime(KLineParse& chart, QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      chart_(chart),
      manager_(&ChartTimeManager::getInstance()),
      curQuoteType_(chart.eQuoteType) {
    setObjectName(QStringLiteral("klineVerticalSetTime"));
    setFocusPolicy(Qt::NoFocus);
    singleTitles_ = manager_->vtSingleTime;
    singleTypes_ = manager_->vtSingleType;
    multiTitles_ = manager_->vtMultiTime;
    multiTypes_ = manager_->vtMultiType;
    // The two topics use timeType differently: here it is an index into the period list, in
    // kSetTimeByQuoteType it is a QuoteType value. The second one only moves the strip's mark and
    // does not set the chart's period.
    addNotify(topics::kSetTime, [this](const topics::ChartPeriodChoice& pick) {
        if (pick.chart == &chart_) onSetTime(pick.timeType);
    });
    addNotify(topics::kSetTimeByQuoteType, [this](const topics::ChartPeriodChoice& pick) {
        if (pick.chart != &chart_ || !isQuoteTypeIndex(pick.timeType)) return;
        curQuoteType_ = static_cast<QuoteType>(pick.timeType);
        rebuild();
    });
    addNotify(topics::kSortTime, [this] {
        singleTitles_ = manager_->vtSingleTime;
        singleTypes_ = manager_->vtSingleType;
        multiTitles_ = manager_->vtMultiTime;
        multiTypes_ = manager_->vtMultiType;
        rebuild();
    });
    // Not filtered by chart, so each strip takes the new period. curQuoteType_ has to be set
    // before rebuild(), which derives the entries and the selection from it.
    addNotify(topics::kUpdateAllChartTime, [this](QuoteType type) {
        const int at = indexOf(entries_, type);
        const int last = static_cast<int>(entries_.size()) - 1;
        selected_ = at < 0 ? last : std::min(at, last);
        curQuoteType_ = type;
        rebuild();
    });
    initState();
    refreshEntries();
    engine::singleShot(kFirstLoadMs, this, [this] { onFirstLoad(); });
}

KLineVerticalSetTime::~KLineVerticalSetTime() = default;

// The period may have changed during the delay, so the chart is loaded if it differs from the
// strip's or if no load has finished. The indicator topic goes out in both cases.
void KLineVerticalSetTime::onFirstLoad() {
    if (curQuoteType_ != chart_.eQuoteType || !chart_.bLoadFinish)
        chart_.setKLineTimeType(curQuoteType_);
    post(topics::kChangeIndicator, &chart_);
}

bool KLineVerticalSetTime::isSingle() const {
    return isSingleChart(chart_);
}

const std::vector<std::string>& KLineVerticalSetTime::titles() const {
    return isSingle() ? singleTitles_ : multiTitles_;
}

const std::vector<QuoteType>& KLineVerticalSetTime::types() const {
    return isSingle() ? singleTypes_ : multiTypes_;
}

// Goes by the chart's width, not the strip's own, which is usually smaller.
bool KLineVerticalSetTime::isWide() const {
    return chart_.fChartWidth >= kWideWidth;
}

void KLineVerticalSetTime::refreshEntries() {
    // A wide strip has the width the header gives it; a compact one, or one nobody has sized
    // yet, takes what it asks for.
    const bool sized = testAttribute(Qt::WA_Resized);
    const double room = isWide() && sized ? static_cast<double>(width()) : 0;
    Entries built = buildEntries(titles(), types(), chart_.fChartWidth, isSingle(), curQuoteType_,
                                 &KLineVerticalSetTime::entryWidth, room);
    entries_ = std::move(built.entries);
    selected_ = built.selected;
}

void KLineVerticalSetTime::rebuild() {
    refreshEntries();
    // Other entries mean another sizeHint(), so the layout has to be told to ask again.
    updateGeometry();
    update();
}

// Takes the wider of the two weights, so marking an entry does not shift its neighbours. The arrow
// with its gap (6 + 2) and the plain gap (8) add the same amount at present.
double KLineVerticalSetTime::entryWidth(const Entry& entry, bool last) {
    const QFontMetricsF normal(Font::LightFont_DefaultSize_NormalWeight().font());
    const QFontMetricsF bold(selectedStyle().font());
    const QString label = shownLabel(entry);
    const double w = std::max(normal.horizontalAdvance(label), bold.horizontalAdvance(label));
    return w + (last ? UiScale::pxF(kArrowGap + kArrow) : UiScale::pxF(kGap));
}

std::vector<double> KLineVerticalSetTime::entryWidths() const {
    std::vector<double> widths;
    for (std::size_t i = 0; i < entries_.size(); ++i)
        widths.push_back(entryWidth(entries_[i], i + 1 == entries_.size()));
    return widths;
}

// Widths of 40, 30 and 50 put entry 2 at x = 70 with width 50. An index outside the list gives a
// rectangle of zero width.
QRectF KLineVerticalSetTime::entryRect(int i) const {
    const std::vector<double> widths = entryWidths();
    double x = 0;
    for (int k = 0; k < i && k < static_cast<int>(widths.size()); ++k)
        x += widths[static_cast<std::size_t>(k)];
    const double w =
        i >= 0 && i < static_cast<int>(widths.size()) ? widths[static_cast<std::size_t>(i)] : 0;
    return {x, 0, w, static_cast<double>(height())};
}

QSize KLineVerticalSetTime::sizeHint() const {
    const std::vector<double> widths = entryWidths();
    double total = 0;
    for (double w : widths)
        total += w;
    // Rounded up with one pixel to spare, so fractions of a text width are not cut off.
    return {static_cast<int>(std::ceil(total)) + 1, UiScale::px(kHeight)};
}

void KLineVerticalSetTime::resizeEvent(QResizeEvent* event) {
    BasePopupPanel::resizeEvent(event);
    refreshEntries();
}

void KLineVerticalSetTime::paintEvent(QPaintEvent*) {
    // The chart's width can change without a rebuild or resize of the strip, so the entries are
    // derived again before they are drawn.
    refreshEntries();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const TextStyle normal = Font::LightFont_DefaultSize_NormalWeight();
    const TextStyle selected = selectedStyle();
    const int last = static_cast<int>(entries_.size()) - 1;
    for (int i = 0; i <= last; ++i) {
        const QRectF box = entryRect(i);
        const bool isLast = i == last;
        // The single entry of a compact strip is the current period anyway and stays unmarked; in
        // a wide strip the last entry is marked when it stands for the current period.
        const bool marked = i == selected_ && (!isLast || isWide());
        const TextStyle& style = marked ? selected : normal;
        p.setFont(style.font());
        p.setPen(style.color);
        const QString label = shownLabel(entries_[static_cast<std::size_t>(i)]);
        p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, label);
        if (!isLast) continue;
        const double arrow = UiScale::pxF(kArrow);
        // The arrow follows the text as drawn, in the weight in use, and not the wider measured
        // box.
        const double left = box.left() + QFontMetricsF(style.font()).horizontalAdvance(label) +
                            UiScale::pxF(kArrowGap);
        IconGlyphs::paint(p, kDownArrow, QRectF(left, box.center().y() - arrow / 2, arrow, arrow),
                          marked ? SkinMgr::Orange() : SkinMgr::LightFont());
    }
}

void KLineVerticalSetTime::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
        if (entryRect(i).contains(event->position())) {
            onPress(i);
            // Leave the loop at once, since onPress() can lead to a rebuild that replaces
            // entries_. On an edge shared by two entries the left one wins.
            return;
        }
    }
}

void KLineVerticalSetTime::onPress(int index) {
    const int last = static_cast<int>(entries_.size()) - 1;
    if (index < 0 || index > last) return;
    // Tested before the selection, so the last entry opens the menu even when it is selected. In a
    // compact strip index 0 is the last entry, so a tap there always opens it.
    if (index == last) {
        showMoreMenu();
        return;
    }
    if (index != selected_) doSwitch(index);
}

void KLineVerticalSetTime::showMoreMenu() {
    const QPointF corner =
        mapTo(window(), entryRect(static_cast<int>(entries_.size()) - 1).topLeft().toPoint());
    auto* menu = new ChartTimeMenu(titles(), chart_);
    menu->show(this, corner + QPointF(0, UiScale::pxF(20)), ChartTimeMenu::kWidth,
               ChartTimeMenu::kHeight);
    if (!menu->isFloating()) delete menu;
}

void KLineVerticalSetTime::doSwitch(int index) {
    // Copied out first, because the linked path can rebuild entries_ while the type is still in
    // use.
    const QuoteType type = entries_[static_cast<std::size_t>(index)].type;
    if (SettingData::GetInstance().cycleLinkage.get()) {
        setAllKLineTime(type);
        return;
    }
    curQuoteType_ = type;
    chart_.setKLineTimeType(type);
    selected_ = index;
    post(topics::kChangeIndicator, &chart_);
    ChartManager::GetInstance().saveDataToLocal();
    // A repaint is enough: paintEvent() derives the entries again, so a last entry that named the
    // old period can turn back into "更多".
    update();
}

// Sets no strip state itself; that is left to the topic. Strips of charts skipped by the loop show
// the new period too, as their handler does not look at the chart.
void KLineVerticalSetTime::setAllKLineTime(QuoteType type) {
    ChartManager& charts = ChartManager::GetInstance();
    for (KLineParse* chart : charts.charts())
        if (chart->bUsing && chart->pStockInfo) chart->setKLineTimeType(type);
    post(topics::kUpdateAllChartTime, type);
    charts.saveDataToLocal();
}

void KLineVerticalSetTime::onSetTime(int index) {
    if (index < 0) return;
    // Entries before the last are the first titles of the list in the same order, so the index
    // means the same in both. With 10 entries, pick 4 acts like a tap on entry 4, while picks from
    // 9 up go to onMorePress(). In a compact strip every pick goes there.
    if (index < static_cast<int>(entries_.size()) - 1) {
        onPress(index);
        return;
    }
    onMorePress(index);
}

void KLineVerticalSetTime::onMorePress(int index) {
    selected_ = static_cast<int>(entries_.size()) - 1;
    const auto& names = titles();
    const auto& periods = types();
    // The names and types are separate lists, so the index is checked against both before either
    // is read.
    if (index >= static_cast<int>(names.size()) || index >= static_cast<int>(periods.size())) {
        LogUtils::e("period strip: a menu pick outside the period list");
        return;
    }
    if (SettingData::GetInstance().cycleLinkage.get()) {
        setAllKLineTime(periods[static_cast<std::size_t>(index)]);
    } else if (const auto type =
                   ChartTimeManager::getQuoteTypeByTitle(names[static_cast<std::size_t>(index)])) {
        curQuoteType_ = *type;
        chart_.managers.drawing->refreshDrawTool();
        chart_.setKLineTimeType(*type);
        post(topics::kChangeIndicator, &chart_);
        // Saved now: a rebuilt grid reads the chart list back.
        ChartManager::GetInstance().saveDataToLocal();
    }
    rebuild();
}

}  // namespace quillon
