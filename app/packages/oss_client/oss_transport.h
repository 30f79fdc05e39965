#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/async/future.h"

namespace quillon {

struct OssRequest {
    std::string method;
    std::string url;
    std::vector<std::pair<std::string, std::string>> headers;
    std::vector<std::uint8_t> body;
};

struct OssResponse {
    long statusCode = 0;
    std::string body;
};

// Sends one request and completes with the response; a request that gets no response fails.
class OssTransport {
  public:
    virtual ~OssTransport() = default;
    virtual engine::Future<OssResponse> send(OssRequest request) = 0;
};

}  // namespace quillon
