/*
 * Serves the generated catalogue over HTTP and lets a caller change the answers while the server
 * runs. The constructor compresses the symbol file once, and mount() builds the configuration
 * bodies once and copies them into the route handlers. Requests and setters can run on different
 * threads, so the mode, symbol bytes, overrides and counters are read and written under mutex_
 * after construction. Settings and the catalogue stay as constructed and are read without it. The
 * handlers keep a pointer to the service, so it must outlive the server's use of them.
 */
#include "sandbox/services/catalogue/catalogue_service.h"

#include <utility>

namespace quillon::sandbox {

CatalogueService::CatalogueService() : CatalogueService(Settings{}) {}

// Members are initialised in the order of their declaration, settings_ before catalogue_ before
// symbolFile_, and each one here reads the one before it; keep that order in the header.
CatalogueService::CatalogueService(Settings settings)
    : settings_(std::move(settings)),
      catalogue_(settings_.size),
      symbolFile_(catalogue_.symbolFile()) {}

void CatalogueService::mount(httplib::Server& server) {
    server.Get(settings_.symbolPath, [this](const httplib::Request&, httplib::Response& response) {
        serveSymbolFile(response);
    });
    const std::pair<std::string, nlohmann::ordered_json> files[] = {
        {settings_.sortMatchPath, catalogue_.sortMatch()},
        {settings_.codeNamePath, catalogue_.codeNames()},
        {settings_.recodePath, catalogue_.futuRecode()},
        {settings_.nightPath, catalogue_.futuNight()},
        {settings_.tipPath, catalogue_.futuTip()},
    };
    for (const auto& [path, body] : files)
        server.Get(path, [this, path = path, body = body](const httplib::Request&,
                                                          httplib::Response& response) {
            serveJson(path, body, response);
        });
}

void CatalogueService::setSymbolMode(SymbolFileMode mode, int count) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
    modeCount_ = count;
}

void CatalogueService::setSymbolDocument(const nlohmann::ordered_json& document) {
    // Compressed before the lock is taken, so that requests wait just for the move.
    auto bytes = gzipBytes(document.dump());
    std::lock_guard lock(mutex_);
    symbolFile_ = std::move(bytes);
}

void CatalogueService::overrideFile(const std::string& path, int status, std::string body) {
    std::lock_guard lock(mutex_);
    if (status == 0)
        overrides_.erase(path);
    else
        overrides_[path] = {status, std::move(body)};
}

int CatalogueService::requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = requests_.find(path);
    return it == requests_.end() ? 0 : it->second;
}

void CatalogueService::serveSymbolFile(httplib::Response& response) {
    std::lock_guard lock(mutex_);
    ++requests_[settings_.symbolPath];
    // A negative count stays as it is and keeps the mode on; a positive one loses one per request.
    // After setSymbolMode(badCrc, 1) the first request reads 1 and gets the damaged file, the
    // second reads 0 and gets the normal one.
    const SymbolFileMode mode = modeCount_ != 0 ? mode_ : SymbolFileMode::normal;
    if (modeCount_ > 0) --modeCount_;
    const std::string type = "application/octet-stream";
    switch (mode) {
        case SymbolFileMode::normal:
            response.set_content(std::string(symbolFile_.begin(), symbolFile_.end()), type);
            return;
        case SymbolFileMode::serverError:
            response.status = 500;
            response.set_content("internal error", "text/plain");
            return;
        case SymbolFileMode::badCrc: {
            // Works on a copy, so symbolFile_ stays intact. XOR with a non-zero value is sure to
            // change the byte: in a stream of 100 bytes it is the one at index 92, and the length
            // stays 100.
            std::string bytes(symbolFile_.begin(), symbolFile_.end());
            // The CRC-32 is the trailer's first four bytes.
            if (bytes.size() >= 8)
                bytes[bytes.size() - 8] = static_cast<char>(bytes[bytes.size() - 8] ^ 0x5A);
            response.set_content(bytes, type);
            return;
        }
        case SymbolFileMode::emptyBody:
            response.set_content("", type);
            return;
        case SymbolFileMode::notJson: {
            const auto bytes = gzipBytes("{\"all_type\": [ not json");
            response.set_content(std::string(bytes.begin(), bytes.end()), type);
            return;
        }
    }
}

void CatalogueService::serveJson(const std::string& path, const nlohmann::ordered_json& body,
                                 httplib::Response& response) {
    std::lock_guard lock(mutex_);
    // Counted under the configured path and before the override check, so overridden answers count
    // too.
    ++requests_[path];
    if (const auto it = overrides_.find(path); it != overrides_.end()) {
        response.status = it->second.status;
        response.set_content(it->second.body, "application/json");
        return;
    }
    response.set_content(body.dump(), "application/json");
}

nlohmann::ordered_json CatalogueService::configOverride(const std::string& baseUrl) const {
    return {{"StockList", baseUrl + settings_.symbolPath},
            {"sortMatch", baseUrl + settings_.sortMatchPath},
            {"updateCodeName", baseUrl + settings_.codeNamePath},
            {"FutuRecode", baseUrl + settings_.recodePath},
            {"FutuNight", baseUrl + settings_.nightPath},
            {"futuTip", baseUrl + settings_.tipPath}};
}

}  // namespace quillon::sandbox
