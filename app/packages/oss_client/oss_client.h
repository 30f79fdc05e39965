#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <span>
#include <string>

#include "app/packages/oss_client/oss_transport.h"
#include "app/packages/oss_client/oss_util.h"
#include "engine/async/future.h"

namespace quillon {

// Fetches temporary credentials: an object with the texts "AccessKeyId", "AccessKeySecret",
// "SecurityToken" and, optionally, "Expiration" (ISO-8601).
using OssTokenGetter = std::function<engine::Future<nlohmann::ordered_json>()>;

// Uploads one object into a bucket of the object storage with a signed PUT (header
// signature version 1). Copies share one state, so a client may be dropped while its upload
// runs. The credentials stay in this state, in memory, and are never logged.
class OssClient {
  public:
    // The endpoint and base address are the current window's settings; the transport defaults
    // to libcurl.
    OssClient(std::string bucketName, OssTokenGetter tokenGetter,
              std::shared_ptr<OssTransport> transport = nullptr);

    // Uploads the bytes as object `name`; completes with the response, whatever its status.
    engine::Future<OssResponse> putObject(std::span<const std::uint8_t> bytes, std::string name);
    // Makes sure that valid credentials are present.
    engine::Future<engine::Unit> init();

    // The steps of an upload, in the order putObject takes them.
    // True while the credentials present have not expired; fails on an unreadable expiry.
    engine::Result<bool> _checkExpire() const;
    // Sets the headers, method and object name and signs them with `date`.
    engine::Result<OssRequest> _makeRequest(std::span<const std::uint8_t> bytes,
                                            const std::string& name, const std::string& date);
    void _signRequest(const std::string& date);
    std::string _makeSignature() const;
    std::string _getStringToSign() const;
    std::string _getHeadersString() const;
    std::string _getResourceString() const;

    const std::string& endpoint() const { return s_->endpoint; }
    const std::map<std::string, std::string>& headers() const { return s_->headers; }
    const std::string& url() const { return s_->url; }
    const std::string& method() const { return s_->method; }
    const std::map<std::string, std::string>& params() const { return s_->params; }
    const std::string& accessKey() const { return s_->accessKey; }
    const std::optional<std::string>& expiration() const { return s_->expiration; }
    const std::string& bucketName() const { return s_->bucketName; }
    const std::string& fileKey() const { return s_->fileKey; }

  private:
    struct State {
        std::string endpoint;
        std::string baseUrl;
        OssTokenGetter tokenGetter;
        std::map<std::string, std::string> headers;  // lower-case names
        std::string url;
        std::string method;
        std::map<std::string, std::string> params;
        std::string accessKey;
        std::string accessSecret;
        std::string secureToken;
        std::optional<std::string> expiration;
        std::string bucketName;
        std::string fileKey;
        std::shared_ptr<OssTransport> transport;
    };
    engine::Result<engine::Unit> storeCredentials(const nlohmann::ordered_json& credentials);

    std::shared_ptr<State> s_;
};

}  // namespace quillon
