/*
 * Serves a market's closed bars as gzip'd files over HTTP and can spoil the answers on request. A
 * GET is split into code key, period and file name, and serve counts it, picks the fault that
 * applies, fetches the bars from the market and compresses their records. fileBody takes the same
 * route without faults or counting, so its result can be compared with a download. The mutex
 * guards just the fault settings and the request counter. The market must outlive this object, and
 * this object must outlive the server's use of the mounted handler, which captures it.
 */
#include "sandbox/services/history/history_service.h"

#include <charconv>

#include <httplib.h>

#include "sandbox/services/catalogue/catalogue_generator.h"
#include "sandbox/services/market/history_files.h"
#include "sandbox/services/market/market_service.h"

namespace quillon::sandbox {

HistoryService::HistoryService(const MarketService& market) : market_(market) {}

void HistoryService::mount(httplib::Server& server) {
    // The server has decoded the path, so a "%2B" in a code key arrives as "+". Extra slashes
    // after the prefix are taken as one: a base address configured with or without its
    // trailing "/" reaches the same files.
    server.Get(std::string(kPrefix) + R"(/*([^/]+)/(\d{1,3})/([^/]+))",
               [this](const httplib::Request& request, httplib::Response& response) {
                   // Binding the temporary string to a const reference keeps it alive for
                   // from_chars. The pattern admits one to three digits, so the number always fits
                   // an int.
                   const std::string& digits = request.matches[2].str();
                   int period = 0;
                   std::from_chars(digits.data(), digits.data() + digits.size(), period);
                   serve(request.matches[1].str(), period, request.matches[3].str(), response);
               });
}

// A new call replaces whatever was left of the earlier count, and a count of 0 means no fault at
// all.
void HistoryService::setFault(HistoryFault fault, int count) {
    std::lock_guard lock(mutex_);
    fault_ = fault;
    faultCount_ = count;
}

int HistoryService::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

namespace {

std::string gzipped(const std::string& records) {
    const auto bytes = gzipBytes(records);
    return {bytes.begin(), bytes.end()};
}

}  // namespace

// An unknown instrument or period gives none here, just as an unknown file name does, so callers
// see a single kind of miss.
std::optional<std::vector<SimBar>> HistoryService::fileBars(const std::string& codeMarket,
                                                            int period,
                                                            const std::string& name) const {
    const auto files = market_.historyFiles(codeMarket, period);
    if (!files) return std::nullopt;
    return files->file(name);
}

std::optional<std::string> HistoryService::fileBody(const std::string& codeMarket, int period,
                                                    const std::string& name) const {
    const auto bars = fileBars(codeMarket, period, name);
    if (!bars) return std::nullopt;
    return gzipped(klineRecords(*bars));
}

void HistoryService::serve(const std::string& codeMarket, int period, const std::string& name,
                           httplib::Response& response) {
    // The fault is copied under the lock, and the slower fetching and compressing run without it.
    HistoryFault fault = HistoryFault::none;
    {
        std::lock_guard lock(mutex_);
        ++requests_;
        // With a count of 2, two requests see the fault and bring it to 0. A count of -1 is
        // non-zero but never decremented, so it lasts.
        if (faultCount_ != 0) fault = fault_;
        if (faultCount_ > 0) --faultCount_;
    }
    std::optional<std::vector<SimBar>> bars;
    if (fault != HistoryFault::notFound) bars = fileBars(codeMarket, period, name);
    if (!bars) {
        response.status = 404;
        response.set_content("no such history file", "text/plain");
        return;
    }
    std::string records = klineRecords(*bars);
    // Cutting eight bytes before compression leaves a valid gzip stream: 500 records of 48 bytes
    // shrink from 24000 to 23992.
    if (fault == HistoryFault::partialRecord) records.resize(records.size() - sizeof(std::int64_t));
    std::string body = gzipped(records);
    if (fault == HistoryFault::truncatedGzip) body.resize(body.size() / 2);
    response.set_content(body, "application/octet-stream");
}

nlohmann::ordered_json HistoryService::configOverride(const std::string& baseUrl) const {
    return {{"oss", baseUrl + kPrefix}};
}

}  // namespace quillon::sandbox
