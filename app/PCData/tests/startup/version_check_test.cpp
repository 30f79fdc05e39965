#include <gtest/gtest.h>

#include "app/PCData/global_startup.h"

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

TEST(UpdateInstallers, AreRecognisedByTheirExactName) {
    EXPECT_TRUE(GlobalStartup::isUpdateInstallerName("Quillon3034.exe"));
    for (const char* other : {"Quillon.exe", "quillon3034.exe", "Quillon3034.exe.bak",
                              "a/Quillon1.exe", "setup.exe", "exe"})
        EXPECT_FALSE(GlobalStartup::isUpdateInstallerName(other)) << other;
}

}  // namespace
}  // namespace quillon
