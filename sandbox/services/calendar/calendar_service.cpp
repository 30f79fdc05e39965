#include "sandbox/services/calendar/calendar_service.h"

#include <fmt/format.h>

#include "sandbox/services/calendar/trading_day.h"

namespace quillon::sandbox {
namespace {

constexpr const char* kNames[] = {"tradetime.csv", "holiday.conf", "futuTradeTime5.csv"};
constexpr const char* kConfigKeys[] = {"TradeTimeConfig", "HolidayConfig", "FutuTradeTimeConfig"};

int indexOf(CalendarService::File file) {
    return static_cast<int>(file);
}

}  // namespace

CalendarService::CalendarService() : CalendarService(Settings{}) {}

CalendarService::CalendarService(Settings settings) : settings_(std::move(settings)) {}

std::string CalendarService::defaultTradeTime() {
    // Code (empty: the whole market), market, sessions in China time, kind. The socket library
    // keys the Shanghai, energy and financial exchanges by product (kind 2 with a code): the
    // reference instrument "rb888.SHF" of the trading-day test is one of them.
    return "code,market,sessions,type\n"
           "rb,SHF,21:00-23:00|9:00-10:15|10:30-11:30|13:30-15:00,2\n"
           "au,SHF,21:00-2:30|9:00-10:15|10:30-11:30|13:30-15:00,2\n"
           "ag,SHF,21:00-2:30|9:00-10:15|10:30-11:30|13:30-15:00,2\n"
           "cu,SHF,21:00-1:00|9:00-10:15|10:30-11:30|13:30-15:00,2\n"
           "sc,INE,21:00-2:30|9:00-10:15|10:30-11:30|13:30-15:00,2\n"
           "IF,CF,9:30-11:30|13:00-15:00,2\n"
           ",SHF,21:00-2:30|9:00-10:15|10:30-11:30|13:30-15:00,2\n"
           ",INE,21:00-2:30|9:00-10:15|10:30-11:30|13:30-15:00,2\n"
           ",DCE,21:00-23:00|9:00-10:15|10:30-11:30|13:30-15:00,2\n"
           ",CZC,21:00-23:00|9:00-10:15|10:30-11:30|13:30-15:00,2\n"
           ",GFEX,9:00-10:15|10:30-11:30|13:30-15:00,2\n"
           ",CF,9:30-11:30|13:00-15:00,2\n"
           ",SH,9:30-11:30|13:00-15:00,2\n"
           ",SZ,9:30-11:30|13:00-15:00,2\n"
           ",GOODS,6:00-5:00,1\n"
           ",FXCM,6:00-5:00,1\n"
           ",NYM,6:00-5:00,1\n";
}

std::string CalendarService::defaultHolidays() {
    return fmt::format(
        "[Holiday]\ncount=2\n"
        "typs1=SHF,INE,DCE,CZC,GFEX,CF,SH,SZ\ndays1={}\n"
        "typs2=NYM\ndays2=20261225\n",
        defaultDomesticHolidays());
}

std::string CalendarService::defaultFuturesSessions() {
    // Number, product, product key, then sessions: the socket library reads the product and
    // the sessions from the fourth field on, the terminal the key and every field with a "-".
    return "1,au,au888,21:00:00-02:30:00,09:00:00-10:15:00,10:30:00-11:30:00,13:30:00-15:00:00\r\n"
           "2,ag,ag888,21:00:00-02:30:00,09:00:00-10:15:00,10:30:00-11:30:00,13:30:00-15:00:00\r\n"
           "3,cu,cu888,21:00:00-01:00:00,09:00:00-10:15:00,10:30:00-11:30:00,13:30:00-15:00:00\r\n"
           "4,rb,rb888,21:00:00-23:00:00,09:00:00-10:15:00,10:30:00-11:30:00,13:30:00-15:00:00\r\n"
           "5,sc,sc888,21:00:00-02:30:00,09:00:00-10:15:00,10:30:00-11:30:00,13:30:00-15:00:00\r\n"
           "6,i,i9888,21:00:00-23:00:00,09:00:00-10:15:00,10:30:00-11:30:00,13:30:00-15:00:00\r\n"
           "7,m,m9888,21:00:00-23:00:00,09:00:00-10:15:00,10:30:00-11:30:00,13:30:00-15:00:00\r\n"
           "8,IF,IF888,09:30:00-11:30:00,13:00:00-15:00:00\r\n"
           "9,si,si888,09:00:00-10:15:00,10:30:00-11:30:00,13:30:00-15:00:00\r\n";
}

std::string CalendarService::path(File file) const {
    return settings_.prefix + kNames[indexOf(file)];
}

const std::string& CalendarService::body(File file) const {
    switch (file) {
        case File::tradeTime:
            return settings_.tradeTime;
        case File::holidays:
            return settings_.holidays;
        case File::futuresSessions:
            break;
    }
    return settings_.futuresSessions;
}

void CalendarService::mount(httplib::Server& server) {
    for (File file : {File::tradeTime, File::holidays, File::futuresSessions}) {
        server.Get(path(file), [this, file](const httplib::Request&, httplib::Response& response) {
            ++requests_[indexOf(file)];
            if (failing_[indexOf(file)]) {
                response.status = 500;
                return;
            }
            response.set_content(body(file), "application/octet-stream");
        });
    }
}

nlohmann::ordered_json CalendarService::configOverride(const std::string& base) const {
    nlohmann::ordered_json keys;
    for (File file : {File::tradeTime, File::holidays, File::futuresSessions})
        keys[kConfigKeys[indexOf(file)]] = base + path(file);
    return keys;
}

void CalendarService::setFailing(File file, bool failing) {
    failing_[indexOf(file)] = failing;
}

int CalendarService::requests(File file) const {
    return requests_[indexOf(file)];
}

}  // namespace quillon::sandbox
