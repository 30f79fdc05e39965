#include <gtest/gtest.h>
#include <httplib.h>

#include <QTemporaryDir>
#include <thread>

#include "app/PCData/config.h"
#include "app/PCData/global_startup.h"
#include "app/root/main_pc.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

// The service sends UTF-8 bytes; the reader takes them one character per byte.
TEST(VersionAnswer, OffersOnlyNewerVersions) {
    struct Case {
        const char* name;
        std::string body;
        bool offered;
    } cases[] = {
        {"newer", R"({"ver":3034,"msg":["a"],"force":false,"resurl":"r"})", true},
        {"same", R"({"ver":3033,"msg":["a"]})", false},
        {"older", R"({"ver":3000,"msg":[]})", false},
        {"noMsg", R"({"ver":3040})", false},
        {"notJson", "<html>", false},
        {"textVersion", R"({"ver":"3040","msg":[]})", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(GlobalStartup::versionAnswer(c.body, 3033).has_value(), c.offered) << c.name;
}

TEST(VersionAnswer, BuildsTheAnswerMapInOrder) {
    const std::string body =
        "{\"ver\":3040,\"title\":\"\xe6\x9b\xb4\xe6\x96\xb0\",\"force\":true,"
        "\"msg\":[\"\xe4\xbf\xae\xe5\xa4\x8d\",\"two\"],\"zipurl\":\"z.zip\",\"resurl\":\"r\"}";
    const auto answer = GlobalStartup::versionAnswer(body, 3033);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(answer->dump(),
              "{\"updateVersion\":\"3040\",\"strUpdateTitle\":\"\xe6\x9b\xb4\xe6\x96\xb0\","
              "\"bForce\":true,\"vtUpdateMsg\":[\"\xe4\xbf\xae\xe5\xa4\x8d\",\"two\"],"
              "\"strUpdateUrl\":\"z.zip\"}");
    const auto withoutZip =
        GlobalStartup::versionAnswer(R"({"ver":3040,"msg":[],"resurl":"r"})", 3033);
    ASSERT_TRUE(withoutZip.has_value());
    EXPECT_EQ((*withoutZip)["strUpdateUrl"], "r");
    EXPECT_FALSE(withoutZip->contains("strUpdateTitle"));
}

// A member of the wrong type is read as a missing one: the update is still offered.
TEST(VersionAnswer, WrongTypedMembersKeepTheOffer) {
    struct Case {
        const char* body;
        bool force;
        const char* url;
    } cases[] = {
        {R"({"ver":3040,"msg":[],"force":1,"zipurl":"z"})", false, "z"},
        {R"({"ver":3040,"msg":[],"force":"yes","resurl":"r"})", false, "r"},
        {R"({"ver":3040,"msg":[],"force":true,"zipurl":7,"resurl":"r"})", true, "r"},
        {R"({"ver":3040,"msg":[],"zipurl":null})", false, ""},
    };
    for (const Case& c : cases) {
        const auto answer = GlobalStartup::versionAnswer(c.body, 3033);
        ASSERT_TRUE(answer.has_value()) << c.body;
        EXPECT_EQ((*answer)["bForce"], c.force) << c.body;
        EXPECT_EQ((*answer)["strUpdateUrl"], c.url) << c.body;
    }
}

TEST(UpdateInstallers, AreRecognisedByTheirExactName) {
    EXPECT_TRUE(GlobalStartup::isUpdateInstallerName("Quillon3034.exe"));
    for (const char* other : {"Quillon.exe", "quillon3034.exe", "Quillon3034.exe.bak",
                              "a/Quillon1.exe", "setup.exe", "exe"})
        EXPECT_FALSE(GlobalStartup::isUpdateInstallerName(other)) << other;
}

// After start-up the check really asks the version file over HTTP.
TEST(VersionCheck, AsksTheVersionFileThroughTheHttpClient) {
    httplib::Server server;
    server.set_keep_alive_max_count(1);  // one answer per connection: stop() need not wait
    server.Get("/ver.json", [](const httplib::Request&, httplib::Response& response) {
        response.set_content(R"({"ver":9999,"msg":["new"],"zipurl":"z.zip"})", "application/json");
    });
    const int port = server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(port, 0);
    std::thread serving([&] { server.listen_after_bind(); });

    QTemporaryDir dir;
    auto& e = engine::Application::instance()->createEngine({.key = "main"});
    std::optional<nlohmann::ordered_json> offered;
    {
        engine::Engine::Scope scope(e);
        GlobalStartup::setWritablePath(dir.path().toStdString());
        appMain({});
        Config::GetInstance().set("WinVerUrl",
                                  "http://127.0.0.1:" + std::to_string(port) + "/ver.json");
        GlobalStartup::checkVersion(
            [&](const nlohmann::ordered_json& answer) { offered = answer; });
    }
    engine::testing::pumpUntil([&] { return offered.has_value(); }, std::chrono::seconds(10));
    server.stop();
    serving.join();
    ASSERT_TRUE(offered.has_value());
    EXPECT_EQ((*offered)["updateVersion"], "9999");
    EXPECT_EQ((*offered)["strUpdateUrl"], "z.zip");
    delete &e;
}

}  // namespace
}  // namespace quillon
