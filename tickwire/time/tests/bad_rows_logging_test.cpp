/*
 * Feeds malformed rows to three text loaders and checks that each bad row becomes one warning
 * naming its place and the offending text. The fixture installs a sink that keeps the warnings,
 * and the test matches them after the loaders have run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tickwire/log.h"
#include "tickwire/time/holiday_calendar.h"
#include "tickwire/time/kline_utils.h"
#include "tickwire/time/trade_time_table.h"

namespace tickwire {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;

class CapturingSink : public LogSink {
  public:
    void write(LogLevel level, std::string_view text) override {
        if (level == LogLevel::Warning) warnings.emplace_back(text);
    }
    std::vector<std::string> warnings;
};

// The fixture shares the sink with the logger, so the test can read it after logging. The
// destructor takes it out again so that it gets no text from later tests.
class BadRowsLogging : public ::testing::Test {
  protected:
    BadRowsLogging() : sink_(std::make_shared<CapturingSink>()) { setLogSink(sink_, 0); }
    ~BadRowsLogging() override { setLogSink(nullptr, 0); }
    std::shared_ptr<CapturingSink> sink_;
};

TEST_F(BadRowsLogging, NamesTheFileLineAndTextOfEachBadRow) {
    TradeTimeTable table;
    table.loadSessions(
        "header\n"
        "rb,SHF,9:00-10:15,2\n"
        "short,line\n"
        "hc,SHF,9:00-1x:15,2\n"
        "fu,SHF,9:00|10:00-11:00,2\n");
    HolidayCalendar calendar;
    calendar.loadText("[Holiday]\ncount=1\ntyps1=SHF\ndays1=2024100\x01\n");
    KLineUtils utils;
    utils.initKLineUtilsConfig("1,rb,x,9:00:00-10:00:00\r\n1,ag\r\n");

    const auto& lines = sink_->warnings;
    EXPECT_THAT(lines, Contains(AllOf(HasSubstr("tradetime.csv line 3"), HasSubstr("fields"))));
    EXPECT_THAT(lines, Contains(AllOf(HasSubstr("tradetime.csv line 4"), HasSubstr("\"1x\""))));
    EXPECT_THAT(lines, Contains(AllOf(HasSubstr("tradetime.csv line 5"), HasSubstr("\"9:00\""))));
    // The raw control byte must appear as the four characters \x01, not as the byte itself.
    EXPECT_THAT(lines, Contains(AllOf(HasSubstr("days1"), HasSubstr("\"2024100\\x01\""))));
    EXPECT_THAT(lines, Contains(AllOf(HasSubstr("line 1"), HasSubstr("9:00:00-10:00:00"))));
    EXPECT_THAT(lines, Contains(AllOf(HasSubstr("line 2"), HasSubstr("fields"))));
    // Three warnings come from the table, one from the calendar and two from the bars, so an extra
    // or doubled warning fails here.
    EXPECT_EQ(lines.size(), 6u);

    // The good rows still count.
    EXPECT_TRUE(table.isTradeTime("rb2501.SHF", 1719883800));  // Tuesday 2024-07-02 09:30
}

}  // namespace
}  // namespace tickwire
