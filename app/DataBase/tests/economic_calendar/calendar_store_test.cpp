/*
 * Checks the economic calendar through three entrances: a sandbox service reached over loopback,
 * reply bodies handed straight to takeReply, and live news items passed to the news manager. The
 * fixture opens a window, counts the notices published for dates, events and holidays, and
 * collects reminder texts, so a test acts and then compares the stored days with those counters.
 * Reading a day through getCalenDateModel also applies the current filter and records its state as
 * the last one used, which the filter's change check relies on. Reminders are driven by handing a
 * chosen moment to checkCalenderWarring, without waiting for the clock.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/economic_calendar/calendar_clock_manager.h"
#include "app/DataBase/economic_calendar/calendar_data_manager.h"
#include "app/DataBase/economic_calendar/calendar_filter_manager.h"
#include "app/DataBase/economic_calendar/calendar_more_less.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/news/news_data_manager.h"
#include "app/DataBase/news/news_records.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/tests/sandbox_http_window.h"
#include "app/NetModule/events/calendar_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/remind_data.h"
#include "app/generated/l10n/language_switch.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/calendar/economic_calendar_service.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using sandbox::EconomicCalendarService;

std::vector<std::uint8_t> bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// One release as the service lists it; a null "actual" means not yet published. "pub_time_unix"
// stays at 20:30 China time on 2026-12-17 whatever `time` says, so a test that places releases by
// their moment has to overwrite it.
Json element(std::int64_t id, const char* country, int star, bool published,
             const char* time = "2026-12-17 20:30:00") {
    return {{"unit", "%"},
            {"star", star},
            {"actual", published ? Json("1.0") : Json()},
            {"previous", "0.5"},
            {"consensus", "0.8"},
            {"pub_time", time},
            {"data_id", id},
            {"country", country},
            {"time_period", "11月"},
            {"indicator_name", "指标"},
            {"flag_url", ""},
            {"pub_time_unix", 1797510600}};
}

std::string reply(Json data, int status = 200) {
    return Json{{"status", status}, {"message", "x"}, {"data", std::move(data)}}.dump();
}

// A main window reaching the sandbox's calendar service over loopback.
class CalendarStore : public testing::SandboxHttpWindow<EconomicCalendarService> {
  protected:
    // The base class goes first because the scope is built from window(). The observers come last,
    // so notices published by the earlier set-up steps are not counted.
    void SetUp() override {
        SandboxHttpWindow::SetUp();
        scope_.emplace(window());
        // The rows read their texts in the window's language.
        intl::applyLanguage(1);
        subs_.push_back(observe(topics::kUpateCalendarDate, [this] { ++dateNotices; }));
        subs_.push_back(observe(topics::kUpateCalendarEvent, [this] { ++eventNotices; }));
        subs_.push_back(observe(topics::kUpateCalendarHoliday, [this] { ++holidayNotices; }));
        subs_.push_back(observe(
            topics::kAddRemindInfo,
            [this](const std::shared_ptr<RemindData>& r) { reminds.push_back(r->strMsg); }));
    }
    void TearDown() override {
        // Undoes SetUp in reverse: the subscriptions end while the scope still stands, and the
        // scope ends before the base class takes the window down.
        subs_.clear();
        scope_.reset();
        SandboxHttpWindow::TearDown();
    }
    CalendarDataManager& data() { return CalendarDataManager::GetInstance(); }
    // The ids of a day after the current filter, in list order, with -1 for a release that has no
    // id. A day that is not held gives an empty result, just as a day with nothing to show does,
    // so tests that care about the difference ask getCalenDateModel themselves.
    std::vector<std::int64_t> ids(const QString& key) {
        std::vector<std::int64_t> out;
        if (const auto* list = data().getCalenDateModel(key))
            for (const auto& r : *list)
                out.push_back(r->dataId.value_or(-1));
        return out;
    }
    // The service dates its days in its own zone. Taking the computer's local date instead would
    // name a neighbouring day for part of the day on a machine in another zone.
    static QString today() {
        return calendarDayKey(
            QDateTime::currentDateTime().toTimeZone(calendarServiceZone()).date());
    }

    std::optional<engine::Engine::Scope> scope_;
    std::vector<engine::Subscription> subs_;
    int dateNotices = 0;
    int eventNotices = 0;
    int holidayNotices = 0;
    // Texts of the reminder topic. Both a fired calendar reminder and the message about a failed
    // request arrive here.
    std::vector<std::string> reminds;
};

TEST_F(CalendarStore, DaysArriveFromTheServiceAndAreAskedOnce) {
    const QString key = today();
    // The replies come asynchronously and each kind of list has its own notice, so the event loop
    // is pumped until all three counters reach 1 before anything is read.
    data().sendRequestRiliData(key);
    data().sendRequestRiliEvent(key);
    data().sendRequestRiliHoliday(key);
    ASSERT_TRUE(engine::testing::pumpUntil(
        [&] { return dateNotices == 1 && eventNotices == 1 && holidayNotices == 1; }));
    EXPECT_TRUE(data().doesItExistCalenDate(key));
    ASSERT_NE(data().getCalenDateModel(key), nullptr);
    EXPECT_GE(data().getCalenDateModel(key)->size(), 7u);
    EXPECT_EQ(data().getCalenEventModel(key)->size(), 3u);
    ASSERT_EQ(data().getCalenHolidayModel(key)->size(), 1u);
    // A holiday's date text is the key without its year: "2026-12-17" gives "12-17".
    EXPECT_EQ(data().getCalenHolidayModel(key)->front()->dateText, key.mid(5));
    // Checking and reading the day above went to the stored copy: the service still counts a
    // single request for the list.
    EXPECT_EQ(service_.requests(EconomicCalendarService::List::data), 1);
    // A month the service does not hold answers an empty list, which still counts as held.
    data().sendRequestRiliData("2001-01-01");
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return dateNotices == 2; }));
    ASSERT_NE(data().getCalenDateModel("2001-01-01"), nullptr);
    EXPECT_TRUE(data().getCalenDateModel("2001-01-01")->empty());
    // A null pointer marks a day that was not loaded, as opposed to the empty list of a loaded
    // one.
    EXPECT_EQ(data().getCalenDateModel("2001-01-02"), nullptr);
}

// A day of the calendar is a day of the display time zone: in New York it gathers the releases
// of two of the service's China days, in time order, and the untimed releases of its own date.
TEST_F(CalendarStore, ADayListsTheReleasesOfTheDisplayZonesDay) {
    // Builds an unpublished release whose unix time matches its China clock time. The zone is
    // given explicitly, because a QDateTime parsed from plain text would otherwise be read as the
    // computer's local time.
    const auto release = [&](std::int64_t id, const char* china) {
        Json e = element(id, "美国", 2, false, china);
        const QDateTime time = QDateTime::fromString(china, "yyyy-MM-dd HH:mm:ss");
        e["pub_time_unix"] =
            QDateTime(time.date(), time.time(), calendarServiceZone()).toSecsSinceEpoch();
        return e;
    };
    ASSERT_TRUE(data().takeReply(
        CalendarDataManager::Kind::Data, "2026-12-17",
        bytes(
            reply(Json::array({release(1, "2026-12-17 09:30:00"), release(2, "2026-12-17 15:00:00"),
                               release(3, "2026-12-17 17:30:00"), release(4, "2026-12-17 20:30:00"),
                               release(5, "2026-12-17 00:00:00")})))));
    // The service may list a release beside its own day too: it shows once.
    ASSERT_TRUE(data().takeReply(
        CalendarDataManager::Kind::Data, "2026-12-18",
        bytes(reply(
            Json::array({release(4, "2026-12-17 20:30:00"), release(6, "2026-12-18 02:00:00"),
                         release(7, "2026-12-18 09:30:00"), release(8, "2026-12-18 15:00:00")})))));
    // Pairs each shown release with its id and its moment in the display zone. An untimed release
    // has no moment to convert, so its own text is taken instead.
    const auto shown = [&](const char* day) {
        std::vector<std::pair<std::int64_t, std::string>> out;
        for (const auto& r : data().displayDayReleases(day))
            out.emplace_back(
                r->dataId.value_or(-1),
                r->timePending
                    ? r->timeText().toStdString()
                    : calendarDisplayTime(r->pubTimeUnix).toString("MM-dd HH:mm").toStdString());
        return out;
    };
    // Switches the display zone. The offsets are computed for a fixed December moment, so New York
    // is 13 hours behind China whenever the test runs; at a summer moment it would be 12.
    const auto zone = [](std::int64_t tZone) {
        TimeZoneData::Init();
        TimeZoneData::UpdateTimeDiffHourAt(1797510600);
        SettingData::GetInstance().tZone.setValue(tZone);
        TimeZoneData::UpdateTimeZone();
    };
    using Rows = std::vector<std::pair<std::int64_t, std::string>>;

    // No zone has been chosen yet, so the display zone is China's and a display day is exactly one
    // service day.
    EXPECT_EQ(CalendarDataManager::serviceDaysOf("2026-12-17"), std::vector<QString>{"2026-12-17"});
    EXPECT_EQ(shown("2026-12-17"), (Rows{{5, "待公布"},
                                         {1, "12-17 09:30"},
                                         {2, "12-17 15:00"},
                                         {3, "12-17 17:30"},
                                         {4, "12-17 20:30"}}));
    EXPECT_TRUE(data().displayDayHeld(CalendarDataManager::Kind::Data, "2026-12-17"));

    zone(1);
    ASSERT_EQ(TimeZoneData::iTimeDiffSecond(), -13 * 3600) << "New York in winter";
    // New York's 17th runs from 13:00 on the 17th to 13:00 on the 18th in China, so two service
    // days must be read.
    EXPECT_EQ(CalendarDataManager::serviceDaysOf("2026-12-17"),
              (std::vector<QString>{"2026-12-17", "2026-12-18"}));
    // Release 6, at 02:00 on the 18th in China, becomes 13:00 on the 17th. Release 8, at 15:00 on
    // the 18th, becomes 02:00 on the 18th and drops out. Release 5 is untimed, so it stays on its
    // own date and sorts first.
    EXPECT_EQ(shown("2026-12-17"), (Rows{{5, "待公布"},
                                         {2, "12-17 02:00"},
                                         {3, "12-17 04:30"},
                                         {4, "12-17 07:30"},
                                         {6, "12-17 13:00"},
                                         {7, "12-17 20:30"}}));
    // The morning release of the 17th is the evening before in New York.
    EXPECT_EQ(shown("2026-12-16"), (Rows{{1, "12-16 20:30"}}));
    // Release 1 is shown although the day does not count as held. New York's 16th needs the
    // service's 16th and 17th, and a display day is held only when both have arrived.
    EXPECT_FALSE(data().displayDayHeld(CalendarDataManager::Kind::Data, "2026-12-16"))
        << "the service's 16th is not held";
    EXPECT_TRUE(data().displayDayHeld(CalendarDataManager::Kind::Data, "2026-12-17"));

    zone(3);
    ASSERT_EQ(TimeZoneData::iTimeDiffSecond(), 3600) << "Tokyo";
    // Tokyo is one hour ahead, so its 18th begins at 23:00 on the 17th in China. The service's
    // 17th is therefore needed even though none of its releases here is that late.
    EXPECT_EQ(CalendarDataManager::serviceDaysOf("2026-12-18"),
              (std::vector<QString>{"2026-12-17", "2026-12-18"}));
    EXPECT_EQ(shown("2026-12-18"),
              (Rows{{6, "12-18 03:00"}, {7, "12-18 10:30"}, {8, "12-18 16:00"}}));
}

TEST_F(CalendarStore, AFailedReplyKeepsTheDayAndTellsTheUser) {
    service_.failWith(EconomicCalendarService::List::data, 500);
    data().sendRequestRiliData(today());
    // A failed request is waited for through the reminder text, since it publishes no date notice.
    // The day stays absent, not stored as an empty list.
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return !reminds.empty(); }));
    EXPECT_EQ(reminds.back(), "服务繁忙");
    EXPECT_FALSE(data().doesItExistCalenDate(today()));
    EXPECT_EQ(dateNotices, 0);
}

TEST_F(CalendarStore, OnlyAWholeListReplacesADay) {
    // Json::array is spelled out for a single element, because plain braces around one JSON value
    // do not reliably make a list.
    ASSERT_TRUE(data().takeReply(CalendarDataManager::Kind::Data, "2026-12-17",
                                 bytes(reply(Json::array({element(1, "美国", 3, true)})))));
    // The second element cannot be read: the stored day stays as it was.
    Json broken = element(3, "德国", 2, false);
    broken.erase("pub_time");
    EXPECT_FALSE(data().takeReply(CalendarDataManager::Kind::Data, "2026-12-17",
                                  bytes(reply({element(2, "英国", 3, true), broken}))));
    EXPECT_FALSE(
        data().takeReply(CalendarDataManager::Kind::Data, "2026-12-17", bytes("{not json")));
    // Release 2 was readable but came with a broken neighbour, so it was not taken either. The
    // single notice belongs to the first reply: a refused one publishes nothing.
    EXPECT_EQ(ids("2026-12-17"), std::vector<std::int64_t>{1});
    EXPECT_EQ(dateNotices, 1);
}

TEST_F(CalendarStore, FiltersByStateAndCountryNames) {
    // Two releases whose "data_id" is null and one without the key: none of them has an id.
    Json nullId = element(0, "美国", 3, false);
    nullId["data_id"] = nullptr;
    Json noId = element(0, "美国", 1, true);
    noId.erase("data_id");
    ASSERT_TRUE(
        data().takeReply(CalendarDataManager::Kind::Data, "2026-12-17",
                         bytes(reply({element(1, "中国", 2, true), element(2, "中国香港", 3, false),
                                      element(2, "中国台湾", 4, false), element(3, "美国", 3, true),
                                      element(4, "日本", 1, false), element(0, "美国", 3, false),
                                      element(0, "美国", 4, false), nullId, nullId, noId}))));
    CalendarFilterManager& filter = CalendarFilterManager::GetInstance();
    // The expected ids follow the order of the reply, with -1 for a release that has no id.
    struct Case {
        const char* state;
        QStringList countries;
        std::vector<std::int64_t> expected;
    };
    // "重要" starts at three stars: release 1 with two is left out, release 3 with three is kept. An
    // unknown state such as "其他" lists nothing. Without chosen countries both releases numbered 2
    // stay; with "中国" chosen the second is dropped. The number 0 is treated like a missing id, so
    // its two releases are both kept.
    const Case cases[] = {
        {"全部", {}, {1, 2, 2, 3, 4, 0, 0, -1, -1, -1}},
        {"未公布", {}, {2, 2, 4, 0, 0, -1, -1}},
        {"重要", {}, {2, 2, 3, 0, 0, -1, -1}},
        {"其他", {}, {}},
        // "中国" also names Hong Kong and Taiwan; one id is listed once, releases without one
        // each.
        {"全部", {"中国"}, {1, 2}},
        {"重要", {"美国", "日本"}, {3, 0, 0, -1, -1}},
        {"全部", {"美国"}, {3, 0, 0, -1, -1, -1}},
    };
    for (const Case& c : cases) {
        filter.strState = QString::fromUtf8(c.state);
        filter.addCountry(c.countries);
        EXPECT_EQ(ids("2026-12-17"), c.expected)
            << c.state << " " << c.countries.join(",").toStdString();
        // Reading the day has just recorded the state it was filtered by.
        EXPECT_EQ(filter.strLastState, filter.strState);
    }
}

TEST_F(CalendarStore, TheBullishAndBearishTagFollowsDirectionAffectAndClass) {
    // The choice and the class derived from it belong to a shared manager, so they are kept here
    // and put back at the end.
    CalendarFilterManager& filter = CalendarFilterManager::GetInstance();
    const std::vector<int> chosen = filter.ltTypeAB;
    const bool wasA = filter.bIsAType;
    // Writing the codes directly skips what changeType does, so the class has to be derived again:
    // code 1 gives class A, code 101 class B.
    const auto choose = [&](std::vector<int> codes) {
        filter.ltTypeAB = std::move(codes);
        filter.judgmentAOrBType();
    };
    const double unpublished = CalendarDateModel::kUnpublishedValue;
    const std::optional<QString> none;
    struct Case {
        const char* what;
        double actual;
        std::optional<QString> consensus, previous;
        int affect;
        bool isA;
        const char* tag;
    };
    // An actual above the reference reads "利多" and one below it "利空"; a nonzero affect turns this
    // round, and so does class B. Up with affect 1 in class A is turned once, giving "利空"; in
    // class B it is turned twice and is "利多" again. Affect 1 and 2 act alike.
    const Case cases[] = {
        {"up, affect, A", 2, "1", none, 1, true, "利空"},
        {"up, affect, B", 2, "1", none, 1, false, "利多"},
        {"up, no affect, A", 2, "1", none, 0, true, "利多"},
        {"up, no affect, B", 2, "1", none, 0, false, "利空"},
        {"down, affect, A", 0.5, "1", none, 2, true, "利多"},
        {"down, affect, B", 0.5, "1", none, 2, false, "利空"},
        {"down, no affect, A", 0.5, "1", none, 0, true, "利空"},
        {"down, no affect, B", 0.5, "1", none, 0, false, "利多"},
        {"unpublished", unpublished, "1", "1", 0, true, "未公布"},
        {"equal to the consensus", 1.5, "1.5", "9", 0, true, "影响较小"},
        // The consensus is the reference before the previous value, the actual the last.
        {"consensus before previous", 2, "3", "1", 0, true, "利空"},
        {"previous without consensus", 2, none, "1", 0, true, "利多"},
        {"neither: the actual itself", 2, none, none, 1, true, "影响较小"},
        // A consensus that is not a number reads 0.
        {"consensus not a number", 0.5, "持平", "9", 0, true, "利多"},
        {"consensus not a number, below", -1, "持平", "-5", 0, true, "利空"},
    };
    for (const Case& c : cases) {
        choose(c.isA ? std::vector<int>{1} : std::vector<int>{101});
        ASSERT_EQ(filter.bIsAType, c.isA) << c.what;
        EXPECT_EQ(CalendarMoreLess::tagText(
                      CalendarMoreLess::tagOf(c.actual, c.consensus, c.previous, c.affect))
                      .toStdString(),
                  c.tag)
            << c.what;
    }

    // Each name is preceded by a space, and an empty choice gives the same text as code 1.
    const struct {
        std::vector<int> codes;
        const char* names;
    } named[] = {
        {{}, " 金银"},
        {{1}, " 金银"},
        // In the list's order, whatever the order of choice.
        {{5, 2}, " 原油 铜"},
        {{9}, " 澳元"},
        {{102, 101}, " 美元 加元"},
        {{101}, " 美元"},
    };
    for (const auto& n : named) {
        choose(n.codes);
        EXPECT_EQ(CalendarMoreLess::getLastMoreLess().toStdString(), n.names);
    }
    filter.ltTypeAB = chosen;
    filter.bIsAType = wasA;
}

// Read by the news item's own reader, the one that feeds the calendar.
TEST_F(CalendarStore, NewsItemsOfReleasesCarryTheirLiveValues) {
    const Json item = {{"id", "n1"},
                       {"time", "2026-12-17 20:30:05"},
                       {"type", 1},
                       {"action", 1},
                       {"data",
                        {{"country", "美国"},
                         {"time_period", "11月"},
                         {"name", "CPI年率"},
                         {"data_id", 7001},
                         {"star", 4},
                         {"affect", 1},
                         {"previous", "1.2"},
                         {"consensus", "1.5"},
                         {"actual", 3.5},
                         {"unit", "%"}}}};
    const auto liveOf = [](const Json& news) { return NewsModel::fromJson(news).calendarValue(); };
    // Only the actual's text gets the unit appended, "3.5" and "%" making "3.5%"; consensus and
    // previous are passed on as they came.
    const auto live = liveOf(item);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->dataId, 7001);
    EXPECT_DOUBLE_EQ(live->actual, 3.5);
    EXPECT_EQ(live->actualText, "3.5%");
    EXPECT_EQ(live->star, 4);
    EXPECT_EQ(live->time.toStdString(), "2026-12-17 20:30:05");
    EXPECT_EQ(live->affect, 1);
    EXPECT_EQ(live->consensus, QString("1.5"));
    EXPECT_EQ(live->previous, QString("1.2"));
    // An item of another type yields no live value at all, even though its data is complete.
    Json ordinary = item;
    ordinary["type"] = 0;
    EXPECT_FALSE(liveOf(ordinary));
    Json unpublished = item;
    unpublished["data"].erase("actual");
    // A release without an actual still yields a live value, with a placeholder text and the
    // marker number, so callers must compare with kUnpublishedValue before using the figure.
    EXPECT_EQ(liveOf(unpublished)->actualText.toStdString(), "公布: --");
    EXPECT_EQ(liveOf(unpublished)->actual, CalendarDateModel::kUnpublishedValue);
    // An actual that is not a number is shown as it is, and is no value, never 0.
    Json unreadable = item;
    unreadable["data"]["actual"] = "持平";
    const auto refused = liveOf(unreadable);
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->actual, CalendarDateModel::kUnpublishedValue);
    EXPECT_EQ(refused->actualText.toStdString(), "持平%");
}

TEST_F(CalendarStore, PastHolidayDaysKeepOnlyTheirOwnLeadingEntries) {
    const auto holiday = [](const char* date) {
        return Json{{"date", date},        {"id", 1},
                    {"name", "假日"},      {"exchange_name", "交易所"},
                    {"rest_note", "休市"}, {"flag_url", ""}};
    };
    // The current time is passed in, which fixes the days before 2026-12-17 as past on whatever
    // date the test runs.
    const QDateTime now(QDate(2026, 12, 17), QTime(10, 0));
    const Json list = {holiday("2026-12-10"), holiday("2026-12-11"), holiday("2026-12-10")};
    ASSERT_TRUE(data().takeReply(CalendarDataManager::Kind::Holiday, "2026-12-10",
                                 bytes(reply(list)), now));
    // For a past day, entries are taken from the front while their date equals the key. The entry
    // of the 11th ends the run, so the third is left out although it is dated the 10th again.
    EXPECT_EQ(data().getCalenHolidayModel("2026-12-10")->size(), 1u);
    ASSERT_TRUE(data().takeReply(CalendarDataManager::Kind::Holiday, "2026-12-09",
                                 bytes(reply(list)), now));
    // The first entry already has another date, so nothing is kept, yet the day is stored as an
    // empty list.
    EXPECT_TRUE(data().getCalenHolidayModel("2026-12-09")->empty());
    ASSERT_TRUE(data().takeReply(CalendarDataManager::Kind::Holiday, "2026-12-17",
                                 bytes(reply(list)), now));
    // The current day is not cut down: all three entries stay although none bears its date.
    EXPECT_EQ(data().getCalenHolidayModel("2026-12-17")->size(), 3u);
}

TEST_F(CalendarStore, LiveNewsPublishesTheStoredReleaseAndMarksTheChart) {
    ASSERT_TRUE(data().takeReply(CalendarDataManager::Kind::Data, "2026-12-17",
                                 bytes(reply(Json::array({element(9, "美国", 3, false)})))));
    // Builds a news item about a release. A null actual removes the key altogether, which is how
    // an item looks before publication.
    const auto news = [](std::int64_t id, const char* time, Json actual = "2.5") {
        Json item{{"id", "n"},
                  {"time", time},
                  {"type", 1},
                  {"action", 1},
                  {"data",
                   {{"country", "美国"},
                    {"time_period", "11月"},
                    {"name", "指标"},
                    {"data_id", id},
                    {"star", 4},
                    {"affect", 1},
                    {"previous", "0.5"},
                    {"consensus", "0.8"},
                    {"actual", actual},
                    {"unit", "%"}}}};
        if (actual.is_null()) item["data"].erase("actual");
        return item.dump();
    };
    // The news flash hands on the releases of the tabs that take them: a loaded tab of every
    // channel.
    NewsDataManager::GetInstance().navBarList.push_back({.id = 1, .channels = {-1}});
    // One blank item makes the tab's list non-empty, so that it counts as loaded.
    NewsDataManager::GetInstance().navBarList.back().newsList.push_back(
        std::make_shared<NewsModel>());
    dateNotices = 0;
    // An item must match a stored release by both id and day. The first has the right id on the
    // 18th, the second the right day but an id that is not stored.
    NewsDataManager::GetInstance().receiveMsg(news(9, "2026-12-18 20:30:00"));
    NewsDataManager::GetInstance().receiveMsg(news(8, "2026-12-17 20:30:00"));
    EXPECT_EQ(dateNotices, 0) << "another day, another id: nothing changes";
    // Before publication, or with an actual that is not a number, the release stays unpublished.
    for (const Json& actual : {Json(), Json("待定")}) {
        NewsDataManager::GetInstance().receiveMsg(news(9, "2026-12-17 20:30:01", actual));
        EXPECT_EQ(data().dateMap.at("2026-12-17").front()->publicState,
                  CalendarPublicState::Unpublic)
            << actual.dump();
    }
    // The two items above did match the stored release, so the counter starts afresh before the
    // one that publishes it.
    dateNotices = 0;
    // The item's time is one second later than the stored 20:30:00 and still matches, since only
    // the day is compared.
    NewsDataManager::GetInstance().receiveMsg(news(9, "2026-12-17 20:30:01"));
    EXPECT_EQ(dateNotices, 1);
    // The stored release itself is updated in place: the actual is filled in and the star rises
    // from 3 to 4, the value in the news.
    const auto& r = *data().dateMap.at("2026-12-17").front();
    EXPECT_EQ(r.publicState, CalendarPublicState::Public);
    EXPECT_EQ(r.actualText(), "2.5%");
    EXPECT_EQ(r.star, 4);
    EXPECT_EQ(r.previousText().toStdString(), "前值: 0.5%");
    EXPECT_FALSE(ChartManager::GetInstance().calendarMarks().empty());
}

// ---- Filters ----

TEST_F(CalendarStore, ClassChoicesRefuseMixingAndAThird) {
    CalendarFilterManager& filter = CalendarFilterManager::GetInstance();
    std::vector<std::string> refusals;
    subs_.push_back(observe(topics::kTipsCalendarSelLiDuoKon,
                            [&](const std::string& text) { refusals.push_back(text); }));
    EXPECT_EQ(filter.ltTypeAB, std::vector<int>{1});
    EXPECT_EQ(filter.strState.toStdString(), "全部");
    EXPECT_TRUE(filter.bIsSelectAll);
    // The second argument is a position within the class. Class A codes are the position plus 1
    // and class B codes the position plus 101, so this asks for 101 while 1 is chosen and is
    // refused as mixing.
    filter.changeType(false, 0);
    filter.changeType(true, 1);
    // Codes 1 and 2 are already chosen, so a third is refused and the choice stays as it was.
    filter.changeType(true, 2);
    EXPECT_EQ(refusals, (std::vector<std::string>{"不能跨品种选择!", "最多选两个品种!"}));
    EXPECT_EQ(filter.ltTypeAB, (std::vector<int>{1, 2}));
    EXPECT_EQ(static_cast<std::string>(SettingData::GetInstance().calenderTypeABList), "[1,2]");
    // Naming a chosen class again removes it. Once both are gone nothing is left to mix with, and
    // the class B choice refused earlier is accepted.
    filter.changeType(true, 0);
    filter.changeType(true, 1);
    EXPECT_TRUE(filter.ltTypeAB.empty());
    filter.changeType(false, 0);
    EXPECT_EQ(filter.ltTypeAB, std::vector<int>{101});
    EXPECT_FALSE(filter.bIsAType);
}

TEST_F(CalendarStore, AChangedCountrySetIsAChangeEvenAtTheSameSize) {
    ASSERT_TRUE(data().takeReply(CalendarDataManager::Kind::Data, "2026-12-17",
                                 bytes(reply(Json::array({element(1, "美国", 3, true)})))));
    CalendarFilterManager& filter = CalendarFilterManager::GetInstance();
    filter.addCountry({"美国"});
    // Reading the day records the filter as applied, so the check that follows reports no change.
    data().getCalenDateModel("2026-12-17");
    EXPECT_FALSE(filter.getbIsUpdteState());
    // addCountry replaces the whole set: afterwards the stored setting holds Japan alone.
    // Comparing only the number of countries would miss this change, as there is one before and
    // one after.
    filter.addCountry({"日本"});
    EXPECT_TRUE(filter.getbIsUpdteState());
    EXPECT_EQ(static_cast<std::string>(SettingData::GetInstance().calenderFilterCountry),
              R"(["日本"])");
    data().getCalenDateModel("2026-12-17");
    filter.strState = QString::fromUtf8("重要");
    EXPECT_TRUE(filter.getbIsUpdteState());
    EXPECT_EQ(static_cast<std::string>(SettingData::GetInstance().calenderFilterState), "重要");
}

// ---- Reminders ----

using CalendarReminders = CalendarStore;

// A moment at a second of a minute in any zone with whole-hour offsets.
std::int64_t atSecond(std::int64_t base, int second) {
    // Integer division drops the seconds of `base` before the wanted second is added.
    return base / 60 * 60 + second;
}

TEST_F(CalendarReminders, FireAroundTheMinuteWithTheirTextAndClearTheMark) {
    ASSERT_TRUE(data().takeReply(CalendarDataManager::Kind::Data, "2026-12-17",
                                 bytes(reply(Json::array({element(9, "美国", 3, false)})))));
    auto& release = *data().dateMap.at("2026-12-17").front();
    // The mark is set by hand so that the firing reminder has something to clear. The reference
    // stays good as long as no later reply replaces the stored day.
    release.clockMark = 1;
    CalendarClockManager& clocks = CalendarClockManager::instance();
    const std::int64_t pub = 1797510600;  // 20:30 China time
    // The 1 before the day chooses a lead of 300 seconds, so the reminder is kept for 20:25, not
    // for the release's own 20:30.
    clocks.changeWarring(CalendarClockKind::Data, 9, pub, "美国CPI", 1, "2026-12-17");
    // An event with the same number is another reminder.
    clocks.changeWarring(CalendarClockKind::Event, 9, pub + 600, "讲话", 1, "2026-12-17");
    ASSERT_EQ(clocks.clockWarringMap().size(), 2u);
    EXPECT_EQ(clocks.find(CalendarClockKind::Data, 9)->iTime, pub - 300);
    const Json stored =
        Json::parse(static_cast<std::string>(SettingData::GetInstance().calenderClock));
    EXPECT_EQ(stored[0]["iTime"], pub - 300);
    EXPECT_EQ(stored[0]["strKey"], "2026-12-17");

    dateNotices = eventNotices = 0;
    clocks.checkCalenderWarring(atSecond(pub - 300, 30));
    // Second 59 of the minute before is one second ahead of the reminder, and even that is too
    // early.
    clocks.checkCalenderWarring(atSecond(pub - 360, 59));
    EXPECT_TRUE(reminds.empty()) << "not at second 30, and not early";
    clocks.checkCalenderWarring(atSecond(pub - 300, 1));
    EXPECT_EQ(reminds, std::vector<std::string>{"美国CPI"});
    EXPECT_EQ(release.clockMark, 0);
    EXPECT_EQ(dateNotices, 1);
    // A firing reminder publishes both topics, although it was set for a release and not for an
    // event.
    EXPECT_EQ(eventNotices, 1);
    EXPECT_FALSE(clocks.find(CalendarClockKind::Data, 9));
    // The event's reminder is due at pub + 300, ten minutes after the other, so it is still
    // waiting.
    EXPECT_TRUE(clocks.find(CalendarClockKind::Event, 9));
}

TEST_F(CalendarReminders, BellTextIsTheReminderMomentInTheDisplayZone) {
    CalendarClockManager& clocks = CalendarClockManager::instance();
    clocks.changeWarring(CalendarClockKind::Data, 9, 1797510600, "x", 1, "2026-12-17");
    std::vector<std::int64_t> leads;
    // The display zone defaults to China time, whatever the computer's.
    EXPECT_EQ(clocks.getCalenderWarringTime(CalendarClockKind::Data, 9, &leads).toStdString(),
              "20:25 提醒");
    // The lead is handed back in seconds through the optional out-parameter.
    EXPECT_EQ(leads, std::vector<std::int64_t>{300});
    EXPECT_TRUE(clocks.getCalenderWarringTime(CalendarClockKind::Event, 9).isEmpty());
    // A choice of 0 removes the reminder, and the stored setting shrinks to an empty list with it.
    clocks.changeWarring(CalendarClockKind::Data, 9, 1797510600, "x", 0, "2026-12-17");
    EXPECT_TRUE(clocks.getCalenderWarringTime(CalendarClockKind::Data, 9).isEmpty());
    EXPECT_EQ(static_cast<std::string>(SettingData::GetInstance().calenderClock), "[]");
}

TEST_F(CalendarReminders, StoredRemindersStillAheadComeBackAfterARestart) {
    const std::int64_t now = QDateTime::currentSecsSinceEpoch();
    const Json stored = Json::array({
        {{"id", 1},
         {"iTime", now + 3600},
         {"strMsg", "ahead"},
         {"iAheadTime", 300},
         {"strKey", "2026-12-17"},
         {"kind", "Data"}},
        {{"id", 2},
         {"iTime", now - 60},
         {"strMsg", "past"},
         {"iAheadTime", 300},
         {"strKey", "2026-12-17"}},
        {{"id", 3},
         {"iTime", now + 7200},
         {"strMsg", "event"},
         {"iAheadTime", 600},
         {"strKey", "2026-12-17"},
         {"kind", "Event"}},
    });
    // The setting is filled before instance() is called: no separate load call follows, so the
    // stored list is picked up there.
    SettingData::GetInstance().calenderClock.setValue(stored.dump());
    const CalendarClockManager& clocks = CalendarClockManager::instance();
    ASSERT_EQ(clocks.clockWarringMap().size(), 2u);
    EXPECT_EQ(clocks.clockWarringMap()[0].strMsg, "ahead");
    EXPECT_EQ(clocks.clockWarringMap()[1].kind, CalendarClockKind::Event);
    // The past entry is gone from the setting as well as from memory.
    EXPECT_EQ(
        Json::parse(static_cast<std::string>(SettingData::GetInstance().calenderClock)).size(), 2u);
}

}  // namespace
}  // namespace quillon
