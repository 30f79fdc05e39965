/*
 * Keeps what the futures dock has selected, a contract and optionally one row of its tables, and
 * derives the figures and texts shown for it. Contracts are held as code keys and looked up in the
 * catalogue on use. Changes of selection go out as kSelectFutuOrderItem posts, so the setters
 * compare first and post last. The selection also feeds two sets of quote codes; a full quote for
 * one of them has the position book mark its rows and then its totals again. Charge rates are
 * fetched over HTTP on first need and answered from memory afterwards. startFuturesBooks begins
 * the listening and clearFuturesBooks ends it, emptying the books with it.
 */
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures/futures_order_points.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_exercise.h"
#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_transfers.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/trade_log.h"
#include "app/generated/l10n.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// More lots than any order may ask for; the lot count from funds stops here.
constexpr std::int64_t kMaxTradingLots = 1'000'000'000;

// Looks the key up on each call, so a key the catalogue cannot resolve simply gives null. Null
// also comes back for an empty key, with no current engine, or while that engine holds no
// StockData.
StockInfo* stockOf(const std::string& codeKey) {
    if (codeKey.empty()) return nullptr;
    engine::Engine* current = engine::Engine::current();
    StockData* stocks = current ? current->findSingleton<StockData>() : nullptr;
    return stocks ? stocks->getStock(codeKey) : nullptr;
}

// A null contract becomes the empty key, which is how the setters store "nothing selected".
std::string codeOf(const StockInfo* info) {
    return info ? info->strCodeMarket : std::string();
}

}  // namespace

StockInfo* FuturesSelection::getSelStockInfo() const {
    return stockOf(selectedCode());
}

// Stores the contract without posting, so callers that need listeners told must post themselves. A
// null contract empties the code but leaves the temporary quote codes as they were.
void FuturesSelection::setStockInfo(StockInfo* info) {
    selectedCode() = codeOf(info);
    if (info) addQuoteCode({info->strCodeMarket}, true);
}

// With no row id, choosing the contract already selected does nothing. With a row id it goes on
// even for the same contract, because the row has changed and listeners must hear of it.
void FuturesSelection::selectStockInfo(StockInfo* info, const std::string& orderId) {
    if (orderId.empty() && selectedCode() == codeOf(info)) return;
    setStockInfo(info);
    post(topics::kSelectFutuOrderItem);
}

// An empty or unknown code clears the whole selection, the row included.
void FuturesSelection::selectCode(const std::string& code) {
    StockInfo* info = code.empty() ? nullptr : FuturesContracts::getCodeInfo(code);
    if (!info) return clearSelect();
    // A typed contract other than the selected row's lets the row go, as the picker does: a
    // close or a stop-loss must not act on one contract at another's price.
    if (selItemData.selKind != -1 && selItemData.selCode != codeOf(info)) {
        // The row is cleared before the new contract is stored and posted, so listeners reading
        // the selection do not find the old row beside the new contract. selectStockInfo is
        // bypassed because it would stay silent when the contract code is already the selected
        // one.
        selItemData.clear();
        setStockInfo(info);
        post(topics::kSelectFutuOrderItem);
        return;
    }
    selectStockInfo(info);
}

// Takes the key as it is, without a catalogue lookup. Unlike selectCode, an empty key is ignored
// rather than clearing the selection.
void FuturesSelection::selectCodeKey(const std::string& codeKey) {
    if (codeKey.empty() || selectedCode() == codeKey) return;
    selectedCode() = codeKey;
    addQuoteCode({codeKey}, true);
    post(topics::kSelectFutuOrderItem);
}

// The row is recorded before selectStockInfo posts, so listeners already find the new row. Its
// contract key is kept in selCode, which selectCode later compares with a typed contract. The same
// id under another kind or another cancel flag counts as a new selection.
void FuturesSelection::selectItem(const std::string& id, int kind, StockInfo* info,
                                  bool isCancelItem) {
    if (selItemData.isSelItem(kind, id, isCancelItem)) return;
    selItemData.selItemId = id;
    selItemData.selKind = kind;
    selItemData.isCancelItem = isCancelItem;
    selItemData.selCode = codeOf(info);
    // Counts real changes of row only; choosing the selected row again returns above.
    ++rowSelections;
    selectStockInfo(info, id);
}

bool FuturesSelection::isSelOrderItem(const std::string& id, int kind) const {
    return selItemData.isSelItem(kind, id);
}

// Drops both row and contract and posts even if nothing was selected.
void FuturesSelection::clearSelect() {
    selItemData.clear();
    selectedCode().clear();
    post(topics::kSelectFutuOrderItem);
}

// Drops the row only, keeps the contract and posts nothing; switchOptions and refreshSelOrderItem
// post after calling it.
void FuturesSelection::clearSelect2() {
    selItemData.clear();
}

// Gives an id only for kind 0, the position rows; a selected order or parked order yields an empty
// string.
std::string FuturesSelection::getSelOrderId() const {
    return selItemData.selKind == 0 ? selItemData.selItemId : std::string();
}

// Reads direction and hands from the position book at the time of the call, so a selected position
// that has since gone gives the default result.
FuturesSelection::PositionSel FuturesSelection::getPositionSelData() const {
    if (selItemData.selKind != 0) return {};
    const FPositionData* row =
        FuturesPositions::GetInstance().getPositionInfoByID(selItemData.selItemId);
    if (!row) return {};
    return {true, row->isLong, row->data.Position};
}

// Checks the selected row against its book after the rows of that kind changed. It returns true,
// and posts, only if the row has gone or its cancel flag has turned. A kind other than the
// selected one is left alone.
bool FuturesSelection::refreshSelOrderItem(int kind) {
    if (kind != selItemData.selKind || selItemData.selItemId.empty()) return false;
    // Refers into the selection itself, so it must not be read after clearSelect2 below.
    const std::string& id = selItemData.selItemId;
    bool held = false;
    bool cancellable = false;
    switch (kind) {
        case 0:
            held = FuturesPositions::GetInstance().getPositionInfoByID(id) != nullptr;
            // A position is closed, never cancelled: only its going counts.
            cancellable = selItemData.isCancelItem;
            break;
        // Kinds 1, 5 and 6 share the commission book, while kind 4 has the parked orders' own
        // book.
        case 1:
        case 5:
        case 6:
            if (const FCommissionData* row =
                    FuturesCommissionManager::GetInstance().getCommissionInfoByID(id)) {
                held = true;
                cancellable = row->cancellable;
            }
            break;
        case 4:
            if (const FPrepartionData* row =
                    FuturesPrepartionManager::GetInstance().getPrepartionInfoByID(id)) {
                held = true;
                cancellable = row->cancellable;
            }
            break;
        default:
            return false;
    }
    // For a position both flags are equal by the assignment above, so this returns while the
    // position is held and goes on only once it has gone.
    if (held && cancellable == selItemData.isCancelItem) return false;
    if (held)
        selItemData.isCancelItem = cancellable;
    else
        clearSelect2();
    post(topics::kSelectFutuOrderItem);
    return true;
}

// The row is dropped before the flag turns, as it belongs to the side being left, and the content
// tab goes back to 0. Both posts come after the state is complete.
void FuturesSelection::switchOptions(bool options) {
    if (options == selOptions) return;
    clearSelect2();
    selOptions = options;
    selectContentTag = 0;
    post(topics::kSelectFutuOrderItem);
    post(topics::kSwitchFutuOption);
}

// Fills in a default future and a default option where the remembered keys no longer resolve. It
// returns true if it picked at least one, and posts only then; keys that still resolve are kept.
bool FuturesSelection::judgeCache() {
    bool picked = false;
    if (!stockOf(selFutuStockInfo) || !stockOf(selOptionStockInfo)) {
        const MarketInfo* market = StockData::GetInstance().getMarketInfoByCode("CZC");
        if (!market) {
            TradeLog::showErr("FuturesCache market info is null");
        } else if (market->vtStock.empty()) {
            TradeLog::showErr("FuturesCache pMarketInfo.vtStock is empty");
        } else {
            const FuturesContracts& contracts = FuturesContracts::GetInstance();
            bool needFutures = !stockOf(selFutuStockInfo);
            bool needOption = !stockOf(selOptionStockInfo);
            for (const StockInfo* stock : market->vtStock) {
                // One pass serves both searches: the first tradable main future and the first
                // tradable option in catalogue order win, and the walk stops once neither is
                // needed.
                if (!needFutures && !needOption) break;
                if (!stock || !stock->isTradable || !contracts.judgeIsFutu(*stock)) continue;
                const bool option = stock->isOption || stock->strNType == "OPTION";
                if (needFutures && !option && stock->isMain) {
                    selFutuStockInfo = stock->strCodeMarket;
                    needFutures = false;
                    picked = true;
                } else if (needOption && option) {
                    selOptionStockInfo = stock->strCodeMarket;
                    needOption = false;
                    picked = true;
                }
            }
        }
    }
    // Rebuilt on each call, picked or not, so that both defaults are quoted and a key that does
    // not resolve is not asked for.
    tempQuoteCodes.clear();
    for (const std::string* code : {&selFutuStockInfo, &selOptionStockInfo})
        if (stockOf(*code)) tempQuoteCodes.insert(*code);
    if (picked) post(topics::kSelectFutuOrderItem);
    return picked;
}

// Temporary codes replace the previous temporary ones, so a change of contract lets the old one
// go. The other codes accumulate until clearSelCode.
void FuturesSelection::addQuoteCode(std::initializer_list<std::string> codes, bool isTempCode) {
    if (isTempCode) tempQuoteCodes.clear();
    for (const std::string& code : codes)
        (isTempCode ? tempQuoteCodes : quoteCodes).insert(code);
}

// Joins the standing and the temporary codes; onAdvQuote accepts quotes for the same two sets.
CodeSet FuturesSelection::getAdvanceCode() const {
    CodeSet codes;
    for (const std::string& code : quoteCodes)
        codes.insert(code);
    for (const std::string& code : tempQuoteCodes)
        codes.insert(code);
    return codes;
}

// The subscription is kept in advQuote_, so a repeated call does not add a second one and mark
// each quote twice. clearSelCode cancels it.
void FuturesSelection::listenQuotes() {
    if (advQuote_) return;
    advQuote_ = observe(topics::kAdvQuote,
                        [](StockInfo* info) { FuturesSelection::GetInstance().onAdvQuote(info); });
}

void FuturesSelection::onAdvQuote(StockInfo* info) {
    if (!info) return;
    const std::string& code = info->strCodeMarket;
    if (!tempQuoteCodes.contains(code) && !quoteCodes.contains(code)) return;
    FuturesPositions& positions = FuturesPositions::GetInstance();
    // Only this instrument's rows are marked again. They come before the totals, which are
    // refreshed last, after order listeners are told. Rows go by the code key, the totals by
    // strCode.
    positions.updateProfitAndLoss(code);
    post(topics::kUpdateFOrder, topics::CustomEventData{0, -1, code});
    positions.resetTotalDataByAdvQuote(info->strCode);
}

// The event goes out only when the tag is new; further additions are silent until seenPositioned
// removes it.
void FuturesSelection::addPositioned(FutuPositionedTag tag) {
    if (positionedTags.insert(tag).second)
        EventDispatch::GetInstance().dispatch(events::kUpdateFutuPositioned);
}

// Maps a content tab to its tag. Tabs without one, such as 0 and 2, give nullopt, so they are
// never reported as positioned and seeing them changes nothing.
std::optional<FutuPositionedTag> FuturesSelection::positionedTagOf(int contentTag) {
    switch (contentTag) {
        case 1:
            return FutuPositionedTag::CommissionTag;
        case 3:
            return FutuPositionedTag::TradeTag;
        case 4:
            return FutuPositionedTag::PrepartionTag;
        case 5:
            return FutuPositionedTag::ConditionTag;
        case 6:
            return FutuPositionedTag::ProfitLossTag;
        default:
            return std::nullopt;
    }
}

bool FuturesSelection::isPositioned(int contentTag) const {
    const auto tag = positionedTagOf(contentTag);
    return tag && positionedTags.contains(*tag);
}

void FuturesSelection::seenPositioned(int contentTag) {
    if (const auto tag = positionedTagOf(contentTag)) positionedTags.erase(*tag);
}

// Charges are kept per product, so digits are dropped and letters raised: "rb2410" and "RB2501"
// both give "RB". Storing and finding must both go through this function or the keys will not
// meet.
std::string FuturesSelection::chargeKey(std::string_view code) {
    std::string key;
    for (const char c : code) {
        // A code key carries its market after the dot: "rb2410.SHF" is the product RB.
        if (c == '.') break;
        if (!std::isdigit(static_cast<unsigned char>(c)))
            key.push_back(static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
    }
    return key;
}

// Accepts a number or a text that starts with one: "0.12" gives 0.12 and "12%" gives 12. Null, an
// empty text or "--" gives nullopt, which keeps a missing rate apart from a rate of zero.
std::optional<double> FuturesSelection::chargeNumber(const Json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    const std::string text = value.get<std::string>();
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (error != std::errc{} || end == text.data()) return std::nullopt;
    return number;
}

// The first call, with nothing in memory, goes to the server; its reply calls back here only once
// there are entries, so the two cannot chase each other. After that an unlisted product is
// answered at once with found left unset.
void FuturesSelection::getFutuChargeData(const std::string& code) {
    if (futuChargeData.empty()) return requestFutuChargeData(code);
    topics::FutuChargeAnswer answer{.strCodeMarket = code};
    if (const auto it = futuChargeData.find(chargeKey(code)); it != futuChargeData.end()) {
        answer.found = true;
        answer.margin = chargeNumber(it->second.value("margin", Json()));
        answer.contrier = chargeNumber(it->second.value("contrier", Json()));
    }
    post(topics::kContractData, answer);
}

// Merges a reply into the charges held. Entries without a text "mcode" are skipped, and a later
// entry for the same product replaces the earlier. True means the body was a list, even an empty
// one.
bool FuturesSelection::applyCharges(std::string_view body) {
    Json outer = Json::parse(body, nullptr, false);
    // The body may be JSON wrapped in a JSON string, which needs a second parse. With exceptions
    // switched off, a failed parse gives a discarded value that the object test below turns away.
    if (outer.is_string()) outer = Json::parse(outer.get<std::string>(), nullptr, false);
    if (!outer.is_object()) return false;
    const auto list = outer.find("mcodes");
    if (list == outer.end() || !list->is_array()) return false;
    for (const Json& item : *list) {
        if (!item.is_object()) continue;
        const auto code = item.find("mcode");
        if (code == item.end() || !code->is_string()) continue;
        futuChargeData[chargeKey(code->get<std::string>())] =
            Json{{"margin", item.value("futuresmargin", Json())},
                 {"contrier", item.value("contrier", Json())}};
    }
    return true;
}

void FuturesSelection::requestFutuChargeData(const std::string& code) {
    HttpTransport* http = engine::PortRegistry::current().optional<HttpTransport>();
    const std::string url = Config::GetInstance().getString("futuCharge");
    if (!http || url.empty()) return;
    HttpTransport::Request request;
    request.url = url;
    http->request(std::move(request)).then([code](const engine::Result<HttpTransport::Answer>& r) {
        if (!r.ok() || r->status != 200) return;
        FuturesSelection& self = FuturesSelection::GetInstance();
        // Views the bytes of the answer without copying, so it may be used only inside this
        // callback.
        const std::string_view body(reinterpret_cast<const char*>(r->body.data()), r->body.size());
        if (!self.applyCharges(body)) LogUtils::e("futuCharge: not a charge list");
        // An empty list still answers the asker, with no entry.
        if (self.futuChargeData.empty())
            post(topics::kContractData, topics::FutuChargeAnswer{.strCodeMarket = code});
        else
            self.getFutuChargeData(code);
    });
}

// The whole lots the available funds can carry at this contract's margin for the given direction.
// Funds of 50000 at a margin of 3600 give 13.88, floored to 13. Without a usable margin, or with
// funds below one lot, it is 0.
std::int64_t FuturesSelection::getTradingLot(const StockInfo* info, bool isLong) const {
    if (!info) return 0;
    const FuturesPositions& positions = FuturesPositions::GetInstance();
    const double margin = positions.getMarginByMoney(*info, isLong);
    // Written as a negated comparison so that NaN is refused along with zero and negative margins.
    if (!(margin > 0) || !std::isfinite(margin)) return 0;
    const double hands = std::floor(positions.getFutuAvailable() / margin);
    if (!(hands > 0) || !std::isfinite(hands)) return 0;
    // Funds over a tiny margin can pass what a lot count holds.
    return hands < kMaxTradingLots ? static_cast<std::int64_t>(hands) : kMaxTradingLots;
}

// Estimates the profit of closing at two trigger prices, each with its own hands. A pair stays
// "--" unless both its hands and price are above zero, so one can be filled without the other.
std::array<std::string, 2> FuturesSelection::estimatedProfitAndLoss(
    std::int64_t firstHands, double firstPrice, std::int64_t secondHands, double secondPrice,
    const std::string& positionId, const std::string& instrumentId) const {
    std::array<std::string, 2> out{"--", "--"};
    const FPositionData* row = FuturesPositions::GetInstance().getPositionInfoByID(positionId);
    const FContractData* contract = FuturesContracts::GetInstance().itemContract0(instrumentId);
    // A position of no hands has no cost per hand to estimate from.
    if (!row || !contract || row->data.Position == 0) return out;
    const double m = static_cast<double>(contract->volumeMultiple);
    // Cost per hand, with the multiplier already in it. An open cost of 70000 for 2 hands gives
    // 35000; at price 3600 and multiplier 10 one hand is worth 36000, so 2 long hands show 2000
    // and 2 short hands show -2000.
    const double c = row->data.OpenCost / static_cast<double>(row->data.Position);
    const double d = row->data.PosiDirection == '2' ? 1 : -1;
    auto estimate = [&](std::int64_t hands, double price, std::string& text) {
        if (hands > 0 && price > 0)
            text =
                TransactionDef::getDoubleString2((price * m - c) * d * static_cast<double>(hands));
    };
    estimate(firstHands, firstPrice, out[0]);
    estimate(secondHands, secondPrice, out[1]);
    return out;
}

// The first text is used only for a position whose exchange passes IsSHF and whose PositionDate is
// not '2'; other held positions get the second, and an unknown key gets an empty text.
std::string FuturesSelection::getCloseTips(const std::string& positionId) const {
    const FPositionData* row = FuturesPositions::GetInstance().getPositionInfoByID(positionId);
    if (!row) return {};
    if (!FuturesContracts::IsSHF(row->data.ExchangeID) || row->data.PositionDate == '2')
        return S().closeFutuTips_2().toStdString();
    return S().closeFutuTips_1().toStdString();
}

// Two price bounds and the hands held, with the bounds swapped for a short position. With a last
// price shown as 3500, a long position of 2 gives " < 3500", " > 3500" and "2". Without a full
// quote the price reads "--".
std::array<std::string, 3> FuturesSelection::getOrderProfitShow(const std::string& positionId,
                                                                const StockInfo* info) const {
    const FPositionData* row = FuturesPositions::GetInstance().getPositionInfoByID(positionId);
    if (!row) return {};
    // The last price of the full quote, which the stop-loss check compares the triggers with.
    const std::string price =
        info && info->tAdvQuote
            ? TransactionDef::getDoubleString4(info->tAdvQuote->fPrice, info->getDecimalType(),
                                               info->getDecimalTypeNuber())
            : std::string("--");
    const std::string below = " < " + price;
    const std::string above = " > " + price;
    const std::string hands = std::to_string(row->data.Position);
    return row->isLong ? std::array{below, above, hands} : std::array{above, below, hands};
}

// Only tag 2 lets the caller go on. Tags 0, 1 and 3 refuse with a warning of their own, and other
// values refuse silently.
bool FuturesSelection::judgeFutuProfitRisk() const {
    switch (FuturesManager::GetInstance().profitRiskTag) {
        case 2:
            return true;
        case 0:
            GlobalDialogs::ShowWarning(S().messageByName("futuAuthKey_5").toStdString());
            return false;
        case 1:
            GlobalDialogs::ShowWarning(S().messageByName("futuAuthKey_0").toStdString());
            return false;
        case 3:
            GlobalDialogs::ShowWarning(S().messageByName("futuAuthKey_3").toStdString());
            return false;
        default:
            return false;
    }
}

// Only cell 0, the floating profit, is coloured: red for a gain and green for a loss. Zero takes
// the normal font colour, like the other cells.
QColor FuturesSelection::getShowTotalDataColor(int index) const {
    if (index != 0) return SkinMgr::Font();
    const double profit = FuturesPositions::GetInstance().floatProfit;
    if (profit == 0) return SkinMgr::Font();
    return profit > 0 ? SkinMgr::KLineRed() : SkinMgr::KLineGreen();
}

// The setting is shared, but a trade window ignores it and does not show folded.
bool FuturesSelection::isFoldShow() const {
    return SettingData::GetInstance().foldFutures && !MultiWindow::IsTradeWindow();
}

void FuturesSelection::foldFutures(bool value) {
    SettingData::GetInstance().foldFutures.setValue(value);
}

// Cancels the quote subscription first, then empties the state it works on. Nothing is posted, and
// listenQuotes must be called again before quotes are followed.
void FuturesSelection::clearSelCode() {
    advQuote_.cancel();
    selectContentTag = 0;
    selectTabTag = 0;
    selFutuStockInfo.clear();
    tempQuoteCodes.clear();
    quoteCodes.clear();
    positionedTags.clear();
    selItemData.clear();
}

// Resets flags and the drawn condition data in FuturesCache only; the selection here is untouched.
void FuturesSelection::clearCache() {
    FuturesCache& cache = FuturesCache::GetInstance();
    cache.setInDailyStatementByDay = false;
    cache.switchAccount = false;
    cache.drawConditionData.reset();
}

void startFuturesBooks() {
    FuturesContracts::GetInstance().firstDownloadFile();
    FuturesSelection::GetInstance().listenQuotes();
}

// Clearing the selection also ends the quote subscription, so startFuturesBooks has to run again
// before positions are marked from quotes.
void clearFuturesBooks() {
    FuturesPositions::GetInstance().clearSession();
    clearFuturesOrderBooks();
    FuturesTransfers::GetInstance().clearSession();
    FuturesExerciseManager::GetInstance().clearItemTradeData();
    FuturesContracts::GetInstance().clearSession();
    FuturesSelection::GetInstance().clearSelCode();
    FuturesOrderPoints::GetInstance().clear();
}

}  // namespace quillon
