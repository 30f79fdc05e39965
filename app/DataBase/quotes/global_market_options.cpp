/*
 * Fetches option code files and the quote-wall layout over HTTP and turns their codes into
 * catalogue instruments held by the model. Each request method returns at once; the reply callback
 * later hands a status 200 body to its apply method, which fills mapOptionStock or vtGlobalStock.
 * Those containers also serve as the "already loaded" flags that stop further requests.
 * getOptionStockList then reads the option lists for the current selection, and is empty until a
 * reply has been applied.
 */
#include "app/DataBase/quotes/global_market_data.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/DataBase/quotes/data_http.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/log_utils.h"

// The option lists of the options tab and the quote-wall layout of the global-markets tab,
// both static files of the content server.
namespace quillon {
namespace {

// Exchange codes of the option files, in request order, and their show-list names; INE and
// SHF share one list.
constexpr std::pair<const char*, const char*> kOptionExchanges[] = {
    {"CF", "中金所"},  {"CZC", "郑商所"}, {"DCE", "大商所"},
    {"INE", "上期所"}, {"SHF", "上期所"}, {"GFEX", "广期所"},
};
constexpr std::string_view kCFCode = "CF";

// Lets files with CRLF line ends work after a split on "\n": "ABC\r" gives "ABC". The result is a
// view into the same buffer, so it must not outlive the body.
std::string_view withoutReturn(std::string_view line) {
    return line.ends_with('\r') ? line.substr(0, line.size() - 1) : line;
}

}  // namespace

void GlobalMarketData::requestOptionCode() {
    // The map fills only when a reply is applied, so a second call made before that sends every
    // request again; optionFilesRead_ absorbs the doubled replies.
    if (!mapOptionStock.empty()) return;
    const std::string pattern = Config::GetInstance().getString(kOptionCodeKey);
    for (const auto& [code, name] : kOptionExchanges) {
        DataHttp::GetInstance().send({.url = DataHttp::fillPattern(pattern, {code})}, alive_,
                                     [this, code = std::string(code), name = std::string(name)](
                                         int status, std::vector<std::uint8_t> body) {
                                         if (status == 200)
                                             applyOptionFile(code, name, DataHttp::textOf(body));
                                     });
    }
}

void GlobalMarketData::applyOptionFile(const std::string& exchange, const std::string& name,
                                       std::string_view body) {
    // Keyed by exchange code rather than list name, because INE and SHF share a name and both
    // files have to be applied.
    if (!optionFilesRead_.insert(exchange).second) {
        LogUtils::i(
            fmt::format("option codes: {} is already listed; a second reply is ignored", exchange));
        return;
    }
    std::vector<std::string_view> lines = DataHttp::split(body, "\n");
    const StockData& catalogue = StockData::GetInstance();
    // The CF codes are kept as text in vtCFOptionCode, while the list shown for the exchange holds
    // just the index, or nothing when the catalogue lacks it.
    if (exchange == kCFCode) {
        // The piece after the last line break is not a line.
        lines.pop_back();
        for (const std::string_view line : lines)
            vtCFOptionCode.emplace_back(withoutReturn(line));
        StockInfo* index = catalogue.getStock(kCFIndex);
        mapOptionStock[name] = index ? std::vector<StockInfo*>{index} : std::vector<StockInfo*>{};
        return;
    }
    // Appends instead of assigning: whichever of INE and SHF answers second adds to the first
    // one's instruments. Codes the catalogue does not know are skipped.
    std::vector<StockInfo*>& stocks = mapOptionStock[name];
    for (const std::string_view line : lines)
        if (StockInfo* stock = catalogue.getStock(std::string(withoutReturn(line))))
            stocks.push_back(stock);
}

std::vector<StockInfo*> GlobalMarketData::getOptionStockList() const {
    const StockListItem* list = currentList();
    if (!list) return {};
    const auto exchange = mapOptionStock.find(list->strShowName);
    if (exchange == mapOptionStock.end()) return {};
    // The CF list bypasses the subclass filter, since it holds the index and not the options
    // themselves.
    if (strCurSubclass == kAll || exchange->first == kCFExchange) return exchange->second;
    std::vector<StockInfo*> stocks;
    std::copy_if(exchange->second.begin(), exchange->second.end(), std::back_inserter(stocks),
                 [this](const StockInfo* stock) {
                     const auto& names = stock->vtSubclassName;
                     return std::find(names.begin(), names.end(), strCurSubclass) != names.end();
                 });
    return stocks;
}

void GlobalMarketData::requestGlobalData() {
    if (!vtGlobalStock.empty()) return;
    DataHttp::GetInstance().send(
        {.url = Config::GetInstance().getString(kQuoteWallKey), .repeat = true}, alive_,
        [this](int status, std::vector<std::uint8_t> body) {
            if (status == 200) applyGlobalData(body);
        });
}

void GlobalMarketData::applyGlobalData(std::span<const std::uint8_t> body) {
    if (!vtGlobalStock.empty()) {
        LogUtils::i("quote wall: the layout is already read; a second reply is ignored");
        return;
    }
    // With exceptions turned off, malformed text yields a discarded value, which is no array and
    // so ends in the error branch below.
    const Json layout = Json::parse(body.begin(), body.end(), nullptr, false);
    if (!layout.is_array()) {
        LogUtils::e("quote wall: the layout is not a JSON list");
        return;
    }
    const StockData& catalogue = StockData::GetInstance();
    for (const Json& column : layout) {
        if (!column.is_array()) {
            LogUtils::e("quote wall: a column is not a list: " + column.dump());
            continue;
        }
        std::vector<GlobalStockItem> items;
        for (const Json& entry : column) {
            if (!entry.is_object()) continue;
            const auto code = entry.find("code");
            if (code == entry.end() || !code->is_string()) continue;
            StockInfo* stock = catalogue.getStock(code->get<std::string>());
            if (!stock) continue;
            const auto max = entry.find("max");
            // Three outcomes are kept apart: true, false, and no value when "max" is absent or not
            // a boolean.
            items.push_back({stock, max != entry.end() && max->is_boolean()
                                        ? std::optional<bool>(max->get<bool>())
                                        : std::nullopt});
            // The same instrument also goes into the flat list of the global tab, in layout order
            // across the columns.
            globalStocks().push_back(stock);
        }
        // A column whose entries were all skipped is still added, empty, so it keeps its place in
        // the layout.
        vtGlobalStock.push_back(std::move(items));
    }
    // Index 1 is the global-markets tab; on another tab the data is stored without a notice.
    if (iCurType == 1) post(topics::kGetGlobalMarketData);
}

}  // namespace quillon
