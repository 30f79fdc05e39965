#include "app/DataBase/trading/transaction_manager.h"

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"

namespace quillon {

void TransactionManager::selectFutuStockInfo(StockInfo* stock) {
    if (!stock || !FuturesManager::GetInstance().allowLogin || !stock->isTradable ||
        !stock->isCnFuture)
        return;
    FuturesSelection& selection = FuturesSelection::GetInstance();
    if (stock->isOption != selection.selOptions) {
        selection.selOptions = stock->isOption;
        selection.clearSelect();
        selection.selectContentTag = 0;
    }
    selection.clearSelect();
    selection.selectStockInfo(stock);
}

std::optional<std::set<std::string>> TransactionManager::getPositionCode(DealType type) {
    if (type == DealType::Demo) return std::set<std::string>{};
    FuturesPositions& book = FuturesPositions::GetInstance();
    std::set<std::string> codes;
    for (const std::string& key :
         book.getItemPositionMap(FuturesSelection::GetInstance().selOptions)) {
        const FPositionData* row = book.getPositionInfoByID(key);
        if (!row) continue;
        std::string market;
        if (!row->data.ExchangeID.empty()) {
            market = FuturesContracts::getExchange2(row->data.ExchangeID);
            if (market.empty()) market = row->data.ExchangeID;
        } else if (const StockInfo* s = FuturesContracts::getCodeInfo(row->data.InstrumentID)) {
            market = s->strMarket;
        }
        if (!market.empty()) codes.insert(row->data.InstrumentID + "." + market);
    }
    return codes;
}

}  // namespace quillon
