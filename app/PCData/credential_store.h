#pragma once

#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/singleton.h"

class QObject;
namespace QKeychain {
class Job;
}

namespace quillon {

// The protected store of the secrets that must survive a restart (the user token, the visitor
// password, the proxy password), under their preference key names. Where a keyring runs it is
// the Secret Service through qtkeychain; elsewhere (CI, bare sessions) an AES-256-GCM file of
// ours in the writable directory whose key lies in a file only the user may read. The backend is
// chosen at the first call. Every callback arrives queued on the window's UI thread, never
// inside the call, and is dropped when the window is gone. Secrets are never logged.
class CredentialStore : public engine::Singleton<CredentialStore> {
  public:
    enum class Backend { automatic, keychain, encryptedFile };

    static constexpr const char* kServiceName = "Quillon";
    static constexpr const char* kFileName = "credentials.dat";
    static constexpr const char* kKeyFileName = "credentials.key";
    // "file" or "keychain" forces the backend of the automatic choice.
    static constexpr const char* kBackendVariable = "QUILLON_CREDENTIAL_STORE";

    using StoreDone = std::function<void(bool ok)>;
    // Absent when nothing is stored under the key or the store cannot be read.
    using ReadDone = std::function<void(std::optional<std::string> secret)>;

    CredentialStore();
    ~CredentialStore();
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    // Tests pick the file explicitly; automatic asks the session bus for the Secret Service,
    // off the window's thread, at the first call; calls made meanwhile wait for the answer.
    void setBackend(Backend backend);
    // The backend in use; automatic until the session bus has answered.
    Backend backend() const { return backend_; }

    void store(const std::string& key, const std::string& secret, StoreDone done = {});
    void read(const std::string& key, ReadDone done);
    // Removing a key that holds nothing succeeds.
    void remove(const std::string& key, StoreDone done = {});

  private:
    using Secrets = std::map<std::string, std::string>;

    static Backend detect();
    // Runs `next` once the backend is known.
    void withBackend(std::function<void()> next);
    QObject* anchor();
    // Starts a keychain job on the key; `onFile` runs the call again on the file when no
    // keyring answers, else `finished` gets the ended job.
    void startJob(QKeychain::Job* job, const std::string& key, std::function<void()> onFile,
                  std::function<void(const QKeychain::Job&)> finished);
    // The answers, queued to the window.
    void report(const StoreDone& done, bool ok);
    void report(const ReadDone& done, std::optional<std::string> secret);
    void keychainStore(const std::string& key, const std::string& secret, StoreDone done);
    void keychainRead(const std::string& key, ReadDone done);
    void keychainRemove(const std::string& key, StoreDone done);
    // Whole-file operations of the fallback.
    std::optional<Secrets> loadFile();
    bool saveFile(const Secrets& secrets);

    Backend backend_ = Backend::automatic;
    bool probing_ = false;
    std::vector<std::function<void()>> waiting_;
    QPointer<QObject> anchor_;
};

}  // namespace quillon
