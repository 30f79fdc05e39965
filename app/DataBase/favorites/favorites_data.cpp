/*
 * Holds the user's watch list and its groups and keeps them in step with a local preference for
 * visitors, or with the user-data service for logged-in users. New watch-list orders and group
 * names go up first and change here once accepted, while group contents change here first and are
 * then uploaded. Since such an upload replaces a whole list, none leaves before the server copy
 * has arrived, and stale replies are dropped by login stamp and upload serial. Other windows hand
 * their toggles to the main one and reload the list from a shared file when told of a change.
 */
#include "app/DataBase/favorites/favorites_data.h"

#include <algorithm>
#include <iterator>

#include <fmt/format.h>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/favorites/favorites_window_link.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_files.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/user_default.h"
#include "app/PCData/utils.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/packages/favorite/favorite.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/bound.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using StockList = FavoritesData::StockList;

// Texts of the watch-list rules that the text tables do not hold in these words.
constexpr const char* kGroupFullText = "最多添加50个品种到自选分组";
constexpr const char* kRemovedFromGroupText = "已从该自选分组移除";
constexpr const char* kGroupLimitText = "最多创建10个分组";
constexpr const char* kWatchListSyncFailText = "同步自选失败，请稍候重试";
constexpr const char* kGroupSyncFailText = "同步分组失败，请稍候重试";
constexpr const char* kWatchListPendingText =
    "暂时无法从服务器取回自选，将在后台继续尝试；取回之前，对自选列表和分组的修改不会同步";
constexpr const char* kWatchListTooLargeText = "自选超出服务器同步上限，本次修改未保存";

// These tables decide membership in the built-in groups by market code alone. A market in none of
// them appears only under the first group, or under the futures group when isCnFuture is set.
constexpr std::string_view kGoodsMarkets[] = {"GOODS", "CMX", "NYM", "LME", "CBT",
                                              "CBF",   "SIM", "ABC", "ZHC"};
constexpr std::string_view kForexMarkets[] = {"FXCM", "NYF", "NY$"};
constexpr std::string_view kStockMarkets[] = {"SZ", "SH", "INDEX"};
constexpr std::string_view kGoldMarkets[] = {"ICBCM"};

bool inMarkets(const StockInfo& stock, std::span<const std::string_view> markets) {
    return std::find(markets.begin(), markets.end(), stock.strMarket) != markets.end();
}

// A built-in group stores no members: its test is run over the watch list each time it is asked
// for. One instrument can therefore be in several groups, and leaving the watch list takes it out
// of all of them.
struct BuiltInGroup {
    std::string_view name;
    bool (*member)(const StockInfo&);
};

// getAllGroup lists the groups in this order.
constexpr BuiltInGroup kBuiltInGroups[] = {
    {"全部", [](const StockInfo&) { return true; }},
    {"期货", [](const StockInfo& s) { return s.isCnFuture; }},
    {"商品", [](const StockInfo& s) { return inMarkets(s, kGoodsMarkets); }},
    {"外汇", [](const StockInfo& s) { return inMarkets(s, kForexMarkets); }},
    {"股市", [](const StockInfo& s) { return inMarkets(s, kStockMarkets); }},
    {"黄金", [](const StockInfo& s) { return inMarkets(s, kGoldMarkets); }},
};
// The same names once more, because defaultGroupNames hands out a span that needs them side by
// side in memory. A change to a name or to the order in kBuiltInGroups has to be made here as
// well.
constexpr std::string_view kBuiltInGroupNames[] = {"全部", "期货", "商品", "外汇", "股市", "黄金"};

// Listed top first; defaultFavorites adds them from the last to the first, since each addition
// goes to the front.
constexpr std::string_view kDefaultCodes[] = {
    "ag888.SHF",    "au888.SHF",     "fu888.SHF",     "DXY.NYF",    "XAGUSD.GOODS",
    "XAUUSD.GOODS", "Au(T+D).ICBCM", "Ag(T+D).ICBCM", "EURUSD.NY$", "GBPUSD.NY$",
    "USDJPY.NY$",   "AUDUSD.NY$",    "USDCHF.NY$",    "USDCAD.NY$", "NZDUSD.NY$"};

// Null means that the name is not built in, which callers use to tell the two sorts of group
// apart.
const BuiltInGroup* builtInGroup(std::string_view name) {
    for (const BuiltInGroup& group : kBuiltInGroups)
        if (group.name == name) return &group;
    return nullptr;
}

bool isVisitor() {
    return UserData::GetInstance().isVisitor();
}

std::string text(const QString& s) {
    return s.toStdString();
}

// Compared by code key, not by address, so another object for the same instrument is found too.
StockList::iterator findStock(StockList& list, const StockInfo& stock) {
    return std::find_if(list.begin(), list.end(), [&](const StockInfo* s) {
        return s->strCodeMarket == stock.strCodeMarket;
    });
}

bool contains(const StockList& list, const StockInfo& stock) {
    return std::any_of(list.begin(), list.end(),
                       [&](const StockInfo* s) { return s->strCodeMarket == stock.strCodeMarket; });
}

// Equal position by position (code keys, so that same-key twins count as one instrument).
bool sameOrder(const StockList& a, const StockList& b) {
    // Both ends are given, so lists of different length compare as unequal instead of being read
    // past the end.
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const StockInfo* x, const StockInfo* y) {
                          return x->strCodeMarket == y->strCodeMarket;
                      });
}

// The list without repeats, first occurrence kept.
StockList distinct(const StockList& stocks) {
    StockList out;
    // Null entries are dropped as well, so users of the result may dereference each pointer. The
    // search is repeated for each entry, which suits lists of watch-list size.
    for (StockInfo* stock : stocks)
        if (stock && !contains(out, *stock)) out.push_back(stock);
    return out;
}

// Rotation keeps the order of the others: [A, B, C, D] with C becomes [C, A, B, D]. An instrument
// that is not in the list changes nothing.
void moveToFront(StockList& list, const StockInfo& stock) {
    const auto it = findStock(list, stock);
    if (it != list.end()) std::rotate(list.begin(), it, std::next(it));
}

// The counterpart of moveToFront: [A, B, C, D] with B becomes [A, C, D, B].
void moveToBack(StockList& list, const StockInfo& stock) {
    const auto it = findStock(list, stock);
    if (it != list.end()) std::rotate(it, std::next(it), list.end());
}

Json codesOf(const StockList& stocks) {
    Json codes = Json::array();
    for (const StockInfo* stock : stocks)
        codes.push_back(stock->strCodeMarket);
    return codes;
}

// The instruments of a list of code keys that the catalogue knows, without repeats.
StockList knownStocks(const Json& codes) {
    // A value that is no array gives an empty list, and entries that are no text are skipped, so a
    // damaged file cannot throw here.
    StockList out;
    if (!codes.is_array()) return out;
    const StockData& catalogue = StockData::GetInstance();
    for (const Json& code : codes) {
        if (!code.is_string()) continue;
        StockInfo* stock = catalogue.getStock(code.get<std::string>());
        if (stock && !contains(out, *stock)) out.push_back(stock);
    }
    return out;
}

// Parsing does not throw. On bad text the returned value is not an object, and callers must test
// is_object() before they read from it.
Json parseObject(const std::string& stored, const char* what) {
    Json value = Json::parse(stored, nullptr, /*allow_exceptions=*/false);
    if (!value.is_object()) LogUtils::e(fmt::format("favorites: {} is unreadable", what));
    return value;
}

// A key of part "6" or "7": the UTF-8 bytes of a group name, one character per byte.
std::optional<std::string> groupNameOfKey(const std::string& key) {
    std::optional<std::string> name = favorites_sync::bytesOfCharacters(key);
    // Names that are not valid UTF-8 stop here, because nlohmann's dump() throws on such a string.
    if (!name || !Utils::IsUtf8(*name)) return std::nullopt;
    return name;
}

// Downloaded values use the same form as the keys, one character per byte. None is returned for a
// value that is no text, so callers need a single check for both failures.
std::optional<std::string> valueBytes(const Json& value) {
    if (!value.is_string()) return std::nullopt;
    return favorites_sync::bytesOfCharacters(value.get_ref<const std::string&>());
}

// Used for both the full sync and the single quote update, so the two fill the same fields in the
// same way.
FavoriteRecord favoriteRecord(const StockInfo& stock) {
    FavoriteRecord record;
    record.code = stock.strCode;
    record.codeMarket = stock.strCodeMarket;
    record.name = stock.strName;
    record.price = stock.strPrice;
    record.strPercent = stock.strPercent;
    record.percent = stock.fLastPercent;
    record.inverse = SettingData::GetInstance().inverColor.get();
    return record;
}

// The group list and the group contents share one text; the user sees both as groups.
const char* uploadFailText(FavoritesUploadKind kind) {
    return kind == FavoritesUploadKind::watchList ? kWatchListSyncFailText : kGroupSyncFailText;
}

}  // namespace

FavoritesData::FavoritesData() = default;

FavoritesData::~FavoritesData() {
    // The engine's tree outlives its singletons for a moment; no retry may reach this store.
    delete retryTimer_.data();
}

std::span<const std::string_view> FavoritesData::defaultGroupNames() {
    return kBuiltInGroupNames;
}

std::span<const std::string_view> FavoritesData::defaultFavoriteCodes() {
    return kDefaultCodes;
}

// ---- Queries ----

bool FavoritesData::isAtFavorites(const StockInfo& stock) const {
    return contains(vtFavorites, stock);
}

bool FavoritesData::isGroupIsDefaultGroup(std::string_view name) {
    return builtInGroup(name) != nullptr;
}

bool FavoritesData::isCustomGroup(const std::string& name) const {
    return std::find(vtGroupName.begin(), vtGroupName.end(), name) != vtGroupName.end();
}

bool FavoritesData::isGroupExist(const std::string& name) const {
    return isGroupIsDefaultGroup(name) || isCustomGroup(name);
}

// A group without an entry counts as shown, so only an explicit false hides it.
bool FavoritesData::isShowDefaultGroup(const std::string& name) const {
    const auto it = mapShowDefaultGroup.find(name);
    return it == mapShowDefaultGroup.end() || it->second;
}

std::vector<std::string> FavoritesData::getAllGroup() const {
    std::vector<std::string> names;
    for (const BuiltInGroup& group : kBuiltInGroups)
        if (isShowDefaultGroup(std::string(group.name))) names.emplace_back(group.name);
    names.insert(names.end(), vtGroupName.begin(), vtGroupName.end());
    return names;
}

// Appends to out without clearing it, in watch-list order; getStockByGroup does the clearing. A
// name that is not built in adds nothing.
void FavoritesData::getDefaultGroupStock(const std::string& name, StockList& out) const {
    const BuiltInGroup* group = builtInGroup(name);
    if (!group) return;
    std::copy_if(vtFavorites.begin(), vtFavorites.end(), std::back_inserter(out),
                 [group](const StockInfo* s) { return group->member(*s); });
}

void FavoritesData::getStockByGroup(const std::string& name, StockList& out) const {
    out.clear();
    if (isGroupIsDefaultGroup(name)) {
        getDefaultGroupStock(name, out);
        return;
    }
    // A custom group without stored contents, or an unknown name, gives an empty list.
    const auto it = mapGroupStock.find(name);
    if (it != mapGroupStock.end()) out = it->second;
}

int FavoritesData::getStockCountByGroup(const std::string& name) const {
    StockList members;
    getStockByGroup(name, members);
    return static_cast<int>(members.size());
}

// Lets a caller refuse with a message before asking for a name; addGroup checks the limit again by
// itself.
bool FavoritesData::checkCanCreateGroup() const {
    if (vtGroupName.size() < static_cast<std::size_t>(kMaxGroups)) return true;
    GlobalDialogs::ShowError(kGroupLimitText);
    return false;
}

// ---- Watch-list edits ----

bool FavoritesData::addFavorites(StockInfo& stock, bool tip, bool bSend) {
    // An instrument already present is an error only with tip set. Without it the call succeeds,
    // changes nothing in the list and still broadcasts below.
    if (isAtFavorites(stock)) {
        if (tip) {
            GlobalDialogs::ShowError(stock.strName + text(S().alreadyAtFavorites()));
            return false;
        }
    } else {
        // The size is checked before anything changes, so a refused addition leaves the store as
        // it was. The codes kept for instruments the catalogue does not know count too, since the
        // server holds them as well.
        if (bSend && !isVisitor()) {
            std::vector<std::string> codes{stock.strCodeMarket};
            for (const StockInfo* s : vtFavorites)
                codes.push_back(s->strCodeMarket);
            codes.insert(codes.end(), vtKeptServerCodes_.begin(), vtKeptServerCodes_.end());
            if (!fitsDownload(FavoritesUploadKind::watchList,
                              favorites_sync::watchListContentOfCodes(codes).getUint8Content()))
                return false;
        }
        // The list runs from the highest sort value to the lowest, so a new front entry needs one
        // more than the present front: 16 above 15, or 1 in an empty list.
        stock.iFavoritesSort = vtFavorites.empty() ? 1 : vtFavorites.front()->iFavoritesSort + 1;
        // The list keeps the address and not a copy, so the instrument has to outlive its place in
        // the list.
        vtFavorites.insert(vtFavorites.begin(), &stock);
        if (bSend) {
            if (isVisitor()) {
                saveToLocal();
            } else if (requests.add) {
                // A single addition sends just its own code and sort value. It does not replace
                // the whole list and so does not wait for the download as the uploads do.
                const auto value =
                    favorites_sync::int32Value(static_cast<std::int32_t>(stock.iFavoritesSort));
                requests.add(stock.strCodeMarket, value);
            } else {
                LogUtils::e("favorites: this window cannot reach the user-data service");
            }
            // Written before the broadcast below: a chart window reloads the file on it.
            saveFloatToLocal();
            post(topics::kFavoriteChange);
        }
        post(topics::kFavAddRemove, &stock);
    }
    // Also reached when the list did not change or was only loaded, so other windows may be told
    // to reload an equal list.
    broadcastChange(stock.strCodeMarket);
    return true;
}

bool FavoritesData::addFavoritesByName(const std::string& strCodeMarket) {
    // An unknown code gives false. A known one is added quietly: no message, no save and no
    // request, as loading the defaults needs.
    StockInfo* stock = StockData::GetInstance().getStock(strCodeMarket);
    if (!stock) return false;
    return addFavorites(*stock, false, false);
}

bool FavoritesData::removeFavorites(StockInfo& stock) {
    // An instrument that is not in the list is no error: the request, the posts and the broadcast
    // still go out. Custom groups are not touched and keep the instrument.
    const auto it = findStock(vtFavorites, stock);
    if (it != vtFavorites.end()) vtFavorites.erase(it);
    if (isVisitor()) {
        saveToLocal();
    } else if (requests.remove) {
        requests.remove(stock.strCodeMarket);
    } else {
        LogUtils::e("favorites: this window cannot reach the user-data service");
    }
    post(topics::kFavoriteChange);
    post(topics::kFavAddRemove, &stock);
    // Must come before broadcastChange, because the other windows read this file when the message
    // reaches them.
    saveFloatToLocal();
    broadcastChange(stock.strCodeMarket);
    return true;
}

void FavoritesData::switchFavorite(StockInfo& stock) {
    const bool present = isAtFavorites(stock);
    // Other windows change nothing themselves. They name the action by what their own list shows
    // and get the result back through the broadcast and onFavoritesChangeMessage. Without a link
    // the click has no effect.
    if (!MultiWindow::IsMainWindow()) {
        if (FavoritesWindowLink* link =
                engine::PortRegistry::current().optional<FavoritesWindowLink>())
            link->sendToMainWindow(present ? "removeFavorites" : "addFavorites",
                                   stock.strCodeMarket);
        return;
    }
    if (present) {
        removeFavorites(stock);
    } else {
        addFavorites(stock, true);
    }
}

void FavoritesData::setFavorites(const StockList& stocks) {
    // Repeats and null entries go first, so the comparison below sees the list as it would be
    // stored. An unchanged order then costs no upload.
    const StockList list = distinct(stocks);
    if (sameOrder(list, vtFavorites)) return;
    // The list is captured by value, since the reply arrives after this call has returned.
    changePattern([this, list](Callback success) { uploadFavorite(list, std::move(success)); },
                  [this, list] {
                      vtFavorites = list;
                      post(topics::kFavoriteChange);
                      saveFloatToLocal();
                  });
}

// False says only that the group does not exist. True says that the move was started; for a
// built-in group and a logged-in user it shows once the upload is accepted.
bool FavoritesData::placeTopByGroup(const std::string& group, StockInfo& stock) {
    if (groupMissing(group)) return false;
    if (isGroupIsDefaultGroup(group))
        moveInDefaultGroup(stock, &moveToFront);
    else
        moveInCustomGroup(group, stock, &moveToFront);
    return true;
}

bool FavoritesData::placeBottomByGroup(const std::string& group, StockInfo& stock) {
    if (groupMissing(group)) return false;
    if (isGroupIsDefaultGroup(group))
        moveInDefaultGroup(stock, &moveToBack);
    else
        moveInCustomGroup(group, stock, &moveToBack);
    return true;
}

bool FavoritesData::removeFavoriteByGroup(const std::string& group, StockInfo& stock) {
    if (groupMissing(group)) return false;
    // A built-in group is just a view of the watch list, so removing from it removes the
    // instrument from the watch list itself.
    if (isGroupIsDefaultGroup(group)) return removeFavorites(stock);
    const auto entry = mapGroupStock.find(group);
    if (entry == mapGroupStock.end()) return false;
    // The contents change before the upload. An instrument not in the group still ends in the
    // message and an upload of equal contents.
    if (const auto it = findStock(entry->second, stock); it != entry->second.end())
        entry->second.erase(it);
    GlobalDialogs::ShowInfo(stock.strName + kRemovedFromGroupText);
    post(topics::kFavoriteChange);
    changeGroupContents();
    return true;
}

bool FavoritesData::groupMissing(const std::string& group) const {
    if (isGroupExist(group)) return false;
    GlobalDialogs::ShowError(text(S().GroupNoExist()));
    return true;
}

void FavoritesData::moveInDefaultGroup(StockInfo& stock,
                                       void (*move)(StockList&, const StockInfo&)) {
    // The order goes up moved; the store takes it only once the upload is accepted.
    StockList list = vtFavorites;
    move(list, stock);
    StockInfo* moved = &stock;
    // On success the move is repeated on the list as it is by then, instead of storing the
    // uploaded copy. An instrument added while the upload was running therefore stays in the list.
    changePattern([this, list](Callback success) { uploadFavorite(list, std::move(success)); },
                  [this, moved, move] {
                      move(vtFavorites, *moved);
                      post(topics::kFavoriteChange);
                  });
}

void FavoritesData::moveInCustomGroup(const std::string& group, const StockInfo& stock,
                                      void (*move)(StockList&, const StockInfo&)) {
    // Unlike the built-in case, the group is reordered at once, because groupsInOrder takes the
    // contents to send from the store itself.
    if (const auto it = mapGroupStock.find(group); it != mapGroupStock.end())
        move(it->second, stock);
    changeGroupContents();
    post(topics::kFavoriteChange);
}

// ---- Group edits ----

bool FavoritesData::addFavoritesToGroup(const std::string& group, const StockList& stocks,
                                        bool tip) {
    if (groupMissing(group)) return false;
    const StockList given = distinct(stocks);
    StockList& list = mapGroupStock[group];
    // Instruments already in the group are counted once. With 49 held and 3 given, of which 2 are
    // held, the result is 49 - 2 + 3 = 50 and fits; with only 1 of them held it is 51 and is
    // refused.
    const auto held = std::count_if(list.begin(), list.end(),
                                    [&](const StockInfo* s) { return contains(given, *s); });
    // The group as it would be holds at most 50; decided before anything changes, so that a
    // refused addition leaves the group as it was.
    if (list.size() - static_cast<std::size_t>(held) + given.size() > kMaxGroupStocks) {
        if (tip) GlobalDialogs::ShowError(kGroupFullText);
        return false;
    }
    // The given ones leave their old places and enter the front as a block in their own order: [A,
    // B, C] with [C, D] added becomes [C, D, A, B].
    std::erase_if(list, [&](const StockInfo* s) { return contains(given, *s); });
    list.insert(list.begin(), given.begin(), given.end());
    if (tip) GlobalDialogs::ShowInfo(text(S().addFavoritesGroupOK()));
    changeGroupContents();
    post(topics::kFavoriteChange);
    return true;
}

void FavoritesData::setStockInfoByGroup(const std::string& group, const StockList& stocks) {
    // An order equal to the stored one sends nothing and posts nothing.
    const auto it = mapGroupStock.find(group);
    if (it != mapGroupStock.end() && sameOrder(it->second, stocks)) return;
    mapGroupStock[group] = distinct(stocks);
    changeGroupContents();
    post(topics::kFavoriteChange);
}

void FavoritesData::setGroupOrder(const std::string& group, const StockList& order) {
    const BuiltInGroup* builtIn = builtInGroup(group);
    // A custom group simply takes the given order; a name that is neither built in nor custom is
    // ignored.
    if (!builtIn) {
        if (isCustomGroup(group)) setStockInfoByGroup(group, order);
        return;
    }
    // Narrowed to instruments that are in both the group and the watch list, so there are exactly
    // as many of them as there are slots to fill below.
    StockList moved;
    for (StockInfo* stock : distinct(order))
        if (builtIn->member(*stock) && isAtFavorites(*stock)) moved.push_back(stock);
    StockList whole = vtFavorites;
    auto next = moved.begin();
    // Only the slots held by moved instruments are filled again; the others keep their places. In
    // a watch list [A, X, B, C] with the group order [C, A, B], the result is [C, X, A, B].
    for (StockInfo*& slot : whole)
        if (next != moved.end() && contains(moved, *slot)) slot = *next++;
    setFavorites(whole);
}

bool FavoritesData::addGroup(const std::string& name) {
    if (vtGroupName.size() >= static_cast<std::size_t>(kMaxGroups)) {
        GlobalDialogs::ShowError(text(S().limitGroupTip()));
        return false;
    }
    if (isGroupExist(name)) {
        GlobalDialogs::ShowError(text(S().GroupExist()));
        return false;
    }
    // The new group goes first. For a logged-in user the returned true says only that the checks
    // passed; the group appears when the upload is accepted.
    std::vector<std::string> names{name};
    names.insert(names.end(), vtGroupName.begin(), vtGroupName.end());
    changePattern([this, names](Callback success) { uploadGroup(names, std::move(success)); },
                  [this, name] {
                      // Two creations of one name may both have been accepted.
                      if (isCustomGroup(name)) return;
                      GlobalDialogs::ShowInfo(text(S().NewGroupSuccess()));
                      vtGroupName.insert(vtGroupName.begin(), name);
                      mapGroupStock[name] = {};
                      post(topics::kFavoriteChange);
                  });
    return true;
}

bool FavoritesData::removeGroup(const std::string& name) {
    if (!isCustomGroup(name)) return false;
    std::vector<std::string> names = vtGroupName;
    std::erase(names, name);
    // The names go up without the group while the store still has it, so a refused upload leaves
    // both the group and its contents in place.
    changePattern([this, names](Callback success) { uploadGroup(names, std::move(success)); },
                  [this, name] {
                      GlobalDialogs::ShowInfo(text(intl::formatText(S().removeGroupOK(), {name})));
                      std::erase(vtGroupName, name);
                      mapGroupStock.erase(name);
                      mapKeptGroupCodes_.erase(name);
                      post(topics::kFavoriteChange);
                      // The contents are a separate part on the server, so they are sent again
                      // without the removed group. This follow-up gets several tries because the
                      // group list has already been changed there.
                      uploadGroupStockTries(kFollowUpAttempts);
                  });
    return true;
}

bool FavoritesData::renameGroup(const std::string& oldName, const std::string& newName) {
    // Renaming a group to its own name passes; taking the name of another custom or built-in group
    // does not, since names are the keys of the contents.
    if (!isCustomGroup(oldName) || (newName != oldName && isGroupExist(newName))) {
        LogUtils::e(
            fmt::format("favorites: group \"{}\" cannot be renamed to \"{}\"", oldName, newName));
        return false;
    }
    std::vector<std::string> names = vtGroupName;
    std::replace(names.begin(), names.end(), oldName, newName);
    changePattern([this, names](Callback success) { uploadGroup(names, std::move(success)); },
                  [this, oldName, newName] {
                      const auto it = std::find(vtGroupName.begin(), vtGroupName.end(), oldName);
                      // The group may have been removed or renamed while the upload was running.
                      if (it == vtGroupName.end()) return;
                      *it = newName;
                      // The map node gets a new key, so the members move without being copied.
                      // This and the kept codes must move before the follow-up upload, which would
                      // otherwise send the contents under the old name.
                      if (auto entry = mapGroupStock.extract(oldName)) {
                          entry.key() = newName;
                          mapGroupStock.insert(std::move(entry));
                      }
                      if (auto entry = mapKeptGroupCodes_.extract(oldName)) {
                          entry.key() = newName;
                          mapKeptGroupCodes_.insert(std::move(entry));
                      }
                      // The tabs and the group manager show the new name.
                      post(topics::kFavoriteChange);
                      uploadGroupStockTries(kFollowUpAttempts);
                  });
    return true;
}

void FavoritesData::placeTopGroup(const std::string& name) {
    if (!isCustomGroup(name)) return;
    std::vector<std::string> names = vtGroupName;
    // One function moves the name in the uploaded copy and, after acceptance, in the store, so
    // both end up with the same rule applied to whatever names they hold.
    const auto moveFirst = [name](std::vector<std::string>& list) {
        const auto it = std::find(list.begin(), list.end(), name);
        if (it != list.end()) std::rotate(list.begin(), it, std::next(it));
    };
    moveFirst(names);
    changePattern([this, names](Callback success) { uploadGroup(names, std::move(success)); },
                  [this, moveFirst] {
                      moveFirst(vtGroupName);
                      post(topics::kFavoriteChange);
                  });
}

void FavoritesData::setShowDefaultGroup(const std::string& name, bool shown) {
    // Visibility is a setting of this computer: it is saved at once for visitors and logged-in
    // users alike and is not uploaded.
    mapShowDefaultGroup[name] = shown;
    Json stored = Json::object();
    for (const auto& [group, value] : mapShowDefaultGroup)
        stored[group] = value;
    UserDefault::SetStringForKey(kShowDefaultGroupKey, stored.dump());
}

// ---- Life cycle ----

void FavoritesData::clear() {
    vtGroupName.clear();
    mapGroupStock.clear();
    vtKeptServerCodes_.clear();
    mapKeptGroupCodes_.clear();
    // This must come before the defaults below are usable for editing: while the state is pending,
    // mayUpload refuses whole-list uploads, so the defaults cannot replace the list on the server.
    serverCopy_ = ServerCopy::pending;
    downloadFailures_ = 0;
    // Replies to requests of the previous login must not reach the next one.
    ++generation_;
    cancelDownloadRetry();
    defaultFavorites();
    post(topics::kFavoriteChange);
}

void FavoritesData::defaultFavorites() {
    // Nothing is sent or saved here. With the whole table known to the catalogue, the last code
    // gets sort value 1 and the first gets 15; unknown codes are skipped.
    vtFavorites.clear();
    for (auto it = std::rbegin(kDefaultCodes); it != std::rend(kDefaultCodes); ++it)
        addFavoritesByName(std::string(*it));
}

// Custom groups come in their own order, not in the order of the map. A group name without an
// entry in the map is left out.
std::vector<favorites_sync::Group> FavoritesData::groupsInOrder() const {
    std::vector<favorites_sync::Group> groups;
    for (const std::string& name : vtGroupName)
        if (const auto it = mapGroupStock.find(name); it != mapGroupStock.end())
            groups.emplace_back(name, it->second);
    // Contents kept under a name that is no custom group (a built-in one) follow.
    for (const auto& [name, stocks] : mapGroupStock)
        if (!isCustomGroup(name)) groups.emplace_back(name, stocks);
    return groups;
}

void FavoritesData::saveToLocal() const {
    // Only code keys are stored. Sort values are left out because loadFromLocal rebuilds them from
    // the order, and the ordered JSON type keeps the groups in sequence.
    Json groupStock = Json::object();
    for (const auto& [name, stocks] : groupsInOrder())
        groupStock[name] = codesOf(stocks);
    const Json stored = {{"fav", codesOf(vtFavorites)},
                         {"group", vtGroupName},
                         {"groupStock", std::move(groupStock)}};
    UserDefault::SetStringForKey(kFavoriteKey, stored.dump());
}

void FavoritesData::loadFromLocal() {
    const std::string stored = UserDefault::GetStringForKey(kFavoriteKey);
    if (!stored.empty()) {
        const Json data = parseObject(stored, "the stored watch list");
        if (!data.is_object()) {
            // Kept aside: the next save replaces the preference.
            const std::string aside = fmt::format("favorite.bad-{}", Utils::GetTimeStamp());
            GlobalFiles::SaveToString(aside, stored);
            LogUtils::e(
                fmt::format("favorites: the defaults stay; the stored text is in {}", aside));
        } else {
            // Cleared only now that the stored text has proved readable; with nothing stored or a
            // damaged text, the present list stays.
            vtFavorites.clear();
            vtGroupName.clear();
            mapGroupStock.clear();
            const StockList fav = knownStocks(data.value("fav", Json::array()));
            // Each addition goes to the front, so the stored list is read from its end: for [A, B,
            // C], C gets 1, B gets 2 and A gets 3, and A is on top again.
            for (auto it = fav.rbegin(); it != fav.rend(); ++it)
                addFavorites(**it, false, false);
            for (const Json& name : data.value("group", Json::array()))
                if (name.is_string() && !isCustomGroup(name.get<std::string>()))
                    vtGroupName.push_back(name.get<std::string>());
            // Contents are taken under any name, not just those of the groups above, so what
            // groupsInOrder wrote for a built-in name comes back too.
            const Json groupStock = data.value("groupStock", Json::object());
            if (groupStock.is_object())
                for (const auto& [name, codes] : groupStock.items())
                    mapGroupStock[name] = knownStocks(codes);
            post(topics::kFavoriteChange);
        }
    }
    // Runs also when nothing was loaded, so the file the other windows read matches the list held
    // here.
    saveFloatToLocal();
}

void FavoritesData::loadShowDefaultGroup() {
    mapShowDefaultGroup.clear();
    const std::string stored = UserDefault::GetStringForKey(kShowDefaultGroupKey);
    if (stored.empty()) return;
    const Json data = parseObject(stored, "the shown built-in groups");
    // On unreadable text the map stays empty, and with no entries the built-in groups are all
    // shown.
    if (!data.is_object()) return;
    for (const auto& [name, shown] : data.items())
        if (shown.is_boolean()) mapShowDefaultGroup[name] = shown.get<bool>();
}

// Writes the whole list each time, which lets a reader replace its list instead of applying single
// changes. On macOS the same list also goes to the Favorite package with names and prices.
void FavoritesData::saveFloatToLocal() const {
    GlobalFiles::SaveToString(kFloatFile, codesOf(vtFavorites).dump());
    if (!TargetPlatform::GetInstance().isMacOS()) return;
    std::vector<FavoriteRecord> records;
    records.reserve(vtFavorites.size());
    for (const StockInfo* stock : vtFavorites)
        records.push_back(favoriteRecord(*stock));
    Favorite::syncFavorite(records);
}

void FavoritesData::loadFloatFromLocal() {
    // Cleared before reading, so a missing or unreadable file leaves an empty list and not the
    // former one.
    vtFavorites.clear();
    const std::string stored = GlobalFiles::GetFileString(kFloatFile);
    if (stored.empty()) return;
    const Json codes = Json::parse(stored, nullptr, /*allow_exceptions=*/false);
    if (!codes.is_array()) {
        LogUtils::e(fmt::format("favorites: {} is unreadable", kFloatFile));
        return;
    }
    vtFavorites = knownStocks(codes);
}

void FavoritesData::onFavoritesChangeMessage(const std::string& strCodeMarket) {
    // The list is reloaded whole, so a message that was missed is made good by the next one. The
    // code serves only to tell listeners which instrument was touched.
    loadFloatFromLocal();
    post(topics::kFavoriteChange);
    if (StockInfo* stock = StockData::GetInstance().getStock(strCodeMarket))
        post(topics::kFavAddRemove, stock);
}

void FavoritesData::syncShortQuote(const StockInfo& stock) const {
    // Called with single quotes, so instruments outside the watch list are filtered out here.
    if (!TargetPlatform::GetInstance().isMacOS() || !isAtFavorites(stock)) return;
    Favorite::updateQuote(favoriteRecord(stock));
}

// Adds to the caller's set and removes nothing from it, so codes gathered elsewhere stay.
void FavoritesData::getShortQuote(std::set<std::string>& codes) const {
    if (!TargetPlatform::GetInstance().isMacOS()) return;
    for (const StockInfo* stock : vtFavorites)
        codes.insert(stock->strCodeMarket);
}

void FavoritesData::broadcastChange(const std::string& strCodeMarket) const {
    // A call in another window ends here; only the main window sends the message.
    if (!MultiWindow::IsMainWindow()) return;
    if (FavoritesWindowLink* link = engine::PortRegistry::current().optional<FavoritesWindowLink>())
        link->broadcastChange(strCodeMarket);
}

// ---- The server copy ----

void FavoritesData::changePattern(const std::function<void(Callback)>& upload,
                                  const Callback& success) {
    // For logged-in users this does not apply the change itself: success runs when the upload is
    // accepted, and not at all when the upload is refused or fails.
    if (!isVisitor()) {
        // The weak pointer expires with the store, so a late reply does not run a callback that
        // would use it.
        std::weak_ptr<int> alive = alive_;
        upload([alive, success] {
            if (!alive.expired() && success) success();
        });
        return;
    }
    // For visitors the change must come first, because saveToLocal writes the store as it is at
    // that moment.
    if (success) success();
    saveToLocal();
}

// The caller has already changed mapGroupStock, so there is nothing left to do on success. A
// failed upload shows a message and leaves the change in place here.
void FavoritesData::changeGroupContents() {
    changePattern([this](const Callback&) { uploadGroupStock(); }, {});
}

// Before the download the store may hold just the defaults, and a whole-list upload would put them
// in place of the user's own list. The message tells the user that the edit was not synced.
bool FavoritesData::mayUpload(FavoritesUploadKind kind) const {
    const char* why = serverCopy_ == ServerCopy::pending
                          ? "the server copy has not been downloaded yet"
                      : !requests.upload ? "this window cannot reach the user-data service"
                                         : nullptr;
    if (!why) return true;
    LogUtils::e(
        fmt::format("favorites: upload of kind {} held back: {}", static_cast<int>(kind), why));
    GlobalDialogs::ShowError(uploadFailText(kind));
    return false;
}

// The stamp is the value of generation_ when the request was sent; clear() raises it, so older
// replies no longer match.
bool FavoritesData::acceptsReply(std::uint64_t stamp) const {
    if (stamp == generation_) return true;
    LogUtils::i("favorites: a reply for an earlier login is dropped");
    return false;
}

std::size_t FavoritesData::downloadTextSize(FavoritesUploadKind kind,
                                            std::span<const std::uint8_t> content) const {
    // Builds a part as the store would send it now, with the kept codes included, since they take
    // room on the server too.
    const auto contentOf = [&](FavoritesUploadKind part) {
        if (part == FavoritesUploadKind::watchList) {
            std::vector<std::string> codes;
            for (const StockInfo* stock : vtFavorites)
                codes.push_back(stock->strCodeMarket);
            codes.insert(codes.end(), vtKeptServerCodes_.begin(), vtKeptServerCodes_.end());
            return favorites_sync::watchListContentOfCodes(codes).getUint8Content();
        }
        if (part == FavoritesUploadKind::groupList)
            return favorites_sync::groupListContent(vtGroupName).getUint8Content();
        return favorites_sync::groupContentsContent(groupsInOrder(), mapKeptGroupCodes_)
            .getUint8Content();
    };
    const auto partOf = [&](FavoritesUploadKind part) -> std::size_t {
        // The part being edited is measured by its new content and the other two by the present
        // store, so the sum describes the server copy after the edit.
        const std::vector<std::uint8_t> bytes =
            part == kind ? std::vector<std::uint8_t>(content.begin(), content.end())
                         : contentOf(part);
        // A content that does not read cannot be measured: counted as too long.
        return favorites_sync::downloadPartSize(bytes).value_or(kMaxDownloadText + 1);
    };
    // The limit applies to the whole download text, so even a small change in one part can exceed
    // it when the other parts are large.
    return favorites_sync::kDownloadFrameSize + partOf(FavoritesUploadKind::watchList) +
           partOf(FavoritesUploadKind::groupList) + partOf(FavoritesUploadKind::groupContents);
}

bool FavoritesData::fitsDownload(FavoritesUploadKind kind,
                                 std::span<const std::uint8_t> content) const {
    const std::size_t size = downloadTextSize(kind, content);
    // A text of exactly kMaxDownloadText bytes still fits.
    if (size <= kMaxDownloadText) return true;
    LogUtils::e(
        fmt::format("favorites: an edit of kind {} refused: the server copy would need a "
                    "download text of {} bytes, more than {}",
                    static_cast<int>(kind), size, kMaxDownloadText));
    GlobalDialogs::ShowError(kWatchListTooLargeText);
    return false;
}

void FavoritesData::sendUpload(FavoritesUploadKind kind, MsgPacket content, Callback success,
                               Callback failure) {
    if (!fitsDownload(kind, content.getUint8Content())) return;
    const std::string failText = uploadFailText(kind);
    std::weak_ptr<int> alive = alive_;
    const std::uint64_t stamp = generation_;
    // Serials are counted per kind, so a group upload does not make a watch-list reply stale. If
    // uploads 4 and 5 of a kind are under way, only the reply to 5 may change the store.
    const std::uint64_t serial = ++uploadSerials_[kind];
    // The order of the two tests matters: acceptsReply reads the store, so it may run only while
    // the store is alive. For the same reason newest() is called only after current() has passed.
    auto current = [this, alive, stamp] { return !alive.expired() && acceptsReply(stamp); };
    // A newer upload of the kind replaces the whole list again: an older one's reply, whatever
    // order the replies come in, must not set the screen to a list the server no longer holds.
    auto newest = [this, kind, serial] {
        if (uploadSerials_[kind] == serial) return true;
        LogUtils::i(fmt::format("favorites: the reply to an older upload of kind {} is dropped",
                                static_cast<int>(kind)));
        return false;
    };
    // The callback for failure is passed first and the one for success second.
    requests.upload(
        static_cast<int>(kind), content,
        [current, newest, failText, failure = std::move(failure)] {
            if (!current()) return;
            // The edit was not kept, so the user hears of it; the newer upload has its own
            // follow-up.
            GlobalDialogs::ShowError(failText);
            if (newest() && failure) failure();
        },
        [current, newest, success = std::move(success)] {
            if (current() && newest() && success) success();
        });
}

void FavoritesData::runLater(std::chrono::milliseconds delay, Callback call) {
    // The engine owns the timer, so it is freed even if it never fires.
    auto* timer = new engine::Timer(&engine::Engine::requireCurrent());
    timer->setSingleShot(true);
    std::weak_ptr<int> alive = alive_;
    QObject::connect(timer, &engine::Timer::timeout, timer, [timer, alive, call = std::move(call)] {
        // Requested before the check, so the timer goes away also when the store no longer exists.
        timer->deleteLater();
        if (!alive.expired()) call();
    });
    timer->start(delay);
}

// Sends at most attemptsLeft times: with 3, a failure waits and calls again with 2, then with 1,
// and a failure there is logged and ends the series. A newer upload of the contents also ends it,
// since sendUpload then skips the failure callback.
void FavoritesData::uploadGroupStockTries(int attemptsLeft) {
    if (isVisitor() || !mayUpload(FavoritesUploadKind::groupContents)) return;
    const std::uint64_t stamp = generation_;
    // Each attempt sends the contents as they are then: the upload replaces them whole.
    sendUpload(FavoritesUploadKind::groupContents,
               favorites_sync::groupContentsContent(groupsInOrder(), mapKeptGroupCodes_), {},
               [this, attemptsLeft, stamp] {
                   if (attemptsLeft <= 1) {
                       LogUtils::e("favorites: the group contents could not be uploaded");
                       return;
                   }
                   runLater(followUpRetryInterval, [this, attemptsLeft, stamp] {
                       // A login change during the wait ends the series, so the contents of the
                       // next login are not sent by a retry of the former one.
                       if (stamp == generation_) uploadGroupStockTries(attemptsLeft - 1);
                   });
               });
}

void FavoritesData::uploadFavorite(const StockList& stocks, Callback success) {
    if (isVisitor() || !mayUpload(FavoritesUploadKind::watchList)) return;
    // The kept codes go along because the upload replaces the server's list; without them,
    // instruments unknown to this catalogue would be deleted there.
    sendUpload(FavoritesUploadKind::watchList,
               favorites_sync::watchListContent(stocks, vtKeptServerCodes_), std::move(success));
}

void FavoritesData::uploadGroup(const std::vector<std::string>& names, Callback success) {
    // When the upload is held back, success is not called and the group names stay as they are.
    if (isVisitor() || !mayUpload(FavoritesUploadKind::groupList)) return;
    sendUpload(FavoritesUploadKind::groupList, favorites_sync::groupListContent(names),
               std::move(success));
}

void FavoritesData::uploadGroupStock() {
    // A single try: a plain edit of the contents is sent again in full by the next edit, and the
    // user has already seen the failure message.
    uploadGroupStockTries(1);
}

void FavoritesData::onDownloadFavorite(const Json& data) {
    if (downloadFailures_ > 0)
        LogUtils::i(fmt::format("favorites: the server copy is downloaded after {} failures",
                                downloadFailures_));
    // From here on whole-list uploads are allowed, and a retry still waiting is of no more use.
    serverCopy_ = ServerCopy::loaded;
    cancelDownloadRetry();
    vtFavorites.clear();
    vtKeptServerCodes_.clear();
    std::vector<std::pair<std::int32_t, std::string>> unknown;
    const StockData& catalogue = StockData::GetInstance();
    if (data.is_object()) {
        for (const auto& [key, value] : data.items()) {
            const auto code = favorites_sync::bytesOfCharacters(key);
            const auto bytes = valueBytes(value);
            // The value carries the sort position as an int32 in bytes. An entry whose key or
            // value does not read is logged and skipped, and the rest of the list still loads.
            const auto sort = bytes ? favorites_sync::int32OfValue(*bytes) : std::nullopt;
            if (!code || !sort) {
                LogUtils::e(fmt::format("favorites: downloaded entry {} is unreadable", key));
                continue;
            }
            StockInfo* stock = catalogue.getStock(*code);
            if (!stock) {
                // Not shown here, but still the user's: the next whole-list upload keeps it.
                unknown.emplace_back(*sort, *code);
                continue;
            }
            // Two keys may lead to one instrument; the first keeps its place and its sort value.
            if (isAtFavorites(*stock)) continue;
            stock->iFavoritesSort = *sort;
            vtFavorites.push_back(stock);
        }
    } else if (!data.is_null()) {
        LogUtils::e("favorites: the downloaded watch list is not an object");
    }
    // The kept codes take the same order as the visible list, highest sort value first: values 3,
    // 12 and 7 give 12, 7, 3.
    std::stable_sort(unknown.begin(), unknown.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    for (auto& entry : unknown)
        vtKeptServerCodes_.push_back(std::move(entry.second));
    // Also true when the server has only instruments unknown here: the defaults are shown, and the
    // kept codes stay for the next upload.
    if (vtFavorites.empty()) {
        defaultFavorites();
    } else {
        // JSON members arrive in no useful order, so the list is ordered by the downloaded values;
        // equal values keep the order of arrival.
        std::stable_sort(vtFavorites.begin(), vtFavorites.end(),
                         [](const StockInfo* a, const StockInfo* b) {
                             return a->iFavoritesSort > b->iFavoritesSort;
                         });
    }
    saveFloatToLocal();
}

void FavoritesData::onDownloadFavoriteGroup(const Json& data) {
    // Must run before onDownloadFavoriteGroupStock, which accepts contents only for names already
    // in vtGroupName. Data that is no object leaves the user without custom groups.
    vtGroupName.clear();
    if (!data.is_object()) return;
    // Ordered by position; a gap in the positions loses no name.
    std::map<std::int32_t, std::string> byPosition;
    for (const auto& [key, value] : data.items()) {
        const auto name = groupNameOfKey(key);
        const auto bytes = valueBytes(value);
        const auto position = bytes ? favorites_sync::int32OfValue(*bytes) : std::nullopt;
        if (!name || !position) {
            LogUtils::e(fmt::format("favorites: downloaded group {} is unreadable", key));
            continue;
        }
        byPosition[*position] = *name;
    }
    // The map yields rising positions, so names at 0, 2 and 5 become the first, second and third
    // group.
    for (auto& [position, name] : byPosition)
        vtGroupName.push_back(std::move(name));
}

void FavoritesData::onDownloadFavoriteGroupStock(const Json& data) {
    mapGroupStock.clear();
    mapKeptGroupCodes_.clear();
    if (!data.is_object()) return;
    for (const auto& [key, value] : data.items()) {
        const auto name = groupNameOfKey(key);
        const auto bytes = valueBytes(value);
        if (!name || !bytes) {
            LogUtils::e(fmt::format("favorites: downloaded group contents {} are unreadable", key));
            continue;
        }
        // Contents of a group that is not in the downloaded group list are dropped, and the next
        // contents upload no longer has them.
        if (!isCustomGroup(*name)) continue;
        const favorites_sync::CodeList list = favorites_sync::codeListOfValue(*bytes);
        // Contents that end early are logged, and the codes read up to that point are still used.
        if (!list.complete)
            LogUtils::e(fmt::format("favorites: downloaded contents of {} end early", *name));
        StockList& stocks = mapGroupStock[*name];
        stocks.clear();
        const StockData& catalogue = StockData::GetInstance();
        for (const std::string& code : list.codes) {
            StockInfo* stock = catalogue.getStock(code);
            // Not shown here, but still the user's: the next group-contents upload keeps it.
            if (!stock) {
                mapKeptGroupCodes_[*name].push_back(code);
            } else if (!contains(stocks, *stock)) {
                stocks.push_back(stock);
            }
        }
    }
}

std::chrono::milliseconds FavoritesData::downloadRetryDelay() const {
    // The first failures are followed by quick retries. From failure number downloadAttempts on,
    // the wait starts at the background interval and doubles with each further failure: once,
    // twice, four times the interval.
    if (downloadFailures_ < downloadAttempts) return downloadRetryInterval;
    std::chrono::milliseconds delay = downloadBackgroundInterval;
    // The loop stops as soon as the cap is reached, so a long run of failures cannot overflow the
    // delay; the last doubling may pass the cap and is cut back below.
    for (int i = downloadAttempts; i < downloadFailures_ && delay < downloadBackgroundCap; ++i)
        delay *= 2;
    return std::min(delay, downloadBackgroundCap);
}

void FavoritesData::onDownloadFailed() {
    const UserData& user = UserData::GetInstance();
    // A retry makes sense only for a logged-in user whose list has not arrived yet.
    if (serverCopy_ != ServerCopy::pending || user.isVisitor() || !user.getUserID()) return;
    // With a retry already waiting, a further report is neither counted nor given a second timer.
    if (retryTimer_ && retryTimer_->isActive()) return;
    // Tested for equality, so the message appears when the count reaches downloadAttempts and not
    // again at each background failure.
    if (++downloadFailures_ == downloadAttempts) {
        LogUtils::e(
            fmt::format("favorites: the server copy could not be downloaded in {} tries; it is "
                        "tried again in the background and whole-list uploads stay refused",
                        downloadFailures_));
        GlobalDialogs::ShowError(kWatchListPendingText);
    }
    const std::chrono::milliseconds delay = downloadRetryDelay();
    engine::Engine& owner = engine::Engine::requireCurrent();
    // Not done through runLater, because this timer must stay reachable for cancelDownloadRetry.
    auto* timer = new engine::Timer(&owner, &owner);
    timer->setSingleShot(true);
    std::weak_ptr<int> alive = alive_;
    QObject::connect(timer, &engine::Timer::timeout, timer, [this, timer, alive] {
        timer->deleteLater();
        // The conditions are checked again, since the list may have arrived or the user may have
        // logged out during the wait.
        if (alive.expired() || serverCopy_ != ServerCopy::pending) return;
        const UserData& current = UserData::GetInstance();
        if (current.isVisitor() || !current.getUserID()) return;
        if (!requests.download) {
            LogUtils::e("favorites: this window cannot reach the user-data service");
            return;
        }
        LogUtils::i(fmt::format("favorites: downloading the server copy again (failures: {})",
                                downloadFailures_));
        // If this try fails too, it is onDownloadFailed that plans the next one; the timer itself
        // fires once.
        requests.download();
    });
    retryTimer_ = timer;
    timer->start(delay);
}

void FavoritesData::cancelDownloadRetry() {
    if (!retryTimer_) return;
    // Stopped first, because deleteLater frees the timer only when the event loop runs again and
    // it could otherwise still fire before that.
    retryTimer_->stop();
    retryTimer_->deleteLater();
    retryTimer_ = nullptr;
}

}  // namespace quillon
