#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

class HotSearchReader;
class StockInfo;

// The three short lists of the symbol search: the hot list the service publishes, the user's search
// records (instruments picked from search results) and viewing history (instruments opened). The
// two user lists are stored per user id in the preferences; each window keeps its own copy as
// loaded plus its own additions.
class HotSearchData : public engine::Singleton<HotSearchData> {
  public:
    static constexpr std::size_t kMaxSearchRecord = 8;
    static constexpr std::size_t kMaxHistory = 50;
    static constexpr const char* kHistorySuffix = "_history";
    static constexpr const char* kSearchRecordSuffix = "_searchRecord";

    // The body of a hot-search reply that passed the user-centre checks: {"data": [{"exchange",
    // "name", "code"}]}. A body without that list changes nothing.
    void updateData(const std::string& replyText);
    // Hands the user centre's accepted replies to updateData, for the composition root.
    static std::shared_ptr<HotSearchReader> reader();
    // Puts the instrument first in the viewing history, stores it, posts "historyChange".
    void addHistory(StockInfo& stock);
    // Moves the instrument to the end (newest) of the search records and stores them.
    void addSearchRecord(StockInfo& stock);
    void clearRecord();
    void loadHistoryFromLocal();
    void loadRecordFromLocal();

    // The preference keys of the signed-in user, else the guest, else "".
    static std::string historyKey();
    static std::string searchRecordKey();

    // In the service's order.
    std::vector<StockInfo*> vtHotSearch;
    // Oldest first.
    std::vector<StockInfo*> vtSearchRecord;
    // Newest first.
    std::vector<StockInfo*> vtHistory;
};

}  // namespace quillon
