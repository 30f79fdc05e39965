/*
 * Fetches an update package with its detached signature, checks the two against the public key and
 * then starts or unpacks the package. downloadFile runs both downloads in sequence and reports
 * success only after verifyPackage accepts the pair. install and unpack each verify the file again
 * before using it, and delete package and signature together when that fails. The signature's path
 * is the package's path plus kSignatureSuffix throughout, so the two files must stay side by side.
 * Running downloads are stopped through token_, which cancel triggers and reset replaces.
 */
#include "app/DataBase/windows/update_manager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <vector>

#include <fmt/format.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_files.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// The release key. Its private half never leaves the build service; the sandbox and tests
// configure a key of their own.
constexpr const char* kBuiltInPublicKey =
    "-----BEGIN PUBLIC KEY-----\n"
    "MCowBQYDK2VwAyEAsDlRvgYtnrdyHGfA8sHmB2yA6HLxxSxM5GbfqtLkWd0=\n"
    "-----END PUBLIC KEY-----\n";

// Deleters for the OpenSSL handles in verifySignature, so that they are freed however it ends.
struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextFree {
    void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

// Nothing when the file cannot be opened. An empty file gives an empty vector instead, which
// counts as read.
std::optional<std::vector<std::uint8_t>> readAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return bytes;
}

void removeFile(const std::string& path) {
    std::error_code error;
    // The error code keeps this from throwing; a file that is not there is no error, and a failed
    // removal goes unreported.
    std::filesystem::remove(path, error);
}

// The pair is removed together, so neither half is left to be matched with a later download.
void removePackage(const std::string& filePath) {
    removeFile(filePath);
    removeFile(filePath + UpdateManager::kSignatureSuffix);
}

std::string signatureUrl(const std::string& url) {
    // The signature sits beside the package: before any query or fragment.
    const auto cut = url.find_first_of("?#");
    if (cut == std::string::npos) return url + UpdateManager::kSignatureSuffix;
    // Keeps the query intact: "a/p.exe?v=2" becomes "a/p.exe", the suffix, then "?v=2".
    return url.substr(0, cut) + UpdateManager::kSignatureSuffix + url.substr(cut);
}

// Addresses are logged without their query, which may carry a token.
std::string logUrl(const std::string& url) {
    // Without a query or fragment the search gives npos, and substr then returns the whole
    // address.
    return url.substr(0, url.find_first_of("?#"));
}

std::string failureText(const engine::Failure& failure) {
    return failure.code + " " + failure.message;
}

// The entry's path below target, or nothing when it is empty, absolute or climbs out.
std::optional<QString> entryPath(const QDir& target, const QString& name) {
    // A leading slash of either kind would make the path absolute, and a colon could introduce a
    // drive such as "C:".
    if (name.isEmpty() || name.startsWith('/') || name.startsWith('\\') || name.contains(':'))
        return std::nullopt;
    // Both separators count whatever the system. Only a whole part ".." is refused, so "a..b"
    // passes, while "a/../b" is refused although it would end up inside.
    for (const QString& part : name.split(QRegularExpression(QStringLiteral("[/\\\\]"))))
        if (part == QStringLiteral("..")) return std::nullopt;
    const QString root = QDir::cleanPath(target.absolutePath());
    const QString path = QDir::cleanPath(root + '/' + name);
    // The slash is part of the comparison: with root "/opt/app" a plain prefix test would also
    // accept "/opt/app2/x". A name such as "." that resolves to the root itself is refused too.
    if (!path.startsWith(root + '/')) return std::nullopt;
    return path;
}

// Writes the archive's current entry to path, replacing an existing file and creating missing
// parent folders.
bool writeEntry(QuaZip& zip, const QString& path) {
    QuaZipFile entry(&zip);
    if (!entry.open(QIODevice::ReadOnly)) return false;
    const QByteArray content = entry.readAll();
    entry.close();
    // Checked after close, when the checksum of the content read has been compared. A damaged
    // entry thus ends here, before the existing file is touched.
    if (entry.getZipError() != UNZ_OK) return false;
    const QFileInfo info(path);
    // A folder standing at the file's path is not replaced.
    if (info.isDir()) return false;
    if (info.exists() && !QFile::remove(path)) return false;
    if (!QDir().mkpath(info.absolutePath())) return false;
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly)) return false;
    // A short write or a failed flush, as on a full disk, counts as failure.
    return out.write(content) == content.size() && out.flush();
}

}  // namespace

// The package comes first, its signature second, the check last. Each failure is logged and ends
// in false, not in a failed future; the caller sees true only for a verified pair.
engine::Future<bool> UpdateManager::downloadFile(const std::string& url,
                                                 const std::string& filePath,
                                                 NetProgress progress) {
    const std::shared_ptr<HttpTransport> http =
        engine::PortRegistry::current().share<HttpTransport>();
    // Returns before anything is deleted, so a package from an earlier download stays.
    if (!http) {
        LogUtils::e("update: no HTTP client to download " + logUrl(url));
        return engine::Future<bool>::ready(false);
    }
    // An old signature must never pair with a new package.
    removePackage(filePath);
    engine::Promise<bool> done;
    // Both downloads use this copy, so a later reset, which puts a new token into token_, does not
    // change the one they hold.
    const CancelToken token = token_;
    const std::string sigPath = filePath + kSignatureSuffix;
    // Shared by the steps below: whatever went wrong, neither file of the pair is kept.
    auto fail = [done, filePath](const std::string& what) {
        LogUtils::e("update: " + what);
        removePackage(filePath);
        done.complete(false);
    };
    // The client keeps its unfinished downloads, and with them this continuation: holding the
    // client here too would keep both alive for good when a download never ends.
    const std::weak_ptr<HttpTransport> client = http;
    http->download(url, filePath, std::move(progress), token)
        .then([client, done, fail, url, filePath, sigPath,
               token](const engine::Result<engine::Unit>& package) {
            if (!package.ok()) {
                fail("download of " + logUrl(url) + " failed: " + failureText(package.failure()));
                return;
            }
            // The client may have gone while the package was loading. Once locked, it stays alive
            // until the second download has been started.
            const std::shared_ptr<HttpTransport> transport = client.lock();
            if (!transport) {
                fail("no HTTP client left to download the signature of " + logUrl(url));
                return;
            }
            // No progress is reported for the signature, so the caller's progress covers the
            // package alone.
            transport->download(signatureUrl(url), sigPath, {}, token)
                .then([done, fail, url, filePath](const engine::Result<engine::Unit>& signature) {
                    if (!signature.ok()) {
                        fail("download of the signature of " + logUrl(url) +
                             " failed: " + failureText(signature.failure()));
                        return;
                    }
                    if (!verifyPackage(filePath)) {
                        fail("the package of " + logUrl(url) +
                             " does not match its signature; deleted");
                        return;
                    }
                    LogUtils::i("update: downloaded " + filePath);
                    // The notice goes out only after the check, and before the future completes.
                    post(topics::kUpdateComplete);
                    done.complete(true);
                });
        });
    return done.future();
}

// The token stays cancelled: a download started afterwards copies it as it is until reset puts a
// fresh one in place.
void UpdateManager::cancel() {
    token_.cancel();
}

void UpdateManager::reset() {
    token_ = CancelToken();
}

bool UpdateManager::install(const std::string& filePath) {
    // The download's own check says nothing about the file as it is now, which may have been on
    // disk for a while, so it is read and verified again.
    if (!verifyPackage(filePath)) {
        LogUtils::e("update: " + filePath + " failed verification; deleted, not started");
        removePackage(filePath);
        return false;
    }
    const TargetPlatform& platform = TargetPlatform::GetInstance();
    if (platform.isWindows()) {
        // True means that the installer was started, not that it has finished.
        const bool started = GlobalProcesses::startProgram(filePath, {kInstallerArgument});
        if (started) LogUtils::i("update: started " + filePath + " " + kInstallerArgument);
        return started;
    }
    // No installer format exists for this system: nothing is installed, and the caller must not
    // take the package as started. The log keeps what Windows would run, the user gets a plain
    // word.
    LogUtils::i(
        fmt::format("update: nothing installed; would run {} {} (no installer on this "
                    "system)",
                    filePath, kInstallerArgument));
    GlobalDialogs::ShowWarning(noInstallerText());
    return false;
}

bool UpdateManager::canInstall() {
    const TargetPlatform& platform = TargetPlatform::GetInstance();
    // macOS counts although install starts a program only on Windows: its package is an archive,
    // handled by unpack.
    return platform.isWindows() || platform.isMacOS();
}

std::string UpdateManager::noInstallerText() {
    // With a configured site the text names it; without one a wording that needs no address is
    // used.
    const std::string site = Config::GetInstance().getString("QuillonAppUrl");
    const QString text = site.empty() ? Own().updateNoInstaller()
                                      : intl::formatText(Own().updateNoInstallerAt(), {site});
    return text.toStdString();
}

// The target folder and the archive are checked before the costlier verification. Those two
// problems are shown to the user, while a failed verification is only logged.
bool UpdateManager::unpack() {
    const std::string target = unpackTarget();
    if (target.empty() || !QFileInfo(QString::fromStdString(target)).isDir()) {
        GlobalDialogs::ShowError(Own().updatePathMissing().toStdString());
        return false;
    }
    const std::string zipPath = macPackagePath();
    if (!QFileInfo::exists(QString::fromStdString(zipPath))) {
        GlobalDialogs::ShowError(Own().updateFileMissing().toStdString());
        return false;
    }
    if (!verifyPackage(zipPath)) {
        LogUtils::e("update: " + zipPath + " failed verification; deleted, not unpacked");
        removePackage(zipPath);
        return false;
    }
    LogUtils::i("解压中。。。");
    if (!unzipTo(zipPath, target)) return false;
    LogUtils::i("解压成功");
    // Comes after unpacking, so that the restarted program finds the new files. A failed relaunch
    // is logged and does not change the result.
    const auto relaunched = MultiWindow::relaunch();
    if (!relaunched.ok()) LogUtils::e("update: relaunch failed: " + relaunched.failure().message);
    return true;
}

std::string UpdateManager::windowsPackagePath(const std::string& version) {
    // Version "1.2.3" gives "Quillon1.2.3.exe" in the writable folder, so each version has a file
    // of its own, unlike the fixed name of the archive below.
    return (std::filesystem::path(GlobalStartup::getWritablePath()) /
            ("Quillon" + version + ".exe"))
        .string();
}

std::string UpdateManager::macPackagePath() {
    return (std::filesystem::path(GlobalStartup::getWritablePath()) / "update.zip").string();
}

bool UpdateManager::isDownloaded(const std::string& filePath) {
    std::error_code error;
    // Tells only that both files exist; whether they match is left to the check in install or
    // unpack. A file system error reads as not downloaded.
    return std::filesystem::is_regular_file(filePath, error) &&
           std::filesystem::is_regular_file(filePath + kSignatureSuffix, error);
}

std::string UpdateManager::publicKey() {
    return Config::GetInstance().getString(kPublicKeyKey, kBuiltInPublicKey);
}

// Reads the whole package into memory, since the check takes the data in one piece. A missing
// signature fails just like a wrong one.
bool UpdateManager::verifyPackage(const std::string& filePath) {
    const auto data = readAll(filePath);
    const auto signature = readAll(filePath + kSignatureSuffix);
    if (!data || !signature) {
        LogUtils::e("update: " + filePath + " or its signature cannot be read");
        return false;
    }
    return verifySignature(*data, *signature, publicKey());
}

// The type of the key selects the scheme, Ed25519 or RSA with PSS padding and SHA-256; other types
// are refused. Each OpenSSL call must return exactly 1, because errors can also come back as
// negative values, which would pass as true in a plain test.
bool UpdateManager::verifySignature(std::span<const std::uint8_t> data,
                                    std::span<const std::uint8_t> signature,
                                    std::string_view publicKeyPem) {
    std::unique_ptr<EVP_PKEY, KeyFree> key;
    // The buffer is read in place and by its given length, so the key text needs no terminator but
    // must outlive the BIO.
    if (BIO* bio = BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size()))) {
        key.reset(PEM_read_bio_PUBKEY(bio, nullptr, nullptr, nullptr));
        BIO_free(bio);
    }
    std::unique_ptr<EVP_MD_CTX, ContextFree> context(EVP_MD_CTX_new());
    bool verified = false;
    if (!key) {
        LogUtils::e(std::string("update: ") + kPublicKeyKey + " is not a PEM public key");
    } else if (!context) {
        LogUtils::e("update: no verification context");
    } else if (const int type = EVP_PKEY_get_base_id(key.get()); type == EVP_PKEY_ED25519) {
        // Ed25519 hashes internally, so no digest may be named, and the data has to be passed in a
        // single call.
        verified = EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
                   EVP_DigestVerify(context.get(), signature.data(), signature.size(), data.data(),
                                    data.size()) == 1;
    } else if (type == EVP_PKEY_RSA || type == EVP_PKEY_RSA_PSS) {
        // Set by the init call and owned by the digest context, so it must not be freed here. The
        // padding can be chosen only after that call, hence the order of the chain.
        EVP_PKEY_CTX* keyContext = nullptr;
        verified = EVP_DigestVerifyInit(context.get(), &keyContext, EVP_sha256(), nullptr,
                                        key.get()) == 1 &&
                   EVP_PKEY_CTX_set_rsa_padding(keyContext, RSA_PKCS1_PSS_PADDING) == 1 &&
                   EVP_PKEY_CTX_set_rsa_pss_saltlen(keyContext, RSA_PSS_SALTLEN_AUTO) == 1 &&
                   EVP_DigestVerify(context.get(), signature.data(), signature.size(), data.data(),
                                    data.size()) == 1;
    } else {
        LogUtils::e(std::string("update: ") + kPublicKeyKey +
                    " is neither an Ed25519 nor an RSA key");
    }
    // OpenSSL keeps its errors in a queue per thread; left there, those of a refused key or
    // signature could be taken for the failure of a later, unrelated call.
    ERR_clear_error();
    return verified;
}

bool UpdateManager::unzipTo(const std::string& zipPath, const std::string& target) {
    QuaZip zip(QString::fromStdString(zipPath));
    if (!zip.open(QuaZip::mdUnzip)) {
        LogUtils::e("update: " + zipPath + " is not a zip archive");
        return false;
    }
    const QDir root(QString::fromStdString(target));
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        const QString name = zip.getCurrentFileName();
        const auto path = entryPath(root, name);
        if (!path) {
            LogUtils::e("update: skipped the entry " + name.toStdString() +
                        ", which leaves the target folder");
            continue;
        }
        // Tested on the archive's own name, because the cleaned path has lost its trailing
        // separator.
        const bool folder = name.endsWith('/') || name.endsWith('\\');
        if (folder) {
            // A file of that path stays as it is.
            if (!QFileInfo(*path).isFile() && !QDir().mkpath(*path))
                LogUtils::e("update: cannot create " + path->toStdString());
        } else if (!writeEntry(zip, *path)) {
            LogUtils::e("update: cannot write " + path->toStdString());
        }
    }
    zip.close();
    return true;
}

// The parent of the folder that holds the program: "/opt/q/bin/app" gives "/opt/q". Empty when the
// program's path is unknown or there is no folder above, which unpack reports as a missing path.
std::string UpdateManager::unpackTarget() {
    const std::string exe = GlobalFiles::getExePathWindows();
    if (exe.empty()) return {};
    QDir dir = QFileInfo(QString::fromStdString(exe)).absoluteDir();
    if (!dir.cdUp()) return {};
    return dir.absolutePath().toStdString();
}

}  // namespace quillon
