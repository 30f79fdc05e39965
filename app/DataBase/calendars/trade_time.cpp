/*
 * Fetches two calendar tables over HTTP, saves them as files for the socket library and answers
 * calendar questions about an instrument. The two requests of download() are independent and may
 * be answered in either order; a reply that was saved sets its flag and then calls
 * checkDownloadFinish(). That method loads the library when both flags stand and counts towards
 * the home page event. The questions split on isCnFuture between FutuTradeTime and the other
 * instruments.
 */
#include "app/DataBase/calendars/trade_time.h"

#include <fmt/format.h>

#include "app/DataBase/calendars/futu_trade_time.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/data_http.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/config.h"
#include "app/PCData/global_files.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

constexpr int kStockMinutes = 240;
constexpr int kDayMinutes = 1440;
constexpr int kOk = 200;

}  // namespace

void TradeTime::download() {
    fetch(kTradeTimeKey, kTradeTimeFile, tradeTimeSaved_, tradeTimeBytes_);
    fetch(kHolidayKey, kHolidayFile, holidaySaved_, holidayBytes_);
}

void TradeTime::fetch(const char* configKey, const char* fileName, bool& saved,
                      std::optional<std::vector<std::uint8_t>>& bytes) {
    const std::string url = Config::GetInstance().getString(configKey);
    if (url.empty()) {
        LogUtils::e(fmt::format("trading calendars: no address under \"{}\"", configKey));
        return;
    }
    // saved and bytes refer to the members download() chose for this table, so one handler serves
    // both requests.
    DataHttp::GetInstance().send(
        {.method = DataRequest::Method::get, .url = url}, alive_,
        [this, fileName, &saved, &bytes](int status, std::vector<std::uint8_t> body) {
            if (status != kOk) {
                LogUtils::e(fmt::format("trading calendars: {} answered {}", fileName, status));
                return;
            }
            if (!GlobalFiles::SaveToFile(body, fileName)) {
                LogUtils::e(fmt::format("trading calendars: {} could not be written", fileName));
                return;
            }
            // Set only after the write succeeded, because the library is given a directory to load
            // from, not these bytes.
            saved = true;
            bytes = std::move(body);
            checkDownloadFinish();
        });
}

void TradeTime::checkDownloadFinish() {
    // Tested at every call: when the futures table finishes last, the second and third calls both
    // load and nativeLoads_ ends at 2; when it finishes first, only the third call loads.
    if (tradeTimeSaved_ && holidaySaved_) {
        ++nativeLoads_;
        if (!SocketHelper::initTradeTimeConfig(GlobalStartup::getWritablePath()))
            LogUtils::e("trading calendars: the socket library did not take the tables");
    }
    ++finishedCount_;
    if (finishedCount_ >= kLoginDownloads) post(topics::kEnterHomePage);
}

int TradeTime::getTotalKLineCount(const StockInfo& info) const {
    if (info.isCnFuture) return FutuTradeTime::GetInstance().getTotalKLineCount(info);
    return info.isSHSZ ? kStockMinutes : kDayMinutes;
}

std::int64_t TradeTime::getLastOpenTime(const StockInfo& info,
                                        std::optional<std::int64_t> iTime) const {
    // Passed on still optional, so that the futures table applies its own fallback.
    if (info.isCnFuture) return FutuTradeTime::GetInstance().getLastOpenTime(info, iTime);
    // Without a time the instrument's last quote decides; 0 (no quote yet) means now.
    return SocketHelper::getLastOpenTime(info.strCodeMarket, iTime.value_or(info.iQuoteTime));
}

}  // namespace quillon
