#pragma once

#include <string>
#include <string_view>

#include "engine/core/singleton.h"

namespace quillon {

// Where the window's uploads go: the host of the object-storage region's endpoint, or a base
// address.
class OssSettings : public engine::Singleton<OssSettings> {
  public:
    static constexpr const char* kDefaultEndpoint = "oss-cn-hangzhou.aliyuncs.com";

    const std::string& endpoint() const { return endpoint_; }
    // Accepts a bare host name (letters, digits, '-' and '.'); anything else is logged and
    // ignored, so a setting cannot move uploads and their credentials to another address.
    bool setEndpoint(std::string_view host);

    // An address that takes the uploads path-style, "<base><bucket>/<object>", instead of
    // "https://<bucket>.<endpoint>/<object>" (a local object storage). Empty turns it off.
    // Only https, or http to the loopback; anything else is logged and leaves it unchanged.
    const std::string& baseUrl() const { return baseUrl_; }
    bool setBaseUrl(std::string_view url);

  private:
    std::string endpoint_ = kDefaultEndpoint;
    std::string baseUrl_;  // ends with '/' when set
};

}  // namespace quillon
