#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "app/DataBase/trading/bank/business_records.h"
#include "app/DataBase/trading/bank_books.h"

namespace quillon {

// One of the window's two bank trade stores: tag 5 trades of order types other than 2, tag 4
// those of type 2. The trade-history pages fill both maps; the chart's order points only the
// map the markers read.
class BusinessHistory {
  public:
    using Json = nlohmann::ordered_json;

    explicit BusinessHistory(int tag) : iHistoryTag(tag) {}

    static BusinessHistory& GetInstance();   // 5
    static BusinessHistory& GetDInstance();  // 4

    int iHistoryTag = 0;
    std::map<std::string, BHistoryData> mapHistory;
    std::map<std::string, BHistoryData> mapAllHistory;
    std::vector<std::pair<std::string, BHistoryData>> arrHistoryShow;
    // Match numbers of the order points taken since their last notice.
    std::vector<std::string> arrPointUpdate;

    static void addHistoryDataJNew(const BankReply& reply);
    int addHistoryData(const BHistoryData& record);
    void dispatchHistoryEve();
    // The trades of a contract for the chart: the tag-5 store's, else the tag-4 store's.
    static int getStockOrder(const std::string& code, std::vector<const BHistoryData*>& out);
    // The record of a match number in either store, for holders that keep numbers.
    static const BHistoryData* findTrade(int storeTag, const std::string& matchNo);

    static void getOrderPointData(const std::string& code, const std::string& firstDay,
                                  const std::string& lastDay);
    static void addOrderPointDataJ(const BankReply& list);
    void setOrderPointDataUpdate();

    void clearHistoryDataV();
    void clearHistoryAllData();
};

}  // namespace quillon
