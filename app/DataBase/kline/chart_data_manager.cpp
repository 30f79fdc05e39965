/*
 * Runs one support and resistance export at a time, from off-screen charts to JSON on the
 * clipboard. updateKline sets up the observer, the charts and two timers; indicator posts then
 * gather in mapData through addData. copyData looks again by way of copyTimer_ until levels,
 * address and price are all in, while timeoutTimer_ limits the whole wait. Both ways out,
 * summarise and the failing branch of onTimeout, finish with clear. Bar and history replies reach
 * the charts through addFirstKLine and getHistoryFileName.
 */
#include "app/DataBase/kline/chart_data_manager.h"

#include <fmt/format.h>
#include <QClipboard>
#include <QGuiApplication>
#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline_network.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using namespace std::chrono_literals;
using Json = ChartDataManager::Json;

constexpr auto kFirstLook = 2s;
constexpr auto kLevelsWait = 3s;
constexpr auto kUrlWait = 1s;

// The whole text has to be one finite number: "12.5" gives 12.5, while "", "12.5x", "inf" and
// "nan" give nullopt.
std::optional<double> parseNumber(std::string_view text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// An empty "value" array counts as levels too. The contains test has to come before the subscript,
// since a const JSON object may not be subscripted with an absent key.
bool hasLevels(const Json& data) {
    const auto vpc = data.find("vpc");
    return vpc != data.end() && vpc->is_object() && vpc->contains("value") &&
           (*vpc)["value"].is_array();
}

// A timer may end from inside its own timeout: it goes once that has returned.
void drop(std::unique_ptr<engine::Timer>& timer) {
    if (!timer) return;
    timer->stop();
    // release() empties the pointer at once, so the caller can store a new timer while the old one
    // waits for the event loop to delete it.
    timer.release()->deleteLater();
}

}  // namespace

// Entry i is the period of chart i; createKLine, updateKline and addIndicator index both lists in
// step, so the order here fixes which chart has which period.
const std::array<QuoteType, ChartDataManager::kChartCount> ChartDataManager::vtQuoteType = {
    QuoteType::QuoteType_15min, QuoteType::QuoteType_Item30MINUTES, QuoteType::QuoteType_HOUR,
    QuoteType::QuoteType_2hour, QuoteType::QuoteType_4hour,         QuoteType::QuoteType_DAILY,
};

ChartDataManager::ChartDataManager() = default;
ChartDataManager::~ChartDataManager() = default;

void ChartDataManager::updateKline(StockInfo* stock) {
    if (!stock) return;
    indicatorObserver_ =
        observe(topics::kIndicatorCallback,
                [this](const std::map<std::string, std::string>& data) { addData(data); });
    pStockInfo = stock;
    // Charts of an export that is still running are reused for the new instrument; after clear()
    // the list is empty and they are made again.
    if (vtKLineParse.empty()) createKLine();
    for (std::size_t i = 0; i < vtKLineParse.size(); ++i) {
        vtKLineParse[i]->setStockInfo(stock);
        vtKLineParse[i]->setKLineTimeType(vtQuoteType[i]);
    }
    if (auto* shell = engine::PortRegistry::current().optional<KLineSubscriptionShell>())
        shell->clearLastKlineQuote();
    addIndicator();
    // Results start empty from here: levels or an address from an earlier export, or posted during
    // the calls above, do not count for this one.
    mapData = Json::object();
    vpcByChart_.clear();
    drop(timeoutTimer_);
    timeoutTimer_ = std::make_unique<engine::Timer>();
    timeoutTimer_->setSingleShot(true);
    QObject::connect(timeoutTimer_.get(), &QTimer::timeout, timeoutTimer_.get(),
                     [this] { onTimeout(); });
    // Started once per export and left alone by copyLater, so repeated looks do not extend the
    // limit.
    timeoutTimer_->start(exportTimeout);
    copyLater(kFirstLook);
}

void ChartDataManager::createKLine() {
    vtKLineParse.clear();
    auto* installer = engine::PortRegistry::current().require<ChartManagerInstaller>();
    for (std::size_t i = 0; i < kChartCount; ++i) {
        vtKLineParse.push_back(std::make_unique<KLineParse>(
            vtQuoteType[i], KLineViewType::normal, kFirstChartIndex + static_cast<int>(i)));
        // Has to happen before addIndicator, which uses managers.indicator without a null check.
        if (installer) installer->installManagers(*vtKLineParse.back());
    }
}

void ChartDataManager::addIndicator() {
    for (std::size_t i = 0; i < vtKLineParse.size(); ++i) {
        // Just the 15-minute chart gets PPS, while every chart gets VPC.
        if (vtQuoteType[i] == QuoteType::QuoteType_15min)
            vtKLineParse[i]->managers.indicator->switchIndicator("PPS");
        vtKLineParse[i]->managers.indicator->switchIndicator("VPC");
    }
}

void ChartDataManager::addFirstKLine(const FirstKLine& first) {
    // Filed even when no chart matches; a later reply for the same code and period replaces the
    // earlier one.
    mapFirstKLine_[{first.strCodeMarket, first.iQuoteType}] = first;
    for (const auto& chart : vtKLineParse)
        if (chart->pStockInfo && chart->pStockInfo->strCodeMarket == first.strCodeMarket &&
            quoteTypeIndex(chart->eBaseQuoteType) == first.iQuoteType)
            chart->addFirstKLine(first);
}

void ChartDataManager::getHistoryFileName(const HistoryFileResult& result) {
    // Filed by chart number alone. The instrument is compared as well below, so a reply for an
    // instrument the chart no longer shows is not passed on.
    mapHistory_[result.iChartIndex] = result;
    for (const auto& chart : vtKLineParse) {
        if (!chart->pStockInfo || chart->pStockInfo->strCodeMarket != result.strCodeMarket ||
            chart->iChartIndex != result.iChartIndex)
            continue;
        LogUtils::i("下载历史文件 " + result.strCodeMarket + " " + toString(chart->eQuoteType));
        chart->getHistoryFileName(result);
        return;
    }
}

// Adds "code:period index" for each chart with an instrument; the set merges equal entries.
void ChartDataManager::getKlineQuote(std::set<std::string>& codes) const {
    for (const auto& chart : vtKLineParse)
        if (chart->pStockInfo)
            codes.insert(fmt::format("{}:{}", chart->pStockInfo->strCodeMarket,
                                     quoteTypeIndex(chart->eQuoteType)));
}

// Each key stands alone: a bad "vpc" or "pps" is logged and skipped while the rest of the post
// still counts. Keys not named here are ignored.
void ChartDataManager::addData(const std::map<std::string, std::string>& data) {
    for (const auto& [key, text] : data) {
        if (key == "vpc") {
            // With exceptions off, malformed text gives a discarded value, which fails is_object()
            // and takes the error branch.
            const Json posted = Json::parse(text, nullptr, false);
            if (!posted.is_object() || !posted.contains("value") || !posted["value"].is_array()) {
                LogUtils::e("export: \"vpc\" without a \"value\" list: " + text);
                continue;
            }
            // Posts without the chart key share the list filed under "".
            const auto chart = data.find(kChartKey);
            // A post that names its chart replaces that chart's levels; others add to theirs.
            std::vector<double>& levels = vpcByChart_[chart == data.end() ? "" : chart->second];
            if (chart != data.end()) levels.clear();
            for (const Json& level : posted["value"])
                if (level.is_number()) levels.push_back(level.get<double>());
            // The combined list is rebuilt from every chart's levels, so replaced ones disappear.
            // With chart "0" at {1.2, 1.3} and chart "1" at {1.1} it becomes [1.2, 1.3, 1.1];
            // splitLevels sorts it later.
            mapData["vpc"] = Json{{"value", Json::array()}};
            for (const auto& [name, list] : vpcByChart_)
                for (const double level : list)
                    mapData["vpc"]["value"].push_back(level);
        } else if (key == "pps") {
            const auto value = parseNumber(text);
            if (!value) {
                LogUtils::e("export: \"pps\" is not a number: " + text);
                continue;
            }
            const int decimals =
                pStockInfo ? static_cast<int>(pStockInfo->getDecimalTypeNuber()) : 0;
            // Rounds by way of text, so that the JSON shows the instrument's decimals: 1.23456
            // with 4 decimals becomes "1.2346" and then 1.2346. The inner parse succeeds because
            // the value is known to be finite.
            mapData["pps"] = *parseNumber(fmt::format("{:.{}f}", *value, decimals));
        } else if (key == "url") {
            mapData["url"] = text;
        }
    }
}

// Keeps at most one look pending. copyData calls this from inside the old timer's timeout, which
// is why that timer is dropped and not deleted on the spot.
void ChartDataManager::copyLater(std::chrono::milliseconds delay) {
    drop(copyTimer_);
    copyTimer_ = std::make_unique<engine::Timer>();
    copyTimer_->setSingleShot(true);
    QObject::connect(copyTimer_.get(), &QTimer::timeout, copyTimer_.get(), [this] { copyData(); });
    copyTimer_->start(delay);
}

// Prefers the first chart's instrument and falls back to pStockInfo, which outlives the charts.
// Without an instrument, or with a price text that is not a number, there is no price.
std::optional<double> ChartDataManager::currentPrice() const {
    const StockInfo* stock = !vtKLineParse.empty() && vtKLineParse.front()->pStockInfo
                                 ? vtKLineParse.front()->pStockInfo
                                 : pStockInfo;
    return stock ? parseNumber(stock->strPrice) : std::nullopt;
}

// Checks levels, address and price in that order, and the first one absent sets the wait before
// the next look: 3 s for levels, 1 s for the others. The looking ends when clear() drops
// copyTimer_.
void ChartDataManager::copyData() {
    if (!pStockInfo) return;
    if (!hasLevels(mapData)) {
        copyLater(kLevelsWait);
        return;
    }
    if (!mapData.contains("url")) {
        copyLater(kUrlWait);
        return;
    }
    const auto price = currentPrice();
    if (!price) {
        // No last price yet: the levels cannot be split; the next quote may bring one.
        copyLater(kUrlWait);
        return;
    }
    summarise(*price);
}

// The address is the one part the summary can do without. Levels and a price are both needed,
// since the price decides which side a level falls on.
void ChartDataManager::onTimeout() {
    const auto price = currentPrice();
    if (hasLevels(mapData) && price) {
        LogUtils::e(fmt::format("export {}: no image address in time; copied without it",
                                pStockInfo ? pStockInfo->strCodeMarket : std::string()));
        summarise(*price);
        return;
    }
    // Names one missing part, levels before price, even when both are absent.
    LogUtils::e(fmt::format("export {}: no {} in time; nothing copied",
                            pStockInfo ? pStockInfo->strCodeMarket : std::string(),
                            hasLevels(mapData) ? "last price" : "levels"));
    GlobalDialogs::ShowWarning(Own().chartExportTimedOut().toStdString());
    clear();
}

// Needs "vpc" with a "value" array in mapData; both callers test hasLevels first.
void ChartDataManager::summarise(double price) {
    // An empty address satisfies copyData's contains test, but its key is left out of the copied
    // JSON.
    if (mapData.contains("url") && mapData["url"].is_string() &&
        mapData["url"].get<std::string>().empty())
        mapData.erase("url");
    std::vector<double> levels;
    for (const Json& level : mapData["vpc"]["value"])
        levels.push_back(level.get<double>());
    auto [supports, resistances] = splitLevels(std::move(levels), price, getSpace());
    // The flat list gives way to its two halves: {"value": [...]} becomes {"S": [...], "R":
    // [...]}, each ordered from the price outwards.
    Json& vpc = mapData["vpc"];
    vpc.erase("value");
    vpc["S"] = supports;
    vpc["R"] = resistances;
    GlobalDialogs::ShowInfo(Own().chartExportCopied().toStdString());
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromStdString(mapData.dump()));
    clear();
}

std::pair<std::vector<double>, std::vector<double>> ChartDataManager::splitLevels(
    std::vector<double> levels, double price, double space) {
    std::sort(levels.begin(), levels.end());
    // A level equal to the price counts as resistance: with 1.1, 1.2, 1.3 and price 1.2, below is
    // {1.1} and above is {1.2, 1.3}.
    const auto split = std::lower_bound(levels.begin(), levels.end(), price);
    std::vector<double> below(levels.begin(), split);
    std::vector<double> above(split, levels.end());
    // Puts the nearest support first, as the walk below expects of both sides.
    std::reverse(below.begin(), below.end());
    // Walks from the price outwards, keeping a level only past the spacing from the last kept.
    const auto thin = [space](const std::vector<double>& side, double direction) {
        // A side of six or fewer is kept whole, however close its levels lie.
        if (side.size() <= kMaxLevels) return side;
        std::vector<double> kept{side.front()};
        // direction makes the distance positive on both sides. With space 2, the side 100, 101,
        // 103, 105, 106, 108, 109 keeps 100, 103, 106 and 109: 105 is exactly 2 from 103, and the
        // distance has to be greater.
        for (std::size_t i = 1; i < side.size() && kept.size() < kMaxLevels; ++i)
            if ((side[i] - kept.back()) * direction > space) kept.push_back(side[i]);
        return kept;
    };
    return {thin(below, -1), thin(above, 1)};
}

// The first match wins and names go before the account type, so an FX spot instrument with 黄金 in
// its name gets 2, not 0.001. The result is in units of the price.
double ChartDataManager::getSpace() const {
    if (!pStockInfo) return 0.1;
    const std::string& name = pStockInfo->strName;
    if (name.find("黄金") != std::string::npos) return 2;
    if (name.find("白银") != std::string::npos) return 0.1;
    if (name.find("原油") != std::string::npos) return 0.3;
    if (pStockInfo->eAccountType == StockAccountType::StockAccountType_FXSpot) return 0.001;
    return 0.1;
}

// Can run inside the timeout of either timer, hence drop. pStockInfo, mapData and the filed
// replies stay; the next updateKline empties mapData.
void ChartDataManager::clear() {
    vtKLineParse.clear();
    indicatorObserver_ = {};
    drop(copyTimer_);
    drop(timeoutTimer_);
}

}  // namespace quillon
