/*
 * Turns the replies about an account's trading habits into rows to draw: products by hands and by
 * amount, shares of profit and loss, and volume per day, week or month. Each add method replaces
 * the rows of its earlier reply and then posts the same topic with its own number, 1 to 3, which
 * tells listeners what changed. The product maxima outlast a reply and start again only with
 * another account or after `clear`.
 */
#include "app/DataBase/trading/futures/futu_analysis_data.h"

#include <fmt/format.h>
#include <QDateTime>
#include <cmath>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/NetModule/events/kline_order_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/log_utils.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

// Casting NaN or infinity to an integer is undefined, so they count as 0. The fraction is cut
// towards zero: -2.7 gives -2.
std::int64_t whole(double amount) {
    return std::isfinite(amount) ? static_cast<std::int64_t>(std::trunc(amount)) : 0;
}

std::string exchangeSuffix(const std::string& exchange) {
    if (exchange == "SHFE") return "SHF";
    if (exchange == "CZCE") return "CZC";
    if (exchange == "CFFEX") return "CF";
    return exchange;
}

}  // namespace

std::int64_t FutuAnalysisDataManger::GetNextTime(int n, char kind, QDate today) {
    // Calendar days, not multiples of 86400 s: a summer-time change must not move a bucket off
    // its midnight (and its label onto the day before).
    if (kind == '0') return FuturesContracts::getUtcTimeByYMD(today.addDays(-n));
    if (kind == '1') return FuturesContracts::getUtcTimeByYMDWeek(today.addDays(-7 * n));
    // Months are counted from the first day, which every month has. From 31 March, one month back
    // would land on the last day of February instead of its start.
    const QDate first(today.year(), today.month(), 1);
    return FuturesContracts::getUtcTimeByYMD(first.addMonths(-n));
}

std::optional<std::string> FutuAnalysisDataManger::getCNName(const std::string& key) {
    if (key == "other") return S().drawOther().toStdString();
    const auto dot = key.rfind('.');
    if (dot == std::string::npos) return std::nullopt;
    // The exchange after the last dot is put into the catalogue's form: "cu.SHFE" is looked up as
    // "cu.SHF". An exchange not listed above stays as it is.
    const std::string code = key.substr(0, dot + 1) + exchangeSuffix(key.substr(dot + 1));
    if (const StockInfo* stock = StockData::GetInstance().getStock(code)) return stock->strName;
    return std::nullopt;
}

void FutuAnalysisDataManger::addProductData(const TradePreference& data) {
    std::string log = "品种偏好:";
    for (const auto& row : data.hands)
        log += fmt::format(" {}={}", row.ProductID, row.Hands);
    for (const auto& row : data.amounts)
        log += fmt::format(" {}={}", row.ProductID, row.Amount);
    LogUtils::i(log);
    // One account's bars are not scaled by another's.
    const FuturesManager& manager = FuturesManager::GetInstance();
    const std::string account = manager.brokerID + "/" + manager.investorID;
    if (account != maximaAccount_) {
        maximaAccount_ = account;
        maxByCount_ = maxByMoney_ = 0;
    }
    productByCount_.clear();
    productByMoney_.clear();
    for (const auto& row : data.hands) {
        // A product without a catalogue name is shown under its raw id, so its bar is not lost.
        productByCount_.push_back({row.Hands, getCNName(row.ProductID).value_or(row.ProductID)});
        // The maximum only grows while the account stays the same: 50 hands followed by a reply
        // with at most 20 leaves 50, and the bars of both replies share one scale.
        maxByCount_ = std::max<std::int64_t>(maxByCount_, row.Hands);
    }
    for (const auto& row : data.amounts) {
        const std::int64_t number = whole(row.Amount);
        productByMoney_.push_back({number, getCNName(row.ProductID).value_or(row.ProductID)});
        maxByMoney_ = std::max(maxByMoney_, number);
    }
    post(topics::kFutuAnalysis, 1);
}

void FutuAnalysisDataManger::addRiskData(const RiskAnalysis& data) {
    LogUtils::i(fmt::format("风险: {} {} {}", data.RateCode, data.ProfitCount, data.LossCount));
    risk_.clear();
    TradeaRiskModel model;
    // The cast makes the sum and both divisions floating point: 3 profits and 1 loss give 0.75 and
    // 0.25. With no trades the model keeps its default shares.
    const double total = static_cast<double>(data.ProfitCount) + data.LossCount;
    if (total != 0) {
        model.loss = data.LossCount / total;
        model.profit = data.ProfitCount / total;
    }
    // A frequency that is not a digit counts as none.
    model.frequency = data.RateCode >= '0' && data.RateCode <= '9' ? data.RateCode - '0' : 0;
    risk_.push_back(model);
    post(topics::kFutuAnalysis, 2);
}

void FutuAnalysisDataManger::addVolumeData(const HisTradeAmount& data) {
    volumeByCount_.clear();
    volumeByMoney_.clear();
    // A kind other than '0' (days) or '1' (weeks) is treated as months.
    const char kind = data.PeriodKind == '0' || data.PeriodKind == '1' ? data.PeriodKind : '2';
    const int buckets = kind == '0' ? 32 : kind == '1' ? 11 : 14;
    const QDate today = today_.value_or(QDate::currentDate());
    // Runs from the oldest bucket to the current one, so the rows are in time order. For days, n
    // goes from 31 down to 0, which is today.
    for (int n = buckets - 1; n >= 0; --n) {
        const std::int64_t start = GetNextTime(n, kind, today);
        // A bucket ends where the next one starts and excludes that moment, so a row on the
        // boundary counts once. The last bucket is open-ended, and rows older than the first
        // bucket count nowhere.
        const std::int64_t end = n == 0 ? INT64_MAX : GetNextTime(n - 1, kind, today);
        // Every row whose start lies in the bucket's range counts there.
        std::int64_t count = 0;
        // Summed with fractions and cut once at the end: 0.6 and 0.6 give 1, where cutting each
        // row would give 0.
        double money = 0;
        for (const TradeAmountInfo& row : data.rows) {
            const auto at = static_cast<std::int64_t>(row.Time);
            if (at < start || at >= end) continue;
            count += row.Volume;
            money += row.Amount;
        }
        const QDateTime local = QDateTime::fromSecsSinceEpoch(start);
        const std::string label = local.toString(kind == '2' ? "yyyy-MM" : "MM-dd").toStdString();
        volumeByCount_.push_back({count, label});
        volumeByMoney_.push_back({whole(money), label});
    }
    post(topics::kFutuAnalysis, 3);
}

// Also forgets the account the maxima belong to. No topic is posted, so listeners are not told.
void FutuAnalysisDataManger::clear() {
    productByCount_.clear();
    productByMoney_.clear();
    maxByCount_ = maxByMoney_ = 0;
    maximaAccount_.clear();
    risk_.clear();
    volumeByCount_.clear();
    volumeByMoney_.clear();
}

}  // namespace quillon
