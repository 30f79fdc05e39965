#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

// One HTTP request of a data store.
struct DataRequest {
    enum class Method { get, post };
    Method method = Method::get;
    std::string url;
    // Sent with the JSON services' headers (content type, version, application id).
    bool jsonHeaders = false;
    // A transport failure is retried (2 s apart, twice), as the HTTP client does it.
    bool repeat = false;
    std::string body;
};

// How the related-instrument, pivot-feed and quote-list stores reach the HTTP client, which
// lives above this library: each window wires the client in once, tests wire it to the client
// or to a script. `done` gets the status and body of a response of any status; after a
// transport failure (the client logs and reports it) it is not called.
class DataHttp : public engine::Singleton<DataHttp> {
  public:
    using Done = std::function<void(int status, std::vector<std::uint8_t> body)>;
    using Transport = std::function<void(DataRequest request, Done done)>;

    void setTransport(Transport transport) { transport_ = std::move(transport); }
    bool hasTransport() const { return static_cast<bool>(transport_); }

    // `done` is dropped once `owner` is gone; nothing is sent (logged) while no client is
    // wired in.
    void send(DataRequest request, std::weak_ptr<const void> owner, Done done);

    // The pattern with each "%s" replaced by the next argument, in order; "%s" beyond the
    // arguments stay as they are.
    static std::string fillPattern(std::string_view pattern,
                                   std::initializer_list<std::string_view> args);
    // The body as text, and the pieces of a text between separators (n separators give n + 1
    // pieces, empty ones included).
    static std::string_view textOf(std::span<const std::uint8_t> body) {
        return {reinterpret_cast<const char*>(body.data()), body.size()};
    }
    static std::vector<std::string_view> split(std::string_view text, std::string_view separator);

  private:
    Transport transport_;
};

}  // namespace quillon
