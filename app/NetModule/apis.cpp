#include "app/NetModule/apis.h"

#include "app/PCData/config.h"

namespace quillon {

std::string Apis::appId() {
    return Config::GetInstance().getString(kAppIdKey, kDefaultAppId);
}

HttpHeaders Apis::myHttpHeaders() {
    return {{"Content-Type", "application/json; charset=utf-8"},
            {"x-version", "1.0.0"},
            {"x-app-id", appId()}};
}

}  // namespace quillon
