#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/DataBase/settings/proxy_data.h"
#include "app/PCData/transfer_control.h"
#include "engine/async/future.h"

namespace quillon {

class MsgPacket;

// Request or response headers, in order. Names compare without regard to case.
class HttpHeaders {
  public:
    using Entry = std::pair<std::string, std::string>;

    HttpHeaders() = default;
    HttpHeaders(std::initializer_list<Entry> entries) : entries_(entries) {}

    // Replaces the value of the first header of that name, keeping its place, or appends one.
    HttpHeaders& set(std::string name, std::string value);
    // Appends, also when the name is present (responses may repeat a header).
    HttpHeaders& add(std::string name, std::string value);
    std::optional<std::string> get(std::string_view name) const;
    void remove(std::string_view name);

    const std::vector<Entry>& entries() const { return entries_; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }
    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    bool operator==(const HttpHeaders&) const = default;

  private:
    std::vector<Entry> entries_;
};

// A response as it arrived, whatever its status.
struct HttpResponse {
    long statusCode = 0;
    HttpHeaders headers;
    std::vector<std::uint8_t> bodyBytes;

    std::string body() const { return {bodyBytes.begin(), bodyBytes.end()}; }
};

// Why a request got no response.
struct NetError {
    enum class Kind {
        Socket,  // no connection: name resolution, refused, reset, timed out
        Other,   // anything else: an unusable URL, a failure inside the reply callback
    };
    Kind kind = Kind::Other;
    std::string message;

    bool isSocketError() const { return kind == Kind::Socket; }
};

// The response is the callback's own, called once for it: it may take the body rather than copy it.
using NetCallback = std::function<void(int tag, HttpResponse& response)>;
using NetErrorCallback = std::function<void()>;
struct GetOptions {
    bool bShowTip = true;
    NetErrorCallback errorCallback;
    bool repeat = false;
    int repeatTime = 2;
    // A route of this request's own (a proxy being tried out); the window's route when absent.
    std::optional<ProxySetting> proxy;
};

struct PostMsgOptions {
    NetErrorCallback errorCallback;
    bool repeat = false;
    int repeatTime = 2;
};

// The application's HTTP requests. Transfers run on a worker thread; callbacks, retries and
// tips run in the engine that made the request, on its UI thread, and are dropped when that
// engine is gone. Every request goes through the window's proxy route (ProxyData), or the route
// a Get names for itself, and has a connect time-out and a stall limit from the configuration:
// a transfer ends when it moves less than a byte a second for that long, however long it runs
// while it moves (a symbol file over a slow proxy). File downloads also have a long total limit. A
// response of any status reaches the callback. A transport failure is logged (secrets removed),
// retried 2 s later while `repeat` and `repeatTime` allow it (Get and PostMsg only), and finally
// shown as a tip and passed to the error callback as the operation says. A failure raised inside
// the callback is logged and passed to the error callback, but never retried: the request itself
// succeeded. The returned future completes when the first attempt has been handled.
class NetClient {
  public:
    // Configuration keys of the time-outs, in seconds, and their values when absent.
    static constexpr const char* kConnectTimeoutKey = "HttpConnectTimeout";
    static constexpr const char* kStallTimeoutKey = "HttpStallTimeout";
    static constexpr const char* kDownloadTimeoutKey = "HttpDownloadTimeout";
    static constexpr int kDefaultConnectTimeout = 10;
    static constexpr int kDefaultStallTimeout = 30;
    static constexpr int kDefaultDownloadTimeout = 1800;
    // Below this many bytes a second for the stall time, a transfer counts as stalled.
    static constexpr long kStallBytesPerSecond = 1;
    // The pause before a retry.
    static constexpr std::chrono::milliseconds kRetryDelay{2000};

    static engine::Future<engine::Unit> Get(std::string url, int tag, NetCallback callback,
                                            GetOptions options = {});
    static engine::Future<engine::Unit> GetWithHeader(std::string url, int tag, HttpHeaders headers,
                                                      NetCallback callback, bool bShowTip = true);
    // The callback receives tag 0.
    static engine::Future<engine::Unit> Post(std::string url, std::vector<std::uint8_t> body,
                                             NetCallback callback,
                                             NetErrorCallback errorCallback = {});
    static engine::Future<engine::Unit> PostWithHeader(std::string url, int tag, std::string body,
                                                       HttpHeaders headers, NetCallback callback,
                                                       bool bShowTip = true);
    // Posts the packet's bytes as they are now (scrambled when the packet was).
    static engine::Future<engine::Unit> PostMsg(std::string url, int tag, MsgPacket& packet,
                                                NetCallback callback, PostMsgOptions options = {});

    // The network warning, for a socket failure only.
    static void showTip(const NetError& error);

    // Downloads into `filePath` through a temporary file beside it, which replaces the file only
    // when the whole body arrived with a 2xx status. Progress reports come at most every 100 ms
    // and always once with received equal to total at the end. Fails with the code "cancelled",
    // "httpStatus" (the status in the message), "fileError" or "httpError"; nothing is logged.
    static engine::Future<engine::Unit> DownloadFile(std::string url, std::string filePath,
                                                     NetProgress onProgress = {},
                                                     CancelToken cancelToken = {});

    // The text with the values of secret query parameters, JSON members, form fields and URL
    // passwords replaced by "***". Every log line about a request goes through it.
    static std::string redact(std::string_view text);
};

}  // namespace quillon
