/*
 * Keeps the state behind simulated trading: a tree of account kind, group and variety with the
 * stocks filed under each, and a flat row list built from it. The tree comes from the catalogue's
 * title data and is filled by matching market type keys, after which name and stock lookups walk
 * it. Separately, quote events refresh profit and loss for watched codes, and a repeating timer
 * sends the queued history order requests. initCache starts the observers and the timer, while
 * clearCache resets the selection, the rows and the timer.
 */
#include "app/DataBase/trading/simulated/simulated_cache.h"

#include <algorithm>
#include <cmath>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

bool tradableCount(const StockInfo* stock) {
    return stock && stock->isTradable;
}

}  // namespace

SimulatedCache::SimulatedCache() = default;
SimulatedCache::~SimulatedCache() = default;

void SimulatedCache::initStockItem(const nlohmann::ordered_json& sim) {
    // The tree is built once; later calls return here and keep the existing branches.
    if (!arrSimItem.empty() || !sim.is_array()) return;
    const auto text = [](const nlohmann::ordered_json& o, const char* key) {
        const auto it = o.find(key);
        return it != o.end() && it->is_string() ? it->get<std::string>() : std::string();
    };
    // Returns null when "data" is missing or not an array, so the node is still added, just
    // without children.
    const auto list = [](const nlohmann::ordered_json& o) -> const nlohmann::ordered_json* {
        const auto it = o.find("data");
        return it != o.end() && it->is_array() ? &*it : nullptr;
    };
    for (const auto& first : sim) {
        if (!first.is_object()) continue;
        const auto index = first.find("index");
        // A branch that names no account kind cannot be placed.
        if (index == first.end() || !index->is_number_integer() || index->get<int>() < 0 ||
            index->get<int>() > static_cast<int>(StockAccountType::StockAccountType_End))
            continue;
        SimFirstItem branch{index->get<int>(), {}};
        if (const auto* groups = list(first))
            for (const auto& second : *groups) {
                if (!second.is_object()) continue;
                SimSecondItem group{text(second, "name"), {}};
                if (const auto* varieties = list(second))
                    for (const auto& third : *varieties) {
                        if (!third.is_object()) continue;
                        SimThirdItem variety{text(third, "name"), {}, {}};
                        if (const auto* keys = list(third))
                            for (const auto& key : *keys)
                                if (key.is_string())
                                    variety.arrType.push_back(key.get<std::string>());
                        group.children.push_back(std::move(variety));
                    }
                branch.children.push_back(std::move(group));
            }
        arrSimItem.push_back(std::move(branch));
    }
}

void SimulatedCache::updateSimItem(const std::vector<StockInfo*>& stocks) {
    // Emptying every variety first lets this run again without filing a stock twice or keeping
    // pointers from the previous list.
    for (SimFirstItem& first : arrSimItem)
        for (SimSecondItem& second : first.children)
            for (SimThirdItem& third : second.children)
                third.arrStock.clear();
    for (StockInfo* stock : stocks)
        for (SimFirstItem& first : arrSimItem)
            for (SimSecondItem& second : first.children)
                for (SimThirdItem& third : second.children)
                    for (const std::string& type : third.arrType)
                        if (type == stock->strMarketNType) third.arrStock.push_back(stock);
}

void SimulatedCache::initStockData() {
    // A filled row list means the work is done; clearCache empties it to allow a rebuild.
    if (!arrTypeModel.empty()) return;
    StockData& data = StockData::GetInstance();
    initStockItem(data.getSimTitle());
    updateSimItem(data.stocksInOrder());
    for (const SimFirstItem& first : arrSimItem) {
        for (const SimSecondItem& second : first.children) {
            if (second.children.empty()) continue;
            // The group's header goes in before it is known whether any variety has tradable
            // stocks, so its position is remembered for the check after the loop.
            const std::size_t header = arrTypeModel.size();
            arrTypeModel.push_back(
                {true, std::nullopt, second.name, StockAccountType::StockAccountType_None});
            for (const SimThirdItem& third : second.children) {
                const int count = static_cast<int>(
                    std::count_if(third.arrStock.begin(), third.arrStock.end(), tradableCount));
                if (count > 0)
                    arrTypeModel.push_back({false,
                                            SimStockListItem{second.name, third.name, count},
                                            {},
                                            static_cast<StockAccountType>(first.index)});
            }
            // Removes a header that got no rows. With header at 4, a size of 5 means nothing
            // followed it, while 6 or more keeps it.
            if (arrTypeModel.size() == header + 1) arrTypeModel.pop_back();
        }
    }
}

// Only branches of the stock's own account kind are searched, and the match is by code and market,
// not by pointer. A stock filed nowhere keeps its own type name.
std::string SimulatedCache::getShowName(const StockInfo& stock) const {
    for (const SimFirstItem& first : arrSimItem) {
        if (first.index != static_cast<int>(stock.eAccountType)) continue;
        for (const SimSecondItem& second : first.children)
            for (const SimThirdItem& third : second.children)
                for (const StockInfo* held : third.arrStock)
                    if (held->strCodeMarket == stock.strCodeMarket) return third.name;
    }
    return stock.strTypeName;
}

std::vector<StockInfo*> SimulatedCache::getStockByJudgment(
    const std::string& group, const std::string& variety,
    const std::function<bool(const StockInfo&)>& filter) const {
    std::vector<StockInfo*> result;
    for (const SimFirstItem& first : arrSimItem) {
        const auto second = std::find_if(first.children.begin(), first.children.end(),
                                         [&](const SimSecondItem& s) { return s.name == group; });
        if (second == first.children.end()) continue;
        const auto third = std::find_if(second->children.begin(), second->children.end(),
                                        [&](const SimThirdItem& t) { return t.name == variety; });
        if (third == second->children.end()) continue;
        // The search goes on through all branches, so when two of them hold the same group and
        // variety names, the later one replaces the result of the earlier.
        result.clear();
        // An empty filter accepts every stock. Untradable ones are included too unless the filter
        // rejects them, so the result can be longer than the count shown in the row list.
        for (StockInfo* stock : third->arrStock)
            if (!filter || filter(*stock)) result.push_back(stock);
        // Stocks with equal iFileIndex keep the order in which they were filed.
        std::stable_sort(result.begin(), result.end(), [](const StockInfo* a, const StockInfo* b) {
            return a->iFileIndex < b->iFileIndex;
        });
    }
    return result;
}

// Two decimals go with the 100000 factor in changeNumber: the smallest step, 0.01, becomes 1000
// before the hand size is applied.
int SimulatedCache::getDecimal(const StockInfo& stock) {
    return SimulatedManager::getTransactionType(stock.strMarket, stock.strCode) ==
                   TransactionType::IsOneHundredThousand
               ? 2
               : 0;
}

double SimulatedCache::getInputBase(StockAccountType type) {
    return type == StockAccountType::StockAccountType_SHSZ ? 100 : 0;
}

// Converts typed text to whole units: the number, times 100000 for that transaction type, times
// the hand size. With a hand size of 100, "2" gives 200 for other types.
std::int64_t SimulatedCache::changeNumber(const std::string& text, const StockInfo& stock) {
    double number = 0;
    try {
        std::size_t used = 0;
        number = std::stod(text, &used);
        // std::stod stops at the first character it cannot use, so "12abc" would otherwise count
        // as 12. Text not consumed to its end gives 0.
        if (used != text.size()) number = 0;
    } catch (...) {
        // Not a number: no units.
        return 0;
    }
    if (SimulatedManager::getTransactionType(stock.strMarket, stock.strCode) ==
        TransactionType::IsOneHundredThousand)
        number *= 100000;
    const int n =
        SimulatedManager::GetInstance().getHands2CodeMarket(stock.strMarket, stock.strCode);
    if (n != 1) number *= n;
    // Typed decimals are not exact in binary: 0.29 hands is 28999.999999999996 units.
    return std::llround(number);
}

// Account kinds without a case here give an empty string, which callers have to expect.
std::string SimulatedCache::getOpenTitle(StockAccountType type) {
    switch (type) {
        case StockAccountType::StockAccountType_AccountTD:
            return "SimulatedAccountTips_0";
        case StockAccountType::StockAccountType_SHSZ:
            return "SimulatedAccountTips_1";
        case StockAccountType::StockAccountType_CnFut:
            return "SimulatedAccountTips_2";
        case StockAccountType::StockAccountType_FnFut:
            return "SimulatedAccountTips_3";
        case StockAccountType::StockAccountType_FXSpot:
            return "SimulatedAccountTips_4";
        default:
            return {};
    }
}

int SimulatedCache::getSelectContentTag(std::optional<StockAccountType> type) const {
    // Without a type the selected account is used. Looking up with find adds no entry, so an
    // account never set keeps falling back to the default tag.
    const auto it = arrContentTag.find(type.value_or(selectStockAccountType));
    return it == arrContentTag.end() ? kDefaultContentTag : it->second;
}

void SimulatedCache::setSelectContentTag(int tag) {
    // Stored under the currently selected account, so showAccountTab has to run before this when
    // the tag is meant for another account.
    arrContentTag[selectStockAccountType] = tag;
}

void SimulatedCache::onAdvQuote(const StockInfo& stock) {
    // Quotes for codes outside arrQuoteCode cost only this lookup and trigger no recalculation.
    if (!arrQuoteCode.contains(stock.strCodeMarket)) return;
    SimulatedManager& manager = SimulatedManager::GetInstance();
    manager.updateAllProfitLoss();
    manager.onAdvQuote(stock);
    // Posted last, so that observers of the order update run after the manager has handled the
    // quote.
    post(topics::kUpdateOrder, 2);
}

void SimulatedCache::initCache() {
    // initCache can run more than once; the check keeps the existing quote observer instead of
    // registering again.
    if (!quoteObserver_)
        quoteObserver_ = observe(topics::kAdvQuote, [this](StockInfo* stock) {
            if (stock) onAdvQuote(*stock);
        });
    if (!UserData::GetInstance().dataFinish()) {
        // A second start replaces the earlier observer instead of adding another.
        finishObserver_ = observe(topics::kFinished, [this] {
            // Running initCache again drops finishObserver_, so it is put off to the event loop
            // rather than destroying the observer inside its own callback.
            if (engine::Engine* engine = engine::Engine::current())
                engine::singleShot(0, engine, [this] { initCache(); });
        });
    } else {
        finishObserver_ = {};
    }
    // Replacing the pointer destroys any earlier timer along with its connection, so a repeated
    // start leaves one timer running and begins its interval afresh.
    orderPointTimer_ = std::make_unique<engine::Timer>();
    QObject::connect(orderPointTimer_.get(), &QTimer::timeout, [this] { refreshOrderPointMsg(); });
    orderPointTimer_->start(kOrderPointMs);
}

bool SimulatedCache::orderPointRunning() const {
    return orderPointTimer_ && orderPointTimer_->isActive();
}

void SimulatedCache::clearCache() {
    quoteObserver_ = {};
    selectTabTag = 0;
    arrQuoteCode.clear();
    orderPointTimer_.reset();
    arrContentTag.clear();
    selectStockAccountType = s_DefaultAccountType;
    // Emptying the rows makes the next initStockData run in full. The tree's branches are kept, so
    // that run only files the stocks again.
    arrTypeModel.clear();
}

void SimulatedCache::refreshOrderPointMsg() {
    if (arrOrderPoint.empty()) return;
    auto* requests = engine::PortRegistry::current().find<SimulatedRequests>();
    // Sends one request per account, for its first window only, however many were queued since the
    // last tick.
    for (const auto& [account, windows] : arrOrderPoint)
        if (requests && !windows.empty())
            requests->sendHistoryOrder(windows.front().iStart, windows.front().iEnd, account);
    arrOrderPoint.clear();
}

void SimulatedCache::showAccountTab(StockAccountType type) {
    const auto at = std::find(s_showAccountType.begin(), s_showAccountType.end(), type);
    // A type not among the shown accounts changes nothing, which keeps the tab index and the
    // selected account in step.
    if (at == s_showAccountType.end()) return;
    selectTabTag = static_cast<int>(at - s_showAccountType.begin());
    selectStockAccountType = type;
}

}  // namespace quillon
