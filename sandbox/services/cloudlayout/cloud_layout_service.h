#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {

// Cloud layouts, one archive per user. The upload (POST, the archive as the body) and the
// download (GET of the folder address and "<user id>.zip") both need the login token in
// "x-token": the server files the archive under the token's owner, whatever path the request
// names, so no user reaches another's layout.
class CloudLayoutService {
  public:
    using Owner = std::function<std::optional<std::string>(const std::string& token)>;
    struct Settings {
        std::string uploadPath = "/upload_cloud_layout";
        std::string folder = "/cloud_layout/";
    };

    CloudLayoutService();
    explicit CloudLayoutService(Settings settings);

    // Who a token belongs to; without it no token is known.
    void linkOwners(Owner owner);
    void mount(httplib::Server& server);
    // "cloudLayoutUpload" and "cloudLayoutDownload".
    nlohmann::ordered_json configOverride(const std::string& base) const;

    std::optional<std::string> archiveOf(const std::string& owner) const;
    void putArchive(const std::string& owner, std::string bytes);
    int uploads() const;

  private:
    Settings settings_;
    mutable std::mutex mutex_;
    Owner owner_;
    std::map<std::string, std::string> archives_;
    int uploads_ = 0;
};

}  // namespace quillon::sandbox
