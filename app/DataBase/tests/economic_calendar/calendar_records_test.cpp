/*
 * Checks how the calendar's JSON elements become release, event and holiday records, and which
 * texts those records show. Each test builds an element, passes it to a model's fromJson, which
 * gives nothing for an unusable element, and then compares fields and texts. Releases start from
 * one complete sample that a test patches where it needs to differ. The texts depend on the
 * current language, so the fixture keeps an engine scope open for the whole test and sets the
 * language before the test body runs.
 */
#include <gtest/gtest.h>

#include <optional>

#include <nlohmann/json.hpp>

#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/economic_calendar/calendar_more_less.h"
#include "app/generated/l10n/language_switch.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// The records' texts are read in a window, in Simplified Chinese unless a case switches.
class CalendarRecords : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "records"});
        scope_.emplace(*engine_);
        intl::applyLanguage(1);
    }
    // The order matters: the scope refers to the engine, so it ends before the engine is deleted,
    // and events still queued are drained last.
    void TearDown() override {
        scope_.reset();
        delete engine_;
        engine::testing::drainEvents();
    }
    engine::Engine* engine_ = nullptr;
    // An optional, so that TearDown can end the scope at a chosen moment, ahead of the engine.
    std::optional<engine::Engine::Scope> scope_;
};

// A complete, valid release with the patch merged over it. In a JSON merge patch a null removes
// the key, so release({{"actual", nullptr}}) yields an element without "actual", not one holding
// null.
Json release(Json patch = Json::object()) {
    Json element = {{"unit", "%"},
                    {"star", 3},
                    {"actual", "1.8"},
                    {"affect", 0},
                    {"previous", "1.2"},
                    {"consensus", "1.5"},
                    {"pub_time", "2026-12-17 20:30:00"},
                    {"data_id", 7001},
                    {"country", "美国"},
                    {"time_period", "11月"},
                    {"indicator_name", "CPI年率"},
                    {"flag_url", "/flag/美国.png"},
                    {"pub_time_unix", 1797510600}};
    element.merge_patch(patch);
    return element;
}

// The unit is appended when it is "%" and left off for others: 1.2 shows as 1.2%, while 12 with 万人
// shows as a bare 12. A missing figure shows as "--" without a unit.
TEST_F(CalendarRecords, ReleaseTextsFollowTheUnitAndThePublication) {
    struct Case {
        const char* what;
        Json patch;
        const char* previous;
        const char* consensus;
        const char* actual;
        // -10000 marks a release without a figure. An actual sent as "-10000" therefore also
        // counts as unpublished, though its text is still shown as it came.
        double value;
        CalendarPublicState state;
    };
    const Case cases[] = {
        {"percent unit follows the values",
         {},
         "前值: 1.2%",
         "预期: 1.5%",
         "1.8%",
         1.8,
         CalendarPublicState::Public},
        {"other units are not shown",
         {{"unit", "万人"}, {"actual", "12"}, {"previous", "12"}},
         "前值: 12",
         "预期: 1.5",
         "12",
         12,
         CalendarPublicState::Public},
        {"no actual is unpublished",
         {{"actual", nullptr}},
         "前值: 1.2%",
         "预期: 1.5%",
         "公布: --",
         -10000,
         CalendarPublicState::Unpublic},
        {"an actual of -10000 is unpublished",
         {{"actual", "-10000"}, {"unit", ""}},
         "前值: 1.2",
         "预期: 1.5",
         "-10000",
         -10000,
         CalendarPublicState::Unpublic},
        {"missing figures",
         {{"previous", nullptr}, {"consensus", nullptr}},
         "前值: --",
         "预期: --",
         "1.8%",
         1.8,
         CalendarPublicState::Public},
    };
    for (const Case& c : cases) {
        Json element = release();
        // Assigned key by key rather than passed to release(), because merging would delete the
        // null entries and these cases need real nulls in the element.
        for (const auto& [key, value] : c.patch.items())
            element[key] = value;
        const auto model = CalendarDateModel::fromJson(element);
        ASSERT_TRUE(model) << c.what;
        EXPECT_EQ(model->previousText().toStdString(), c.previous) << c.what;
        EXPECT_EQ(model->consensusText().toStdString(), c.consensus) << c.what;
        EXPECT_EQ(model->actualText().toStdString(), c.actual) << c.what;
        EXPECT_DOUBLE_EQ(model->actualValue, c.value) << c.what;
        EXPECT_EQ(model->publicState, c.state) << c.what;
    }
}

TEST_F(CalendarRecords, ReleaseTimeIsTheServicesChinaTimeInAnyZone) {
    const auto model = CalendarDateModel::fromJson(release());
    ASSERT_TRUE(model);
    EXPECT_EQ(model->timeText(), "20:30");
    // 20:30 in China is 12:30 UTC on that day, which is 1797510600 seconds; reading the text in
    // another zone would shift this value.
    EXPECT_EQ(model->pubTime.toSecsSinceEpoch(), 1797510600);
    // Country, period and indicator name are joined without separators.
    EXPECT_EQ(model->title.toStdString(), "美国11月CPI年率");
    EXPECT_EQ(model->dataId, 7001);
    // Midnight means that the time is not known yet. pub_time_unix still says 20:30 in this
    // element, so it is the text in pub_time that decides.
    const auto midnight =
        CalendarDateModel::fromJson(release({{"pub_time", "2026-12-17 00:00:00"}}));
    ASSERT_TRUE(midnight);
    EXPECT_EQ(midnight->timeText().toStdString(), "待公布");
    // An explicit offset is honoured.
    const auto offset =
        CalendarDateModel::fromJson(release({{"pub_time", "2026-12-17T12:30:00Z"}}));
    ASSERT_TRUE(offset);
    EXPECT_EQ(offset->timeText(), "20:30");
}

// A release needs its time and country, and its fields must have the right kind: a numeric star
// and data_id, and an actual that reads as a number. A missing actual, by contrast, is accepted as
// unpublished, so "n/a" is refused for being unreadable, not for lacking a figure.
TEST_F(CalendarRecords, ElementsMissingWhatTheyNeedAreRefused) {
    Json noTime = release();
    noTime.erase("pub_time");
    Json noCountry = release();
    noCountry.erase("country");
    const Json bad[] = {noTime,
                        noCountry,
                        release({{"star", "three"}}),
                        release({{"actual", "n/a"}}),
                        release({{"data_id", "7"}}),
                        Json(3)};
    for (const Json& element : bad)
        EXPECT_FALSE(CalendarDateModel::fromJson(element)) << element.dump();
}

TEST_F(CalendarRecords, EventsAndHolidays) {
    const auto timed = CalendarEventModel::fromJson({{"event_time", "2026-12-17 16:00:00"},
                                                     {"id", 5},
                                                     {"event_content", "OPEC报告"},
                                                     {"star", 2},
                                                     {"flag_url", ""}});
    ASSERT_TRUE(timed);
    EXPECT_EQ(timed->timeText(), "16:00");
    EXPECT_TRUE(timed->hasTime);
    // The expected seconds are built in the service's zone, so the check does not depend on the
    // zone of the machine running it.
    EXPECT_EQ(
        timed->eventSeconds,
        QDateTime(QDate(2026, 12, 17), QTime(16, 0), calendarServiceZone()).toSecsSinceEpoch());
    // An event at an unsettled time keeps 0 seconds instead of midnight's value, so hasTime has to
    // be looked at before eventSeconds is used. star and flag_url are absent here and are not
    // required.
    const auto unsure = CalendarEventModel::fromJson({{"event_time", "2026-12-17 00:00:00"},
                                                      {"time_status", 1},
                                                      {"id", 6},
                                                      {"event_content", "讲话"}});
    ASSERT_TRUE(unsure);
    EXPECT_EQ(unsure->timeText().toStdString(), "待定");
    EXPECT_FALSE(unsure->hasTime);
    EXPECT_EQ(unsure->eventSeconds, 0);
    // Refused for want of event_time; the language test further down reads an event that has
    // nothing else.
    EXPECT_FALSE(CalendarEventModel::fromJson({{"id", 1}}));

    // The date loses its year, 2026-12-25 becoming 12-25, and the title runs name, exchange and
    // note together.
    const auto holiday = CalendarHolidayModel::fromJson({{"date", "2026-12-25"},
                                                         {"id", 1},
                                                         {"name", "圣诞节"},
                                                         {"exchange_name", "纽交所"},
                                                         {"rest_note", "休市"},
                                                         {"flag_url", ""}});
    ASSERT_TRUE(holiday);
    EXPECT_EQ(holiday->dateText, "12-25");
    EXPECT_EQ(holiday->title.toStdString(), "圣诞节纽交所休市");
}

TEST_F(CalendarRecords, RowTextsFollowALanguageSwitchWithoutReadingTheReleaseAgain) {
    // Here the nulls go through release(), so "actual" and "consensus" are absent altogether; they
    // show as "--" just as explicit nulls do.
    const auto unpublished = CalendarDateModel::fromJson(release(
        {{"actual", nullptr}, {"consensus", nullptr}, {"pub_time", "2026-12-17 00:00:00"}}));
    const auto unsure = CalendarEventModel::fromJson({{"event_time", "2026-12-17 00:00:00"}});
    ASSERT_TRUE(unpublished && unsure);
    const struct {
        int language;
        const char* previous;
        const char* consensus;
        const char* actual;
        const char* time;
        const char* eventTime;
        const char* tag;
    } cases[] = {
        {0, "Previous: 1.2%", "Expect: --", "Actual: --", "Pending", "Undetermined", "Unpublish"},
        {2, "前值: 1.2%", "預期: --", "公佈: --", "待公佈", "待定", "未公佈"},
        {1, "前值: 1.2%", "预期: --", "公布: --", "待公布", "待定", "未公布"},
    };
    for (const auto& c : cases) {
        // The records are not rebuilt after the switch. Their texts must be composed at each call,
        // since a text stored by fromJson would stay in Simplified Chinese.
        intl::applyLanguage(c.language);
        SCOPED_TRACE(c.language);
        EXPECT_EQ(unpublished->previousText().toStdString(), c.previous);
        EXPECT_EQ(unpublished->consensusText().toStdString(), c.consensus);
        EXPECT_EQ(unpublished->actualText().toStdString(), c.actual);
        EXPECT_EQ(unpublished->timeText().toStdString(), c.time);
        EXPECT_EQ(unsure->timeText().toStdString(), c.eventTime);
        // The tag comes from the figures alone: actualValue is -10000 here, which gives the
        // unpublished tag. Its wording is looked up separately by tagText, in the language of the
        // moment.
        const CalendarTag tag = CalendarMoreLess::tagOf(
            unpublished->actualValue, unpublished->consensus, unpublished->previous, 0);
        EXPECT_EQ(CalendarMoreLess::tagText(tag).toStdString(), c.tag);
    }
    // That the time is pending is kept as a flag of its own, so code can test it without comparing
    // translated text.
    EXPECT_TRUE(unpublished->timePending);
}

}  // namespace
}  // namespace quillon
