/*
 * Keeps named secrets either in the desktop's Secret Service, through QtKeychain, or in one
 * AES-256-GCM sealed file with its key in a second file. While the backend is still automatic,
 * calls queue up until a probe on a worker thread has chosen one, and are then made again. The
 * file backend loads the whole map for each call and writes it back whole after a change. Results
 * of both backends go through report(), which posts them to the engine, so a caller's callback
 * does not run inside its own call.
 */
#include "app/PCData/credential_store.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <qt6keychain/keychain.h>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QFile>
#include <QFutureWatcher>
#include <QObject>
#include <QtConcurrent/QtConcurrentRun>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <nlohmann/json.hpp>
#include <span>
#include <string_view>

#include <fmt/format.h>

#include "app/PCData/global_files.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/utils.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using Key = std::array<unsigned char, 32>;

// "QCS1", a 12-byte nonce, the sealed JSON object of the secrets, the 16-byte tag.
constexpr std::string_view kMagic = "QCS1";
// The nonce length that OpenSSL's GCM uses by default. seal() and unseal() do not set a length, so
// another size here would need that extra step in both, and files already written would no longer
// open.
constexpr std::size_t kNonceSize = 12;
constexpr std::size_t kTagSize = 16;
constexpr const char* kSecretService = "org.freedesktop.secrets";
// Applies to each question. secretServiceRuns() asks up to two, so a silent bus can hold the probe
// for about 4 seconds.
constexpr int kBusTimeoutMs = 2000;

// Lets seal() and unseal() return from the middle of their call chains without leaking the
// context.
struct CipherContextFree {
    void operator()(EVP_CIPHER_CTX* context) const { EVP_CIPHER_CTX_free(context); }
};
using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, CipherContextFree>;

// No value when the file cannot be opened; an empty text when it is there but empty. Binary mode,
// because keys and sealed data are raw bytes.
std::optional<std::string> readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

bool exists(const std::string& path) {
    return QFile::exists(QString::fromStdString(path));
}

// Only the owner may read or write it, from its first byte on; replaced by rename, so a reader
// never sees half a file.
bool writePrivateFile(const std::string& path, std::string_view bytes) {
    const QString part = QString::fromStdString(path + ".part");
    // A part file left by an interrupted run would make the NewOnly open below fail.
    QFile::remove(part);
    QFile file(part);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        LogUtils::e("credentials: cannot write " + path + ".part");
        return false;
    }
    // Done while the file is still empty, so the secret bytes are written only after this request.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // flush() belongs to the test: write() may only fill Qt's buffer, and a full disk would then
    // show up when the buffer is handed to the system.
    const bool written = file.write(bytes.data(), static_cast<qint64>(bytes.size())) ==
                             static_cast<qint64>(bytes.size()) &&
                         file.flush();
    file.close();
    // The rename is tried only after a complete write. If either fails, the part file goes and the
    // previous file at `path` stays as it was.
    if (!written || std::rename(part.toStdString().c_str(), path.c_str()) != 0) {
        LogUtils::e("credentials: cannot write " + path);
        QFile::remove(part);
        return false;
    }
    return true;
}

// An unreadable file is kept for inspection, never silently overwritten.
void moveAside(const std::string& path, std::string_view why) {
    const std::string aside = path + ".bad-" + std::to_string(Utils::GetTimeStamp());
    std::remove(aside.c_str());
    if (std::rename(path.c_str(), aside.c_str()) != 0) {
        LogUtils::e(
            fmt::format("credentials: {} {}; it cannot be moved aside, deleted", path, why));
        // The file has to leave its place either way, or the next load would stumble over it
        // again.
        std::remove(path.c_str());
        return;
    }
    LogUtils::e(fmt::format("credentials: {} {}; kept aside as {}", path, why, aside));
}

// Gives magic, nonce, ciphertext and tag in one text. GCM ciphertext is as long as its input, so
// 100 bytes of plain text become 4 + 12 + 100 + 16 = 132. No value is returned if any step fails.
std::optional<std::string> seal(const Key& key, std::string_view plain) {
    // Drawn anew for every call: using a nonce twice under one key breaks GCM.
    std::array<unsigned char, kNonceSize> nonce{};
    if (RAND_bytes(nonce.data(), static_cast<int>(nonce.size())) != 1) return std::nullopt;
    CipherContext context(EVP_CIPHER_CTX_new());
    std::string out(kMagic);
    out.append(reinterpret_cast<const char*>(nonce.data()), nonce.size());
    std::string sealed(plain.size() + kTagSize, '\0');
    auto* cipher = reinterpret_cast<unsigned char*>(sealed.data());
    int length = 0;
    int tail = 0;
    // The order is fixed by GCM: key and nonce, then the additional data, then the text, then the
    // end, and only then is the tag available. The first update has no output buffer, which makes
    // the magic authenticated but not encrypted; unseal() must feed the same bytes. The tag goes
    // right behind the ciphertext, at plain.size().
    if (!context ||
        EVP_EncryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce.data()) !=
            1 ||
        EVP_EncryptUpdate(context.get(), nullptr, &length,
                          reinterpret_cast<const unsigned char*>(kMagic.data()),
                          static_cast<int>(kMagic.size())) != 1 ||
        EVP_EncryptUpdate(context.get(), cipher, &length,
                          reinterpret_cast<const unsigned char*>(plain.data()),
                          static_cast<int>(plain.size())) != 1 ||
        EVP_EncryptFinal_ex(context.get(), cipher + length, &tail) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                            cipher + plain.size()) != 1)
        return std::nullopt;
    return out + sealed;
}

// Absent when the bytes are not ours or do not authenticate under the key.
std::optional<std::string> unseal(const Key& key, std::string_view file) {
    // The length test also protects the subtraction below. The shortest accepted file has 4 + 12 +
    // 16 = 32 bytes and holds an empty plain text.
    if (file.size() < kMagic.size() + kNonceSize + kTagSize || !file.starts_with(kMagic))
        return std::nullopt;
    const auto* nonce = reinterpret_cast<const unsigned char*>(file.data() + kMagic.size());
    const std::string_view sealed = file.substr(kMagic.size() + kNonceSize);
    // For a file of 132 bytes, `sealed` has 116 and the plain text 100.
    const std::size_t plainSize = sealed.size() - kTagSize;
    std::string plain(plainSize, '\0');
    std::array<unsigned char, kTagSize> tag{};
    std::copy_n(sealed.data() + plainSize, kTagSize, reinterpret_cast<char*>(tag.data()));
    CipherContext context(EVP_CIPHER_CTX_new());
    int length = 0;
    int tail = 0;
    // The tag is compared only in the final step, so it must be set before that. Until then
    // `plain` holds unverified bytes, which is why it is returned only when the whole chain has
    // succeeded.
    if (!context ||
        EVP_DecryptInit_ex(context.get(), EVP_aes_256_gcm(), nullptr, key.data(), nonce) != 1 ||
        EVP_DecryptUpdate(context.get(), nullptr, &length,
                          reinterpret_cast<const unsigned char*>(kMagic.data()),
                          static_cast<int>(kMagic.size())) != 1 ||
        EVP_DecryptUpdate(context.get(), reinterpret_cast<unsigned char*>(plain.data()), &length,
                          reinterpret_cast<const unsigned char*>(sealed.data()),
                          static_cast<int>(plainSize)) != 1 ||
        EVP_CIPHER_CTX_ctrl(context.get(), EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                            tag.data()) != 1 ||
        EVP_DecryptFinal_ex(context.get(), reinterpret_cast<unsigned char*>(plain.data()) + length,
                            &tail) != 1)
        return std::nullopt;
    return plain;
}

// The key of the fallback file, made on first use. A key file of the wrong size cannot have
// sealed the data file, so both are set aside.
std::optional<Key> loadKey(const std::string& keyPath, const std::string& dataPath) {
    if (const auto bytes = readWholeFile(keyPath)) {
        if (bytes->size() == Key().size()) {
            // Narrows the permissions again at each load, in case they were widened since the key
            // was written.
            QFile::setPermissions(QString::fromStdString(keyPath),
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            Key key;
            std::copy(bytes->begin(), bytes->end(), reinterpret_cast<char*>(key.data()));
            return key;
        }
        moveAside(keyPath, "is not a key");
    }
    // Must precede the new key: data sealed under a lost key could not be opened with the new one.
    // Reached both without a key file and after a bad one was moved aside.
    if (exists(dataPath)) moveAside(dataPath, "has no key");
    Key key;
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
        LogUtils::e("credentials: no random source for a key");
        return std::nullopt;
    }
    // The key is handed out only once it is on disk. Otherwise data could be sealed under a key
    // that is gone at the next start.
    if (!writePrivateFile(keyPath, {reinterpret_cast<const char*>(key.data()), key.size()}))
        return std::nullopt;
    return key;
}

struct FilePaths {
    std::string data;
    std::string key;
};

std::optional<FilePaths> filePaths() {
    const auto data = GlobalFiles::resolveDataPath(CredentialStore::kFileName);
    const auto key = GlobalFiles::resolveDataPath(CredentialStore::kKeyFileName);
    if (!data || !key) return std::nullopt;
    return FilePaths{*data, *key};
}

bool secretServiceRuns() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (!address || !*address) return false;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected()) return false;
    // Plain blocking calls: the automatic choice must not spin an event loop.
    const auto ask = [&bus](const char* method, const QVariantList& arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QString::fromLatin1(method));
        call.setArguments(arguments);
        // An error, a time-out or an empty reply all end as an invalid QVariant, which reads as
        // false or as an empty list, so each counts as "not there".
        const QDBusMessage reply = bus.call(call, QDBus::Block, kBusTimeoutMs);
        return reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty()
                   ? reply.arguments().first()
                   : QVariant();
    };
    const QString service = QString::fromLatin1(kSecretService);
    // A service that already owns its name is enough. Failing that, one that the bus can start on
    // demand counts as well.
    if (ask("NameHasOwner", {service}).toBool()) return true;
    return ask("ListActivatableNames", {}).toStringList().contains(service);
}

// Hands a result to the window that asked, as an event of its own.
template <class Call>
void deliver(QObject* anchor, Call call) {
    // Without an engine for the anchor the result is dropped.
    if (engine::Engine* engine = engine::Engine::of(anchor)) engine->post(std::move(call));
}

}  // namespace

CredentialStore::CredentialStore() : anchor_(new QObject(engine::Engine::current())) {}

CredentialStore::~CredentialStore() {
    // Pending keychain jobs go with their parent, so none reports into a gone store.
    delete anchor_.data();
}

void CredentialStore::setBackend(Backend backend) {
    backend_ = backend;
}

// Runs `next` at once when the backend is known, otherwise queues it. Only the first queued call
// starts the probe; later ones just join the queue.
void CredentialStore::withBackend(std::function<void()> next) {
    if (backend_ != Backend::automatic) return next();
    waiting_.push_back(std::move(next));
    if (probing_) return;
    probing_ = true;
    // A session bus that does not answer holds each question for its time-out: asked off the
    // window's thread, the calls wait for the answer instead of the window.
    auto* watcher = new QFutureWatcher<Backend>(anchor());
    // Connected before setFuture(), so the end of a quick probe cannot be missed.
    QObject::connect(watcher, &QFutureWatcher<Backend>::finished, watcher, [this, watcher] {
        watcher->deleteLater();
        probing_ = false;
        // Set before the queue runs: each waiting call enters store(), read() or remove() again
        // and would queue once more if the backend were still automatic.
        backend_ = watcher->result();
        LogUtils::i(backend_ == Backend::keychain ? "credentials: kept by the Secret Service"
                                                  : "credentials: kept in the encrypted file");
        // The queue is emptied before its calls run, so a call that adds to waiting_ cannot
        // disturb this loop. They run in the order they were made.
        for (auto& call : std::exchange(waiting_, {}))
            call();
    });
    watcher->setFuture(QtConcurrent::run(&CredentialStore::detect));
}

// Runs on a worker thread and uses no member of the store. The environment variable decides when
// it says "file" or "keychain"; any other text is ignored and the bus is asked. The result is
// never `automatic`, so the queued calls cannot loop.
CredentialStore::Backend CredentialStore::detect() {
    if (const char* forced = std::getenv(kBackendVariable)) {
        const std::string_view choice(forced);
        if (choice == "file") return Backend::encryptedFile;
        if (choice == "keychain") return Backend::keychain;
    }
    return secretServiceRuns() ? Backend::keychain : Backend::encryptedFile;
}

QObject* CredentialStore::anchor() {
    if (!anchor_) anchor_ = new QObject(&engine::Engine::requireCurrent());
    return anchor_.data();
}

void CredentialStore::store(const std::string& key, const std::string& secret, StoreDone done) {
    if (backend_ == Backend::automatic) {
        // The call is repeated with copies of key and secret, since the caller's references may be
        // gone by the time the probe ends.
        return withBackend([this, key, secret, done = std::move(done)]() mutable {
            store(key, secret, std::move(done));
        });
    }
    if (backend_ == Backend::keychain) {
        keychainStore(key, secret, std::move(done));
        return;
    }
    // No value means that the paths or the key are not available. Nothing is written then, and the
    // caller gets false.
    std::optional<Secrets> secrets = loadFile();
    bool ok = false;
    if (secrets) {
        (*secrets)[key] = secret;
        ok = saveFile(*secrets);
    }
    report(done, ok);
}

void CredentialStore::read(const std::string& key, ReadDone done) {
    if (backend_ == Backend::automatic) {
        return withBackend(
            [this, key, done = std::move(done)]() mutable { read(key, std::move(done)); });
    }
    if (backend_ == Backend::keychain) {
        keychainRead(key, std::move(done));
        return;
    }
    // Stays empty for an unknown key as well as for a store that cannot be loaded; the caller
    // cannot tell the two apart.
    std::optional<std::string> secret;
    if (const std::optional<Secrets> secrets = loadFile()) {
        if (const auto it = secrets->find(key); it != secrets->end()) secret = it->second;
    }
    report(done, std::move(secret));
}

void CredentialStore::remove(const std::string& key, StoreDone done) {
    if (backend_ == Backend::automatic) {
        return withBackend(
            [this, key, done = std::move(done)]() mutable { remove(key, std::move(done)); });
    }
    if (backend_ == Backend::keychain) {
        keychainRemove(key, std::move(done));
        return;
    }
    std::optional<Secrets> secrets = loadFile();
    bool ok = false;
    // Removing a key that is not there succeeds without rewriting the file.
    if (secrets) ok = secrets->erase(key) == 0 || saveFile(*secrets);
    report(done, ok);
}

// ---- The Secret Service ----

namespace {

// Logs the name of the entry and the error text, not the secret.
void logJobError(const char* what, const std::string& key, const QKeychain::Job& job) {
    LogUtils::e(
        fmt::format("credentials: {} {} failed: {}", what, key, job.errorString().toStdString()));
}

}  // namespace

// The shared path of the three keychain calls. `onFile` repeats the original call for the file
// backend, `finished` handles every other outcome, and exactly one of them runs when the job ends.
void CredentialStore::startJob(QKeychain::Job* job, const std::string& key,
                               std::function<void()> onFile,
                               std::function<void(const QKeychain::Job&)> finished) {
    job->setKey(QString::fromStdString(key));
    QObject::connect(
        job, &QKeychain::Job::finished, anchor(),
        [this, onFile = std::move(onFile), finished = std::move(finished)](QKeychain::Job* ended) {
            // A keyring that turns out not to be there hands the call to the file.
            if (ended->error() == QKeychain::NoBackendAvailable) {
                // Must change before onFile(), which would otherwise start another keychain job.
                // It also sends later calls straight to the file.
                backend_ = Backend::encryptedFile;
                onFile();
                return;
            }
            finished(*ended);
        });
    job->start();
}

void CredentialStore::report(const StoreDone& done, bool ok) {
    if (done) deliver(anchor(), [done, ok] { done(ok); });
}

void CredentialStore::report(const ReadDone& done, std::optional<std::string> secret) {
    if (done) deliver(anchor(), [done, secret = std::move(secret)] { done(secret); });
}

void CredentialStore::keychainStore(const std::string& key, const std::string& secret,
                                    StoreDone done) {
    auto* job = new QKeychain::WritePasswordJob(QString::fromLatin1(kServiceName), anchor());
    // Stored as bytes with an explicit length, so zero bytes and text that is not UTF-8 survive.
    job->setBinaryData(QByteArray(secret.data(), static_cast<qsizetype>(secret.size())));
    startJob(
        job, key, [this, key, secret, done] { store(key, secret, done); },
        [this, key, done](const QKeychain::Job& ended) {
            const bool ok = ended.error() == QKeychain::NoError;
            if (!ok) logJobError("storing", key, ended);
            report(done, ok);
        });
}

void CredentialStore::keychainRead(const std::string& key, ReadDone done) {
    auto* job = new QKeychain::ReadPasswordJob(QString::fromLatin1(kServiceName), anchor());
    startJob(
        job, key, [this, key, done] { read(key, done); },
        [this, key, done](const QKeychain::Job& ended) {
            // A missing entry is a normal answer and is not logged. Other errors are logged, but
            // reach the caller as the same absent value.
            std::optional<std::string> secret;
            if (ended.error() == QKeychain::NoError)
                secret = static_cast<const QKeychain::ReadPasswordJob&>(ended)
                             .binaryData()
                             .toStdString();
            else if (ended.error() != QKeychain::EntryNotFound)
                logJobError("reading", key, ended);
            report(done, std::move(secret));
        });
}

void CredentialStore::keychainRemove(const std::string& key, StoreDone done) {
    auto* job = new QKeychain::DeletePasswordJob(QString::fromLatin1(kServiceName), anchor());
    startJob(
        job, key, [this, key, done] { remove(key, done); },
        [this, key, done](const QKeychain::Job& ended) {
            // An entry that was not there counts as removed, as it does with the file.
            const bool ok =
                ended.error() == QKeychain::NoError || ended.error() == QKeychain::EntryNotFound;
            if (!ok) logJobError("removing", key, ended);
            report(done, ok);
        });
}

// ---- The encrypted file ----

std::optional<CredentialStore::Secrets> CredentialStore::loadFile() {
    const std::optional<FilePaths> paths = filePaths();
    if (!paths) return std::nullopt;
    // Comes before the data file is read, because it may move that file aside. It also creates the
    // key on first use, so even a read can write a key file.
    const std::optional<Key> key = loadKey(paths->key, paths->data);
    if (!key) return std::nullopt;
    const std::optional<std::string> bytes = readWholeFile(paths->data);
    // With no data file to open the store is simply empty, which lets the first store() go on and
    // create it.
    if (!bytes) return Secrets{};
    const std::optional<std::string> plain = unseal(*key, *bytes);
    // A failed unseal gives a null document, so a wrong key, damaged bytes and bad JSON all meet
    // in the one test below. The file is then set aside and the caller starts with an empty map.
    const Json document = plain ? Json::parse(*plain, nullptr, /*allow_exceptions=*/false) : Json();
    if (!document.is_object()) {
        moveAside(paths->data, "cannot be read (another key, or damaged)");
        return Secrets{};
    }
    Secrets secrets;
    for (const auto& [name, value] : document.items()) {
        // Skipped entries are not in the map, so the next save drops them from the file.
        if (!value.is_string()) continue;
        const QByteArray encoded = QByteArray::fromStdString(value.get<std::string>());
        secrets.emplace(name, QByteArray::fromBase64(encoded).toStdString());
    }
    return secrets;
}

bool CredentialStore::saveFile(const Secrets& secrets) {
    const std::optional<FilePaths> paths = filePaths();
    if (!paths) return false;
    const std::optional<Key> key = loadKey(paths->key, paths->data);
    if (!key) return false;
    Json document = Json::object();
    // Base64 values: a secret need not be UTF-8, which JSON text must be.
    for (const auto& [name, value] : secrets)
        document[name] = QByteArray::fromStdString(value).toBase64().toStdString();
    // The names are not encoded, only the values ("ab" is kept as "YWI="), so a name has to be
    // valid UTF-8 or dump() throws.
    const std::optional<std::string> sealed = seal(*key, document.dump());
    if (!sealed) {
        LogUtils::e("credentials: sealing failed");
        return false;
    }
    return writePrivateFile(paths->data, *sealed);
}

}  // namespace quillon
