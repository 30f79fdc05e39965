#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sandbox/services/http/http_services.h"
#include "sandbox/services/notice/notice_service.h"

namespace quillon::sandbox {
namespace {

std::vector<std::string> ids(const std::string& reply) {
    std::vector<std::string> out;
    const auto json = nlohmann::json::parse(reply);
    for (const auto& item : json["msgList"])
        out.push_back(item["msgID"].get<std::string>());
    return out;
}

TEST(NoticeService, ListsAUsersNoticesWithoutTheFilteredTypes) {
    NoticeService service;
    service.addNotice({"all", "公告", "内容", 100, 1, 1, 0});
    service.addNotice({"bank", "银行", "", 200, 5, 0, 0});
    service.addNotice({"futures", "期货", "", 300, 12, 0, 0});
    service.addNotice({"mine", "个人", "", 400, 2, 0, 7});
    service.addNotice({"theirs", "他人", "", 500, 2, 0, 8});
    EXPECT_EQ(ids(service.listFor(7, "5|6")), (std::vector<std::string>{"all", "futures", "mine"}));
    EXPECT_EQ(ids(service.listFor(7, "5|6|12")), (std::vector<std::string>{"all", "mine"}));
    EXPECT_EQ(ids(service.listFor(8, "")),
              (std::vector<std::string>{"all", "bank", "futures", "theirs"}));
    EXPECT_EQ(ids(service.listFor(8, "x|")), ids(service.listFor(8, "")));

    service.markRead(7, {"all"});
    const auto list = nlohmann::json::parse(service.listFor(7, ""))["msgList"];
    EXPECT_EQ(list[0]["status"], 1);
    EXPECT_EQ(list[0]["import"], 1);
    EXPECT_EQ(list[0]["title"], "公告");
    EXPECT_EQ(list[0]["msgTime"], 100);
    EXPECT_EQ(nlohmann::json::parse(service.listFor(8, ""))["msgList"][0]["status"], 0);
}

TEST(NoticeService, AnswersTheQueryAndRecordsIt) {
    HttpServices http;
    NoticeService service;
    service.mount(http.server());
    ASSERT_TRUE(http.start());
    service.addNotice({"a", "t", "c", 1, 1, 0, 0});
    service.addNotice({"b", "t", "c", 1, 5, 0, 0});
    httplib::Client client("127.0.0.1", http.port());
    const httplib::Headers headers{{"x-version", "1.0"}, {"x-app-id", "app"}};
    auto reply = client.Get(
        "/notice/qry_notice?userid=7&startVer=1&endVer=1&PlatformTag=1&filter=5%7C6", headers);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(ids(reply->body), std::vector<std::string>{"a"});
    const auto queries = service.queries();
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].params.at("filter"), "5|6");
    EXPECT_EQ(queries[0].headers.at("x-app-id"), "app");

    service.failWith(503, "busy");
    reply = client.Get("/notice/qry_notice?userid=7", headers);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 503);
    service.failWith(0, "");
    reply = client.Get("/notice/qry_notice?userid=7", headers);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    http.stop();
}

// A pushed notice, byte for byte: result, count, then id, title, content, time, pop-up flag,
// type and the user's read status.
TEST(NoticeService, PushesNoticesWithTheUsersReadStatus) {
    NoticeService service;
    service.markRead(7, {"n"});
    const std::vector<std::uint8_t> body =
        service.pushBody(7, {{"n", "T", "C", 0x01020304, 9, 1, 0}});
    const std::vector<std::uint8_t> expected{0xF3, 0x55, 1, 0,   1, 0, 1, 0, 'n', 1, 0,
                                             'T',  1,    0, 'C', 4, 3, 2, 1, 1,   9, 1};
    EXPECT_EQ(body, expected);
    EXPECT_EQ(service.pushBody(8, {{"n", "T", "C", 0, 9, 1, 0}}).back(), 0);  // unread for 8
}

}  // namespace
}  // namespace quillon::sandbox
