#pragma once

#include "app/packages/oss_client/oss_transport.h"

namespace quillon {

// libcurl on a worker thread. The response comes back as an event of the engine that sent the
// request; when that engine is gone by then, the response is dropped.
class CurlOssTransport final : public OssTransport {
  public:
    CurlOssTransport();
    engine::Future<OssResponse> send(OssRequest request) override;
};

}  // namespace quillon
