#pragma once

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/account/login_services.h"
#include "engine/core/singleton.h"

namespace quillon {

// One ranked row: its position and the display columns position, nickname, rate of return,
// accuracy and gain.
struct RankData {
    std::optional<int> pos;
    std::vector<std::string> strData;
    // The signed-in user's own row of a trading-server reply.
    bool isMine = false;
};

// A row under its identity within a list, the position text.
struct ItemRankData {
    std::string position;
    RankData data;
};

// Paging of one HTTP ranking: the last page received and the pages the service has.
struct FutuPageInfo {
    int currPage = 0;
    int totalPage = 1;
};

// The simulated-trading server's rankings, asked over the trade gateway by the trading protocol
// (above this library); false when the request could not be sent.
class TradeRankings {
  public:
    static constexpr const char* kPortName = "TradeRankings";
    virtual ~TradeRankings() = default;
    virtual bool sendAllRanking(int code, int accountType) = 0;
};

// The profit rankings of the practice accounts: for each ranking type (0 to 3; the ranking page
// uses 1 weekly, 2 monthly, 3 annual) and account type, the ranked rows and the user's own row,
// under the key "<ranking code>-<account type>.key". Domestic futures (account type 3) come from
// the HTTP ranking service page by page; the others from the simulated-trading server, whose
// whole replies the trading protocol hands to takeTradeRanking. A first page or a whole reply
// starts its list afresh, so a reopened ranking shows the current rows.
class RankMgr : public engine::Singleton<RankMgr> {
  public:
    static constexpr int kHttpAccountType = 3;
    static constexpr int kPageSize = 50;
    static constexpr const char* kHostKey = "RankService";
    static constexpr const char* kDefaultHost = "https://rank.quillon.example/";

    std::array<FutuPageInfo, 4> pageInfo{};
    std::map<std::string, std::vector<ItemRankData>> rankList;
    std::map<std::string, ItemRankData> myRank;

    // 100, 119, 109, 121 for types 0 to 3 (the codes of "d", "w", "m", "y"); absent otherwise.
    static std::optional<int> rankingCode(int type);
    static std::string rankKey(int code, int accountType);
    // The path of the HTTP ranking of a type.
    static const char* futuRankPath(int type);

    // The key; asks the trading server unless the account type is 3. Empty for a type outside
    // 0 to 3.
    std::string sendMessage(int type, int accountType);
    // One page of the domestic-futures ranking (the first, or with loadMore the next); with a
    // user id that user's own row. The key at once, or empty when loadMore finds no further
    // page.
    std::string getFutuRank(int type, std::optional<std::string> userId = std::nullopt,
                            bool loadMore = false);
    // Appends unless the list holds a row of that position already.
    void addRankData(const std::string& key, ItemRankData row);
    // Replaces the key's own row.
    void addMyRankData(const std::string& key, ItemRankData row);
    // The own rows go with their account; the public rows stay.
    void clearMine();
    // A whole ranking of the simulated-trading server: the own row and the rows replace what the
    // key held, so each reply shows the server's current figures.
    void takeTradeRanking(const std::string& key, ItemRankData own, std::vector<ItemRankData> rows);
    // The reply to page `page` of a ranking: rows stored, then "updateRankAll". Page 1 replaces
    // the list, or for the own row the own row (an empty one removes it); a reply for the own
    // row leaves the paging of the list alone.
    void takeFutuRank(int type, const std::string& key, bool ownRow, int page,
                      const AccountReply& reply);

  private:
    std::shared_ptr<int> _alive = std::make_shared<int>(0);
};

}  // namespace quillon
