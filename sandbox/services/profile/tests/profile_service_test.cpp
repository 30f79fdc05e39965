#include <gtest/gtest.h>

#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "sandbox/services/http/digest.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/http/login_service.h"
#include "sandbox/services/profile/profile_service.h"

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;

class ProfileServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        service.mount(http.server());
        ASSERT_TRUE(http.start());
        client.emplace("127.0.0.1", http.port());
        service.addAccount("13800000000", md5Hex("demo1234"), "tok-demo");
    }
    void TearDown() override { http.stop(); }

    // The JSON answer of a route, with the application id and a token when given.
    Json post(const std::string& route, const Json& body, const std::string& token = {},
              const std::string& appId = "Rw7tPq2mZk9vBd4s") {
        httplib::Headers headers{{"x-app-id", appId}};
        if (!token.empty()) headers.emplace("x-token", token);
        const auto reply = client->Post("/usercenter/" + route, headers, body.dump(),
                                        "application/json; charset=utf-8");
        EXPECT_TRUE(reply);
        if (!reply) return {};
        EXPECT_EQ(reply->status, 200);
        return Json::parse(reply->body, nullptr, false);
    }
    int status(const Json& answer) { return answer.value("status", -1); }

    HttpServices http;
    ProfileService service;
    std::optional<httplib::Client> client;
};

TEST_F(ProfileServiceTest, TheAreaListHasOneServerEntryForEightySixAmongOthers) {
    const auto reply = client->Get("/files/sms_country.json");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    const Json list = Json::parse(reply->body);
    ASSERT_TRUE(list.is_array());
    ASSERT_GT(list.size(), 20u);
    int eightySix = 0;
    for (const Json& area : list) {
        EXPECT_TRUE(area["zh"].is_string() && area["en"].is_string() &&
                    area["p_code"].is_number_integer() && area["code"].is_string())
            << area.dump();
        eightySix += area["p_code"] == 86;
    }
    EXPECT_EQ(eightySix, 1);
    EXPECT_EQ(service.areaListRequests(), 1u);

    service.setAreaList("", 500);
    const auto failed = client->Get("/files/sms_country.json");
    ASSERT_TRUE(failed);
    EXPECT_EQ(failed->status, 500);
}

TEST_F(ProfileServiceTest, AResetNeedsTheCodeSentToThatPhone) {
    struct Case {
        const char* mobile;
        const char* code;
        int status;
    };
    // No code was sent yet, then one to the demo phone and one to a phone without account.
    EXPECT_EQ(status(post("modify_password_mobile", {{"mobile", "13800000000"},
                                                     {"code", "246810"},
                                                     {"password", md5Hex("newpass1")},
                                                     {"country_code", "CN"}})),
              408);
    EXPECT_EQ(status(post("send_sms", {{"mobile", "13800000000"}, {"country_code", "CN"}})), 200);
    EXPECT_EQ(status(post("send_sms", {{"mobile", "13900000000"}, {"country_code", "HK"}})), 200);
    const Case cases[] = {
        {"13800000000", "000000", 408},
        {"13900000000", "246810", 404},
        {"13800000000", "246810", 200},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(status(post("modify_password_mobile", {{"mobile", c.mobile},
                                                         {"code", c.code},
                                                         {"password", md5Hex("newpass1")},
                                                         {"country_code", "CN"}})),
                  c.status)
            << c.mobile << " " << c.code;
    }
    EXPECT_EQ(service.passwordMd5Of("13800000000"), md5Hex("newpass1"));
    const auto sent = service.smsSent();
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[1].mobile, "13900000000");
    EXPECT_EQ(sent[1].countryCode, "HK");
}

TEST_F(ProfileServiceTest, SmsCodesGoToDigitsOnly) {
    for (const char* mobile : {"", "1380000000a", "+8613800000000", "1.5e3"}) {
        const Json answer = post("send_sms", {{"mobile", mobile}, {"country_code", "CN"}});
        EXPECT_EQ(status(answer), 400) << mobile;
        EXPECT_EQ(answer.value("message", ""), "手机号码格式错误");
    }
    EXPECT_TRUE(service.smsSent().empty());
}

TEST_F(ProfileServiceTest, ThePasswordChangeChecksTokenAndOldPassword) {
    const Json change{{"old_password", md5Hex("demo1234")}, {"password", md5Hex("second22")}};
    EXPECT_EQ(status(post("modify_password", change, "tok-unknown")), 401);
    const Json wrongOld{{"old_password", md5Hex("nope")}, {"password", md5Hex("second22")}};
    const Json refused = post("modify_password", wrongOld, "tok-demo");
    EXPECT_EQ(status(refused), 403);
    EXPECT_EQ(refused.value("message", ""), "旧密码错误");
    EXPECT_EQ(status(post("modify_password", change, "tok-demo")), 200);
    EXPECT_EQ(service.passwordMd5Of("13800000000"), md5Hex("second22"));
}

TEST_F(ProfileServiceTest, NicknameAndAvatarChangesAreKeptForReview) {
    EXPECT_EQ(status(post("modify_userinfo", {{"nick", " "}}, "tok-demo")), 200);
    EXPECT_EQ(status(post("modify_userinfo", {{"avatar", "http://x/a.png"}}, "tok-demo")), 200);
    EXPECT_EQ(status(post("modify_userinfo", {{"nick", ""}}, "tok-demo")), 400);
    EXPECT_EQ(status(post("modify_userinfo", {{"nick", "n"}}, "")), 401);
    const auto changes = service.changes();
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[0].account, "13800000000");
    EXPECT_EQ(changes[0].nick, " ");
    EXPECT_EQ(changes[1].avatar, "http://x/a.png");
}

TEST_F(ProfileServiceTest, ForeignApplicationsAndScriptedFailuresGetTheirAnswers) {
    EXPECT_EQ(status(post("send_sms", {{"mobile", "1"}, {"country_code", "CN"}}, {}, "other")),
              401);
    service.failNext("send_sms", {{"status", 429}});
    EXPECT_EQ(status(post("send_sms", {{"mobile", "1"}, {"country_code", "CN"}})), 429);
    EXPECT_EQ(status(post("send_sms", {{"mobile", "1"}, {"country_code", "CN"}})), 200);
}

TEST_F(ProfileServiceTest, AccountsCanComeFromElsewhere) {
    std::map<std::string, std::string> passwords{{"alice", md5Hex("old-one")}};
    service.setAccounts({
        .accountOfToken = [](const std::string& token) -> std::optional<std::string> {
            if (token == "tok-alice") return "alice";
            return std::nullopt;
        },
        .passwordMd5Of = [&](const std::string& account) -> std::optional<std::string> {
            const auto it = passwords.find(account);
            if (it == passwords.end()) return std::nullopt;
            return it->second;
        },
        .setPasswordMd5 = [&](const std::string& account,
                              const std::string& md5) { passwords[account] = md5; },
    });
    EXPECT_EQ(status(post("modify_password",
                          {{"old_password", md5Hex("old-one")}, {"password", md5Hex("new-one")}},
                          "tok-alice")),
              200);
    EXPECT_EQ(passwords["alice"], md5Hex("new-one"));
    EXPECT_EQ(status(post("modify_userinfo", {{"nick", "n"}}, "tok-demo")), 401);
}

TEST(ProfileServiceLogin, TheLoginServicesDemoAccountIsKnownWithItsPassword) {
    LoginService login;
    ProfileService service;
    service.linkLogin(login);
    EXPECT_EQ(service.passwordMd5Of(login.settings().demoAccount),
              md5Hex(login.settings().demoPassword));
}

}  // namespace
}  // namespace quillon::sandbox
