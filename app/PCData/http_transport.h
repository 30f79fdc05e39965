#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "app/PCData/transfer_control.h"
#include "engine/async/future.h"

namespace quillon {

// The window's HTTP client as the layers below it reach it. The network library installs its
// implementation once per window; every request goes through the window's proxy route.
class HttpTransport {
  public:
    static constexpr const char* kPortName = "HttpTransport";

    struct Request {
        enum class Method { get, post };
        Method method = Method::get;
        std::string url;
        // Sent with the JSON services' headers (content type, version, application id).
        bool jsonHeaders = false;
        // A transport failure of a GET is retried (2 s apart, twice), as the client does it.
        bool repeat = false;
        std::string body;
        // Sent after the JSON services' headers, replacing one of the same name.
        std::vector<std::pair<std::string, std::string>> headers;
        // A socket failure shows the network tip.
        bool showTip = true;
    };
    struct Answer {
        int status = 0;
        std::vector<std::uint8_t> body;
    };

    virtual ~HttpTransport() = default;
    // Completes with the response of any status; fails ("httpError") when none came after the
    // request's repeats: the client has then logged the failure and shown the tip as asked.
    virtual engine::Future<Answer> request(Request request) = 0;
    // Downloads into `filePath` (see NetClient::DownloadFile).
    virtual engine::Future<engine::Unit> download(std::string url, std::string filePath,
                                                  NetProgress onProgress,
                                                  CancelToken cancelToken) = 0;
};

}  // namespace quillon
