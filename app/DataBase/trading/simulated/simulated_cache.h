#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "engine/async/stream.h"
#include "engine/core/singleton.h"

namespace quillon {

namespace engine {
class Timer;
}

struct SimThirdItem {
    std::string name;
    std::vector<StockInfo*> arrStock;  // owned by the catalogue
    std::vector<std::string> arrType;  // market-type keys ("FX-FOREX")
};
struct SimSecondItem {
    std::string name;
    std::vector<SimThirdItem> children;
};
struct SimFirstItem {
    int index = 0;  // position of a StockAccountType
    std::vector<SimSecondItem> children;
};

struct SimStockListItem {
    std::string groupName;
    std::string name;
    int count = 0;
};
// A row of the picker's variety list: a group header or a variety.
struct TypeModel {
    bool isTitle = false;
    std::optional<SimStockListItem> item;
    std::string title;
    StockAccountType type = StockAccountType::StockAccountType_None;
};

// What the simulated screens share beyond the account data: the dock's account tab and the
// content view each account shows, the variety tree of the picker, the codes whose full quotes
// the simulated tables need, and the quantity rules of an order.
class SimulatedCache : public engine::Singleton<SimulatedCache> {
  public:
    static constexpr StockAccountType s_DefaultAccountType =
        StockAccountType::StockAccountType_FnFut;
    static constexpr std::array<StockAccountType, 4> s_showAccountType{
        StockAccountType::StockAccountType_FnFut, StockAccountType::StockAccountType_FXSpot,
        StockAccountType::StockAccountType_SHSZ, StockAccountType::StockAccountType_AccountTD};
    static constexpr std::array<const char*, 4> s_showAccountTitle{"rankType_04", "rankType_01",
                                                                   "rankType_02", "rankType_05"};
    static constexpr int kDefaultContentTag = 2;
    static constexpr int kOrderPointMs = 5000;

    SimulatedCache();
    ~SimulatedCache();

    // Builds the tree once from the catalogue's "sim" list.
    void initStockItem(const nlohmann::ordered_json& sim);
    // Refills the varieties from instruments in catalogue order.
    void updateSimItem(const std::vector<StockInfo*>& stocks);
    // Builds the picker list once (the tree from the loaded catalogue when it has none yet).
    void initStockData();
    std::string getShowName(const StockInfo& stock) const;
    std::vector<StockInfo*> getStockByJudgment(
        const std::string& group, const std::string& variety,
        const std::function<bool(const StockInfo&)>& filter) const;
    static int getDecimal(const StockInfo& stock);
    static double getInputBase(StockAccountType type);
    // A typed quantity in hands as order units, rounded to the nearest unit.
    static std::int64_t changeNumber(const std::string& text, const StockInfo& stock);
    static std::string getOpenTitle(StockAccountType type);
    int getSelectContentTag(std::optional<StockAccountType> type = std::nullopt) const;
    void setSelectContentTag(int tag);
    // The dock's account tab becomes the one of the type, when the dock shows that type.
    void showAccountTab(StockAccountType type);
    std::set<std::string> getAdvanceCode() const { return arrQuoteCode; }
    void onAdvQuote(const StockInfo& stock);
    void initCache();
    void clearCache();
    void refreshOrderPointMsg();

    std::set<std::string> arrQuoteCode;
    std::map<std::string, std::vector<TimerInterval>> arrOrderPoint;
    std::map<StockAccountType, int> arrContentTag;
    StockAccountType selectStockAccountType = s_DefaultAccountType;
    int selectTabTag = 0;
    std::vector<SimFirstItem> arrSimItem;
    std::vector<TypeModel> arrTypeModel;
    bool observesQuotes() const { return static_cast<bool>(quoteObserver_); }
    bool observesFinish() const { return static_cast<bool>(finishObserver_); }
    bool orderPointRunning() const;

  private:
    engine::Subscription quoteObserver_;
    engine::Subscription finishObserver_;
    std::unique_ptr<engine::Timer> orderPointTimer_;
};

}  // namespace quillon
