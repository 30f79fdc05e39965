/*
 * Holds the indicators of one chart and keeps their lists, heights, painting and saved layout in
 * step. vtIndicator owns the objects; three further lists point into it: the main-chart
 * indicators, the sub-chart panes, and those main-chart ones that are painted. mapInCode counts
 * main-chart indicators per code, so one placed under a code already present stays unpainted until
 * it is needed. A rebuild saves the set as a layout, clears it and places each entry again; new
 * bars then go to the indicators, after which positions are set from the chart's price mapping.
 */
#include "app/UI/Indicator/indicator_manager.h"

#include <fmt/format.h>

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QSizeF>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline.h"
#include "app/DataBase/quotes/tc_point_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/UI/ChartWindow/Painter/chart_paint_kit.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_setting_base.h"
#include "app/UI/Indicator/IndicatorData/Setting/indicator_temp_data.h"
#include "app/UI/Indicator/IndicatorData/indicator_layout.h"
#include "app/UI/Indicator/indicator_factory.h"
#include "app/UI/Indicator/indicator_init_data.h"
#include "app/UI/Indicator/indicator_notifications.h"
#include "app/UI/Indicator/indicator_setting_page.h"
#include "app/UI/common/controls/my_controls.h"
#include "app/UI/common/dialogs/home_context.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

constexpr const char* kOutNumKey = "indicator_out_num";
constexpr int kBuiltInOutLimit = 9;
// A pointer this close to a pane's top border grabs it.
constexpr double kGrabDistance = 5;
// Both minimums are shares, that is weights against sumOfShares, and not fractions of the chart's
// height.
constexpr double kMinPaneShare = 0.1;
constexpr double kMinCandleShare = 0.3;

bool contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// Drops the pointer only, since the object belongs to vtIndicator; a value that is not in the list
// changes nothing.
template <class T>
void eraseValue(std::vector<T*>& list, const T* value) {
    list.erase(std::remove(list.begin(), list.end(), value), list.end());
}

// The first line's flag stands for the whole indicator. One without settings or without lines
// counts as visible.
bool allVisible(const IndicatorBase& indicator) {
    return !indicator.setting || indicator.setting->vtLine.empty() ||
           indicator.setting->vtLine[0].allvisible;
}

}  // namespace

const std::vector<std::string> IndicatorManager::vtLSOrderCode{
    "XAUUSD", "EURUSD", "GBPUSD", "USDCAD", "USDJPY", "AUDUSD", "USDCHF", "NZDUSD"};
const std::vector<std::string> IndicatorManager::vtVolumeMarket{"NYM", "CMX", "CBT", "LME",
                                                                "SGX", "CBF", "OSA", "MDX"};

// Takes the values from the temporary data when that can fill them in, else the defaults. A null
// from createSettingByType is passed on, so callers must allow for it.
std::unique_ptr<IndicatorSettingBase> IndicatorManager::newSetting(IndicatorType type) {
    auto setting = IndicatorSettingBase::createSettingByType(type);
    if (setting && !IndicatorTempData::GetInstance().initSetting(type, *setting))
        setting->defaultSetting();
    return setting;
}

// A null factory selects the shared class table. Only the pointer is kept, so a factory passed in
// must outlive the manager.
IndicatorManager::IndicatorManager(IndicatorChart& chart, const IndicatorFactory* factory)
    : klineParse(&chart), factory_(factory ? factory : &indicatorClassTable()) {
    // The handler captures this, which is why destroy cancels the observer before the members go.
    settingObserver_ = observe(topics::kIndicatorSettingChange,
                               [this](const IndicatorSettingChange& c) { onSettingChange(c); });
    // The window's catalogue groups exist from its first chart on.
    InitData::GetInstance();
}

IndicatorManager::~IndicatorManager() {
    destroy();
}

// ---- Called by the chart model ----

void IndicatorManager::setKLineTimeType(QuoteType /*type*/) {
    // clear writes the present indicators into the layout and initIndicator reads them back from
    // there, so this order is what carries them over a change of period.
    clear();
    initIndicator();
    const bool hasTimeShare =
        std::any_of(vtIndicator.begin(), vtIndicator.end(),
                    [](const auto& i) { return i->type == IndicatorType::TimeShare; });
    // The layout may already have brought a TimeShare indicator back; hasTimeShare keeps a second
    // one from being added.
    if (klineParse->isTimeShare() && klineParse->isChartCell() && !bFilterTradeVolume() &&
        !hasTimeShare)
        _addIndicator(IndicatorType::TimeShare);
    // The panes, settings pages and lists that showed the old indicators take the new ones.
    if (std::exchange(rebuilt_, false) || !vtIndicator.empty()) postChange();
}

void IndicatorManager::initIndicator() {
    const StockInfo* stock = klineParse->instrument();
    const std::string code = stock ? stock->strCodeMarket : std::string();
    // The chart's own rebuild (a period switch, a reconnect) keeps the analyst levels the user
    // added; a stored layout or another instrument does not bring them back.
    const bool ownRebuild = layoutFromRebuild_ && code == builtFor_;
    // A stored layout comes back whole: only new adds are held to the pane limit.
    for (IndicatorLayoutEntry& entry : readIndicatorLayout(vtIndicatorExist_)) {
        // Where invailidIndicator rejects TCPOINT, keptLevels lets it past that test alone:
        // isFilterIndicator still drops it when the instrument is unknown or has no code in the
        // pivot data.
        const bool keptLevels = ownRebuild && entry.type == IndicatorType::TCPOINT;
        if ((invailidIndicator(entry.type) && !keptLevels) || isFilterIndicator(entry.type))
            continue;
        // A null setting is allowed here, as createIndicator then makes a new one.
        auto setting = IndicatorSettingBase::createSettingByType(entry.type);
        if (setting) setting->load(entry.setting);
        place(entry.type, std::move(setting), entry.height);
    }
    // From here on save() lists the live indicators instead of returning the stored layout.
    // builtFor_ is written only now because ownRebuild above compares with the instrument of the
    // previous build.
    bInitIndicator = true;
    builtFor_ = code;
}

// Feeds the whole series to each main-chart indicator, unpainted ones too, unless they are hidden;
// panes are always fed. Positions come last, from the price mapping as it stands once the values
// are computed.
void IndicatorManager::afterAddGroupKLine(int /*added*/) {
    klineParse->barsReplaced();
    const bool shown = mainIndicatorsShown();
    for (const auto& indicator : vtIndicator)
        if (shown || !IsInnerIndicator(indicator->type)) indicator->afterAddGroupKLine();
    updatePos();
}

void IndicatorManager::afterAddKLine(const KLineNode& node, bool /*isNew*/) {
    // A late bar sorted in before the newest (or an older bar corrected) moves or changes the
    // inputs of every later value: the indicators compute their whole series again.
    if (node.iIndex >= 0 && static_cast<std::size_t>(node.iIndex) + 1 < klineParse->bars().size()) {
        // With 100 bars, index 99 fails the test (100 < 100) and is handled below as the newest
        // bar, while index 98 comes here.
        afterAddGroupKLine(0);
        return;
    }
    // A negative index would turn into a huge one in the cast, so such a node marks no bar as
    // changed, though the indicators still receive it.
    if (node.iIndex >= 0) klineParse->barChanged(static_cast<std::size_t>(node.iIndex));
    // Only the painted main-chart indicators follow single bars; an unpainted one catches up in
    // promoteTwin.
    if (mainIndicatorsShown())
        for (IndicatorBase* indicator : vtDrawInIndicator)
            indicator->afterAddKLine(node);
    for (IndicatorBase* indicator : vtOutIndicator)
        indicator->afterAddKLine(node);
    updatePos();
}

void IndicatorManager::updatePos() {
    const PriceMapping m = klineParse->priceMapping();
    setPos(m.yScale, m.yOffset, m.minValue, m.baseY);
}

void IndicatorManager::setPos(double scaleY, double marginY, double minValue, double height) {
    for (IndicatorBase* indicator : vtDrawInIndicator)
        indicator->setPos(scaleY, marginY, minValue, height);
    for (IndicatorBase* indicator : vtOutIndicator)
        indicator->setPos(scaleY, marginY, minValue, height);
}

void IndicatorManager::clear() {
    // What was added or changed since the layout was read is what the chart rebuilds from, and
    // what it saves until then.
    if (bInitIndicator) {
        // Must run before bInitIndicator is reset, because save() returns the old stored layout
        // once the flag is false.
        keepLayout(save());
        layoutFromRebuild_ = true;
    }
    bInitIndicator = false;
    // Remembers that indicators were dropped, so that setKLineTimeType announces the change even
    // if none is built again.
    if (!vtIndicator.empty()) rebuilt_ = true;
    // The objects die here, and the pointer lists dangle until they are cleared too, so nothing
    // may read them in between.
    vtIndicator.clear();
    vtInIndicator.clear();
    vtOutIndicator.clear();
    vtDrawInIndicator.clear();
    mapInCode.clear();
    // With no panes left the candles take the whole height.
    klineParse->setHeightPercent(1.0);
    klineParse->barsReplaced();
}

// An explicit call may come before the destructor's; the flag makes the second one do nothing. The
// indicators themselves live on until the members are destroyed.
void IndicatorManager::destroy() {
    if (destroyed_) return;
    destroyed_ = true;
    settingObserver_.cancel();
    refreshSubject.close();
}

void IndicatorManager::setIndicatorExist(Json layout) {
    // The given layout is the chart's until the indicators are built from it again.
    bInitIndicator = false;
    // Makes the next initIndicator treat the layout as a given one, so ownRebuild is false even
    // for the same instrument.
    layoutFromRebuild_ = false;
    keepLayout(std::move(layout));
}

// The copy is taken before the move; the other way round vtIndicatorExist_ would receive a
// moved-from value.
void IndicatorManager::keepLayout(Json layout) {
    vtIndicatorExist_ = layout;
    IndicatorManagerBase::setIndicatorExist(std::move(layout));
}

IndicatorManager::Json IndicatorManager::save() const {
    // Between a clear and the next build there are no live indicators, and saving then must not
    // replace the user's layout with an empty list.
    if (!bInitIndicator) return vtIndicatorExist_;
    Json list = Json::array();
    for (const auto& indicator : vtIndicator)
        indicator->save(list);
    return list;
}

void IndicatorManager::switchIndicator(std::string_view typeName) {
    for (int i = 0; i < kIndicatorTypeCount; ++i) {
        const IndicatorType type = *indicatorTypeAt(i);
        if (valueName(type) != typeName) continue;
        // Null settings let the other overload make them, and false leaves the chart list unsaved.
        switchIndicator(type, nullptr, false);
        return;
    }
    LogUtils::e(fmt::format("indicators: no indicator type \"{}\"", typeName));
}

// ---- Heights, painting and input ----

double IndicatorManager::sumOfShares() const {
    double sum = klineParse->heightPercent();
    for (const IndicatorBase* pane : vtOutIndicator)
        sum += pane->fHeightPercent;
    return sum;
}

void IndicatorManager::updateTotalHeight(double totalHeight) {
    fTotalHeight = totalHeight;
    const double sum = sumOfShares();
    for (IndicatorBase* pane : vtOutIndicator)
        pane->updateHeight(totalHeight, sum);
    // The part of the height that belongs to all panes together: with candles at 1.0, two panes at
    // 0.5 and a height of 600, the sum is 2.0 and the panes get (2.0 - 1.0) / 2.0 * 600 = 300.
    fOutTotalHeight = sum > 0 ? (sum - klineParse->heightPercent()) / sum * totalHeight : 0;
}

void IndicatorManager::paint(QPainter& painter, const QSizeF& size, GroundBands* ground) {
    if (!mainIndicatorsShown()) {
        if (ground) ground->settleAll();
        QFont font(QStringLiteral("HanSans"));
        const double fontSize = Font::SMALL_FONT_SIZE();
        // Qt needs a pixel size above zero, hence the lower bound of 1.
        font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize))));
        const QFontMetricsF metrics(font);
        painter.save();
        painter.setFont(font);
        painter.setPen(QColor::fromRgba(0xFFFE7241));
        // drawText takes the baseline, so the text is centred in a row 1.5 font sizes high: for
        // size 10, height 12 and ascent 9 the baseline lies (15 - 12) / 2 + 9 = 10.5 below the
        // top.
        const QPointF topLeft = QPointF(MyOffset(6, 0));
        painter.drawText(
            QPointF(topLeft.x(),
                    topLeft.y() + (1.5 * fontSize - metrics.height()) / 2 + metrics.ascent()),
            Own().indicatorMainHidden());
        painter.restore();
        return;
    }
    // A false return comes before any legend is painted or line flushed, so the loop below can
    // start from the beginning.
    if (paintLinesTogether(painter, size, ground)) return;
    if (ground) ground->settleAll();
    // Runs over all main-chart indicators, not just the painted ones: an indicator sharing
    // another's code still shows its legend, but its lines are not drawn a second time.
    for (IndicatorBase* indicator : vtInIndicator) {
        indicator->paintInfo(painter, size);
        if (allVisible(*indicator) && isPainted(*indicator)) indicator->paint(painter, size);
    }
}

// Where every painted indicator is lines alone and none reaches the legends, the legends may go
// first and the lines after, all of them together: the same pixels, for far fewer trips through
// the image's rows than one per line.
bool IndicatorManager::paintLinesTogether(QPainter& painter, const QSizeF& size,
                                          GroundBands* ground) {
    if (!thinLines_) thinLines_ = std::make_unique<ThinLines>();
    double legends = 0;
    // The lowest legend edge of all, so that a single limit serves every indicator's lines.
    for (const IndicatorBase* indicator : vtInIndicator)
        legends = std::max(legends, indicator->legendBottom());
    if (!thinLines_->begin(painter, legends)) return false;
    for (const IndicatorBase* indicator : vtInIndicator)
        if (allVisible(*indicator) && isPainted(*indicator) && !indicator->addLines(*thinLines_)) {
            // One refusal sends the whole chart to the one-by-one path, so the lines collected
            // from earlier indicators are dropped.
            thinLines_->clear();
            return false;
        }
    // The legends lie above the lines, on rows of their own.
    if (ground && legends > 0) ground->settle(0, legends);
    for (IndicatorBase* indicator : vtInIndicator)
        indicator->paintInfo(painter, size);
    thinLines_->flush(ground);
    return true;
}

bool IndicatorManager::onTap(QPointF position) {
    // A tap may remove the indicator that takes it.
    std::vector<IndicatorBase*> offered;
    for (const auto& indicator : vtIndicator)
        offered.push_back(indicator.get());
    // The loop ends at the first taker, so the copied pointers are not used again after a taken
    // tap has changed the list.
    for (IndicatorBase* indicator : offered)
        if (indicator->onTap(position)) return true;
    return false;
}

bool IndicatorManager::onHitTest() const {
    const std::optional<QPointF> cross = klineParse->crossLocalPos();
    if (!cross) return false;
    // The qualified name runs the base class's test even for a class that overrides onHitTest.
    return std::any_of(vtIndicator.begin(), vtIndicator.end(),
                       [&](const auto& i) { return i->IndicatorBase::onHitTest(*cross); });
}

bool IndicatorManager::checkIndicatorResize(QPointF position) {
    // The candles' lower edge is the first pane's top, and each pane's height leads to the next
    // border. With baseY 400 and two panes of 100 the borders are 400 and 500; a pointer at 497 is
    // 3 away from the second, so iResizeIndex becomes 1.
    double border = klineParse->priceMapping().baseY;
    for (std::size_t i = 0; i < vtOutIndicator.size(); ++i) {
        if (std::abs(position.y() - border) < kGrabDistance) {
            iResizeIndex = static_cast<int>(i);
            return true;
        }
        border += vtOutIndicator[i]->fHeight;
    }
    // Also ends an earlier grab: onDragIndicatorResize ignores a negative index.
    iResizeIndex = -1;
    return false;
}

void IndicatorManager::onDragIndicatorResize(double dy) {
    // The index dates from the last checkIndicatorResize, and panes may have gone since. The
    // height is a divisor below.
    if (iResizeIndex < 0 || iResizeIndex >= static_cast<int>(vtOutIndicator.size()) ||
        fTotalHeight <= 0)
        return;
    const double sum = sumOfShares();
    IndicatorBase& pane = *vtOutIndicator[static_cast<std::size_t>(iResizeIndex)];
    const double c = pane.fHeightPercent;
    // Turns pixels into shares: 30 pixels of 600 with a sum of 2.0 give 0.1. A positive value
    // moves the border down, which shrinks the pane and enlarges what lies above it.
    double d = dy * sum / fTotalHeight;
    const PriceMapping m = klineParse->priceMapping();
    if (iResizeIndex > 0) {
        IndicatorBase& above = *vtOutIndicator[static_cast<std::size_t>(iResizeIndex - 1)];
        const double p = above.fHeightPercent;
        // What one side loses the other gains, so the sum and the other panes stay as they are.
        // With c = 0.3 and p = 0.2, d = 0.25 is cut to 0.2 (above 0.4, pane 0.1), and d = -0.15 is
        // cut to -0.1 (above 0.1, pane 0.4).
        if (c - d < kMinPaneShare)
            d = c - kMinPaneShare;
        else if (c - d > c + p - kMinPaneShare)
            d = kMinPaneShare - p;
        above.fHeightPercent = p + d;
        pane.fHeightPercent = c - d;
        updateTotalHeight(fTotalHeight);
        above.setPos(m.yScale, m.yOffset, m.minValue, m.baseY);
    } else {
        // The first pane trades with the candles, which keep a larger minimum: with k = 0.5 and c
        // = 0.5, d = -0.3 is cut to -0.2, leaving the candles 0.3 and the pane 0.7.
        const double k = klineParse->heightPercent();
        if (c - d < kMinPaneShare)
            d = c - kMinPaneShare;
        else if (c - d > c + k - kMinCandleShare)
            d = kMinCandleShare - k;
        klineParse->setHeightPercent(k + d);
        pane.fHeightPercent = c - d;
        updateTotalHeight(fTotalHeight);
    }
    pane.setPos(m.yScale, m.yOffset, m.minValue, m.baseY);
    postChange();
}

// ---- Admission ----

std::optional<int> IndicatorManager::outIndicatorLimit() {
    const ConfigBase::Value& value = Config::GetInstance()[kOutNumKey];
    // A null value means no limit, which callers must tell apart from a limit of 0.
    if (value.is_null()) return std::nullopt;
    if (value.is_number_integer()) return value.get<int>();
    if (value.is_string()) {
        const std::string text = value.get<std::string>();
        int limit = 0;
        // The whole text has to be a number: "12" gives 12, while "12a" stops before the letter
        // and " 12" fails at the space, and both end in the logged fallback.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), limit);
        if (error == std::errc() && end == text.data() + text.size()) return limit;
    }
    LogUtils::e(fmt::format("indicators: \"{}\" is {}, not a decimal integer; using {}", kOutNumKey,
                            value.dump(), kBuiltInOutLimit));
    return kBuiltInOutLimit;
}

// With a limit of 9, a chart of 8 panes may take one more (9 >= 9) and a chart of 9 may not (9 >=
// 10).
bool IndicatorManager::withinOutLimit(int extraPanes) const {
    const std::optional<int> limit = outIndicatorLimit();
    return !limit || *limit >= static_cast<int>(vtOutIndicator.size()) + extraPanes;
}

// True means refused, after the warning has been shown. Main-chart types are not counted and
// always pass.
bool IndicatorManager::judgeOutIndicatorLimit(IndicatorType type) const {
    if (IsInnerIndicator(type) || withinOutLimit(1)) return false;
    GlobalDialogs::showWarnWidget(S().indicator_tips_32().toStdString());
    return true;
}

// Called for the warnings onPress shows; its answers are not used, and the layout stays as it is.
void IndicatorManager::checkLayoutTypes(const Json& layout) const {
    for (const IndicatorLayoutEntry& entry : readIndicatorLayout(layout))
        onPress(entry.type);
}

bool IndicatorManager::onPress(IndicatorType type) const {
    const StockInfo* stock = klineParse->instrument();
    bool accepted = true;
    // Refusing does not end the checks, so one press can bring up several warnings. Only VP on a
    // time-share chart returns at once.
    auto refuse = [&](const std::string& text) {
        GlobalDialogs::ShowWarning(text);
        accepted = false;
    };
    if (type == IndicatorType::TCPOINT && stock &&
        TCPointData::GetInstance().getTCCode(stock->strCode).empty())
        refuse(Own().indicatorNotForInstrument().toStdString());
    if ((type == IndicatorType::Tdcmp || type == IndicatorType::LSO) &&
        std::any_of(vtIndicator.begin(), vtIndicator.end(),
                    [type](const auto& i) { return i->type == type; }))
        refuse(Own().indicatorAlreadyAdded().toStdString());
    if (type == IndicatorType::VP) {
        if (klineParse->isTimeShare()) {
            GlobalDialogs::ShowWarning(S().indicator_tips_36().toStdString());
            return false;
        }
        if (stock) {
            // The first bar with the largest volume; a chart without bars has none.
            const auto bars = klineParse->bars();
            const auto top = std::max_element(
                bars.begin(), bars.end(),
                [](const KLineNode& a, const KLineNode& b) { return a.iVolume < b.iVolume; });
            double volume = top == bars.end() ? 0 : static_cast<double>(top->iVolume);
            // For these two markets the volume is counted in hundreds, rounded half up: a largest
            // bar of 49 becomes 0 and is refused, while 50 becomes 1 and passes.
            if (stock->strMarket == "SH" || stock->strMarket == "SZ")
                volume = std::floor(volume / 100 + 0.5);
            if (volume == 0) refuse(Own().indicatorNeedsVolume().toStdString());
            using A = StockAccountType;
            const A kind = stock->eAccountType;
            if (kind != A::StockAccountType_SHSZ && kind != A::StockAccountType_CnFut &&
                kind != A::StockAccountType_AccountTD)
                refuse(Own().indicatorDomesticOnly().toStdString());
        }
    }
    return accepted;
}

bool IndicatorManager::isLSOrder(const std::string& code) {
    return contains(vtLSOrderCode, code);
}

// True means the type is left out. Without an instrument both TCPOINT and LSO are, and TCPOINT is
// decided by its product code alone, before invailidIndicator is asked.
bool IndicatorManager::isFilterIndicator(IndicatorType type) const {
    const StockInfo* stock = klineParse->instrument();
    // Offered only where the pivot feed has a product for the instrument.
    if (type == IndicatorType::TCPOINT)
        return !stock || TCPointData::GetInstance().getTCCode(stock->strCode).empty();
    if (invailidIndicator(type)) return true;
    return type == IndicatorType::LSO && !(stock && isLSOrder(stock->strCode));
}

// True means that trade volume is not offered, which is also the answer without an instrument.
// setKLineTimeType relies on it before adding TimeShare.
bool IndicatorManager::bFilterTradeVolume() const {
    const StockInfo* stock = klineParse->instrument();
    if (!stock) return true;
    static const std::vector<std::string> withVolume{"SH",  "SZ",  "ICBCM", "CF",    "CZC", "DCE",
                                                     "INE", "SHF", "GFEX",  "GOODS", "FXCM"};
    const std::string& market = stock->strMarket;
    if (contains(withVolume, market) || contains(vtVolumeMarket, market)) return false;
    // An INDEX instrument counts as having volume unless its code is DJI; a market found in none
    // of the lists does not.
    return !(market == "INDEX" && stock->strCode != "DJI");
}

// ---- Adding and removing ----

void IndicatorManager::switchIndicator(IndicatorType type,
                                       std::unique_ptr<IndicatorSettingBase> setting, bool bSave) {
    // Every road of an add holds the pane limit, also those that did not ask first.
    if (judgeOutIndicatorLimit(type)) return;
    if (!setting) setting = newSetting(type);
    // Settings handed in may have the flag that allVisible reads switched off; a newly added
    // indicator has to show.
    if (setting && !setting->vtLine.empty()) setting->vtLine[0].allvisible = true;
    _addIndicator(type, std::move(setting));
    if (bSave) saveIndicator();
}

std::unique_ptr<IndicatorBase> IndicatorManager::createIndicator(
    IndicatorType type, double fHeightPercent, std::unique_ptr<IndicatorSettingBase> setting) {
    // The only type refused here. The null goes back through place, which then leaves all lists
    // untouched.
    if (type == IndicatorType::LSO) {
        const StockInfo* stock = klineParse->instrument();
        if (!stock || !isLSOrder(stock->strCode)) return nullptr;
    }
    if (!setting) setting = newSetting(type);
    return factory_->create(type, *this, std::move(setting), fHeightPercent);
}

IndicatorBase* IndicatorManager::_addIndicator(IndicatorType type,
                                               std::unique_ptr<IndicatorSettingBase> setting,
                                               double fHeightPercent) {
    // Logs where judgeOutIndicatorLimit warns, for callers that did not ask first. initIndicator
    // calls place directly and so passes this limit by.
    if (!IsInnerIndicator(type) && !withinOutLimit(1)) {
        LogUtils::i(fmt::format("indicators: {} not added, the chart has its {} panes",
                                valueName(type), vtOutIndicator.size()));
        return nullptr;
    }
    return place(type, std::move(setting), fHeightPercent);
}

IndicatorBase* IndicatorManager::place(IndicatorType type,
                                       std::unique_ptr<IndicatorSettingBase> setting,
                                       double fHeightPercent) {
    const bool inner = IsInnerIndicator(type);
    std::unique_ptr<IndicatorBase> created =
        createIndicator(type, fHeightPercent, std::move(setting));
    if (!created) return nullptr;
    IndicatorBase* indicator = created.get();
    vtIndicator.push_back(std::move(created));
    if (inner) {
        vtInIndicator.push_back(indicator);
        const std::size_t code = indicator->code();
        // The test must come before the count, since ++ creates the entry. The first indicator of
        // a code finds none and is painted (count 1); a second one with the same code is only
        // counted (count 2).
        if (!mapInCode.contains(code)) vtDrawInIndicator.push_back(indicator);
        ++mapInCode[code];
    } else {
        vtOutIndicator.push_back(indicator);
    }
    sortIndicators();
    updateInnerRows();
    // Without bars there is nothing to compute or position; afterAddGroupKLine does both when they
    // arrive.
    if (klineParse->bars().empty()) return indicator;
    if (!inner || mainIndicatorsShown()) indicator->afterAddGroupKLine();
    // A new pane enlarges the sum of shares, so the heights of all panes are worked out again.
    if (!inner) updateTotalHeight(fTotalHeight);
    const PriceMapping m = klineParse->priceMapping();
    indicator->setPos(m.yScale, m.yOffset, m.minValue, m.baseY);
    return indicator;
}

void IndicatorManager::removeIndicator(IndicatorBase& indicator, bool bSave) {
    const auto it = std::find_if(vtIndicator.begin(), vtIndicator.end(),
                                 [&](const auto& i) { return i.get() == &indicator; });
    if (it == vtIndicator.end()) {
        LogUtils::e("indicators: asked to remove an indicator this chart does not hold");
        return;
    }
    // Kept alive to the end: the indicator may be the one asking.
    const std::unique_ptr<IndicatorBase> removed = std::move(*it);
    vtIndicator.erase(it);
    if (IsInnerIndicator(removed->type)) {
        // Has to precede promoteTwin, which would otherwise find the removed indicator itself, now
        // unpainted and with the right code.
        eraseValue(vtInIndicator, removed.get());
        const std::size_t code = removed->code();
        if (isPainted(*removed)) {
            eraseValue(vtDrawInIndicator, removed.get());
            // The count still includes the removed indicator, so more than 1 means that another
            // holds the code and can take over the painting.
            if (countOfCode(code) > 1) promoteTwin(code);
        }
        if (const auto count = mapInCode.find(code);
            count != mapInCode.end() && --count->second <= 0)
            mapInCode.erase(count);
    } else {
        eraseValue(vtOutIndicator, removed.get());
        // The share given up to panes during drags goes back to the candles with the last pane.
        if (vtOutIndicator.empty()) klineParse->setHeightPercent(1.0);
    }
    sortIndicators();
    updateInnerRows();
    postChange();
    if (bSave) saveIndicator();
}

void IndicatorManager::removeAllIndicator(bool bSave) {
    clear();
    // clear has just kept the old set as the layout, so it is overwritten with an empty one.
    // Setting the flag afterwards makes save() report the live, empty list.
    keepLayout(Json::array());
    bInitIndicator = true;
    postChange();
    if (bSave) saveIndicator();
}

// A trend view's changes are not written to the chart list; saveCharts has no such condition.
void IndicatorManager::saveIndicator() {
    if (!klineParse->isTrendView()) klineParse->saveChartList();
}

std::vector<IndicatorType> IndicatorManager::getChartWindowBottomEnjoyIndicator() {
    return InitData::GetInstance().vtDrawEnjoyKLine;
}

// The first main-chart indicator with the code that is not painted yet becomes painted; it was
// not fed bars while unpainted, so it computes its whole series first.
void IndicatorManager::promoteTwin(std::size_t code) {
    for (IndicatorBase* twin : vtInIndicator) {
        // If every holder of the code is painted already, the loop runs out and nothing changes.
        if (twin->code() != code || isPainted(*twin)) continue;
        twin->initPainter();
        if (mainIndicatorsShown()) twin->afterAddGroupKLine();
        vtDrawInIndicator.push_back(twin);
        const PriceMapping m = klineParse->priceMapping();
        twin->setPos(m.yScale, m.yOffset, m.minValue, m.baseY);
        return;
    }
}

void IndicatorManager::onSettingChange(const IndicatorSettingChange& change) {
    IndicatorBase* indicator = change.indicator;
    if (!indicator) return;
    // Settings confirmed without a change move nothing and recompute nothing.
    if (indicator->code() == change.previousCode) return;
    // For an indicator of another chart only the positions and the refresh at the end are carried
    // out.
    if (owns(indicator)) {
        if (IsInnerIndicator(indicator->type)) {
            const std::size_t newCode = indicator->code();
            // Say two indicators share code A and the painted one changes to B. A's count falls to
            // 1, so A is not gone and its other holder is promoted; B is then counted once. Had
            // the unpainted one changed to an unused B, it would itself become painted.
            bool previousGone = true;
            if (const auto count = mapInCode.find(change.previousCode);
                count != mapInCode.end() && --count->second > 0)
                previousGone = false;
            else if (count != mapInCode.end())
                mapInCode.erase(count);
            if (!isPainted(*indicator)) {
                if (!mapInCode.contains(newCode)) vtDrawInIndicator.push_back(indicator);
            } else if (!previousGone) {
                promoteTwin(change.previousCode);
            }
            ++mapInCode[newCode];
        }
        // Comes before the recomputation, in the same order as in promoteTwin.
        indicator->initPainter();
        if (!IsInnerIndicator(indicator->type) || mainIndicatorsShown())
            indicator->afterAddGroupKLine();
    }
    updatePos();
    refreshSubject.add(nullptr);
}

// ---- Bookkeeping ----

void IndicatorManager::sortIndicators() {
    // The sort is stable, so indicators of one group stay in the order they were added; save()
    // writes the layout in this order. The pointer lists are not sorted.
    std::stable_sort(vtIndicator.begin(), vtIndicator.end(), [](const auto& a, const auto& b) {
        return position(a->uiType) < position(b->uiType);
    });
}

void IndicatorManager::updateInnerRows() {
    // Adding or removing an indicator shifts the places innerIndexOf reports, so every main-chart
    // indicator refreshes its index and then its buttons.
    for (IndicatorBase* indicator : vtInIndicator) {
        indicator->updateInnerIndex();
        indicator->updateBtnPos();
    }
}

// Compares addresses without looking into the object, so any pointer may be asked about.
bool IndicatorManager::owns(const IndicatorBase* indicator) const {
    return std::any_of(vtIndicator.begin(), vtIndicator.end(),
                       [indicator](const auto& i) { return i.get() == indicator; });
}

void IndicatorManager::postChange() {
    post(topics::kChangeIndicator, klineParse->model());
}

int IndicatorManager::innerIndexOf(const IndicatorBase& indicator) const {
    const auto it = std::find(vtInIndicator.begin(), vtInIndicator.end(), &indicator);
    return it == vtInIndicator.end() ? -1 : static_cast<int>(it - vtInIndicator.begin());
}

bool IndicatorManager::mainIndicatorsShown() const {
    return IndicatorVisibility::GetInstance().sTempVisFlag;
}

void IndicatorManager::indicatorSettingChanged(IndicatorBase& indicator, std::size_t previousCode) {
    // The indicator already has its new code, so the old one travels along; onSettingChange needs
    // it to correct mapInCode.
    post(topics::kIndicatorSettingChange, IndicatorSettingChange{&indicator, previousCode});
}

void IndicatorManager::saveCharts() {
    klineParse->saveChartList();
}

void IndicatorManager::openSettingPage(IndicatorBase& indicator, QWidget* context) {
    openIndicatorSettingPage(context ? context : HomeContext::buildContext(), indicator);
}

// Being in vtDrawInIndicator is what makes a main-chart indicator painted. Panes are never in that
// list, so the answer for them is false.
bool IndicatorManager::isPainted(const IndicatorBase& indicator) const {
    return std::find(vtDrawInIndicator.begin(), vtDrawInIndicator.end(), &indicator) !=
           vtDrawInIndicator.end();
}

int IndicatorManager::countOfCode(std::size_t code) const {
    // Uses find because operator[] would insert a zero entry, and place and onSettingChange take
    // the mere presence of a code to mean that it is in use.
    const auto it = mapInCode.find(code);
    return it == mapInCode.end() ? 0 : it->second;
}

}  // namespace quillon
