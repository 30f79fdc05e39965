/*
 * Sends the data stores' requests through the registered HTTP transport and offers the small text
 * helpers used to build addresses and take replies apart.
 */
#include "app/DataBase/quotes/data_http.h"

#include <fmt/format.h>

#include "app/PCData/log_utils.h"
#include "engine/core/ports.h"

namespace quillon {

void DataHttp::send(DataRequest request, std::weak_ptr<const void> owner, Done done) {
    HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>();
    if (!http) {
        // The URL may carry a secret: only the method goes to the log.
        LogUtils::e(fmt::format("DataHttp: no HTTP client for a {} request",
                                request.method == DataRequest::Method::get ? "GET" : "POST"));
        return;
    }
    http->request(std::move(request))
        .then([owner = std::move(owner),
               done = std::move(done)](const engine::Result<HttpTransport::Answer>& answer) {
            // The owner is checked when the answer arrives, not when the request is sent, so a
            // callback that captures its owner does not run after the owner has gone.
            if (answer.ok() && !owner.expired()) done(answer->status, answer->body);
        });
}

std::string DataHttp::fillPattern(std::string_view pattern,
                                  std::initializer_list<std::string_view> args) {
    std::string out;
    // Arguments go straight to the output and are not searched again, so a "%s" inside one
    // survives. "a%sb%s" with the single argument "X" gives "aXb%s".
    auto next = args.begin();
    while (true) {
        const std::size_t at = pattern.find("%s");
        if (at == std::string_view::npos || next == args.end()) break;
        out.append(pattern.substr(0, at));
        out.append(*next++);
        pattern.remove_prefix(at + 2);
    }
    out.append(pattern);
    return out;
}

// The pieces are views into text and last only as long as its storage. The separator must not be
// empty, because each step has to shorten the text. "a,,b" split at "," gives "a", "" and "b".
std::vector<std::string_view> DataHttp::split(std::string_view text, std::string_view separator) {
    std::vector<std::string_view> out;
    while (true) {
        const std::size_t at = text.find(separator);
        out.push_back(text.substr(0, at));
        if (at == std::string_view::npos) return out;
        text.remove_prefix(at + separator.size());
    }
}

}  // namespace quillon
