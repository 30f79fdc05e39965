#include "app/DataBase/added_info_data.h"

#include "app/DataBase/setting_data.h"
#include "app/DataBase/stock_data.h"

namespace quillon {

H5FutureData::H5FutureData() {
    // Before the first record there is nothing to re-base, so the store itself installs this.
    SettingData::GetInstance().hooks.updateFuturesRiseFall = [] {
        H5FutureData::GetInstance().updateRiseFall();
    };
}

void H5FutureData::updateRiseFall() const {
    for (const std::string& code : codes()) {
        if (StockInfo* stock = StockData::GetInstance().getStock(code)) stock->updateRiseFall();
    }
}

}  // namespace quillon
