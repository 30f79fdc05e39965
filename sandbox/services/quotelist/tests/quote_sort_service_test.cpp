#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "sandbox/services/http/http_services.h"
#include "sandbox/services/quotelist/quote_sort_service.h"

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;

SimQuote quoteOf(std::string code, std::int64_t last, std::int64_t volume) {
    SimQuote q;
    q.codeMarket = std::move(code);
    q.last = last * kPriceUnit;
    q.prevClose = 100 * kPriceUnit;
    q.open = 80 * kPriceUnit;
    q.volume = volume;
    q.tick = kPriceUnit;
    return q;
}

TEST(QuoteSortValues, EveryKeyHasItsValue) {
    const SimQuote q = quoteOf("x.SHF", 110, 20);
    const struct {
        int type;
        std::optional<double> value;
    } cases[] = {
        {0, 110.0 * kPriceUnit}, {1, 0.1},  {2, 2200.0},       {3, 0.1},
        {4, 30.0 / 80.0},        {5, 20.0}, {6, std::nullopt}, {-1, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto value = QuoteSortService::sortValue(q, c.type);
        ASSERT_EQ(value.has_value(), c.value.has_value()) << c.type;
        if (value) {
            EXPECT_NEAR(*value, *c.value, 1e-9) << c.type;
        }
    }
}

// A market of four instruments; "d.SHF" has no quote.
class QuoteSortServiceTest : public ::testing::Test {
  protected:
    QuoteSortServiceTest()
        : service_(catalogue_, [this](const std::string& code) -> std::optional<SimQuote> {
              const auto it = quotes_.find(code);
              if (it == quotes_.end()) return std::nullopt;
              return it->second;
          }) {}
    void SetUp() override {
        service_.mount(http_.server());
        ASSERT_TRUE(http_.start());
    }
    httplib::Result post(const std::string& path, const Json& body,
                         const std::string& appId = "Rw7tPq2mZk9vBd4s") {
        httplib::Client client("127.0.0.1", http_.port());
        return client.Post("/quote" + path, {{"x-app-id", appId}}, body.dump(),
                           "application/json; charset=utf-8");
    }

    Catalogue catalogue_;
    std::map<std::string, SimQuote> quotes_ = {
        {"a.SHF", quoteOf("a.SHF", 101, 500)},
        {"b.SHF", quoteOf("b.SHF", 120, 10)},
        {"c.SHF", quoteOf("c.SHF", 95, 70)},
        {"e.SHF", quoteOf("e.SHF", 120, 30)},
    };
    QuoteSortService service_;
    HttpServices http_;
};

TEST_F(QuoteSortServiceTest, OrdersDownAndUpWithUnquotedLastAndTiesByCode) {
    const std::vector<std::string> codes = {"d.SHF", "c.SHF", "b.SHF", "a.SHF", "e.SHF"};
    EXPECT_EQ(service_.sorted(codes, 0, false),
              (std::vector<std::string>{"b.SHF", "e.SHF", "a.SHF", "c.SHF", "d.SHF"}));
    EXPECT_EQ(service_.sorted(codes, 0, true),
              (std::vector<std::string>{"c.SHF", "a.SHF", "b.SHF", "e.SHF", "d.SHF"}));
    EXPECT_EQ(service_.sorted(codes, 5, false),
              (std::vector<std::string>{"a.SHF", "c.SHF", "e.SHF", "b.SHF", "d.SHF"}));
}

TEST_F(QuoteSortServiceTest, GroupsAreTheTerminalsListsByName) {
    const auto& groups = service_.groups();
    for (const auto& [name, codes] : groups)
        EXPECT_EQ(name.find(".全部"), std::string::npos) << name;
    ASSERT_TRUE(groups.count("国内期货.主力"));
    EXPECT_EQ(groups.at("国内期货.主力").size(), catalogue_.mainCodes().size());
    // The main list holds the real contracts the main codes stand for, in their order.
    EXPECT_EQ(groups.at("国内期货.主力").front(), catalogue_.mainCodes().front().second);
    ASSERT_TRUE(groups.count("国内期货.上期所.贵金属"));
    for (const std::string& code : groups.at("国内期货.上期所.贵金属"))
        EXPECT_TRUE(code.starts_with("au") || code.starts_with("ag")) << code;
    std::size_t forex = 0;
    for (const auto& one : catalogue_.instruments())
        if (one.market == "FX" && one.type == "FOREX") ++forex;
    EXPECT_EQ(groups.at("外汇.直盘").size(), forex);
}

TEST_F(QuoteSortServiceTest, PagesListsAndRefusals) {
    httplib::Client client("127.0.0.1", http_.port());
    auto sizes = client.Get("/quote/sortList", {{"x-app-id", "Rw7tPq2mZk9vBd4s"}});
    ASSERT_TRUE(sizes);
    const Json sizeReply = Json::parse(sizes->body);
    EXPECT_EQ(sizeReply["status"], "ok");
    EXPECT_EQ(sizeReply["list"].size(), service_.groups().size());

    // The main list has every main code's contract; ask past its end.
    const auto& main = service_.groups().at("国内期货.主力");
    const int size = static_cast<int>(main.size());
    auto page = post("/sort", {{"type", 5},
                               {"start", size - 2},
                               {"end", size + 10},
                               {"group", "国内期货.主力"},
                               {"reverse", 1}});
    ASSERT_TRUE(page);
    ASSERT_EQ(page->status, 200);
    const Json pageReply = Json::parse(page->body);
    EXPECT_EQ(pageReply["start"], size - 2);
    EXPECT_EQ(pageReply["group"], "国内期货.主力");
    const auto order = service_.sorted(main, 5, true);
    EXPECT_EQ(pageReply["list"],
              (Json::array({{{"code", order[size - 2]}}, {{"code", order[size - 1]}}})));

    auto fav = post("/sortFav", {{"type", 0}, {"list", {"c.SHF", "d.SHF", "b.SHF"}}});
    ASSERT_TRUE(fav);
    EXPECT_EQ(Json::parse(fav->body),
              (Json{{"status", "ok"},
                    {"list", {{{"code", "b.SHF"}}, {{"code", "c.SHF"}}, {{"code", "d.SHF"}}}}}));

    const struct {
        const char* path;
        Json body;
        const char* appId;
        int status;
        const char* text;
    } refused[] = {
        {"/sort",
         {{"type", 9}, {"start", 0}, {"end", 1}, {"group", "外汇"}, {"reverse", 0}},
         "Rw7tPq2mZk9vBd4s",
         400,
         "bad request"},
        {"/sort",
         {{"type", 0}, {"start", 0}, {"end", 1}, {"group", "无此组"}, {"reverse", 0}},
         "Rw7tPq2mZk9vBd4s",
         200,
         "unknown group 无此组"},
        {"/sortFav", {{"type", 0}, {"list", "a.SHF"}}, "Rw7tPq2mZk9vBd4s", 400, "bad request"},
        {"/sortFav", {{"type", 0}, {"list", Json::array()}}, "other", 403, "unknown application"},
    };
    for (const auto& c : refused) {
        auto result = post(c.path, c.body, c.appId);
        ASSERT_TRUE(result) << c.path;
        EXPECT_EQ(result->status, c.status) << c.body.dump();
        EXPECT_EQ(Json::parse(result->body)["status"], c.text) << c.body.dump();
    }
}

}  // namespace
}  // namespace quillon::sandbox
