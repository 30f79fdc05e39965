/*
 * Checks how chart news entries are read from JSON, how their addresses are built, and how
 * ChartNewsData pages through them. Entry parsing is tested on literal JSON, while the fixture
 * runs requests against a loopback search service and collects each posted answer. The paging
 * tests compare three things: the answers heard, the requests the service counted and the entries
 * the store holds. Changes to configuration and time zone are made inside the window through the
 * fixture's helper.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/news/chart_news_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/tests/news/news_test_util.h"
#include "app/NetModule/events/news_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// Fills the joined form too, such as "XAUUSD.FX", because request addresses and answers identify
// an instrument by it.
StockInfo stock(const char* code, const char* market) {
    StockInfo s;
    s.strCode = code;
    s.strMarket = market;
    s.strCodeMarket = std::string(code) + "." + market;
    return s;
}

TEST(ChartNewsItems, ReadsKindsTitlesAndLinks) {
    // The first case shows tags removed and entities decoded in a title. The platform parameter is
    // appended with "&" even to an empty link, but a link taken from "data" stays as it is. For
    // "futures_flash" the remark decides the type: an empty list gives FutuFlash, one entry gives
    // FutuNews.
    struct Case {
        const char* json;
        ChartNewsType type;
        const char* title;
        const char* link;
    } cases[] = {
        {R"({"type":"flash","title":"<b>金</b> &amp; 银","detail_url":"d?x=1"})",
         ChartNewsType::Flash, "金 & 银", "d?x=1&platform=quillon_desktop"},
        {R"({"type":"futures_flash","remark":[]})", ChartNewsType::FutuFlash, "",
         "&platform=quillon_desktop"},
        {R"({"type":"futures_flash","remark":[{"a":1}]})", ChartNewsType::FutuNews, "",
         "&platform=quillon_desktop"},
        {R"({"type":"futures_news","source_type":2,"data":{"link":"https://x"}})",
         ChartNewsType::News, "", "https://x"},
    };
    for (const Case& c : cases) {
        const ChartNewsItem item = ChartNewsItem::fromJson(Json::parse(c.json));
        EXPECT_EQ(item.type, c.type) << c.json;
        EXPECT_EQ(item.title.toStdString(), c.title) << c.json;
        EXPECT_EQ(item.link.toStdString(), c.link) << c.json;
    }
    const ChartNewsItem timed = ChartNewsItem::fromJson(
        Json::parse(R"({"display_datetime":"2026-03-05 20:30:07","offset":9,"id":12})"));
    // The service's China time; the panel reads it in the display time zone.
    EXPECT_EQ(
        timed.time.toSecsSinceEpoch(),
        QDateTime(QDate(2026, 3, 5), QTime(20, 30, 7), calendarServiceZone()).toSecsSinceEpoch());
    EXPECT_EQ(timed.offset, 9);
    // The id is sent as a number here and is kept as text.
    EXPECT_EQ(timed.id.toStdString(), "12");
}

// A main window whose chart news comes from the sandbox's search service over loopback.
class ChartNews : public testing::NewsWindow {
  protected:
    void SetUp() override {
        NewsWindow::SetUp();
        engine::Engine::Scope scope(window());
        subs_.push_back(observe(topics::kChartNews,
                                [this](const ChartNewsAnswer& a) { answers.push_back(a); }));
    }
    template <class F>
    auto in(F&& f) {
        return with<ChartNewsData>(std::forward<F>(f));
    }

    std::vector<ChartNewsAnswer> answers;
};

TEST_F(ChartNews, AddressesByMarketWithPlusEncoded) {
    in([](ChartNewsData&) {
        // Short templates replace the configured addresses so that whole results can be compared.
        // The market picks the template: SHF uses the first, CME the second.
        Config::GetInstance().set("futuNews", "F?symbol=%s&offset=%d");
        Config::GetInstance().set("corvelNews", "C?symbol=%s&offset=%d");
        EXPECT_EQ(ChartNewsData::requestUrl(stock("rb2501", "SHF"), 0),
                  "F?symbol=rb2501.SHF&offset=0");
        // A bare plus in a query is commonly decoded as a space, which would turn "ES+" into
        // another symbol, hence %2B.
        EXPECT_EQ(ChartNewsData::requestUrl(stock("ES+", "CME"), 15),
                  "C?symbol=ES%2B.CME&offset=15");
        Config::GetInstance().set("corvelNewsDetail", "https://n/detail/%s?p=1");
        // An item left at its default type opens through the detail template. Its id is encoded as
        // a single path segment, so the slash becomes %2F and the space %20.
        ChartNewsItem flash;
        flash.id = "a/b c";
        EXPECT_EQ(ChartNewsData::openUrl(flash), "https://n/detail/a%2Fb%20c?p=1");
        ChartNewsItem other;
        other.type = ChartNewsType::FutuFlash;
        // Items of this type open their own link, but only if the scheme is acceptable: a
        // javascript link yields an empty address, an https link comes back unchanged.
        other.link = "javascript:alert(1)";
        EXPECT_EQ(ChartNewsData::openUrl(other), "");
        other.link = "https://n/a?id=1";
        EXPECT_EQ(ChartNewsData::openUrl(other), "https://n/a?id=1");
    });
}

// An entry keeps its moment and reads it in the display time zone, also after a switch.
TEST_F(ChartNews, EntryTimesReadInTheDisplayZone) {
    in([](ChartNewsData&) {
        const ChartNewsItem item = ChartNewsItem::fromJson(
            nlohmann::ordered_json::parse(R"({"display_datetime":"2026-12-29 19:01:29"})"));
        EXPECT_EQ(item.strTime().toStdString(), "12-29 19:01:29");
        TimeZoneData::Init();
        // The offset is worked out for the entry's own moment, since New York's distance from
        // China changes with summer time. In December it is UTC-5 against UTC+8, so 19:01:29 less
        // 13 hours reads 06:01:29, from the same item object.
        TimeZoneData::UpdateTimeDiffHourAt(item.time.toSecsSinceEpoch());
        SettingData::GetInstance().tZone.setValue(std::int64_t{1});
        TimeZoneData::UpdateTimeZone();
        ASSERT_EQ(TimeZoneData::iTimeDiffSecond(), -13 * 3600) << "New York in winter";
        EXPECT_EQ(item.strTime().toStdString(), "12-29 06:01:29");
    });
}

TEST_F(ChartNews, PagesBackUntilTheEndOneAtATime) {
    const StockInfo gold = stock("XAUUSD", "FX");
    in([&](ChartNewsData& d) { d.requestData(gold); });
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return answers.size() == 1; }));
    EXPECT_TRUE(answers[0].hasMore);
    EXPECT_EQ(in([](ChartNewsData& d) { return d.vtNewsItem.size(); }), 15u);
    // The first answer holds 15 entries, and the three older pages bring the list to 45 and end
    // with hasMore false.
    for (std::size_t page = 2; page <= 4; ++page) {
        in([&](ChartNewsData& d) {
            d.requestData(gold, true);
            // A second older page waits for the first.
            d.requestData(gold, true);
        });
        ASSERT_TRUE(engine::testing::pumpUntil([&] { return answers.size() == page; }));
    }
    // Had the doubled calls been sent as well, the service would have counted seven requests
    // instead of four; draining lets any such extra show up first.
    engine::testing::drainEvents();
    EXPECT_EQ(answers.size(), 4u);
    EXPECT_EQ(service_.searchRequests(), 4);
    EXPECT_FALSE(answers.back().hasMore);
    in([](ChartNewsData& d) {
        EXPECT_TRUE(d.bNoMore);
        EXPECT_EQ(d.vtNewsItem.size(), 45u);
        EXPECT_EQ(d.vtNewsItem.back().title.toStdString().find("<b>"), std::string::npos);
    });
}

TEST_F(ChartNews, AnAnswerForAnInstrumentNoLongerShownIsDropped) {
    const StockInfo gold = stock("XAUUSD", "FX"), oil = stock("CL", "NYM");
    in([&](ChartNewsData& d) {
        // Both requests leave before either answer can be handled, so the gold answer comes in
        // when oil is already the current instrument.
        d.requestData(gold);
        d.requestData(oil);
    });
    // Waiting for the service to count both requests proves that the first was really sent, so the
    // single answer below comes from dropping one and not from never asking.
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return service_.searchRequests() == 2; }));
    engine::testing::drainEvents();
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return !answers.empty(); }));
    engine::testing::drainEvents();
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].codeMarket, "CL.NYM");
    in([](ChartNewsData& d) { EXPECT_EQ(d.vtNewsItem.front().id.toStdString(), "CL.NYM-0"); });
}

}  // namespace
}  // namespace quillon
