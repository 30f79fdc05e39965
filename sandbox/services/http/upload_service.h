#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <httplib.h>

namespace quillon::sandbox {

// The upload-token service and the object storage behind it. A token request hands out a
// bucket, an object name, the object's address and temporary credentials; a signed PUT with
// those credentials (header signature version 1) stores the object, which a GET of the address
// then returns. The storage answers path-style: <storagePrefix><bucket>/<object name>.
class UploadService {
  public:
    struct Settings {
        std::string tokenPrefix = "/applyUploadToken/";
        std::string storagePrefix = "/oss/";
        std::string bucket = "quillon-sandbox";
        // The application id the token requests must carry; empty accepts any.
        std::string appId = "Rw7tPq2mZk9vBd4s";
        std::chrono::seconds credentialLifetime{900};
    };

    struct Credentials {
        std::string accessKeyId;
        std::string accessKeySecret;
        std::string securityToken;
        std::chrono::system_clock::time_point expiry;
    };

    UploadService();
    explicit UploadService(Settings settings);

    void mount(httplib::Server& server);

    std::optional<std::vector<std::uint8_t>> object(const std::string& name) const;
    std::size_t tokenCount() const;
    std::size_t storedCount() const;
    // The error code of the last refused upload ("SignatureDoesNotMatch", ...), empty if none.
    std::string lastRejection() const;
    // Makes every credential handed out so far expire now.
    void expireCredentials();
    const Settings& settings() const { return settings_; }

  private:
    void applyToken(const std::string& kind, const httplib::Request& request,
                    httplib::Response& response);
    void putObject(const std::string& bucket, const std::string& name,
                   const httplib::Request& request, httplib::Response& response);
    void getObject(const std::string& bucket, const std::string& name,
                   httplib::Response& response) const;
    void reject(httplib::Response& response, int status, std::string code);
    std::string randomText(std::size_t n, const char* alphabet);

    const Settings settings_;
    mutable std::mutex mutex_;
    std::mt19937_64 random_;
    std::map<std::string, Credentials> credentials_;  // by access key id
    std::map<std::string, std::vector<std::uint8_t>> objects_;
    std::size_t tokenCount_ = 0;
    std::string lastRejection_;
};

// The string the object storage signs for a request (header signature version 1).
std::string ossStringToSign(const std::string& method, const httplib::Headers& headers,
                            const std::string& bucket, const std::string& name);

}  // namespace quillon::sandbox
