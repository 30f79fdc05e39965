#pragma once

#include <string>

#include "app/NetModule/net_client.h"

namespace quillon {

// What the JSON services share.
struct Apis {
    // The application's identifier at the services: a setting, with this value when absent.
    static constexpr const char* kAppIdKey = "AppId";
    static constexpr const char* kDefaultAppId = "Rw7tPq2mZk9vBd4s";

    static std::string appId();
    // "Content-Type", "x-version" "1.0.0" and "x-app-id", in this order. A fresh copy each
    // time: callers change their copy (set() keeps a header's place).
    static HttpHeaders myHttpHeaders();

    // Wires this window's account managers (LoginServices) to the HTTP client, the message
    // handler's login family and the usage log, and takes the uploaded avatar's address to the
    // user centre. Once per window, at start.
    static void installAccountServices();
};

}  // namespace quillon
