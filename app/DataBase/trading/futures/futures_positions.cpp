/*
 * Keeps the account's futures positions and funds, and the texts the window shows for them.
 * Position replies arrive one by one in addPositionData; the last one removes closed rows, marks
 * the rest and asks for the funds. Quotes re-mark the rows through updateProfitAndLoss, and the
 * summed profit then moves the available funds, the equity and the risk level. The funds reply
 * enters through callTotalData, which stores the available amount without floating profit so that
 * later quotes can add the current one. Clearing and querying the day's books also covers the
 * order, trade, parked and exercise managers.
 */
#include "app/DataBase/trading/futures/futures_positions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <ctime>
#include <memory>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_exercise.h"
#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/DataBase/trading/futures/futures_requests.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_cipher.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/trade_log.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

constexpr const char* kHidden = "* * * *";
// Also serves as a test value: buildRow compares the price text with it to see whether there is a
// price.
constexpr const char* kNone = "--";
// Shares the cache map with the one-character index keys of the summary figures, so it must stay
// longer than one character.
constexpr const char* kUpdateTimeKey = "1008611";

// The port is optional: without it the queries below do nothing.
FuturesRequests* requests() {
    return engine::PortRegistry::current().optional<FuturesRequests>();
}

// Gives null without a running engine. markRow then treats its row as one without a quote.
StockData* stocks() {
    engine::Engine* current = engine::Engine::current();
    return current ? current->findSingleton<StockData>() : nullptr;
}

// Used for log lines. "12345678" becomes "***678", and an id of three characters or fewer is
// starred out completely.
std::string maskedId(const std::string& id) {
    if (id.size() <= 3) return std::string(id.size(), '*');
    return "***" + id.substr(id.size() - 3);
}

// A reply's figure that cannot be shown as a number (not finite, or negative where it never
// may be) is logged and written "--".
bool figureOk(double value, bool mayBeNegative, const char* field) {
    if (std::isfinite(value) && (mayBeNegative || value >= 0)) return true;
    LogUtils::e(std::string("futures reply: ") + field + " is not a usable figure");
    return false;
}

// Writes into the caller's string. It differs from fixed2 only in the formatter; both put "--" for
// a figure that figureOk rejects.
void amount(std::string& out, double value, bool mayBeNegative, const char* field) {
    if (!figureOk(value, mayBeNegative, field)) {
        out.assign(kNone);
        return;
    }
    TransactionDef::writeDoubleString2(out, value);
}

void fixed2(std::string& out, double value, bool mayBeNegative, const char* field) {
    if (!figureOk(value, mayBeNegative, field)) {
        out.assign(kNone);
        return;
    }
    TransactionDef::writeFixed2(out, value);
}

void lots(std::string& out, std::int64_t value, const char* field) {
    if (value < 0) {
        LogUtils::e(std::string("futures reply: ") + field + " is negative");
        out.assign(kNone);
        return;
    }
    out.assign(std::to_string(value));
}

// The previous settlement price the marking starts from: the domestic futures' added
// information, else the quote's change base.
double settlementBase(const StockInfo& stock) {
    // The cast gives null for another kind of added information and for none at all, and the
    // change base is used then. iPreSettle is in millionths: 3500000000 means 3500. The caller
    // must have made sure that the quote exists.
    if (const auto* h5 = dynamic_cast<const H5AddedInfo*>(stock.tAdvQuote->pAddInfo.get());
        h5 && h5->iPreSettle != 0)
        return static_cast<double>(h5->iPreSettle) * 0.000001;
    return stock.tAdvQuote->fBase;
}

void priceText(std::string& out, const StockInfo& stock, double price) {
    TransactionDef::writeDoubleString4(out, price, stock.getDecimalType(),
                                       stock.getDecimalTypeNuber(), false);
}

std::string nowText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    std::array<char, 32> buffer{};
    const std::size_t n = std::strftime(buffer.data(), buffer.size(), "%Y%m%d %H:%M:%S", &local);
    return std::string(buffer.data(), n);
}

}  // namespace

// Direction and position date are part of the key, so a long and a short of one instrument, or
// today's and older lots kept apart, are separate rows. A long of "abc" with PositionDate "1" gets
// "abc_0_1".
std::string FPositionData::makeKey(const InvestorPosition& p) {
    std::string key = p.InstrumentID;
    key += p.PosiDirection == '2' ? "_0_" : "_1_";
    key += p.PositionDate;
    return key;
}

// Takes one row of a reply; `last` closes the reply and may come without a row. If no row came at
// all, replyKeys_ is empty and the whole map is erased, which is right for an account that holds
// nothing.
void FuturesPositions::addPositionData(const std::optional<InvestorPosition>& position, bool last) {
    TradeLog::showMsg("期货持仓回调");
    // Makes the next getItemPositionMap rebuild its key lists, as rows may come or go here.
    positionDirty = -1;
    // Opens the gate for order placement, which refuses orders until a first complete reply has
    // arrived.
    if (last) positionsReady = true;
    if (position) {
        const std::string key = FPositionData::makeKey(*position);
        replyKeys_.insert(key);
        TradeLog::showMsg("期货持仓回调(带数据) 1, " + key +
                          ", 总持仓: " + std::to_string(position->Position) +
                          ", 今仓: " + std::to_string(position->TodayPosition));
        // A row with no lots left is a closed position. The table is told at once, except on the
        // last row, where positionLastCall does so after the marking.
        if (position->Position == 0) {
            positionMap.erase(key);
            if (!last) post(topics::kUpdateFOrder, topics::CustomEventData{0, -1, ""});
        } else {
            FPositionData row;
            row.positionKey = key;
            buildRow(row, *position);
            // An instrument missing from the catalogue has no code to ask quotes for.
            if (!row.codeKey.empty()) FuturesSelection::GetInstance().addQuoteCode({row.codeKey});
            positionMap.insert_or_assign(key, std::move(row));
        }
    }
    if (last) {
        // A complete reply lists every position held: a row it leaves out was closed.
        std::erase_if(positionMap,
                      [this](const auto& row) { return !replyKeys_.contains(row.first); });
        // The keys belong to one reply; left in place, they would keep rows alive that the next
        // reply omits.
        replyKeys_.clear();
        positionLastCall();
    }
}

// Fills a row from the reply alone, before any marking. The profit, the percentage and the price
// colour set here are provisional until markRow has a usable quote.
void FuturesPositions::buildRow(FPositionData& row, const InvestorPosition& p) {
    row.data = p;
    row.isLong = p.PosiDirection == '2';
    row.priceUp = true;
    row.isLoss = !(p.PositionProfit > 0);
    StockInfo* stock = FuturesContracts::getCodeInfo(p.InstrumentID);
    // An instrument the catalogue lacks still shows, under its raw id.
    row.codeKey = stock ? stock->strCodeMarket : std::string();
    row.isOption = stock && stock->isOption;
    auto& t = row.texts;
    t[0] = stock ? stock->strName : p.InstrumentID;
    t[1] = p.InstrumentID;
    // A stock entry can exist before its first quote, so both a quote time and a price other than
    // 0 are required before the price is shown.
    const bool hasPrice =
        stock && stock->iQuoteTime != 0 && !GlobalCipher::doubleEqual(stock->tAdvQuote->fPrice, 0);
    if (hasPrice)
        priceText(t[2], *stock, stock->tAdvQuote->fPrice);
    else
        t[2] = kNone;
    t[3] = kNone;
    lots(t[4], p.Position, "Position");
    lots(t[5], p.TodayPosition, "TodayPosition");
    t[6] = kNone;
    amount(t[8], p.UseMargin, false, "UseMargin");
    amount(t[9], p.MarkProfit, true, "MarkProfit");
    t[10] = "--%";
    amount(t[11], p.OpenCost, false, "OpenCost");
    amount(t[13], p.PositionCost, false, "PositionCost");
    const FContractData* contract = FuturesContracts::GetInstance().itemContract0(p.InstrumentID);
    // Widened to 64 bits before the multiplication, so that many lots times a large multiplier do
    // not overflow. An unknown contract gives 0, which also guards the divisions below.
    const std::int64_t units =
        contract ? static_cast<std::int64_t>(p.Position) * contract->volumeMultiple : 0;
    std::optional<double> average;
    if (units != 0 && std::isfinite(p.OpenCost) && std::isfinite(p.PositionCost)) {
        // An open cost of 2820 for 3 lots of 10 units gives an average of 94.00.
        average = p.OpenCost / static_cast<double>(units);
        t[12] = TransactionDef::getDoubleString2(*average);
        t[14] = TransactionDef::getDoubleString2(p.PositionCost / static_cast<double>(units));
    } else {
        t[12] = kNone;
        t[14] = kNone;
    }
    // A price text other than "--" also proves that the stock was found, so the dereference below
    // depends on this test.
    if (t[2] == kNone || !average)
        t[7] = kNone;
    else {
        const double last = stock->tAdvQuote->fPrice;
        t[7] = TransactionDef::getDoubleString2(row.isLong ? last - *average : *average - last);
    }
    t[15] = std::string("TThostFtdcPositionDateType_") + p.PositionDate;
    t[16] = std::string("TThostFtdcHedgeFlagType_") + p.HedgeFlag;
}

// Runs once a reply is complete. The marking comes before the table is told, so that it reads
// finished rows, and the funds are asked again because the positions may have changed them.
void FuturesPositions::positionLastCall() {
    // While resetData is set, getItemPositionMap keeps handing out the old key lists and
    // clearOrder leaves them alone. Clearing it here lets the lists be rebuilt from the complete
    // reply.
    if (resetData) {
        resetData = false;
        positionDirty = -1;
    }
    updateProfitAndLoss();
    getTotalData();
    post(topics::kUpdateFOrder, topics::CustomEventData{0, -1, ""});
}

// Recomputes profit and price texts from the current quote. False means that there is no usable
// quote yet: the row then stays out of the sums and its instrument joins the waiting list.
bool FuturesPositions::markRow(FPositionData& row) {
    const InvestorPosition& p = row.data;
    row.openProfit = 0;
    row.markedProfit = 0;
    const FContractData* contract = FuturesContracts::GetInstance().itemContract0(p.InstrumentID);
    // Without a contract there is no multiplier to compute with. The row counts as quoted with
    // zero profit, as a new quote alone would not help it.
    if (!contract) return true;
    StockData* catalogue = stocks();
    const std::string market = FuturesContracts::getExchange2(p.ExchangeID);
    // A row without a known exchange still follows its instrument's quotes.
    StockInfo* stock = !catalogue       ? nullptr
                       : market.empty() ? FuturesContracts::getCodeInfo(p.InstrumentID)
                                        : catalogue->getStock(p.InstrumentID + "." + market);
    if (!stock || stock->iQuoteTime == 0) return false;
    const double L = stock->tAdvQuote->fPrice;
    const double S = settlementBase(*stock);
    if (GlobalCipher::doubleEqual(L, 0) || GlobalCipher::doubleEqual(S, 0)) return false;
    auto& t = row.texts;
    const double V = static_cast<double>(contract->volumeMultiple);
    const auto N64 = static_cast<std::int64_t>(p.Position);
    const auto T64 = static_cast<std::int64_t>(p.TodayPosition);
    const double N = static_cast<double>(N64);
    const double T = static_cast<double>(T64);
    const double Y = static_cast<double>(N64 - T64);
    if (contract->volumeMultiple == 0) {
        t[6] = kNone;
        t[9] = kNone;
        row.isLoss = true;
    } else {
        // What today's lots cost: the position cost less the older lots valued at the previous
        // settlement. With 3 lots of 10 units, 1 of them from today, a settlement of 100 and a
        // position cost of 3020, this is 3020 - 2000 = 1020.
        const double C = p.PositionCost - S * V * Y;
        double D = 0, Yp = 0, P = 0;
        // Continuing with a last price of 105 and an open cost of 2820, today's lot earns 1050 -
        // 1020 = 30, the two older ones 5 * 10 * 2 = 100, and the profit since opening is 3150 -
        // 2820 = 330. A short reverses each sign.
        if (row.isLong) {
            D = L * T * V - C;
            Yp = (L - S) * V * Y;
            P = L * V * N - p.OpenCost;
        } else {
            D = C - L * T * V;
            Yp = (S - L) * V * Y;
            P = p.OpenCost - L * V * N;
        }
        // With no lots from today, a remaining difference between the reported cost and the
        // settlement value would otherwise appear as today's profit.
        if (T64 == 0) D = 0;
        // On an IsSHF exchange a row holds either today's or older lots, so one part applies,
        // chosen by PositionDate. Elsewhere a row mixes both and the parts are added: 100 + 30 =
        // 130 in the example.
        const double M =
            FuturesContracts::IsSHF(p.ExchangeID) ? (p.PositionDate == '2' ? Yp : D) : Yp + D;
        // A result that is not finite leaves both profits at the 0 set on entry, so a single bad
        // row cannot spoil the account sums.
        if (std::isfinite(P) && std::isfinite(M)) {
            row.openProfit = P;
            row.markedProfit = M;
            TransactionDef::writeDoubleString2(t[6], P);
            if (P > 0) t[6].insert(0, 1, '+');
            row.isLoss = !(P > 0);
            TransactionDef::writeDoubleString2(t[9], M);
        } else {
            LogUtils::e("futures position: the marking of " + row.positionKey + " is no number");
            t[6] = kNone;
            t[9] = kNone;
        }
    }
    priceText(t[2], *stock, L);
    row.priceUp = stock->tAdvQuote->fPercent >= 0;
    const double units = V * N;
    // In the example 2820 / 30 = 94, which gives 11.00 per unit and 11.70% for a long at 105. With
    // no units or no cost there is nothing to divide by and "--" is shown.
    const double A = units != 0 ? p.OpenCost / units : 0;
    if (A != 0 && std::isfinite(A)) {
        const double s = row.isLong ? 1 : -1;
        TransactionDef::writeDoubleString2(t[7], (L - A) * s);
        TransactionDef::writeDoubleString2(t[10], (L / A - 1) * 100 * s);
        t[10].push_back('%');
    } else {
        t[7] = kNone;
        t[10] = "--%";
    }
    return true;
}

// An empty code key marks all rows; otherwise the rows of that instrument are marked, along with
// those not marked yet.
void FuturesPositions::updateProfitAndLoss(std::string_view codeKey) {
    markRows(codeKey.empty() ? Marking::all : Marking::instrument, codeKey);
}

// Marks the rows the mode selects but adds up all quoted ones, using the profits kept in rows it
// did not touch. The totals are therefore rebuilt from zero and do not drift over many quotes.
void FuturesPositions::markRows(Marking marking, std::string_view codeKey) {
    // The instruments that waited for a quote before this marking (swapped, not copied).
    waitedQuotes_.swap(noQuoteCodes);
    noQuoteCodes.clear();
    double open = 0, marked = 0;
    for (auto& [key, row] : positionMap) {
        if (marking == Marking::all || !row.marked ||
            (marking == Marking::instrument && row.codeKey == codeKey)) {
            row.quoted = markRow(row);
            row.marked = true;
        }
        // A row without a quote adds nothing to the sums. An instrument held both long and short
        // can be listed here twice.
        if (!row.quoted) {
            noQuoteCodes.push_back(row.data.InstrumentID);
            continue;
        }
        open += row.openProfit;
        marked += row.markedProfit;
    }
    floatProfit = open;
    markProfit = marked;
    // Before the first funds reply there is no available amount to show. Indices 3 and 9 are the
    // places of these two figures in rebuildFundTexts.
    if (accountReceived_) {
        fixed2(totalShowList[3], getFutuAvailable(), true, "Available");
        fixed2(totalShowList[9], floatProfit, true, "floatProfit");
    }
    // Must follow the assignment of floatProfit and markProfit, which the equity is computed from;
    // the risk event after it announces a level based on that equity.
    updateTotalEquity();
    EventDispatch::GetInstance().dispatch(EventCode::changeFutuRisk);
    post(topics::kUpdateFutuTotalData);
}

// Has to be called after the marking for the same quote, since it compares the waiting lists from
// before and after it.
void FuturesPositions::resetTotalDataByAdvQuote(const std::string& instrumentId) {
    // The marking just before has rebuilt the waiting list: the funds are asked when the
    // instrument waited before it and its quote was usable now.
    const auto waited = std::find(waitedQuotes_.begin(), waitedQuotes_.end(), instrumentId);
    if (waited == waitedQuotes_.end()) return;
    waitedQuotes_.erase(waited);
    const auto still = std::find(noQuoteCodes.begin(), noQuoteCodes.end(), instrumentId);
    if (still != noQuoteCodes.end()) return;
    getTotalData();
}

// Called with contract rows whose multiplier the averages depend on. Positions whose instrument is
// not among them keep their texts.
void FuturesPositions::refreshAverages(const std::map<std::string, FContractData>& rows) {
    for (auto& [key, row] : positionMap) {
        const auto contract = rows.find(row.data.InstrumentID);
        if (contract == rows.end()) continue;
        const std::int64_t units =
            static_cast<std::int64_t>(row.data.Position) * contract->second.volumeMultiple;
        if (units == 0) {
            row.texts[12] = kNone;
            row.texts[14] = kNone;
            continue;
        }
        row.texts[12] =
            TransactionDef::getDoubleString2(row.data.OpenCost / static_cast<double>(units));
        row.texts[14] =
            TransactionDef::getDoubleString2(row.data.PositionCost / static_cast<double>(units));
        // Only the averages are renewed here; the cleared flag makes the next marking, whichever
        // mode it has, recompute the profit with the new multiplier.
        row.marked = false;
    }
}

// The part of the floating result that counts towards available funds. For a broker with algorithm
// "2" a marked loss counts and a marked profit does not: -30 gives -30, while 50 gives 0. For the
// others the whole profit since opening counts.
double FuturesPositions::floatingAdjustment() const {
    const FuturesManager& manager = FuturesManager::GetInstance();
    const auto algo = manager.brokerAlgoType.find(manager.brokerID);
    if (algo != manager.brokerAlgoType.end() && algo->second == "2")
        return markProfit > 0 ? 0 : markProfit;
    return floatProfit;
}

double FuturesPositions::getFutuAvailable() const {
    return tradingAccount.Available + floatingAdjustment();
}

void FuturesPositions::updateTotalEquity() {
    const TradingAccount& a = tradingAccount;
    dynamicEquity =
        getFutuAvailable() + a.TotalMargin + a.FrozenCash + a.FrozenMargin + a.FrozenCommission;
    const FuturesManager& manager = FuturesManager::GetInstance();
    const auto algo = manager.brokerAlgoType.find(manager.brokerID);
    // The marked profit that floatingAdjustment held back from the available funds still belongs
    // to the equity, so it is added here. A loss is already contained in the available amount and
    // must not be counted twice.
    if (algo != manager.brokerAlgoType.end() && algo->second == "2" && markProfit > 0)
        dynamicEquity += markProfit;
}

// Takes the funds reply. The marking comes first, because the adjustment taken out of the reply
// has to rest on current sums.
void FuturesPositions::callTotalData(const TradingAccount& account) {
    accountFresh = true;
    // Every quote has marked its rows already: the sums are taken again, new rows marked.
    markRows(Marking::unmarked, {});
    tradingAccount = account;
    // Stores the base without floating profit. With a reported 1000 and a floating profit of 50 it
    // keeps 950; getFutuAvailable answers 1000 now and 1030 once the profit reaches 80.
    tradingAccount.Available -= floatingAdjustment();
    updateTotalEquity();
    accountReceived_ = true;
    rebuildFundTexts();
    EventDispatch::GetInstance().dispatch(EventCode::changeFutuRisk);
    post(topics::kUpdateFutuTotalData);
}

void FuturesPositions::rebuildFundTexts() {
    const TradingAccount& a = tradingAccount;
    struct Figure {
        double value;
        bool mayBeNegative;
        const char* field;
    };
    // The order fixes which index of totalShowList holds which figure. markRows writes indices 3
    // and 9 directly, so moving an entry means changing it there too.
    const std::array<Figure, kFundTexts> figures{{
        {a.PreSettlementReserve, true, "PreSettlementReserve"},
        {a.DepositAmount, false, "DepositAmount"},
        {a.WithdrawAmount, false, "WithdrawAmount"},
        {getFutuAvailable(), true, "Available"},
        {a.TotalMargin, false, "TotalMargin"},
        {a.FrozenMargin, false, "FrozenMargin"},
        {a.FrozenCash + a.FrozenMargin + a.FrozenCommission, false, "frozen funds"},
        {a.Commission, false, "Commission"},
        {a.CloseProfit, true, "CloseProfit"},
        {floatProfit, true, "floatProfit"},
        {a.WithdrawQuota, true, "WithdrawQuota"},
        {a.PledgeOutAmount, false, "PledgeOutAmount"},
        {a.PledgeInAmount, false, "PledgeInAmount"},
        {a.PledgeBalance, true, "PledgeBalance"},
        {a.FrozenCommission, false, "FrozenCommission"},
        {a.FundDifference, true, "FundDifference"},
        {a.SettlementReserve, true, "SettlementReserve"},
    }};
    for (std::size_t i = 0; i < kFundTexts; ++i)
        fixed2(totalShowList[i], figures[i].value, figures[i].mayBeNegative, figures[i].field);
}

// Returns a reference to a static text, to the cache or to the summary slot of this index; a later
// call for the same index may overwrite the slot. Indices outside the summary give "--".
const std::string& FuturesPositions::getShowTotalData(int index) {
    static const std::string hidden = kHidden;
    static const std::string none = kNone;
    // When this setting is true the figures are masked, the reverse of what its name suggests.
    if (SettingData::GetInstance().showTradeData) return hidden;
    if (index < 0 || index >= static_cast<int>(summary_.size())) return none;
    std::map<std::string, std::string>& cache = FuturesManager::GetInstance().totalShowCache;
    const std::string indexKey(1, static_cast<char>('0' + index));
    // Until a funds reply arrives in this session, the figure last shown is repeated from the
    // manager's cache, and getShowTotalTips gives its time.
    if (!accountFresh) {
        const auto kept = cache.find(indexKey);
        return kept == cache.end() ? none : kept->second;
    }
    const TradingAccount& a = tradingAccount;
    std::string& text = summary_[static_cast<std::size_t>(index)];
    switch (index) {
        case 0:
            fixed2(text, floatProfit, true, "floatProfit");
            if (floatProfit > 0) text.insert(0, 1, '+');
            break;
        case 1:
            fixed2(text, dynamicEquity, true, "equity");
            break;
        case 2:
            fixed2(text, getFutuAvailable(), true, "Available");
            break;
        case 3:
            fixed2(text, a.TotalMargin, false, "TotalMargin");
            break;
        default:
            fixed2(text, a.FrozenCash + a.FrozenMargin + a.FrozenCommission, false, "frozen");
    }
    std::string& kept = cache[indexKey];
    // The time moves only when a text changes, so it tells when a figure last changed and not when
    // it was last read.
    if (kept != text) {
        kept = text;
        cache[kUpdateTimeKey] = nowText();
    }
    return text;
}

// Empty while the figures are live. Otherwise it dates the cached ones, or shows the label alone
// if nothing was ever cached.
std::string FuturesPositions::getShowTotalTips() const {
    if (accountFresh) return {};
    const auto& cache = FuturesManager::GetInstance().totalShowCache;
    const auto kept = cache.find(kUpdateTimeKey);
    return "更新时间：" + (kept == cache.end() ? std::string() : kept->second);
}

RiskLevel FuturesPositions::getLevelRisk() const {
    const double margin = tradingAccount.TotalMargin;
    const double equity = dynamicEquity;
    // No margin, no equity, or figures that are no numbers (0/0 among them): no risk shown.
    if (margin == 0 || equity == 0 || !std::isfinite(margin) || !std::isfinite(equity))
        return {"0", "低", "0%"};
    // A margin of 400 against an equity of 1000 is 40, the middle level. The level is chosen
    // before rounding: 33.4 is already in the middle level although it shows as 33%.
    const double R = margin / equity * 100;
    RiskLevel level;
    if (R <= 33.33)
        level = {"0", "低", {}};
    else if (R > 66.66 || std::isnan(R))
        level = {"2", "高", {}};
    else
        level = {"1", "中", {}};
    level.percent = std::isfinite(R) ? std::to_string(std::llround(R)) + "%" : "--%";
    return level;
}

// The margin of one lot: a price of 3500 with a multiplier of 10 and a ratio of 0.1 gives 3500. A
// result of 0 also stands for an unknown contract, rate or quote.
double FuturesPositions::getMarginByMoney(const StockInfo& stock, bool isLong) const {
    const FContractData* contract = FuturesContracts::GetInstance().itemContract1(stock);
    // Without a quote there is no price to take the margin of.
    if (!contract || !contract->marginRate || !stock.tAdvQuote) return 0;
    const double ratio =
        isLong ? contract->marginRate->LongMarginRatio : contract->marginRate->ShortMarginRatio;
    return stock.tAdvQuote->fPrice * static_cast<double>(contract->volumeMultiple) * ratio;
}

const std::vector<std::string>& FuturesPositions::getItemPositionMap(bool options) {
    // The lists are rebuilt only after a change and not while a reset is pending, so the table can
    // keep its old keys. Some of these may no longer be in the map, so a lookup by key can give
    // null.
    if (positionDirty != 1 && !resetData) {
        positionDirty = 1;
        for (auto& list : positionLists_)
            list.clear();
        // The map walks its keys in ascending code-unit order already.
        for (const auto& [key, row] : positionMap)
            positionLists_[row.isOption].push_back(key);
    }
    return positionLists_[options];
}

// The pointer leads into the map. It survives changes to other rows and an update of this one, but
// not the removal of this row or a clearing.
const FPositionData* FuturesPositions::getPositionInfoByID(const std::string& key) const {
    const auto it = positionMap.find(key);
    return it == positionMap.end() ? nullptr : &it->second;
}

// True for a short. An unknown key also answers false, so false alone does not prove that a long
// is held.
bool FuturesPositions::getPositionDirection(const std::string& key) const {
    const FPositionData* row = getPositionInfoByID(key);
    return row && !row->isLong;
}

std::string FuturesPositions::getPositionNum(const std::string& key) const {
    const FPositionData* row = key.empty() ? nullptr : getPositionInfoByID(key);
    return row ? std::to_string(row->data.Position) : std::string();
}

// The rows come back through addPositionData, which ends by asking for the funds.
void FuturesPositions::getPositionData() {
    const FuturesManager& manager = FuturesManager::GetInstance();
    TradeLog::showMsg("获取持仓 " + maskedId(manager.investorID));
    QryInvestorPosition query;
    query.BrokerID = manager.brokerID;
    query.InvestorID = manager.investorID;
    if (FuturesRequests* port = requests()) port->send(query);
}

void FuturesPositions::getTotalData() {
    const FuturesManager& manager = FuturesManager::GetInstance();
    // A quote that comes back with the connection would ask before the account is known there.
    if (manager.futuresLoginStatus != FuturesLoginStatus::FAccountOLogIn ||
        !manager.accountConfirmed)
        return;
    QryTradingAccount query;
    query.BrokerID = manager.brokerID;
    query.InvestorID = manager.investorID;
    if (FuturesRequests* port = requests()) port->send(query);
}

void FuturesPositions::resetPosition() {
    // Cleared before the queries go out, so that the replies fill empty books.
    clearFuturesDayBooks();
    queryFuturesDayBooks();
}

void FuturesPositions::clearOrder() {
    // During a reset the key lists stay, and the table keeps its rows until positionLastCall
    // releases them; the rows themselves are dropped in either case.
    if (!resetData)
        for (auto& list : positionLists_)
            list.clear();
    positionMap.clear();
    // Keys of a reply cut off halfway must not count towards the next one.
    replyKeys_.clear();
    positionDirty = -1;
    noQuoteCodes.clear();
    post(topics::kUpdateFOrder, topics::CustomEventData{0, -1, ""});
}

// Goes further than clearOrder: it also forgets the funds and closes the gate for orders until
// positions are complete again. With accountFresh false the summary falls back to the cached
// figures, which are not cleared here.
void FuturesPositions::clearSession() {
    clearOrder();
    accountFresh = false;
    accountReceived_ = false;
    positionsReady = false;
    tradingAccount = {};
    floatProfit = markProfit = dynamicEquity = 0;
    for (std::string& text : totalShowList)
        text.clear();
}

void clearFuturesDayBooks() {
    FuturesPositions::GetInstance().clearOrder();
    FuturesCommissionManager::GetInstance().clearItemCommissionData();
    FuturesPrepartionManager::GetInstance().clearItemPrepartionData();
    FuturesTradeManager::GetInstance().clearItemTradeData();
    FuturesExerciseManager::GetInstance().clearItemTradeData();
    // The positions told their table; the others (orders, trades, parked, condition, stop-loss
    // and exercise orders) would show the cleared rows until the replies came.
    for (const int tag : {1, 3, 4, 5, 6, FuturesExerciseManager::kListTag})
        post(topics::kUpdateFOrder, topics::CustomEventData{tag, -1, ""});
}

void queryFuturesDayBooks() {
    FuturesPositions& positions = FuturesPositions::GetInstance();
    // Sends nothing unless the account is logged in and confirmed. The funds are asked once more
    // when the position reply is complete.
    positions.getTotalData();
    positions.getPositionData();
    FuturesExerciseManager::GetInstance().getExercise();
    FuturesCommissionManager& orders = FuturesCommissionManager::GetInstance();
    orders.getCommissionData();
    orders.updateCPOrder();
    FuturesPrepartionManager::GetInstance().getPrepartionData();
    FuturesTradeManager::GetInstance().getTradeData();
}

}  // namespace quillon
