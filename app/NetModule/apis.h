#pragma once

#include <memory>
#include <string>

#include "app/NetModule/net_client.h"

namespace quillon {

class AccountNetwork;

// What the JSON services share.
struct Apis {
    // The application's identifier at the services: a setting, with this value when absent.
    static constexpr const char* kAppIdKey = "AppId";
    static constexpr const char* kDefaultAppId = "Rw7tPq2mZk9vBd4s";

    static std::string appId();
    // "Content-Type", "x-version" "1.0.0" and "x-app-id", in this order. A fresh copy each
    // time: callers change their copy (set() keeps a header's place).
    static HttpHeaders myHttpHeaders();

    // The account managers' network base over the HTTP client, the message handler's login
    // family and the usage log; the window's composition root installs it.
    static std::shared_ptr<AccountNetwork> accountNetwork();
};

}  // namespace quillon
