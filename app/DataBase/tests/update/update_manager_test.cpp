/*
 * Exercises UpdateManager from download through signature check to install and unzip. The fixture
 * cases start a download against the sandbox service, pump the event loop until a result arrives,
 * then compare the result, the files left behind and the completion count. Calls on the manager
 * run under an Engine::Scope of the window in question. The signature and unzip cases need no
 * service and create a window of their own.
 */
#include <QDir>
#include <QFile>
#include <optional>

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include "app/DataBase/tests/update/update_test_support.h"
#include "app/PCData/tests/support/fake_http.h"
#include "app/generated/l10n/language_switch.h"

namespace quillon::testing {
namespace {

using Fault = sandbox::UpdateService::Fault;
using namespace std::chrono_literals;

// What one download reported: result stays empty until the download settles, and reports keeps the
// (received, total) pairs in the order they came.
struct Download {
    std::optional<engine::Result<bool>> result;
    std::vector<std::pair<std::int64_t, std::int64_t>> reports;
};

class UpdateManagerTest : public UpdateFixture {
  protected:
    explicit UpdateManagerTest(sandbox::UpdateService::Settings settings = {})
        : UpdateFixture(std::move(settings)) {}

    // Returns while the transfer is still to come; progress and result arrive as the test pumps.
    // Both callbacks hold run by reference, so it has to outlive the download.
    void start(Download& run, const std::string& address) {
        engine::Engine::Scope scope(*window);
        UpdateManager::getInstance()
            .downloadFile(address, packagePath(),
                          [&run](std::int64_t received, std::int64_t total) {
                              run.reports.emplace_back(received, total);
                          })
            .then([&run](const engine::Result<bool>& result) { run.result = result; });
    }
    // False stands for three outcomes: no result in time, an error, or a result of false. A test
    // that must tell them apart pumps and reads run.result itself.
    bool finish(Download& run) {
        return pumpUntil([&] { return run.result.has_value(); }) && run.result->ok() &&
               run.result->value();
    }
};

TEST_F(UpdateManagerTest, CompleteDownloadLeavesPackageWithSignatureAndAnnouncesOnce) {
    Download run;
    start(run, packageUrl());
    ASSERT_TRUE(finish(run));
    const std::string& bytes = readFile(packagePath());
    EXPECT_EQ(bytes, std::string(service.package().begin(), service.package().end()));
    // The whole directory is compared, so a leftover temporary file would fail here too.
    EXPECT_EQ(files(), (std::vector<std::string>{"Quillon3034.exe", "Quillon3034.exe.sig"}));
    EXPECT_EQ(completions, 1);
    const auto size = static_cast<std::int64_t>(service.package().size());
    ASSERT_FALSE(run.reports.empty());
    EXPECT_EQ(run.reports.back(), std::make_pair(size, size));
}

// Only a whole, authentic package counts; a package without a length ends at the end of the
// stream.
TEST_F(UpdateManagerTest, FaultsOfTheServiceEndAsFailureWithoutFiles) {
    struct Case {
        Fault fault;
        bool completes;
    };
    for (const Case& c : {Case{Fault::TruncatedBody, false}, Case{Fault::BadSignature, false},
                          Case{Fault::NoLength, true}}) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        service.setFault(c.fault);
        // The three cases share one window and its counter, so the count starts again for each.
        completions = 0;
        Download run;
        start(run, packageUrl());
        ASSERT_TRUE(pumpUntil([&] { return run.result.has_value(); }));
        // A damaged package is reported as an ok result holding false, not as an error.
        ASSERT_TRUE(run.result->ok());
        EXPECT_EQ(run.result->value(), c.completes);
        EXPECT_EQ(completions, c.completes ? 1 : 0);
        if (c.completes) {
            // Without an announced length the closing report must still give the real size for
            // both received and total.
            const auto size = static_cast<std::int64_t>(service.package().size());
            EXPECT_EQ(run.reports.back(), std::make_pair(size, size));
            EXPECT_EQ(files().size(), 2u);
        } else {
            EXPECT_TRUE(files().empty());
        }
        // Clears the directory for the next case. After a failed case the files are already gone,
        // and std::filesystem::remove merely returns false for a missing file.
        std::filesystem::remove(packagePath());
        std::filesystem::remove(packagePath() + ".sig");
    }
}

TEST_F(UpdateManagerTest, MissingAddressFailsAndRemovesAStalePackage) {
    // A leftover pair of 3 and 1 bytes; the failing download has to take both away, or the old
    // package could pass for the new one.
    writeFile(packagePath(), {1, 2, 3});
    writeFile(packagePath() + ".sig", {4});
    Download run;
    start(run, url("nothing.exe"));
    EXPECT_FALSE(finish(run));
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(completions, 0);
}

// Cancelling with no download running still counts: it refuses the next start as well, until reset
// lifts it.
TEST_F(UpdateManagerTest, CancelEndsTheDownloadUntilReset) {
    {
        engine::Engine::Scope scope(*window);
        UpdateManager::getInstance().cancel();
    }
    Download refused;
    start(refused, packageUrl());
    EXPECT_FALSE(finish(refused));
    // Zero requests shows the refusal comes before the network is touched, not from a broken
    // transfer.
    EXPECT_EQ(service.packageRequests(), 0);

    {
        engine::Engine::Scope scope(*window);
        UpdateManager::getInstance().reset();
    }
    Download run;
    start(run, packageUrl());
    EXPECT_TRUE(finish(run));
    EXPECT_EQ(completions, 1);
}

// A client keeps its unfinished downloads; the download must not keep its client: a client
// that goes takes the download's state with it, and a package that ends after its client went
// asks for no signature and fails the update.
TEST_F(UpdateManagerTest, AClientThatGoesMidDownloadIsNotKeptAndFailsTheUpdate) {
    // Watches the client without owning it. The local shared_ptr ends with its block, which leaves
    // the installed port as the owner the test knows of.
    std::weak_ptr<FakeHttp> client;
    // Copied out of the fake client below, so that the package can still be completed once the
    // client is gone.
    engine::Promise<engine::Unit> package;
    {
        engine::Engine::Scope scope(*window);
        const std::shared_ptr<FakeHttp> http = FakeHttp::install();
        client = http;
    }
    Download run;
    start(run, packageUrl());
    {
        engine::Engine::Scope scope(*window);
        // lock() is used as a temporary here, so no strong reference lives past the statement and
        // spoils the expiry check.
        ASSERT_EQ(client.lock()->downloads.size(), 1u);
        package = client.lock()->downloads[0].promise;
        // Drops the port's reference. If the pending download held the client as well, expired()
        // below would be false.
        engine::PortRegistry::current().install<HttpTransport>(nullptr);
    }
    EXPECT_TRUE(client.expired());
    {
        engine::Engine::Scope scope(*window);
        package.complete(engine::Unit{});
    }
    EXPECT_FALSE(finish(run));
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(completions, 0);
}

// A package that takes more than a second to arrive.
class PacedUpdateManagerTest : public UpdateManagerTest {
  protected:
    // At 20 ms a chunk, more than a second means over fifty chunks for the 1048576 bytes, which
    // leaves ample time to cancel in between.
    PacedUpdateManagerTest()
        : UpdateManagerTest({.packageSize = 1024 * 1024, .chunkPause = 20ms}) {}
};

TEST_F(PacedUpdateManagerTest, CancelMidwayLeavesNoFileAndNoCompletion) {
    Download run;
    start(run, packageUrl());
    // Waits for the first bytes, so that the cancel meets a running transfer and not one yet to
    // begin.
    ASSERT_TRUE(pumpUntil([&] { return !run.reports.empty() && run.reports.back().first > 0; }));
    {
        engine::Engine::Scope scope(*window);
        UpdateManager::getInstance().cancel();
    }
    EXPECT_FALSE(finish(run));
    // Gives late chunks, about five pauses' worth, a chance to write a file or announce completion
    // wrongly.
    pumpFor(100ms);
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(completions, 0);
    // A last report below the full size proves the cancel came midway and not after the last byte.
    EXPECT_LT(run.reports.back().first, static_cast<std::int64_t>(service.package().size()));
}

// The package is written straight to disk, so install has to check the signature itself and cannot
// lean on the check made after a download.
TEST_F(UpdateManagerTest, InstallStartsOnlyAVerifiedPackageAndOnlyOnWindows) {
    // installed is the return value of install, programStarted whether the starter was called, and
    // filesKept what isDownloaded says afterwards.
    struct Case {
        const char* name;
        TargetPlatform::Kind kind;
        bool tamper;
        bool installed;
        bool programStarted;
        bool filesKept;
    };
    const Case cases[] = {
        {"windows", TargetPlatform::Kind::windows, false, true, true, true},
        // Nothing can run here: reported as not installed, the package kept for a later try.
        {"linux stand-in", TargetPlatform::Kind::linux, false, false, false, true},
        {"tampered", TargetPlatform::Kind::windows, true, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        started.clear();
        reminders.clear();
        std::vector<std::uint8_t> bytes = service.package();
        // Flips one bit in the middle byte. The length stays the same, so a size check would not
        // notice the change.
        if (c.tamper) bytes[bytes.size() / 2] ^= 0x40;
        // Written anew for each case, because the bytes differ and a refused package is removed.
        writeFile(packagePath(), bytes);
        writeFile(packagePath() + ".sig", service.signature());
        engine::Engine::Scope scope(*window);
        TargetPlatform::GetInstance().setKind(c.kind);
        EXPECT_EQ(UpdateManager::getInstance().install(packagePath()), c.installed);
        if (c.programStarted) {
            ASSERT_EQ(started.size(), 1u);
            EXPECT_EQ(started[0].first, packagePath());
            EXPECT_EQ(started[0].second, std::vector<std::string>{"-update"});
        } else {
            EXPECT_TRUE(started.empty());
        }
        if (c.kind == TargetPlatform::Kind::linux) {
            ASSERT_EQ(reminders.size(), 1u);
            // The user is told in plain words; the path goes to the log only.
            EXPECT_EQ(reminders[0], UpdateManager::noInstallerText());
            EXPECT_EQ(reminders[0].find(packagePath()), std::string::npos);
        }
        EXPECT_EQ(UpdateManager::isDownloaded(packagePath()), c.filesKept);
    }
}

// Signatures made here with OpenSSL, checked by the manager.
struct KeyPair {
    // The deleter is a function pointer, so unique_ptr has no default constructor here and needs
    // EVP_PKEY_free given at once.
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key{nullptr, &EVP_PKEY_free};
    std::string publicPem;
};

// Generates a key pair and keeps the public half as PEM, the form verifySignature takes. A bits of
// 0 means the type has a fixed size, as Ed25519 does; RSA reads the size as a variadic
// std::size_t, so the parameter must keep that type.
KeyPair makeKey(const char* type, std::size_t bits = 0) {
    KeyPair pair;
    pair.key.reset(bits ? EVP_PKEY_Q_keygen(nullptr, nullptr, type, bits)
                        : EVP_PKEY_Q_keygen(nullptr, nullptr, type));
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, pair.key.get());
    char* data = nullptr;
    // data points into the BIO's own buffer, so the text is copied before BIO_free.
    const long size = BIO_get_mem_data(bio, &data);
    pair.publicPem.assign(data, static_cast<std::size_t>(size));
    BIO_free(bio);
    return pair;
}

// With rsaPadding 0 it signs without a digest, as Ed25519 requires; another value selects SHA-256
// with that RSA padding.
std::vector<std::uint8_t> signWith(EVP_PKEY* key, const std::vector<std::uint8_t>& data,
                                   int rsaPadding = 0) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_PKEY_CTX* keyContext = nullptr;
    const EVP_MD* digest = rsaPadding ? EVP_sha256() : nullptr;
    EVP_DigestSignInit(context, &keyContext, digest, nullptr, key);
    // The key context exists only after EVP_DigestSignInit and belongs to the digest context, so
    // it is set here, before signing, and not freed separately.
    if (rsaPadding) EVP_PKEY_CTX_set_rsa_padding(keyContext, rsaPadding);
    std::size_t size = 0;
    // A null buffer asks for the largest possible size. The second call signs and stores the true
    // length, to which the vector is then cut.
    EVP_DigestSign(context, nullptr, &size, data.data(), data.size());
    std::vector<std::uint8_t> signature(size);
    EVP_DigestSign(context, signature.data(), &size, data.data(), data.size());
    signature.resize(size);
    EVP_MD_CTX_free(context);
    return signature;
}

TEST(UpdateSignatureTest, AcceptsOnlyTheSignatureOfTheseBytesUnderTheConfiguredKey) {
    engine::Engine& window = engine::Application::instance()->createEngine({.key = "main"});
    engine::Engine::Scope scope(window);
    const KeyPair ed = makeKey("ED25519");
    const KeyPair other = makeKey("ED25519");
    const KeyPair rsa = makeKey("RSA", 2048);
    const std::vector<std::uint8_t> data{'s', 'e', 't', 'u', 'p', 0, 1, 2};
    std::vector<std::uint8_t> changed = data;
    // The last byte goes from 2 to 3, the smallest change the signature has to catch.
    changed.back() ^= 1;
    const auto edSignature = signWith(ed.key.get(), data);
    auto flipped = edSignature;
    flipped[5] ^= 0x80;
    const auto pss = signWith(rsa.key.get(), data, RSA_PKCS1_PSS_PADDING);
    // Same key and bytes as above with another padding, so its refusal shows that an RSA signature
    // must use PSS.
    const auto pkcs1 = signWith(rsa.key.get(), data, RSA_PKCS1_PADDING);
    struct Case {
        const char* name;
        // A reference to data or changed, which both outlive the table.
        const std::vector<std::uint8_t>& bytes;
        std::vector<std::uint8_t> signature;
        std::string key;
        bool verified;
    };
    // Each refused row differs from an accepted one in a single point. Unusable input, such as an
    // empty signature or a cut-off PEM, must give false like a wrong signature does. The built-in
    // key refuses because the signature comes from a key generated here.
    const Case cases[] = {
        {"ed25519", data, edSignature, ed.publicPem, true},
        {"changed bytes", changed, edSignature, ed.publicPem, false},
        {"changed signature", data, flipped, ed.publicPem, false},
        {"other key", data, edSignature, other.publicPem, false},
        {"empty signature", data, {}, ed.publicPem, false},
        {"rsa pss sha-256", data, pss, rsa.publicPem, true},
        {"rsa without pss", data, pkcs1, rsa.publicPem, false},
        {"not a key", data, edSignature, "-----BEGIN PUBLIC KEY-----\nAAAA\n", false},
        {"built-in key", data, edSignature, UpdateManager::publicKey(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UpdateManager::verifySignature(c.bytes, c.signature, c.key), c.verified);
    }
    delete &window;
}

// Builds a zip at path and returns its bytes. A name ending in a slash makes a folder entry, which
// is given empty content.
QByteArray zipOf(const std::vector<std::pair<QString, QByteArray>>& entries, const QString& path) {
    QuaZip zip(path);
    zip.open(QuaZip::mdCreate);
    for (const auto& [name, content] : entries) {
        QuaZipFile file(&zip);
        file.open(QIODevice::WriteOnly, QuaZipNewInfo(name));
        file.write(content);
        // A QuaZip archive takes one open entry at a time, so this one is closed before the next
        // begins.
        file.close();
    }
    // Closing writes the central directory; read back earlier, the file would not be a complete
    // archive.
    zip.close();
    QFile in(path);
    in.open(QIODevice::ReadOnly);
    return in.readAll();
}

TEST(UpdateUnzipTest, WritesEntriesBelowTheTargetAndSkipsEscapes) {
    QTemporaryDir dir;
    const QString target = dir.filePath("app/Contents");
    QDir().mkpath(target + "/MacOS");
    // A program already in place, which the archive's entry of the same name has to replace.
    QFile old(target + "/MacOS/quillon");
    old.open(QIODevice::WriteOnly);
    old.write("old build");
    old.close();
    // Occupies the name of a folder entry, so that folder cannot be created.
    QFile blocker(target + "/Frameworks");
    blocker.open(QIODevice::WriteOnly);
    blocker.write("a file where the archive has a folder");
    blocker.close();
    const QString zipPath = dir.filePath("update.zip");
    zipOf({{"MacOS/", {}},
           {"MacOS/quillon", "new build"},
           {"Resources/deep/info.txt", "3034"},
           {"../escape.txt", "outside"},
           {"MacOS/../../escape2.txt", "outside"},
           {"Frameworks/", {}}},
          zipPath);
    engine::Engine& window = engine::Application::instance()->createEngine({.key = "main"});
    {
        engine::Engine::Scope scope(window);
        // Skipped entries and the blocked folder do not turn the result into a failure; a missing
        // archive does.
        ASSERT_TRUE(UpdateManager::unzipTo(zipPath.toStdString(), target.toStdString()));
        EXPECT_FALSE(
            UpdateManager::unzipTo(dir.filePath("none.zip").toStdString(), target.toStdString()));
    }
    delete &window;
    EXPECT_EQ(readFile((target + "/MacOS/quillon").toStdString()), "new build");
    EXPECT_EQ(readFile((target + "/Resources/deep/info.txt").toStdString()), "3034");
    // From app/Contents, "../escape.txt" leads to app/escape.txt, and "MacOS/../../escape2.txt"
    // climbs out of MacOS and then Contents to app/escape2.txt. The folder above is checked for
    // the second name too.
    EXPECT_FALSE(QFile::exists(dir.filePath("app/escape.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("escape2.txt")));
    EXPECT_FALSE(QFile::exists(dir.filePath("app/escape2.txt")));
    EXPECT_TRUE(QFileInfo(target + "/Frameworks").isFile());
}

TEST_F(UpdateManagerTest, UnpackWithoutArchiveShowsItsReminder) {
    engine::Engine::Scope scope(*window);
    // In Simplified Chinese, as a fresh setting has it.
    intl::applyLanguage(1);
    // Replaces the windows kind set by the fixture. No archive was prepared, so unpack has to
    // return false and tell the user once.
    TargetPlatform::GetInstance().setKind(TargetPlatform::Kind::macos);
    EXPECT_FALSE(UpdateManager::getInstance().unpack());
    EXPECT_EQ(reminders, std::vector<std::string>{"更新文件不存在"});
}

}  // namespace
}  // namespace quillon::testing
