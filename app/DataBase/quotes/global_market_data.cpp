/*
 * Holds what the quote list shows: the selected tab, list and subclass, the columns of each tab,
 * and the sorted rows. The tabs are the watch list, the global list and then the catalogue's
 * categories, and most lookups start from that selection. Sorting has two routes: the watch list,
 * global list and options send their own codes and get the whole list back, while other groups are
 * asked for by name, one range of rows at a time. Replies are put in order by the figures on
 * display, stored in mapSortStock by row number and announced row by row. A generation counter
 * drops the replies that a newer request or a clear has overtaken.
 */
#include "app/DataBase/quotes/global_market_data.h"

#include <fmt/format.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/quotes/data_http.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/json_number.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/user_default.h"

namespace quillon {
namespace {

// A group far beyond any list of instruments is a damaged size.
constexpr std::int64_t kMaxSortRows = 1'000'000;

using Json = GlobalMarketData::Json;

// setTitle saves columns under these names and loadTitle returns them as saved, so after a rename
// the stored layouts still carry the old name.
constexpr const char* kBaseColumns[] = {"品种", "代码", "当前价", "涨跌",   "幅度",   "买价",
                                        "卖价", "昨收", "开盘价", "最高价", "最低价", "成交量"};
// Lists of domestic futures (and the watch list, which holds them) show these too.
constexpr const char* kFuturesColumns[] = {"持仓", "日增", "今结", "成交额", "沉淀资金"};

// Null when the member is missing or not a string, so callers need one test. The pointer refers
// into the object and is good only while that object lives unchanged.
const std::string* textMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? &it->get_ref<const std::string&>() : nullptr;
}

const Json* arrayMember(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_array() ? &*it : nullptr;
}

// The instruments of a reply's "list" of {"code"} in order; unknown codes are logged and
// give a null row.
std::vector<StockInfo*> replyRows(const Json& reply) {
    std::vector<StockInfo*> rows;
    const Json* list = arrayMember(reply, "list");
    if (!list) return rows;
    const StockData& catalogue = StockData::GetInstance();
    for (const Json& entry : *list) {
        const std::string* code = entry.is_object() ? textMember(entry, "code") : nullptr;
        StockInfo* stock = code ? catalogue.getStock(*code) : nullptr;
        if (!stock) LogUtils::e("quote no stock " + (code ? *code : entry.dump()));
        // A null is kept in place of an unknown instrument so that the n-th entry of the reply
        // stays the n-th row; a page of a sorted group is numbered by that position.
        rows.push_back(stock);
    }
    return rows;
}

DataRequest jsonPost(const char* key, const Json& body) {
    return {.method = DataRequest::Method::post,
            .url = Config::GetInstance().getString(key),
            .jsonHeaders = true,
            .body = body.dump()};
}

}  // namespace

// The global tab gets its single list here, before anything can call globalStocks, which takes the
// front list without a check.
GlobalMarketData::GlobalMarketData() {
    favTypeItem.strNameCN = kFavoriteTab;
    globalTypeItem.strNameCN = kGlobalTab;
    auto all = std::make_unique<StockListItem>(kAll);
    all->strTypeName = kGlobalTab;
    globalTypeItem.vtListItem.push_back(std::move(all));
    refreshTabs();
    // The tabs point at the catalogue's categories, so they are collected again when the symbol
    // list has finished loading.
    catalogueLoaded_ = observe(topics::kFinishSymbolList, [this] { refreshTabs(); });
    // One state for each sort type below none, which therefore has to stay the last enumerator; a
    // type added after it would get no state.
    for (int type = 0; type < static_cast<int>(SortType::none); ++type)
        vtSortState.emplace_back(static_cast<SortType>(type));
    watchList_ = {[] { return FavoritesData::GetInstance().getAllGroup(); },
                  [](const std::string& group) {
                      std::vector<StockInfo*> stocks;
                      FavoritesData::GetInstance().getStockByGroup(group, stocks);
                      return stocks;
                  }};
}

void GlobalMarketData::refreshTabs() {
    // The two fixed tabs must stay first: index 0 and 1 are tested by number throughout, and
    // category i is found at tab i + 2.
    vtTabItem = {&favTypeItem, &globalTypeItem};
    for (const auto& category : StockData::GetInstance().vtTypeItem)
        vtTabItem.push_back(category.get());
    // The number of categories can shrink, so the selection is pulled back into range: with five
    // tabs an index of 7 becomes 4. The two fixed tabs keep the upper bound from falling below 0.
    iCurType = std::clamp(iCurType, 0, static_cast<int>(vtTabItem.size()) - 1);
}

// ---------------------------------------------------------------------------------------------
// Selection and lists.

const StockTypeItem* GlobalMarketData::getCurTypeItem() const {
    if (iCurType == 0) return &favTypeItem;
    if (iCurType == 1) return &globalTypeItem;
    const auto& categories = StockData::GetInstance().vtTypeItem;
    // Undoes the offset of the two fixed tabs, so tab 2 is category 0. A negative tab wraps to a
    // huge index here and is turned away by the test below.
    const auto index = static_cast<std::size_t>(iCurType - 2);
    return iCurType > 1 && index < categories.size() ? categories[index].get() : nullptr;
}

// Reuses the const lookup; the cast only takes back the const that as_const added to this
// non-const object.
StockTypeItem* GlobalMarketData::getCurTypeItem() {
    return const_cast<StockTypeItem*>(std::as_const(*this).getCurTypeItem());
}

const StockListItem* GlobalMarketData::currentList() const {
    // Null when no tab matches or the list index is out of range, which can happen after
    // syncFavorite has rebuilt a shorter watch list. Callers have to test for it.
    const StockTypeItem* item = getCurTypeItem();
    if (!item || iCurList < 0 || static_cast<std::size_t>(iCurList) >= item->vtListItem.size())
        return nullptr;
    return item->vtListItem[static_cast<std::size_t>(iCurList)].get();
}

std::vector<StockInfo*>& GlobalMarketData::globalStocks() {
    // front() needs the list that the constructor put in, so globalTypeItem.vtListItem must not be
    // emptied.
    return globalTypeItem.vtListItem.front()->vtStock;
}

const std::vector<StockInfo*>& GlobalMarketData::globalStocks() const {
    return globalTypeItem.vtListItem.front()->vtStock;
}

std::vector<StockInfo*> GlobalMarketData::getStockInfoList() const {
    // The global list and the options have sources of their own and are answered before the list
    // lookup. What remains is a watch-list group, taken by its name, or a category narrowed by
    // list and subclass.
    if (iCurType == 1) return globalStocks();
    if (isOptions()) return getOptionStockList();
    const StockListItem* list = currentList();
    if (!list) return {};
    if (iCurType == 0)
        return watchList_.members ? watchList_.members(list->strShowName)
                                  : std::vector<StockInfo*>{};
    return StockData::GetInstance().getStockByCategory(getCurTypeItem()->strNameCN,
                                                       list->strShowName, strCurSubclass);
}

void GlobalMarketData::syncFavorite() {
    // Rebuilds every group, so pointers to the earlier list items end here. The list index is left
    // alone, as currentList checks it against the new size.
    favTypeItem.vtListItem.clear();
    if (!watchList_.groups) return;
    for (const std::string& group : watchList_.groups()) {
        auto list = std::make_unique<StockListItem>(group);
        list->strTypeName = kFavoriteTab;
        favTypeItem.vtListItem.push_back(std::move(list));
    }
}

void GlobalMarketData::initTypeItemByStockInfo() {
    // The subclass is reset even when there is no instrument to select, so a filter from an
    // earlier list does not carry over.
    strCurSubclass = kAll;
    if (!initStockInfo) return;
    const auto& categories = StockData::GetInstance().vtTypeItem;
    const auto category = std::find_if(categories.begin(), categories.end(), [this](const auto& c) {
        return c->strNameCN == initStockInfo->strTypeName;
    });
    if (category == categories.end()) return;
    // Category 0 is tab 2, after the watch list and the global list.
    iCurType = static_cast<int>(category - categories.begin()) + 2;
    // The first list is the fallback when the instrument's own list is not found below.
    iCurList = 0;
    // A main contract is looked up in the main list and not under its own list name. The
    // conditional yields a temporary string, whose life the reference extends to the end of the
    // function.
    const std::string& show =
        initStockInfo->isMain ? std::string(kMainList) : initStockInfo->strListName;
    const auto& lists = (*category)->vtListItem;
    const auto list = std::find_if(lists.begin(), lists.end(),
                                   [&show](const auto& l) { return l->strShowName == show; });
    if (list != lists.end()) iCurList = static_cast<int>(list - lists.begin());
}

bool GlobalMarketData::isFutureSort() const {
    // Options count as futures here, unlike in getDefaultTitle, which gives them only the base
    // columns.
    const StockTypeItem* item = getCurTypeItem();
    return item && (item->strNameCN == kFuturesTab || item->strNameCN == kOptionsTab);
}

bool GlobalMarketData::isOptions() const {
    const StockTypeItem* item = getCurTypeItem();
    return item && item->strNameCN == kOptionsTab;
}

bool GlobalMarketData::isOptionsCF() const {
    const StockListItem* list = currentList();
    return isOptions() && list && list->strShowName == kCFExchange;
}

// ---------------------------------------------------------------------------------------------
// Columns.

std::vector<ListHeadItem> GlobalMarketData::getDefaultTitle(const StockTypeItem& item) {
    std::vector<ListHeadItem> columns;
    for (const char* name : kBaseColumns)
        columns.push_back({name, true});
    // Futures and the watch list get 12 + 5 = 17 columns, other tabs the 12 base ones.
    if (item.strNameCN == kFuturesTab || item.strNameCN == kFavoriteTab)
        for (const char* name : kFuturesColumns)
            columns.push_back({name, true});
    return columns;
}

std::string GlobalMarketData::getSaveTitleName(const StockTypeItem& item) {
    // The key depends on the tab alone, so all lists of a tab share one column layout.
    return kTitleKeyPrefix + item.strNameCN;
}

std::vector<ListHeadItem> GlobalMarketData::loadTitle(const StockTypeItem& item) {
    const std::string key = getSaveTitleName(item);
    const std::string text = UserDefault::GetStringForKey(key);
    if (text.empty()) return getDefaultTitle(item);
    // Parsing without exceptions turns broken text into a discarded value, which is not an array
    // and so ends in the defaults below.
    const Json stored = Json::parse(text, nullptr, false);
    if (!stored.is_array()) {
        LogUtils::e(
            fmt::format("quote columns: {} is not a JSON list; the defaults are shown", key));
        return getDefaultTitle(item);
    }
    std::vector<ListHeadItem> columns;
    for (const Json& column : stored) {
        const std::string* name = column.is_object() ? textMember(column, "name") : nullptr;
        if (!name) {
            LogUtils::e(fmt::format("quote columns: {} holds a column without a name", key));
            continue;
        }
        // Only an explicit false hides a column: a missing "visible", or one that is not a
        // boolean, shows it.
        const auto visible = column.find("visible");
        columns.push_back(
            {*name, visible == column.end() || !visible->is_boolean() || visible->get<bool>()});
    }
    return columns;
}

std::vector<ListHeadItem> GlobalMarketData::getVisibleTitle(const StockTypeItem& item) {
    std::vector<ListHeadItem> columns = loadTitle(item);
    std::erase_if(columns, [](const ListHeadItem& column) { return !column.visible; });
    return columns;
}

void GlobalMarketData::setTitle(const StockTypeItem& item, std::span<const ListHeadItem> columns) {
    setTitle(getSaveTitleName(item), getDefaultTitle(item), columns);
}

void GlobalMarketData::setTitle(const std::string& key, std::span<const ListHeadItem> defaults,
                                std::span<const ListHeadItem> columns) {
    Json stored = Json::array();
    // The order given is the order stored, and loadTitle gives it back unchanged.
    for (const ListHeadItem& column : columns)
        stored.push_back({{"name", column.name}, {"visible", column.visible}});
    // A default column the caller left out is appended as hidden, so it can still be offered again
    // later. With defaults A, B, C and columns C, A, the stored order is C, A, B with B hidden.
    for (const ListHeadItem& column : defaults) {
        const bool given = std::any_of(columns.begin(), columns.end(), [&](const ListHeadItem& c) {
            return c.name == column.name;
        });
        if (!given) stored.push_back({{"name", column.name}, {"visible", false}});
    }
    UserDefault::SetStringForKey(key, stored.dump());
}

int GlobalMarketData::getTitleCount() const {
    // Counts the tab's default columns, not those stored or visible; without a tab it is the
    // number of base columns.
    const StockTypeItem* item = getCurTypeItem();
    return static_cast<int>(item ? getDefaultTitle(*item).size() : std::size(kBaseColumns));
}

// ---------------------------------------------------------------------------------------------
// Sorting.

QuoteSortState* GlobalMarketData::getSortState() {
    // The active sort is the first state with an arrow set; null means that the list is unsorted.
    const auto it = std::find_if(vtSortState.begin(), vtSortState.end(),
                                 [](const QuoteSortState& s) { return s.bUp || s.bDown; });
    return it == vtSortState.end() ? nullptr : &*it;
}

void GlobalMarketData::clearSortData() {
    mapSortStock.clear();
    // Raising the generation makes a reply still under way fail its check, so it cannot refill the
    // map just emptied.
    ++sortGeneration_;
}

std::string GlobalMarketData::getGroupName() const {
    const StockTypeItem* item = getCurTypeItem();
    const StockListItem* list = currentList();
    // The name has to match the service's group names, since it is both the key into mapSortSize
    // and the group sent with a sort request.
    std::string group = fmt::format("{}.{}.{}", item ? item->strNameCN : "",
                                    list ? list->strShowName : "", strCurSubclass);
    const std::string all = std::string(".") + kAll;
    // The "all" parts are cut out, so a tab with both list and subclass on "all" is named by the
    // tab alone. The search resumes at the same position because the erase has moved the following
    // text there.
    for (std::size_t at = group.find(all); at != std::string::npos; at = group.find(all, at))
        group.erase(at, all.size());
    return group;
}

std::int64_t GlobalMarketData::getSortListSize() const {
    // These lists are known locally and are simply counted. Other groups use the size reported by
    // the service, which is 0 until requestSortList has been answered.
    if (iCurType == 0 || iCurType == 1 || isOptions())
        return static_cast<std::int64_t>(getStockInfoList().size());
    const auto it = mapSortSize.find(getGroupName());
    return it == mapSortSize.end() ? 0 : it->second;
}

std::optional<Json> GlobalMarketData::okReply(std::span<const std::uint8_t> body,
                                              const char* what) {
    // The arguments turn exceptions off, so a malformed body gives a discarded value and fails the
    // object test like any other wrong reply.
    Json reply = Json::parse(body.begin(), body.end(), nullptr, false);
    if (!reply.is_object()) {
        LogUtils::e(fmt::format("{}: the reply is not a JSON object", what));
        return std::nullopt;
    }
    const std::string* status = textMember(reply, "status");
    if (!status || *status != "ok") {
        // A status other than "ok" is itself the message shown to the user; a reply that is not
        // JSON is only logged.
        GlobalDialogs::ShowError(status ? *status : kUnknownError);
        return std::nullopt;
    }
    return reply;
}

void GlobalMarketData::requestSortList() {
    // alive_ is the owner token: once it has expired the callback is not run, which is what allows
    // the lambda to capture this.
    DataHttp::GetInstance().send(
        {.url = Config::GetInstance().getString(kSortListKey), .jsonHeaders = true}, alive_,
        [this](int status, std::vector<std::uint8_t> body) {
            if (status != 200) return;
            const auto reply = okReply(body, kSortListKey);
            if (!reply) return;
            const Json* list = arrayMember(*reply, "list");
            if (!list) return;
            for (const Json& group : *list) {
                const std::string* name = group.is_object() ? textMember(group, "name") : nullptr;
                const auto size = name ? group.find("size") : group.end();
                // The size must be a JSON integer that also converts; the range check below then
                // rejects negative and absurd sizes. A bad group is skipped and the others are
                // still taken.
                const auto rows = name && size != group.end() && size->is_number_integer()
                                      ? jsonInteger(*size)
                                      : std::nullopt;
                if (!rows || *rows < 0 || *rows > kMaxSortRows) {
                    LogUtils::e("sortList: a group without a name or a size: " + group.dump());
                    continue;
                }
                // Sizes are overwritten name by name, so a group absent from a later reply keeps
                // its earlier size.
                mapSortSize[*name] = *rows;
            }
        });
}

// start and end are row numbers, both inclusive, and may lie outside the group. They matter only
// to groups sorted by the service, as the other lists are always sorted whole.
void GlobalMarketData::requestQuoteSort(SortType type, SortDirection direction, int start,
                                        int end) {
    if (type == SortType::none || direction == SortDirection::none) {
        LogUtils::e("sort: no sort key or direction to ask for");
        return;
    }
    if (iCurType == 0 || iCurType == 1 || isOptions()) {
        requestCustomQuoteSort(type, direction, getStockInfoList());
        return;
    }
    const std::string group = getGroupName();
    // Without a size from requestSortList the range cannot be bounded, so nothing is asked for.
    const auto size = mapSortSize.find(group);
    if (size == mapSortSize.end()) {
        LogUtils::e("no sort group " + group);
        return;
    }
    // Bounds the range to the group: rows -10 to 60 of a group of 50 become 0 to 49. A start past
    // the end is not pulled back, so first may exceed last.
    const std::int64_t first = std::max(start, 0);
    const std::int64_t last = std::min<std::int64_t>(end, size->second - 1);
    const Json body = {{"type", static_cast<int>(type)},
                       {"start", first},
                       {"end", last},
                       {"group", group},
                       {"reverse", static_cast<int>(direction)}};
    // Each request takes a new number and the callback compares it, so only the latest request can
    // store rows, in whatever order the replies arrive.
    const std::uint64_t generation = ++sortGeneration_;
    DataHttp::GetInstance().send(
        jsonPost(kSortKey, body), alive_,
        [this, generation, group, first, last, type, direction](int status,
                                                                std::vector<std::uint8_t> reply) {
            if (generation != sortGeneration_) return;
            if (status != 200) return;
            const auto page = okReply(reply, kSortKey);
            if (!page) return;
            // The group is compared as well, so rows are stored only when the reply names the
            // group that was asked for.
            const std::string* replyGroup = textMember(*page, "group");
            if (!replyGroup || *replyGroup != group) return;
            const auto from = page->find("start");
            // Only the rows asked for, from the first one asked for.
            if (from == page->end() || !from->is_number_integer() || jsonInteger(*from) != first) {
                LogUtils::e("sort: the reply does not start at row " + std::to_string(first));
                return;
            }
            std::vector<StockInfo*> rows = replyRows(*page);
            // A first row past the group's end asks for no row at all.
            const auto asked =
                static_cast<std::size_t>(std::max<std::int64_t>(last - first + 1, 0));
            // Surplus rows are cut off. For rows 20 to 29 at most 10 are kept; with first 60 and
            // last 49 the count is -10, raised to 0, and nothing is stored.
            if (rows.size() > asked) rows.resize(asked);
            // Orders within this page only; rows do not move between pages.
            orderByShownValues(rows, type, direction);
            std::int64_t index = first;
            // The index advances over null rows too, so the rows after an unknown instrument keep
            // their true numbers. Its own row stays as it was in the map.
            for (StockInfo* stock : rows) {
                if (stock) storeSortRow(static_cast<int>(index), stock);
                ++index;
            }
        });
}

// The pointers in stocks must not be null. The direction is not sent, because orderWholeList
// applies it to the reply.
void GlobalMarketData::requestCustomQuoteSort(SortType type, SortDirection direction,
                                              const std::vector<StockInfo*>& stocks) {
    Json codes = Json::array();
    for (const StockInfo* stock : stocks)
        codes.push_back(stock->strCodeMarket);
    const Json body = {{"type", static_cast<int>(type)}, {"list", std::move(codes)}};
    const std::uint64_t generation = ++sortGeneration_;
    DataHttp::GetInstance().send(
        jsonPost(kSortFavKey, body), alive_,
        [this, generation, type, direction](int status, std::vector<std::uint8_t> reply) {
            if (generation != sortGeneration_) return;
            if (status != 200) return;
            const auto sorted = okReply(reply, kSortFavKey);
            if (!sorted) return;
            std::vector<StockInfo*> rows = replyRows(*sorted);
            // Here the whole list is in hand, so unknown instruments are removed and the rows
            // close up, unlike in a page, where the gap has to stay.
            std::erase(rows, nullptr);
            orderWholeList(rows, type, direction);
            for (std::size_t i = 0; i < rows.size(); ++i)
                storeSortRow(static_cast<int>(i), rows[i]);
        });
}

std::optional<double> GlobalMarketData::shownValue(const StockInfo& stock, SortType type) {
    // Reads a displayed text back into a number: "+1.25%" gives 1.25 and "3.5万" gives 35000. Text
    // that is not a number as a whole, such as "--", gives none.
    const auto number = [](std::string text) -> std::optional<double> {
        double scale = 1;
        // At most one suffix is removed, and a percent sign leaves the scale at 1.
        for (const auto& [suffix, factor] :
             {std::pair<std::string_view, double>{"万", 1e4}, {"亿", 1e8}, {"%", 1}})
            if (text.ends_with(suffix)) {
                text.resize(text.size() - suffix.size());
                scale = factor;
                break;
            }
        // from_chars does not accept a leading plus sign, so it is removed first.
        if (!text.empty() && text.front() == '+') text.erase(0, 1);
        double value = 0;
        // The end must be reached, otherwise "12abc" would count as 12. Infinite and NaN values
        // are refused because NaN would break the ordering that the sort relies on.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
            !std::isfinite(value))
            return std::nullopt;
        return value * scale;
    };
    switch (type) {
        case SortType::price:
            return number(stock.strPrice);
        case SortType::percent:
        // These two types are ranked by the displayed percent as well.
        case SortType::prevSettlement:
        case SortType::curOpen:
            return number(stock.strPercent);
        case SortType::volume:
            return number(stock.strVolume);
        case SortType::futuTurnover: {
            // Turnover comes from the domestic futures record and not from a text, so an
            // instrument without such a record has no figure.
            const auto info = H5FutureData::GetInstance().getInfoByCode(stock.strCodeMarket);
            if (!info || !std::isfinite(info->fTurnover)) return std::nullopt;
            return info->fTurnover;
        }
        case SortType::none:
            break;
    }
    return std::nullopt;
}

void GlobalMarketData::orderByShownValues(std::vector<StockInfo*>& rows, SortType type,
                                          SortDirection direction) {
    // Only rows with a figure are sorted, and they go back into the places such rows held; null
    // rows and rows without a figure do not move. Figures 3, none, 1, 2 in the up direction become
    // 1, none, 2, 3.
    std::vector<std::size_t> places;
    std::vector<std::pair<double, StockInfo*>> valued;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (rows[i])
            if (const auto v = shownValue(*rows[i], type)) {
                places.push_back(i);
                valued.emplace_back(*v, rows[i]);
            }
    const bool up = direction == SortDirection::up;
    // The stable sort leaves rows with equal figures in the order the service gave them.
    std::stable_sort(valued.begin(), valued.end(), [up](const auto& a, const auto& b) {
        return up ? a.first < b.first : a.first > b.first;
    });
    for (std::size_t k = 0; k < places.size(); ++k)
        rows[places[k]] = valued[k].second;
}

void GlobalMarketData::orderWholeList(std::vector<StockInfo*>& rows, SortType type,
                                      SortDirection direction) {
    // The service answers in the down order.
    if (direction == SortDirection::up) std::reverse(rows.begin(), rows.end());
    // A row without a figure has nothing to rank by: it goes below every figure either way.
    const auto empty = std::stable_partition(rows.begin(), rows.end(), [type](StockInfo* row) {
        return row && shownValue(*row, type).has_value();
    });
    // Only the part with figures is ranked and copied back over itself. For the figures 5, none, 7
    // in the down direction, the partition gives 5, 7, none and the result is 7, 5, none.
    std::vector<StockInfo*> valued(rows.begin(), empty);
    orderByShownValues(valued, type, direction);
    std::copy(valued.begin(), valued.end(), rows.begin());
}

void GlobalMarketData::storeSortRow(int index, StockInfo* stock) {
    // The row is stored before the post, so a listener that looks up the posted index finds the
    // new instrument.
    mapSortStock[index] = stock;
    post(topics::kGetSort, index);
}

bool GlobalMarketData::requestShownRows() {
    const QuoteSortState* state = getSortState();
    // Without an active sort or visible rows there is nothing to ask for. The test also covers the
    // dereferences of begin and rbegin below.
    if (!state || setVisibleIndex.empty()) return false;
    const bool missing = std::any_of(setVisibleIndex.begin(), setVisibleIndex.end(),
                                     [this](int row) { return !mapSortStock.contains(row); });
    if (!missing) return false;
    // One request spans from the first to the last visible row plus a margin on both sides,
    // including rows already stored. The margin may go below 0 or past the end, since
    // requestQuoteSort bounds the range.
    requestQuoteSort(state->eSortType, state->eDirection,
                     *setVisibleIndex.begin() - kShownRowMargin,
                     *setVisibleIndex.rbegin() + kShownRowMargin);
    return true;
}

}  // namespace quillon
