#pragma once

#include <cstdint>

#include "app/DataBase/trading/trading_enums.h"
#include "engine/core/singleton.h"

namespace quillon {

// The window's bank precious-metal account. For now only the state that decides the notice
// filter; the account, its orders and history come with the trading subsystem.
class BusinessManager : public engine::Singleton<BusinessManager> {
  public:
    // 0 not opened; 1 opened but not tradable or not logged in; 2 opened, tradable and logged in.
    int iAccountState = 0;
    BusinessLoginStatus eLoginStatus = BusinessLoginStatus::NoAccountOpening;
    std::int64_t iTradeNumber = 0;

    bool isLoggedInForNotices() const {
        return iAccountState == 2 && eLoginStatus == BusinessLoginStatus::AccountOLogIn &&
               iTradeNumber != 0;
    }
};

}  // namespace quillon
