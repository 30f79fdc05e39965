#include "app/DataBase/quotes/added_info_data.h"

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "engine/core/engine.h"

namespace quillon {

H5FutureData::H5FutureData() = default;

namespace {

// Before the first record there is nothing to re-base: a store not built yet is left so.
class StoreRiseFall final : public FuturesRiseFall {
  public:
    void updateFuturesRiseFall() override {
        if (engine::Engine* current = engine::Engine::current())
            if (auto* store = current->findSingleton<H5FutureData>()) store->updateRiseFall();
    }
};

}  // namespace

std::shared_ptr<FuturesRiseFall> H5FutureData::riseFall() {
    return std::make_shared<StoreRiseFall>();
}

void H5FutureData::updateRiseFall() const {
    for (const std::string& code : codes()) {
        if (StockInfo* stock = StockData::GetInstance().getStock(code)) stock->updateRiseFall();
    }
}

}  // namespace quillon
