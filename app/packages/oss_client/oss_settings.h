#pragma once

#include <string>
#include <string_view>

#include "engine/core/singleton.h"

namespace quillon {

// Where the window's uploads go: the host of the object-storage region's endpoint.
class OssSettings : public engine::Singleton<OssSettings> {
  public:
    static constexpr const char* kDefaultEndpoint = "oss-cn-hangzhou.aliyuncs.com";

    const std::string& endpoint() const { return endpoint_; }
    // Accepts a bare host name (letters, digits, '-' and '.'); anything else is logged and
    // ignored, so a setting cannot move uploads and their credentials to another address.
    bool setEndpoint(std::string_view host);

  private:
    std::string endpoint_ = kDefaultEndpoint;
};

}  // namespace quillon
