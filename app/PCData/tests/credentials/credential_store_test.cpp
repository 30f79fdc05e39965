/*
 * Exercises CredentialStore over a temporary folder, mainly with the encrypted-file backend. The
 * fixture imitates a restart: each open() creates a new engine, makes its scope current and sets
 * up its store over the same folder, so a later window has to find the secrets on disk. Answers
 * come by callback, and the fixture's helpers pump events until one arrives, which lets the tests
 * read as plain sequences. The last test leaves the backend open and lets the store choose while a
 * local socket plays the session bus.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/PCData/credential_store.h"
#include "app/PCData/global_startup.h"
#include "engine/core/application.h"
#include "engine/core/bound.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Engine;
using engine::testing::drainEvents;
using engine::testing::pumpUntil;
using Backend = CredentialStore::Backend;

// A file that cannot be opened gives an empty array, just as an empty file does.
QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Truncating matters when the new content is shorter than the old, as in the damage cases: no tail
// of the old file may remain.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Each window is a fresh store over the same writable folder, as after a restart.
class CredentialFile : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
    void TearDown() override {
        scope_.reset();
        // Engines are deleted here and not in open(), so windows opened earlier stay alive until
        // the test ends.
        for (Engine* e : opened_)
            delete e;
        drainEvents();
    }

    // Leaves the old scope before entering the new one, then sets the path and the backend before
    // any secret is asked for. Naming encryptedFile avoids the automatic choice, which would ask
    // the machine's session bus.
    CredentialStore& open() {
        scope_.reset();
        Engine& e = engine::Application::instance()->createEngine({.key = "main"});
        opened_.push_back(&e);
        scope_.emplace(e);
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        CredentialStore& store = CredentialStore::GetInstance();
        store.setBackend(Backend::encryptedFile);
        return store;
    }

    // Turns the callback into a return value: ok stays empty until the answer comes. If none comes
    // in time, the expectation fails and the result is false.
    bool store(const std::string& key, const std::string& secret) {
        std::optional<bool> ok;
        CredentialStore::GetInstance().store(key, secret, [&](bool done) { ok = done; });
        EXPECT_TRUE(pumpUntil([&] { return ok.has_value(); }));
        return ok.value_or(false);
    }
    std::optional<std::string> read(const std::string& key) {
        // A separate flag is needed because an empty optional is itself an answer, namely that
        // there is no such secret.
        bool answered = false;
        std::optional<std::string> secret;
        CredentialStore::GetInstance().read(key, [&](std::optional<std::string> value) {
            answered = true;
            secret = std::move(value);
        });
        EXPECT_TRUE(pumpUntil([&] { return answered; }));
        return secret;
    }
    bool remove(const std::string& key) {
        std::optional<bool> ok;
        CredentialStore::GetInstance().remove(key, [&](bool done) { ok = done; });
        EXPECT_TRUE(pumpUntil([&] { return ok.has_value(); }));
        return ok.value_or(false);
    }

    QString path(const char* name) const { return dir_.filePath(QString::fromLatin1(name)); }
    QString dataPath() const { return path(CredentialStore::kFileName); }
    QString keyPath() const { return path(CredentialStore::kKeyFileName); }
    QStringList setAside() const {
        return QDir(dir_.path()).entryList({QStringLiteral("*.bad-*")}, QDir::Files);
    }

    QTemporaryDir dir_;
    std::vector<Engine*> opened_;
    std::optional<Engine::Scope> scope_;
};

TEST_F(CredentialFile, SecretsSurviveARestartAndNeverLieInClear) {
    open();
    const std::string token = "4f1c9a0e77d2b3a8c6e5f4d3b2a19080";
    const std::string password = "пароль-口令";
    ASSERT_TRUE(store("xtoken", token));
    ASSERT_TRUE(store("fast-password", password));
    // The length 7 is given because the text begins with a zero byte; without it the string would
    // be empty. The bytes 0xff and 0x80 are not valid UTF-8, so secrets must be kept as raw bytes.
    ASSERT_TRUE(store("strPsd", std::string("\x00\xff\x80 raw", 7)));

    open();
    EXPECT_EQ(read("xtoken"), token);
    EXPECT_EQ(read("fast-password"), password);
    EXPECT_EQ(read("strPsd"), std::string("\x00\xff\x80 raw", 7));
    EXPECT_EQ(read("absent"), std::nullopt);

    ASSERT_TRUE(remove("xtoken"));
    EXPECT_TRUE(remove("never-stored"));
    // Opened again to show that the removal reached the disk and took only its own key.
    open();
    EXPECT_EQ(read("xtoken"), std::nullopt);
    EXPECT_EQ(read("fast-password"), password);

    const QByteArray bytes = readFile(dataPath());
    // The names of the secrets must be hidden as well as their values. Base64 is searched too,
    // because a file that merely encoded the password would not contain its raw bytes.
    EXPECT_FALSE(bytes.contains("fast-password"));
    EXPECT_FALSE(bytes.contains(QByteArray::fromStdString(password)));
    EXPECT_FALSE(bytes.contains(QByteArray::fromStdString(password).toBase64()));
    const auto ownerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    for (const QString& file : {dataPath(), keyPath()}) {
        // QFile::permissions also reports the rights of the current user in separate bits, so the
        // result is masked down to read and write for owner, group and others. What remains must
        // equal mode 0600.
        const auto permissions =
            QFile::permissions(file) &
            (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther |
             QFileDevice::WriteOther | QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        EXPECT_EQ(permissions, ownerOnly) << file.toStdString();
    }
    EXPECT_EQ(readFile(keyPath()).size(), 32);
    EXPECT_TRUE(setAside().isEmpty());
}

TEST_F(CredentialFile, AnswersArriveAfterTheCallReturns) {
    CredentialStore& credentials = open();
    bool stored = false;
    credentials.store("xtoken", "t", [&](bool) { stored = true; });
    // Checked before any event is pumped, so a callback run inside the call itself would fail
    // here.
    EXPECT_FALSE(stored);
    bool answered = false;
    credentials.read("xtoken", [&](std::optional<std::string>) { answered = true; });
    EXPECT_FALSE(answered);
    ASSERT_TRUE(pumpUntil([&] { return stored && answered; }));
}

// A file the key cannot open is kept aside untouched; the store starts empty and works again.
TEST_F(CredentialFile, UnreadableFilesAreSetAsideAndTheStoreStartsEmpty) {
    struct Files {
        QString data;
        QString key;
    };
    struct Case {
        const char* name;
        // Receives both paths, since a case may damage the data file or the key file.
        std::function<void(const Files&)> damage;
    };
    const std::vector<Case> cases{
        {"another key",
         [](const Files& f) {
             QByteArray bytes = readFile(f.key);
             // Exclusive-or with a nonzero mask changes the byte whatever it held, where writing a
             // fixed value could by chance change nothing.
             bytes[0] = static_cast<char>(bytes[0] ^ 0x01);
             writeFile(f.key, bytes);
         }},
        {"one byte of the sealed text flipped",
         [](const Files& f) {
             QByteArray bytes = readFile(f.data);
             bytes[20] = static_cast<char>(bytes[20] ^ 0x40);
             writeFile(f.data, bytes);
         }},
        {"tag flipped",
         [](const Files& f) {
             QByteArray bytes = readFile(f.data);
             bytes[bytes.size() - 1] = static_cast<char>(bytes[bytes.size() - 1] ^ 0x01);
             writeFile(f.data, bytes);
         }},
        {"cut short", [](const Files& f) { writeFile(f.data, QByteArray("QCS1abc")); }},
        {"not ours", [](const Files& f) { writeFile(f.data, QByteArray(64, 'x')); }},
        {"key of the wrong size", [](const Files& f) { writeFile(f.key, QByteArray(16, 'k')); }},
        {"key gone", [](const Files& f) { QFile::remove(f.key); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the folder so that files set aside in an earlier case cannot satisfy the checks
        // of this one.
        for (const QString& file : QDir(dir_.path()).entryList(QDir::Files))
            QFile::remove(dir_.filePath(file));
        open();
        ASSERT_TRUE(store("xtoken", "secret-token"));
        c.damage({dataPath(), keyPath()});
        // Read before the next open(), after which the file may be moved. In the cases that touch
        // only the key, these are the intact sealed bytes.
        const QByteArray damaged = readFile(dataPath());

        open();
        EXPECT_EQ(read("xtoken"), std::nullopt);
        const QStringList aside = setAside();
        ASSERT_FALSE(aside.isEmpty());
        bool kept = false;
        // Searches by content, because the full name is not known here and more than one file may
        // have been set aside.
        for (const QString& name : aside)
            kept = kept || readFile(dir_.filePath(name)) == damaged;
        EXPECT_TRUE(kept) << "the unreadable data file is kept as it was";

        ASSERT_TRUE(store("xtoken", "new-token"));
        // One more restart shows that the key and data written after the loss fit together.
        open();
        EXPECT_EQ(read("xtoken"), "new-token");
    }
}

// A session bus that takes its time: the window goes on while the automatic choice waits for
// it, the calls made meanwhile are answered afterwards, and with no keyring the file serves.
TEST_F(CredentialFile, TheAutomaticChoiceDoesNotHoldTheWindow) {
    const QString socket = path("bus");
    QLocalServer bus;
    ASSERT_TRUE(bus.listen(socket));
    std::vector<std::string> order;
    // Keeps accepted connections alive after the handler returns; otherwise each would be
    // destroyed and closed at once instead of after 300 ms.
    std::vector<std::unique_ptr<QLocalSocket>> peers;
    QObject::connect(&bus, &QLocalServer::newConnection, [&] {
        order.push_back("bus reached");
        // Says nothing, then hangs up: no Secret Service here.
        std::unique_ptr<QLocalSocket> peer(bus.nextPendingConnection());
        // Taken before the move, which empties peer; the socket itself lives on in peers until the
        // timer aborts it.
        QLocalSocket* raw = peer.get();
        peers.push_back(std::move(peer));
        engine::singleShot(300, engine::Application::instance()->engines().back(),
                           [raw] { raw->abort(); });
    });
    qunsetenv(CredentialStore::kBackendVariable);
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + QFile::encodeName(socket));

    // Repeats the steps of open() except setBackend, which would settle the choice in advance.
    scope_.reset();
    Engine& e = engine::Application::instance()->createEngine({.key = "main"});
    opened_.push_back(&e);
    scope_.emplace(e);
    GlobalStartup::setWritablePath(dir_.path().toStdString());
    CredentialStore& credentials = CredentialStore::GetInstance();
    std::optional<bool> stored;
    credentials.store("xtoken", "t", [&](bool ok) {
        order.push_back("answer");
        stored = ok;
    });
    EXPECT_EQ(credentials.backend(), Backend::automatic) << "not known yet";
    // 20 ms falls well inside the 300 ms of silence from the bus, so the timer runs before the
    // answer only if the window's event loop is not blocked.
    engine::singleShot(20, &e, [&] { order.push_back("timer"); });
    ASSERT_TRUE(pumpUntil([&] { return stored.has_value(); }, std::chrono::seconds(20)));
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    EXPECT_TRUE(*stored);
    EXPECT_EQ(credentials.backend(), Backend::encryptedFile);
    // The window's timer ran while the bus was being asked; the answer came after the bus.
    ASSERT_EQ(order.size(), 3u);
    // One bus connection, one timer and one answer are expected. The first two may come in either
    // order, so only the last place is fixed.
    EXPECT_EQ(order.back(), "answer");
    EXPECT_NE(std::find(order.begin(), order.end(), "timer"), order.end());
    // The secret handed over while the backend was still undecided can be read back from the one
    // chosen.
    EXPECT_EQ(read("xtoken"), std::optional<std::string>("t"));
}

}  // namespace
}  // namespace quillon
