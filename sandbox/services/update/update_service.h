#pragma once

#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>

namespace quillon::sandbox {

// The update service: the version files of Windows and macOS, one update package and its
// detached Ed25519 signature. The key pair is made when the service is built; the terminal
// learns the public half through its configuration ("UpdatePublicKey").
class UpdateService {
  public:
    // How the package and its signature are served.
    enum class Fault {
        None,
        // The package announces its full length, sends half and closes the connection.
        TruncatedBody,
        // The signature is of other bytes.
        BadSignature,
        // The package is sent chunked, without a length.
        NoLength,
    };

    struct Settings {
        // Routes hang below this prefix ("/update/winVer.file", ...).
        std::string prefix = "/update/";
        std::int64_t version = 3034;
        std::string title = "澜策 3034";
        std::vector<std::string> lines = {"1. 新增价格预警的时间条件", "2. 修复若干已知问题"};
        // Size of the generated package.
        std::size_t packageSize = 256 * 1024;
        // A pause after each 16 KiB of the package, so that a client can cancel midway.
        std::chrono::milliseconds chunkPause{0};
        Fault fault = Fault::None;
    };

    UpdateService();
    explicit UpdateService(Settings settings);
    UpdateService(const UpdateService&) = delete;
    UpdateService& operator=(const UpdateService&) = delete;

    // Adds the routes; call before the server starts.
    void mount(httplib::Server& server);

    void setFault(Fault fault);
    // PEM (SubjectPublicKeyInfo) of the signing key.
    const std::string& publicKeyPem() const { return publicKeyPem_; }
    const std::vector<std::uint8_t>& package() const { return package_; }
    const std::vector<std::uint8_t>& signature() const { return signature_; }
    // "Quillon<version>.exe" and "update.zip".
    std::string windowsPackageName() const;
    static constexpr const char* kMacPackageName = "update.zip";
    // Paths of the version files below the prefix.
    std::string windowsVersionPath() const { return settings_.prefix + "winVer.file"; }
    std::string macVersionPath() const { return settings_.prefix + "macVer.file"; }
    // Number of package requests served (both packages).
    int packageRequests() const;

  private:
    std::string versionFile(const httplib::Request& request, bool mac) const;
    void servePackage(const std::vector<std::uint8_t>& bytes, httplib::Response& response);
    Fault fault() const;

    Settings settings_;
    std::string publicKeyPem_;
    std::vector<std::uint8_t> package_;
    std::vector<std::uint8_t> signature_;
    std::vector<std::uint8_t> macPackage_;
    std::vector<std::uint8_t> macSignature_;
    mutable std::mutex mutex_;
    int packageRequests_ = 0;
};

}  // namespace quillon::sandbox
