/*
 * Checks how a window's Config map is built and changed: built-in defaults first, then the file
 * named by the override variable, then downloaded values, which may replace defaults but not
 * overridden keys. The fixture creates one engine, enters its scope and points the writable path
 * at a temporary folder; GetInstance answers for the window whose scope is current. The override
 * tests set the variable first, then create a second engine and look at its map inside its own
 * scope. The last test leaves the map and reads authorization lines from the same folder.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "app/PCData/config.h"
#include "app/PCData/global_files.h"
#include "app/PCData/global_startup.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Application;
using engine::Engine;
using Json = nlohmann::ordered_json;

// The ASSERT ends only this helper, not the test that called it. The QFile closes on return, so
// the bytes are written out before the caller goes on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// One window with its own writable folder; the override variable is unset unless a test sets it.
class ConfigMap : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        // Unset before the window exists, so a value from the surrounding shell cannot change the
        // defaults under test.
        unsetenv(Config::kOverrideVariable);
        engine_ = &Application::instance()->createEngine({.key = "main"});
        scope_.emplace(*engine_);
        GlobalStartup::setWritablePath(dir_.path().toStdString());
    }
    void TearDown() override {
        unsetenv(Config::kOverrideVariable);
        // The scope was entered on the engine, so it ends before the engine is deleted. gtest runs
        // TearDown even when SetUp stopped early; the scope is then empty and deleting the null
        // engine_ does nothing.
        scope_.reset();
        delete engine_;
        engine::testing::drainEvents();
    }

    QTemporaryDir dir_;
    Engine* engine_ = nullptr;
    std::optional<Engine::Scope> scope_;
};

TEST_F(ConfigMap, DefaultsComeInTheirOrderWithTheirTypes) {
    const Config& config = Config::GetInstance();
    const std::vector<std::string> keys = config.keys();
    // Fatal, because the slices and indexes below need a list that is long enough.
    ASSERT_EQ(keys.size(), 192u);
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 6),
              (std::vector<std::string>{"UpdateVersion", "UpdateTime", "AppVersion",
                                        "AppShortVersion", "TestUpdate", "indicator_out_num"}));
    EXPECT_EQ(keys[keys.size() - 2], "TcPointURL2");
    // The order-book service has its address built in, like every service.
    EXPECT_TRUE(config.getString("OrderBookURL").ends_with("/order-book"));
    EXPECT_EQ(config["UpdateVersion"], Json(3033));
    EXPECT_TRUE(config["UpdateVersion"].is_number_integer());
    EXPECT_EQ(config["indicator_out_num"], Json("9")) << "a text, not a number";
    EXPECT_EQ(config["TestUpdate"], Json(false));
    EXPECT_EQ(config["NotifyDue"], Json(1296000));
    EXPECT_EQ(config["DefaultCode"],
              Json::parse(R"(["XAUUSD.GOODS","XAGUSD.GOODS","USOIL.GOODS","EURUSD.FXCM"])"));
    // The default passed is true, so getting false shows that the key exists and holds a boolean.
    EXPECT_EQ(config.getBool("isInnerUse", true), false);
    EXPECT_TRUE(config["noSuchKey"].is_null());
    // Address keys carry the paths and placeholders their readers format in.
    EXPECT_TRUE(config.getString("ConfigUrl").ends_with("/quillon/config/pc/pc_config.file"));
    EXPECT_TRUE(config.getString("ContractUrl").ends_with("/contract/%s/%s.xc"));
    EXPECT_TRUE(
        config.getString("corvelNewsDetail").ends_with("/detail/%s?platform=quillon_desktop"));
}

TEST_F(ConfigMap, DownloadChangesOnlyItsKeysAndNewKeysGoLast) {
    Config& config = Config::GetInstance();
    const std::vector<std::string> before = config.keys();
    // Copies taken before the merge, to compare with the map afterwards.
    std::vector<Json> values;
    for (const std::string& k : before)
        values.push_back(config[k]);

    ASSERT_TRUE(config.mergeDownloadedText(R"({"UpdateVersion":3040,"x":1})"));

    const std::vector<std::string> after = config.keys();
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.front(), "UpdateVersion") << "a replaced key keeps its place";
    EXPECT_EQ(after.back(), "x");
    EXPECT_EQ(config.getInt("UpdateVersion"), 3040);
    EXPECT_EQ(config["x"], Json(1));
    // Starts at 1 because index 0 is UpdateVersion, the one key the download replaces.
    for (std::size_t i = 1; i < before.size(); ++i) {
        EXPECT_EQ(after[i], before[i]);
        EXPECT_EQ(config[before[i]], values[i]) << before[i];
    }
}

TEST_F(ConfigMap, DownloadedValuesKeepTheirJsonTypeAndOrder) {
    Config& config = Config::GetInstance();
    config.mergeDownloaded(
        Json::parse(R"({"b":{"z":1,"a":2.0},"a":[1,"two"],"StockList":"http://test/list"})"));
    // StockList is a built-in key and keeps its place, so only b and a are added at the end, in
    // the order of the download and not of the alphabet.
    const std::vector<std::string> keys = config.keys();
    EXPECT_EQ(std::vector<std::string>(keys.end() - 2, keys.end()),
              (std::vector<std::string>{"b", "a"}));
    // ordered_json keeps z before a, where plain nlohmann::json would sort them, and 2.0 stays a
    // real number.
    EXPECT_EQ(config["b"].dump(), R"({"z":1,"a":2.0})");
    EXPECT_EQ(config["a"].dump(), R"([1,"two"])");
    EXPECT_EQ(config.getString("StockList"), "http://test/list");
}

TEST_F(ConfigMap, ABodyThatIsNotAnObjectChangesNothing) {
    Config& config = Config::GetInstance();
    const std::vector<std::string> before = config.keys();
    // The array and the string are valid JSON, so a successful parse is not enough to accept a
    // body. The unclosed object carries a new UpdateVersion, which must not be taken over in part.
    for (const char* body : {"", "[1,2]", "\"text\"", R"({"UpdateVersion":3040)", "<html>"}) {
        EXPECT_FALSE(config.mergeDownloadedText(body)) << body;
        EXPECT_EQ(config.keys(), before) << body;
        EXPECT_EQ(config.getInt("UpdateVersion"), 3033) << body;
    }
}

TEST_F(ConfigMap, OverrideFileWinsOverDefaultsAndOverTheDownload) {
    if (!Config::overrideAllowed()) GTEST_SKIP() << "this build leaves the override reader out";
    const QString path = dir_.filePath("override.json");
    writeFile(
        path,
        R"({"ConfigUrl":"http://127.0.0.1:8080/pc_config.file","UpdateVersion":1,"local":true})");
    setenv(Config::kOverrideVariable, path.toStdString().c_str(), 1);
    // The variable is read when a window's map is made.
    Engine& other = Application::instance()->createEngine({.key = "main"});
    {
        Engine::Scope scope(other);
        Config& config = Config::GetInstance();
        EXPECT_EQ(config.getString("ConfigUrl"), "http://127.0.0.1:8080/pc_config.file");
        EXPECT_EQ(config.getInt("UpdateVersion"), 1);
        EXPECT_EQ(config.keys().back(), "local");
        // 192 defaults plus "local"; ConfigUrl and UpdateVersion replace existing keys and add
        // nothing to the count.
        EXPECT_EQ(config.keys().size(), 193u);

        // Two of these keys are overridden and keep the file's values; x is not in the file and
        // arrives as usual.
        config.mergeDownloaded(Json::parse(
            R"({"ConfigUrl":"https://elsewhere/pc_config.file","UpdateVersion":3040,"x":1})"));
        EXPECT_EQ(config.getString("ConfigUrl"), "http://127.0.0.1:8080/pc_config.file");
        EXPECT_EQ(config.getInt("UpdateVersion"), 1);
        EXPECT_EQ(config["x"], Json(1));
    }
    // The test deletes this engine itself, after its scope has ended; the fixture deletes only its
    // own.
    delete &other;
}

TEST_F(ConfigMap, AnUnusableOverrideFileLeavesTheDefaults) {
    if (!Config::overrideAllowed()) GTEST_SKIP() << "this build leaves the override reader out";
    const QString bad = dir_.filePath("bad.json");
    // The closing brace is missing, so the whole file is unusable and its UpdateVersion of 1 must
    // not reach the map.
    writeFile(bad, R"({"UpdateVersion":1)");
    for (const std::string& path :
         {bad.toStdString(), dir_.filePath("missing.json").toStdString()}) {
        setenv(Config::kOverrideVariable, path.c_str(), 1);
        Engine& other = Application::instance()->createEngine({.key = "main"});
        {
            Engine::Scope scope(other);
            EXPECT_EQ(Config::GetInstance().getInt("UpdateVersion"), 3033) << path;
            EXPECT_EQ(Config::GetInstance().keys().size(), 192u) << path;
        }
        delete &other;
    }
}

TEST_F(ConfigMap, AnOverrideFileAnyoneMayWriteIsIgnored) {
    if (!Config::overrideAllowed()) GTEST_SKIP() << "this build leaves the override reader out";
    const QString path = dir_.filePath("open.json");
    writeFile(path, R"({"Login":"http://attacker.example/"})");
    // Mode 0666 lets group and others write. It is set with chmod because the mode of a newly
    // created file depends on the umask.
    ASSERT_EQ(::chmod(path.toStdString().c_str(), 0666), 0);
    setenv(Config::kOverrideVariable, path.toStdString().c_str(), 1);
    Engine& other = Application::instance()->createEngine({.key = "main"});
    {
        Engine::Scope scope(other);
        EXPECT_NE(Config::GetInstance().getString("Login"), "http://attacker.example/");
    }
    delete &other;
    // Closed to others again, it is the user's own and is read.
    ASSERT_EQ(::chmod(path.toStdString().c_str(), 0644), 0);
    // The earlier window's map was made while the file was ignored, so a new window is needed to
    // see it read.
    Engine& again = Application::instance()->createEngine({.key = "main"});
    {
        Engine::Scope scope(again);
        EXPECT_EQ(Config::GetInstance().getString("Login"), "http://attacker.example/");
    }
    delete &again;
}

// A build without the reader never reads the file, however well it is kept.
TEST_F(ConfigMap, ABuildWithoutTheOverrideReaderIgnoresTheFile) {
    // The reverse of the skip in the override tests above: a build runs either those or this one.
    if (Config::overrideAllowed()) GTEST_SKIP() << "this build reads the override";
    const QString path = dir_.filePath("override.json");
    writeFile(path, R"({"Login":"http://elsewhere.example/"})");
    // Mode 0600 rules out the file's permissions as the reason for ignoring it.
    ASSERT_EQ(::chmod(path.toStdString().c_str(), 0600), 0);
    setenv(Config::kOverrideVariable, path.toStdString().c_str(), 1);
    Engine& other = Application::instance()->createEngine({.key = "main"});
    {
        Engine::Scope scope(other);
        EXPECT_NE(Config::GetInstance().getString("Login"), "http://elsewhere.example/");
    }
    delete &other;
}

TEST_F(ConfigMap, TypedReadsOfAnotherTypeGiveTheReadersDefault) {
    Config& config = Config::GetInstance();
    // Readers do not convert between these types: the text "3040" is not parsed as an integer and
    // 4.3 is not turned into a text. One number among the texts of DefaultCode empties the whole
    // list instead of leaving "A".
    config.mergeDownloaded(Json::parse(
        R"({"UpdateVersion":"3040","TestUpdate":1,"AppVersion":4.3,"DefaultCode":["A",1],"NotifyDue":1.5})"));
    EXPECT_EQ(config.getInt("UpdateVersion", -1), -1);
    EXPECT_EQ(config.getBool("TestUpdate", true), true);
    EXPECT_EQ(config.getString("AppVersion", "fallback"), "fallback");
    EXPECT_TRUE(config.getStringList("DefaultCode").empty());
    EXPECT_EQ(config.getInt("NotifyDue", 7), 7) << "a real is not an integer";
    EXPECT_DOUBLE_EQ(config.getDouble("NotifyDue"), 1.5);
    EXPECT_EQ(config.getInt("absent", 9), 9);
}

TEST_F(ConfigMap, EachWindowHasItsOwnMap) {
    Engine& chart = Application::instance()->createEngine({.key = "chart2", .index = 2});
    // Both edits go to the fixture's window, whose scope is current; the chart window must still
    // see the built-in entries.
    Config::GetInstance().set("StockList", "http://test/list");
    Config::GetInstance().remove("Banner2");
    {
        Engine::Scope scope(chart);
        EXPECT_NE(Config::GetInstance().getString("StockList"), "http://test/list");
        EXPECT_TRUE(Config::GetInstance().contains("Banner2"));
    }
    // With the inner scope gone the fixture's window is current again, and its own removal still
    // holds.
    EXPECT_FALSE(Config::GetInstance().contains("Banner2"));
    delete &chart;
}

// An empty optional in content means that no file is written. In lines it means that loadConfig
// found no file, which differs from the empty list an empty file gives.
struct AuthorizationCase {
    const char* name;
    std::optional<QByteArray> content;
    std::optional<std::vector<std::string>> lines;
};

TEST_F(ConfigMap, AuthorizationLinesDropEmptyAndCommentLines) {
    // Lines are split at \n only, so with Windows line ends the blank line is "\r", which is not
    // empty and is kept. The empty piece after a final \n is dropped, while a last line without \n
    // still counts.
    const std::vector<AuthorizationCase> cases = {
        {"absent", std::nullopt, std::nullopt},
        {"empty", QByteArray(""), std::vector<std::string>{}},
        {"action, empty line, comment", QByteArray("grant innerUse\n\n# a note\n"),
         std::vector<std::string>{"grant innerUse"}},
        {"hash anywhere drops the line, lines are not trimmed", QByteArray("  a  \nb#c\nlast"),
         std::vector<std::string>{"  a  ", "last"}},
        {"windows line ends", QByteArray("grant innerUse\r\n\r\n# note\r\n"),
         std::vector<std::string>{"grant innerUse\r", "\r"}},
    };
    const QString path = dir_.filePath("authorization.conf");
    for (const AuthorizationCase& c : cases) {
        // Without this, a case with no content would read the file left by the case before it.
        QFile::remove(path);
        if (c.content) writeFile(path, *c.content);
        EXPECT_EQ(GlobalFiles::loadConfig(), c.lines) << c.name;
    }
}

}  // namespace
}  // namespace quillon
