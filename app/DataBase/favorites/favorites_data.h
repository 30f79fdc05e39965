#pragma once

#include <QPointer>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "app/DataBase/favorites/favorites_sync.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace engine {
class Timer;
}  // namespace engine

class StockInfo;

// The window's watch list (自选): one ordered list of instruments, six built-in groups computed
// from it by market, and up to ten custom groups with lists of their own. Only the main window
// keeps it complete: it stores a visitor's list in the preferences, sends a signed-in user's
// changes to the user-data service and writes the file "favoriteUser" that the other windows and
// the mini-quote process read. The other windows hold a copy of the list alone, read from that
// file, and send their additions and removals to the main window.
class FavoritesData : public engine::Singleton<FavoritesData> {
  public:
    using Json = nlohmann::ordered_json;
    using StockList = std::vector<StockInfo*>;
    using Callback = std::function<void()>;

    static constexpr int kMaxGroups = 10;
    static constexpr std::size_t kMaxGroupStocks = 50;
    static constexpr const char* kFavoriteKey = "favorite";
    static constexpr const char* kShowDefaultGroupKey = "showDefalutGroup";
    static constexpr const char* kFloatFile = "favoriteUser";
    static constexpr std::chrono::milliseconds kDownloadRetryInterval{3000};

    FavoritesData();
    ~FavoritesData();
    FavoritesData(const FavoritesData&) = delete;
    FavoritesData& operator=(const FavoritesData&) = delete;

    // The six built-in groups in their fixed order.
    static std::span<const std::string_view> defaultGroupNames();
    // The default watch list, top first.
    static std::span<const std::string_view> defaultFavoriteCodes();

    // Queries.
    bool isAtFavorites(const StockInfo& stock) const;
    static bool isGroupIsDefaultGroup(std::string_view name);
    // A built-in group (shown or hidden) or a custom one.
    bool isGroupExist(const std::string& name) const;
    bool isShowDefaultGroup(const std::string& name) const;
    // The shown built-in groups, then the custom groups.
    std::vector<std::string> getAllGroup() const;
    // Appends a built-in group's members; nothing for any other name.
    void getDefaultGroupStock(const std::string& name, StockList& out) const;
    // Empties `out`, then fills it with the group's members.
    void getStockByGroup(const std::string& name, StockList& out) const;
    int getStockCountByGroup(const std::string& name) const;
    bool checkCanCreateGroup() const;

    // Watch-list edits. Messages and uploads as the watch-list screens expect them.
    bool addFavorites(StockInfo& stock, bool tip, bool bSend = true);
    bool addFavoritesByName(const std::string& strCodeMarket);
    bool removeFavorites(StockInfo& stock);
    // In the main window adds or removes; elsewhere asks the main window to.
    void switchFavorite(StockInfo& stock);
    void setFavorites(const StockList& stocks);
    bool placeTopByGroup(const std::string& group, StockInfo& stock);
    bool placeBottomByGroup(const std::string& group, StockInfo& stock);
    bool removeFavoriteByGroup(const std::string& group, StockInfo& stock);

    // Group edits.
    bool addFavoritesToGroup(const std::string& group, const StockList& stocks, bool tip);
    void setStockInfoByGroup(const std::string& group, const StockList& stocks);
    // A group's rows in the order a drag left them. A custom group's list is replaced and the
    // instruments' sort values stay as they are; in a built-in group only its members trade places,
    // in a copy of the whole list that the store renumbers as it stores it.
    void setGroupOrder(const std::string& group, const StockList& order);
    bool addGroup(const std::string& name);
    bool removeGroup(const std::string& name);
    // The new name has been validated by the naming dialog; false when `oldName` is not a custom
    // group.
    bool renameGroup(const std::string& oldName, const std::string& newName);
    void placeTopGroup(const std::string& name);
    void setShowDefaultGroup(const std::string& name, bool shown);

    // Life cycle and hand-over.
    void clear();
    void defaultFavorites();
    void saveToLocal() const;
    void loadFromLocal();
    void loadShowDefaultGroup();
    void saveFloatToLocal() const;
    void loadFloatFromLocal();
    // A chart window's handling of the main window's "FavoritesChange": reloads the copy and posts
    // "favoriteChange", then "onFavAddRemove" with the instrument the message names.
    void onFavoritesChangeMessage(const std::string& strCodeMarket);
    // The desktop favourites window (macOS only).
    void syncShortQuote(const StockInfo& stock) const;
    void getShortQuote(std::set<std::string>& codes) const;

    // The server copy. Uploads replace whole lists on the server; a visitor sends nothing.
    void uploadFavorite(const StockList& stocks, Callback success);
    void uploadGroup(const std::vector<std::string>& names, Callback success);
    void uploadGroupStock();
    // The parts "1", "6" and "7" of a download, in this order.
    void onDownloadFavorite(const Json& data);
    void onDownloadFavoriteGroup(const Json& data);
    void onDownloadFavoriteGroupStock(const Json& data);
    // A download that failed in any way. While the server copy has never been downloaded it is
    // tried again: `downloadAttempts` quick tries `downloadRetryInterval` apart, then the user is
    // told and the tries go on in the background, `downloadBackgroundInterval` apart and twice as
    // long after each failure, up to `downloadBackgroundCap`. Whole-list uploads stay refused
    // meanwhile: built on the defaults shown, they would replace the user's lists.
    void onDownloadFailed();
    // Until a download has succeeded since the last `clear`, a signed-in user's whole-list
    // uploads are refused, so that no failure ever replaces the server copy with the defaults.
    bool isServerCopyLoaded() const { return serverCopy_ == ServerCopy::loaded; }
    // The quick tries are used up and the user has been told; the download is tried again in
    // the background.
    bool isRetryingInBackground() const { return downloadFailures_ >= downloadAttempts; }
    // The wait before the next download after the failures so far.
    std::chrono::milliseconds downloadRetryDelay() const;
    // Requests carry the stamp of the login they were sent for (`clear` starts a new one); a
    // reply whose stamp is not the current one is dropped (logged).
    std::uint64_t replyStamp() const { return generation_; }
    bool acceptsReply(std::uint64_t stamp) const;
    // Entries of the server copy that this catalogue does not know, highest sort value first;
    // whole-list uploads write them back.
    const std::vector<std::string>& keptServerCodes() const { return vtKeptServerCodes_; }
    // The same for the custom groups' contents, per group name; group-contents uploads write them
    // back after the group's instruments.
    const favorites_sync::KeptCodes& keptGroupCodes() const { return mapKeptGroupCodes_; }

    StockList vtFavorites;
    std::vector<std::string> vtGroupName;
    std::map<std::string, StockList> mapGroupStock;
    std::map<std::string, bool> mapShowDefaultGroup;

    FavoritesRequests requests;
    std::chrono::milliseconds downloadRetryInterval = kDownloadRetryInterval;
    static constexpr int kDownloadAttempts = 3;
    int downloadAttempts = kDownloadAttempts;
    static constexpr std::chrono::milliseconds kDownloadBackgroundInterval{30000};
    static constexpr std::chrono::milliseconds kDownloadBackgroundCap{300000};
    std::chrono::milliseconds downloadBackgroundInterval = kDownloadBackgroundInterval;
    std::chrono::milliseconds downloadBackgroundCap = kDownloadBackgroundCap;
    // The server's download carries the whole store in one text of at most this many bytes; an
    // edit that would make the store's text longer is refused, for its download would then fail
    // every time.
    static constexpr std::size_t kMaxDownloadText = 65535;
    // The group-contents upload that follows a rename or removal is sent again after a failure.
    static constexpr int kFollowUpAttempts = 3;
    std::chrono::milliseconds followUpRetryInterval = kDownloadRetryInterval;

  private:
    bool isCustomGroup(const std::string& name) const;
    // Signed in: `upload` with the success step; visitor: the step at once, then the store is
    // written to the preferences.
    void changePattern(const std::function<void(Callback)>& upload, const Callback& success);
    // The change pattern with the group-contents upload and no success step.
    void changeGroupContents();
    // Shows "分组不存在" for a group that is neither built in nor custom.
    bool groupMissing(const std::string& group) const;
    void moveInDefaultGroup(StockInfo& stock, void (*move)(StockList&, const StockInfo&));
    void moveInCustomGroup(const std::string& group, const StockInfo& stock,
                           void (*move)(StockList&, const StockInfo&));
    bool mayUpload(FavoritesUploadKind kind) const;
    void sendUpload(FavoritesUploadKind kind, MsgPacket content, Callback success,
                    Callback failure = {});
    // The group-contents upload, sent again after a failure while attempts are left.
    void uploadGroupStockTries(int attemptsLeft);
    void runLater(std::chrono::milliseconds delay, Callback call);
    std::vector<favorites_sync::Group> groupsInOrder() const;
    void broadcastChange(const std::string& strCodeMarket) const;
    void cancelDownloadRetry();

    // The length of the download text of the store once `kind` holds `content` instead; an
    // upper bound, every byte above 0x7F counted as the six characters of its JSON escape.
    std::size_t downloadTextSize(FavoritesUploadKind kind,
                                 std::span<const std::uint8_t> content) const;
    bool fitsDownload(FavoritesUploadKind kind, std::span<const std::uint8_t> content) const;

    enum class ServerCopy { pending, loaded };
    ServerCopy serverCopy_ = ServerCopy::pending;
    int downloadFailures_ = 0;
    std::uint64_t generation_ = 0;
    // Per upload kind, the serial of the newest upload sent: only its reply counts.
    std::map<FavoritesUploadKind, std::uint64_t> uploadSerials_;
    std::vector<std::string> vtKeptServerCodes_;
    favorites_sync::KeptCodes mapKeptGroupCodes_;
    QPointer<engine::Timer> retryTimer_;
    // Lets replies and timers that outlive the store know it is gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillon
