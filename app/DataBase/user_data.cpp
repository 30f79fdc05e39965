/*
 * Turns the login state held in memory into what requests and the next start need: an id as text,
 * a clock value and stored preferences.
 */
#include "app/DataBase/user_data.h"

#include "app/PCData/user_default.h"
#include "app/PCData/utils.h"

namespace quillon {

void UserData::clearToken() {
    _token.clear();
    _headUrl.clear();
}

std::string UserData::getStrUserID() const {
    if (_userID && *_userID >= 1) return std::to_string(*_userID);
    if (_guestID) return std::to_string(*_guestID);
    return {};
}

void UserData::setServerTime(std::int64_t seconds) {
    _serverTime = (seconds > 0 ? seconds : Utils::GetTimeStamp()) + 1;
}

// Each of the two saves writes its own account key and the shared Visitor_Users flag, so the flag
// tells which kind was saved last.
void UserData::saveAccountPsd() {
    UserDefault::SetStringForKey("account", _account);
    UserDefault::SetStringForKey("country_code", _countryCode);
    UserDefault::SetBoolForKey("Visitor_Users", false);
}

void UserData::saveFastAccountPsd() {
    UserDefault::SetStringForKey("fast-account", _account);
    UserDefault::SetBoolForKey("Visitor_Users", true);
}

}  // namespace quillon
