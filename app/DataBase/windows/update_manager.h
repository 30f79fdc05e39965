#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "app/PCData/transfer_control.h"
#include "engine/async/future.h"
#include "engine/core/singleton.h"

namespace quillon {

// The update package of one window: its download (with a detached signature beside it), the
// cancelling of that download and the start of the installer. A package counts only once it
// arrived whole and its signature verifies against the update public key of the
// configuration; anything less is deleted.
class UpdateManager : public engine::Singleton<UpdateManager> {
  public:
    // The configuration key of the PEM public key (Ed25519, or RSA with PSS over SHA-256).
    static constexpr const char* kPublicKeyKey = "UpdatePublicKey";
    // The signature lies beside the package, and beside its address, under this suffix.
    static constexpr const char* kSignatureSuffix = ".sig";
    static constexpr const char* kInstallerArgument = "-update";
    static UpdateManager& getInstance() { return GetInstance(); }

    // Whether this system runs the packages the update offers (the Windows installer, the
    // macOS archive).
    static bool canInstall();
    // What a system without an installer tells the user, in the window's language: where to get
    // the new version.
    static std::string noInstallerText();

    // Downloads, through the window's HTTP port, the package and then its signature under the
    // current cancel token. Completes with true, after posting "updateComplete", when both arrived
    // and the signature verifies; with false (logged, no file left behind) on any failure, a
    // cancellation included.
    engine::Future<bool> downloadFile(const std::string& url, const std::string& filePath,
                                      NetProgress progress = {});
    void cancel();
    // A fresh token, so that the next download can run after a cancellation.
    void reset();
    bool isCancelled() const { return token_.isCancelled(); }

    // Verifies the package and starts it with "-update" without waiting (Windows); elsewhere
    // but macOS only logs what it would run and tells the user it cannot install. A package
    // that fails verification is deleted with its signature. True when the installer was
    // started; false where none can run (the user is told nothing was installed).
    bool install(const std::string& filePath);
    // macOS: verifies "update.zip" and unpacks it over the application, then relaunches.
    // Shows the reminder of a missing folder or package and returns false.
    bool unpack();

    // "Quillon<version>.exe" in the writable directory; the dialog checks this path on every
    // system.
    static std::string windowsPackagePath(const std::string& version);
    // "update.zip" in the writable directory.
    static std::string macPackagePath();
    // Package and signature are both present (a partial download leaves neither).
    static bool isDownloaded(const std::string& filePath);

    // The configured public key, or the built-in one.
    static std::string publicKey();
    // The package's detached signature against publicKey().
    static bool verifyPackage(const std::string& filePath);
    static bool verifySignature(std::span<const std::uint8_t> data,
                                std::span<const std::uint8_t> signature,
                                std::string_view publicKeyPem);
    // Writes every entry of the archive below target, in archive order; entries that would
    // land outside target are skipped, a failing entry is logged and the next one follows.
    // False when the archive cannot be opened.
    static bool unzipTo(const std::string& zipPath, const std::string& target);
    // The folder the macOS archive is unpacked over: two levels above the executable.
    static std::string unpackTarget();

  private:
    CancelToken token_;
};

}  // namespace quillon
