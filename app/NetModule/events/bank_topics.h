#pragma once

// The bank precious-metal channel's notices, beside the window's topic table: only the bank
// stores and whoever shows them include these.

#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/topics.h"

namespace quillon {

namespace topics {
// The account: login result, the login form is shown or hidden, the dock switches to the bank,
// the account's status and customer status changed, the opening status (its exchange text),
// the logout, the floating profit and the leverage-risk tip.
inline constexpr Topic<bool> kBusinessLoginSuccess{"onBusinessLoginSuccess"};
inline constexpr Topic<void> kHideBusinessLogin{"onHideBusinessLogin"};
inline constexpr Topic<void> kShowBusinessLogin{"onShowBusinessLogin"};
inline constexpr Topic<void> kHideTransactionInfo{"onHideTransactionInfo"};
inline constexpr Topic<void> kSwitchBusiness{"switchBusiness"};
inline constexpr Topic<void> kUpdateBusinessCustomerStatus{"onUpdateBusinessCustomerStatus"};
inline constexpr Topic<void> kUpdateBusinessStatus{"updateBusinessStatus"};
inline constexpr Topic<std::optional<std::string>> kUpdateBusinessOpenStatus{
    "onUpdateBusinessOpenStatus"};
inline constexpr Topic<void> kBusinessLogout{"onBusinessLogout"};
inline constexpr Topic<void> kUpdateProfitAndLoss{"updateProfitAndLoss"};
inline constexpr Topic<void> kShowLeveRiskTips{"onShowLeveRiskTips"};
// A bank list changed (its tag: 0 positions, 1 storage, 2 to 7 the order and trade stores);
// the contracts came; an order reply refreshed the list of its kind (index 1 spot, 2 deferred).
inline constexpr Topic<CustomEventData> kUpdateBOrder{"updateBOrder"};
inline constexpr Topic<void> kUpdateContract{"updateContract"};
inline constexpr Topic<CustomEventData> kRefreshOrder{"onRefreshOrder"};
// Fund flow and daily statement stored.
inline constexpr Topic<void> kUpdateBusinessCrashFlow{"updateBusinessCrashFlow"};
inline constexpr Topic<void> kUpdateBusinessDaily{"updateBusinessDaily"};
// Card, transfer, binding and password replies.
inline constexpr Topic<int> kBusinessMoney{"onBusinessMoney"};
inline constexpr Topic<void> kDiscrepancyInfoCall{"discrepancyInfoCall"};
inline constexpr Topic<void> kUpdateElectronic{"updateElectronic"};
inline constexpr Topic<void> kBindElectronic{"bindElectronic"};
inline constexpr Topic<void> kGetElectronicCard{"getElectronicCard"};
inline constexpr Topic<void> kIcbcBindCall{"onIcbcBindCall"};
inline constexpr Topic<void> kShowBusinessMoney{"onShowBusinessMoney"};
inline constexpr Topic<void> kBusinessPwdModify0{"onBusinessPwdModify0"};
inline constexpr Topic<void> kBusinessPwdModify1{"onBusinessPwdModify1"};
// A bank trade analysis was stored: 1 product preference, 2 risk, 3 volume.
inline constexpr Topic<int> kTradingAnalysis{"tradingAnalysis"};
}  // namespace topics

namespace events {
inline constexpr CodedEvent<void> kChangeTDRisk{EventCode::changeTDRisk};
inline constexpr CodedEvent<void> kUpdateIcbcPositioned{EventCode::updateIcbcPositioned};
}  // namespace events

}  // namespace quillon
