#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/PCData/http_transport.h"
#include "engine/core/singleton.h"

namespace quillon {

// One HTTP request of a data store.
using DataRequest = HttpTransport::Request;

// How the related-instrument, pivot-feed and quote-list stores reach the window's HTTP port.
// `done` gets the status and body of a response of any status; after a transport failure (the
// client logs and reports it) it is not called.
class DataHttp : public engine::Singleton<DataHttp> {
  public:
    using Done = std::function<void(int status, std::vector<std::uint8_t> body)>;

    // `done` is dropped once `owner` is gone; nothing is sent (logged) while the window has no
    // HTTP port.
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
};

}  // namespace quillon
