// One clock on every screen: each screen that shows a time reads it in the display time zone, so
// a switch to New York moves all of them by the same hours, whatever the computer's own zone.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTimeZone>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/alerts/st_warn.h"
#include "app/DataBase/alerts/warn_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/economic_calendar/calendar_data_manager.h"
#include "app/DataBase/news/chart_news_data.h"
#include "app/DataBase/news/user_news_mgr.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/PCUI/chart/alerts/kline_vertical_warn_list.h"
#include "app/PCUI/chart/warn_tip_dialog.h"
#include "app/PCUI/home/status_bar.h"
#include "app/PCUI/notices/futu_notify_panel.h"
#include "app/PCUI/notices/notify_list_page.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/generated/l10n.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

// 2026-12-17 12:30:00 UTC: 20:30 in Beijing, 07:30 in New York (winter, 13 hours behind).
constexpr std::int64_t kNow = 1797510600;

// Fixture that puts one item of each kind a screen can show into the shared stores, then reads the
// screens back as plain strings. The test calls read() twice over the same stores and changes
// nothing but the display zone in between, so a string that fails to move by 13 hours points at
// the screen that skipped the conversion.
class DisplayClockTest : public testing::ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The expected table is written in Chinese, so the texts must come from the locale at this
        // index; another locale would fail the rows that carry words even with the right hours.
        S::load(intl::supportedLocales()[1]);
        // The server clock is set to kNow so that the status bar, the fired card and the
        // calendar's current day do not depend on the date of the run.
        UserData::GetInstance().setServerTime(kNow);
        StockData::GetInstance().setLoaded(true);
        stock_ = &StockData::GetInstance().addStock(
            std::make_unique<StockInfo>("rb2505", "SHF", "螺纹钢2505"));

        UserNewsInfo notice;
        notice.msgID = "n1";
        notice.title = "标题";
        notice.content = "正文";
        notice.status = 1;
        // One hour before kNow, 11:30 UTC, which gives 19:30 in Beijing and 06:30 in New York,
        // both still on the 17th and so "今天".
        notice.msgTime = QDateTime::fromSecsSinceEpoch(kNow - 3600, QTimeZone::utc());
        UserNewsMgr::getInstance().pushNews(notice);

        // Alerts at 20:30 China time, as the gateway keeps them.
        warn_ = std::make_shared<STWarn>();
        warn_->setEType(WarnType::eWarnType_time);
        warn_->iWarnID = 7;
        // Hours, minutes and seconds packed into one decimal number: 203000 is 20:30:00 in China
        // and has to read 07:30:00 after the switch.
        warn_->iWarnTime = 203000;
        warn_->iWarnValue = 3;
        warn_->strCodeMarket = "rb2505.SHF";
        WarnData::GetInstance().addWarnData(warn_);

        // The service's China days of the 17th and 18th, a release on each.
        const auto day = [](const char* key, std::int64_t id, const char* time) {
            const nlohmann::ordered_json release = {
                {"star", 2},         {"pub_time", time},      {"data_id", id},
                {"country", "美国"}, {"time_period", "11月"}, {"indicator_name", "指标"},
                {"previous", "0.5"}, {"consensus", "0.8"},    {"actual", nullptr}};
            const std::string body =
                nlohmann::ordered_json{{"status", 200}, {"data", {release}}}.dump();
            // The span only borrows the bytes of body, which is a named local and so outlives the
            // call.
            CalendarDataManager::GetInstance().takeReply(
                CalendarDataManager::Kind::Data, key,
                std::span(reinterpret_cast<const std::uint8_t*>(body.data()), body.size()));
        };
        day("2026-12-17", 1, "2026-12-17 15:00:00");
        day("2026-12-18", 2, "2026-12-18 02:00:00");
    }

    // What each screen shows of its time.
    std::vector<std::string> read() {
        // The order of the strings is that of the rows in the test's screens table; a new screen
        // needs its line at the same place in both.
        std::vector<std::string> shown;
        StatusBar bar(host_);
        bar.rebuild();
        shown.push_back(bar.clockText().toStdString());

        auto quote = std::make_shared<AdvancedQuote>();
        // Counting up gives 3501 on the first read and 3502 on the second, so the second quote
        // differs from the first though both carry kNow.
        quote->fPrice = 3500 + static_cast<double>(++quotes_);
        quote->fHstClose = 3500;
        stock_->updateAdvanceQuote(quote, kNow, AddedInfo::eAddedInfo_null);
        shown.push_back(stock_->strLastUpdate);
        shown.push_back(stock_->vtTick.front().strTime);

        auto* list = new NotifyListPage(host_);
        engine::testing::drainEvents();
        const auto* noticeTime = list->findChild<QLabel*>("notifyItemTime");
        // A screen without its time label yields "none", which fails that row by name and lets the
        // others still be compared.
        shown.push_back(noticeTime ? noticeTime->text().toStdString() : "none");
        delete list;
        FutuNotifyPanel table(host_);
        shown.push_back(table.rows().empty() ? "none" : table.rows().front().strTime);

        // The text has no zone of its own and counts as China time: 19:30 there is 06:30 in New
        // York.
        shown.push_back(
            ChartNewsItem::fromJson(
                nlohmann::ordered_json::parse(R"({"display_datetime":"2026-12-17 19:30:00"})"))
                .strTime()
                .toStdString());

        auto* alerts = new KLineVerticalWarnList(&engine_->window(), &engine_->window());
        engine::testing::drainEvents();
        std::string alertTime = "none";
        // The alert's label is recognised by the bracket of its "(0/3)" count; the text is copied
        // out before the list is deleted.
        for (QLabel* label : alerts->findChildren<QLabel*>())
            if (label->text().contains(u'(')) alertTime = label->text().toStdString();
        shown.push_back(alertTime);
        delete alerts;
        WarnTipDialog card(warn_, host_);
        shown.push_back(card.warnText().toStdString());
        // The server clock's moment the card was made: its minute, as the seconds run on.
        shown.push_back(card.timeText().left(16).toStdString());

        std::string releases;
        // The day asked for is the display zone's. In Beijing the 17th holds only the 15:00
        // release; in New York both fall on the 17th, as 02:00 and 13:00.
        for (const auto& release : CalendarDataManager::GetInstance().displayDayReleases(
                 calendarDayKey(displayNow().date())))
            releases +=
                calendarDisplayTime(release->pubTimeUnix).toString("MM-dd HH:mm ").toStdString();
        shown.push_back(releases);
        return shown;
    }

    // Owned by StockData, which took the unique_ptr in SetUp.
    StockInfo* stock_ = nullptr;
    std::shared_ptr<STWarn> warn_;
    int quotes_ = 0;
};

TEST_F(DisplayClockTest, EveryScreenReadsItsTimesInTheChosenZone) {
    struct Screen {
        const char* name;
        const char* beijing;
        const char* newYork;
    };
    const Screen screens[] = {
        {"status bar", "北京时间 2026-12-17 20:30", "纽约时间 2026-12-17 07:30"},
        {"detail panel", "最后更新:20:30:00", "最后更新:07:30:00"},
        {"tick list", "20:30:00", "07:30:00"},
        {"notice list", "今天 19:30", "今天 06:30"},
        {"dock notices", "2026/12/17 19:30:00", "2026/12/17 06:30:00"},
        {"chart news", "12-17 19:30:00", "12-17 06:30:00"},
        {"alert list", "20:30:00  (0/3)", "07:30:00  (0/3)"},
        {"fired alert", "时间预警：20:30:00  (0/3)", "时间预警：07:30:00  (0/3)"},
        {"fired alert's time", "2026/12/17 20:30", "2026/12/17 07:30"},
        // New York's 17th runs from 13:00 on the service's 17th to 13:00 on its 18th.
        {"calendar", "12-17 15:00 ", "12-17 02:00 12-17 13:00 "},
    };
    const auto expect = [&](const std::vector<std::string>& shown, bool newYork) {
        // The sizes are compared first because the loop indexes screens by the position in shown.
        // A failed ASSERT leaves just this lambda.
        ASSERT_EQ(shown.size(), std::size(screens));
        for (std::size_t k = 0; k < shown.size(); ++k)
            EXPECT_EQ(shown[k], newYork ? screens[k].newYork : screens[k].beijing)
                << screens[k].name;
    };
    expect(read(), false);

    TimeZoneData::Init();
    // The hour difference is taken at kNow and not at the date of the run; in summer New York
    // would be 12 hours behind and the table wrong.
    TimeZoneData::UpdateTimeDiffHourAt(kNow);
    SettingData::GetInstance().tZone.setValue(std::int64_t{1});
    // Applied after the setting is stored, so that the new choice is the one taken over; the next
    // line checks -46800 seconds before the screens are read again.
    TimeZoneData::UpdateTimeZone();
    ASSERT_EQ(TimeZoneData::iTimeDiffSecond(), -13 * 3600) << "New York in winter";
    expect(read(), true);
}

}  // namespace
}  // namespace quillon
