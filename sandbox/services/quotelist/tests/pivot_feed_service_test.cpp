#include <gtest/gtest.h>

#include <cctype>
#include <regex>
#include <set>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "sandbox/services/http/http_services.h"
#include "sandbox/services/quotelist/pivot_feed_service.h"

namespace quillon::sandbox {
namespace {

class PivotFeedServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        feed_.mount(http_.server());
        ASSERT_TRUE(http_.start());
    }
    httplib::Result get(const std::string& product, const std::string& token) {
        httplib::Client client("127.0.0.1", http_.port());
        return client.Get("/ws_ta.asmx/GetFeed?culture=zh-CN&product=" + product +
                          "&token=" + token);
    }
    double level(const std::string& xml, const std::string& name) {
        std::smatch m;
        EXPECT_TRUE(std::regex_search(xml, m, std::regex("<" + name + ">([-0-9.]+)</"))) << name;
        return m.empty() ? 0 : std::stod(m[1]);
    }

    MarketSimulator market_;
    PivotFeedService feed_{[this](const std::string& code) { return market_.quote(code); }};
    HttpServices http_;
};

TEST_F(PivotFeedServiceTest, TheTokenIsSixteenRandomBytesInPercentEncodedBase64) {
    const std::string decoded = std::regex_replace(
        std::regex_replace(std::regex_replace(feed_.token(), std::regex("%2B"), "+"),
                           std::regex("%2F"), "/"),
        std::regex("%3D"), "=");
    EXPECT_TRUE(std::regex_match(decoded, std::regex("[A-Za-z0-9+/]{22}=="))) << feed_.token();
    EXPECT_EQ(feed_.token().find_first_of("+/="), std::string::npos);
    EXPECT_NE(PivotFeedService([](const std::string&) { return std::nullopt; }).token(),
              feed_.token());
    const auto keys = feed_.configOverride(http_.baseUrl());
    EXPECT_EQ(keys["TcPointToken"], feed_.token());
    EXPECT_NE(keys["TcPointURL1"].get<std::string>().find("product=%s&"), std::string::npos);
    EXPECT_NE(keys["TcPointURL2"].get<std::string>().find("product=Dollar%20Index%20(ICE)&"),
              std::string::npos);
}

// The terminal's product table names every instrument behind a product, and each name it gives
// is one the feed answers (the dollar index through its own address's product).
TEST_F(PivotFeedServiceTest, TheProductTableListsTheInstrumentsTheFeedAnswersFor) {
    for (int i = 0; i < 5; ++i)
        market_.step();
    const auto keys = feed_.configOverride(http_.baseUrl());
    EXPECT_EQ(keys["strTcPointConfig"], http_.baseUrl() + "/quillon/config/tcpoint_config.json");
    httplib::Client client("127.0.0.1", http_.port());
    const auto table = client.Get("/quillon/config/tcpoint_config.json");
    ASSERT_TRUE(table);
    ASSERT_EQ(table->status, 200);
    const auto document = nlohmann::json::parse(table->body);
    ASSERT_EQ(document["products"].size(), PivotFeedService::products().size());
    std::set<std::string> codes;
    for (const auto& entry : document["products"]) {
        const std::string code = entry["code"];
        const std::string product = entry["product"];
        codes.insert(code);
        std::string asked;
        for (const char c : product == "USDX" ? std::string("Dollar Index (ICE)") : product)
            asked += std::isalnum(static_cast<unsigned char>(c)) ? std::string(1, c)
                                                                 : fmt::format("%{:02X}", c);
        const auto reply = get(asked, feed_.token());
        ASSERT_TRUE(reply) << code;
        EXPECT_EQ(reply->status, 200) << code << " " << product;
    }
    for (const char* code : {"XAUUSD", "EURUSD", "USDX", "CL", "GC"})
        EXPECT_TRUE(codes.contains(code)) << code;
}

TEST_F(PivotFeedServiceTest, LevelsFollowTheLiveQuote) {
    for (int i = 0; i < 30; ++i)
        market_.step();
    auto reply = get("Gold", feed_.token());
    ASSERT_TRUE(reply);
    ASSERT_EQ(reply->status, 200);
    const std::string& xml = reply->body;
    const auto quote = market_.quote("XAUUSD.FX");
    ASSERT_TRUE(quote);
    EXPECT_DOUBLE_EQ(level(xml, "last"), static_cast<double>(quote->last) / kPriceUnit);
    const char* order[] = {"resistance3", "resistance2", "resistance1", "pivot",
                           "support1",    "support2",    "support3"};
    for (std::size_t i = 1; i < std::size(order); ++i)
        EXPECT_GE(level(xml, order[i - 1]), level(xml, order[i])) << order[i];
    EXPECT_NE(xml.find("<paragraph></paragraph>"), std::string::npos);

    EXPECT_EQ(get("Dollar%20Index%20(ICE)", feed_.token())->status, 200);
    EXPECT_EQ(get("Gold", "wrong")->status, 403);
    EXPECT_EQ(get("Tin", feed_.token())->status, 404);
    const auto seen = feed_.requests();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[1].product, "Dollar Index (ICE)");
    EXPECT_FALSE(seen[2].tokenAccepted);
}

}  // namespace
}  // namespace quillon::sandbox
