// The data stores' HTTP readers over arbitrary bodies: each input makes one store ask as it does
// in the application, and the window's HTTP port answers with the input's body. Requests that a
// reader makes while it reads (a retry, the next page) are answered as failed transfers.

#include <QDateTime>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/DataBase/account/login_services.h"
#include "app/DataBase/account/rank_mgr.h"
#include "app/DataBase/account/user_center.h"
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/billboard/billboard_data.h"
#include "app/DataBase/calendars/trade_time.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/coins/coin_manager.h"
#include "app/DataBase/economic_calendar/calendar_data_manager.h"
#include "app/DataBase/feedback/feedback_data.h"
#include "app/DataBase/news/chart_news_data.h"
#include "app/DataBase/news/news_data_manager.h"
#include "app/DataBase/quotes/global_market_data.h"
#include "app/DataBase/trading/futu_analyse_data.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/video/video_data_manager.h"
#include "app/NetModule/fuzz/fuzz_account_network.h"
#include "app/NetModule/fuzz/fuzz_targets.h"
#include "app/PCData/config.h"
#include "app/PCData/http_transport.h"
#include "engine/core/ports.h"

namespace quillon::fuzz {
namespace {

// Holds every request until the input's reader has asked, then answers them.
class FuzzTransport final : public HttpTransport {
  public:
    // The request itself is ignored, so its address and parameters have no effect on the answer.
    // The promise stays here and the reader gets its future, still open until answer() completes
    // it.
    engine::Future<Answer> request(Request) override {
        pending_.emplace_back();
        return pending_.back().future();
    }
    // Downloads fail at once and never enter the queue, so the input's body reaches a reader only
    // through request().
    engine::Future<engine::Unit> download(std::string, std::string, NetProgress,
                                          CancelToken) override {
        return engine::Future<engine::Unit>::failed({.code = "fuzz", .message = "no downloads"});
    }
    // The requests asked so far get `answer`; those asked while they are read fail.
    void answer(const Answer& answer) {
        // Completing a promise may make its reader call request() again, which appends to
        // pending_. Looping over a separate vector keeps the iterators valid and tells first
        // requests from follow-ups: one request with one retry gives the body to the first and a
        // failure to the second.
        std::vector<engine::Promise<Answer>> asked;
        asked.swap(pending_);
        for (const auto& promise : asked)
            promise.complete(answer);
        // A reader that asks again on every failure stops once its tries are spent.
        for (int round = 0; round < 8 && !pending_.empty(); ++round) {
            // Cleared before the swap, so that pending_ gets an empty vector back and no promise
            // is completed twice.
            asked.clear();
            asked.swap(pending_);
            for (const auto& promise : asked)
                promise.complete(engine::Failure{.code = "fuzz", .message = "no answer"});
        }
        // Requests made during the eighth round are dropped here uncompleted, which bounds the
        // work for a reader that would go on asking.
        pending_.clear();
    }

  private:
    std::vector<engine::Promise<Answer>> pending_;
};

// The addresses the readers look up before they ask.
constexpr const char* kAddressKeys[] = {"FutuContractUrl",
                                        "FutuOptionContractUrl",
                                        "futuresInstrumentUnit",
                                        "futureTraConfig",
                                        "bank_not_passwd",
                                        "futuCharge",
                                        BillboardData::kConfigKey,
                                        BillboardData::kRankingKey,
                                        FeedbackData::kUnreadKey,
                                        FeedbackData::kHistoryKey,
                                        FeedbackData::kContentKey,
                                        CoinManager::kBalanceKey,
                                        CoinManager::kCheckInKey,
                                        GlobalMarketData::kSortListKey,
                                        GlobalMarketData::kSortKey,
                                        GlobalMarketData::kSortFavKey,
                                        GlobalMarketData::kOptionCodeKey,
                                        GlobalMarketData::kQuoteWallKey,
                                        FutuAnalyseData::kTypeKey,
                                        FutuAnalyseData::kChartKey,
                                        "getFutuUser",
                                        TradeTime::kTradeTimeKey,
                                        TradeTime::kHolidayKey,
                                        UserInfo::kUrlKey,
                                        RankMgr::kHostKey};

// The windows add this instrument when they open. Callers skip their request if the lookup gives
// null.
StockInfo* fuzzStock() {
    return StockData::GetInstance().getStock("rb2410.SHF");
}

// Makes the reader `reader` ask; `variant` picks among its requests.
void ask(int reader, std::uint8_t variant) {
    // The stores keep their state between inputs until the windows are renewed, so several cases
    // first reset what an earlier input may have left behind.
    switch (reader) {
        case 0: {
            FuturesContracts& contracts = FuturesContracts::GetInstance();
            const bool option = variant & 1;
            // Each of the two contract files has its own flag and try counter, indexed by the
            // bool: variant 5 has bit 0 set, so slot 1 is reset and the option file is asked for.
            contracts.downloaded[option] = false;
            contracts.downloadTries[option] = 3;
            if (option)
                contracts.downloadFile("futuOption.csv", "FutuOptionContractUrl", true);
            else
                contracts.downloadFile();
            break;
        }
        case 1: {
            FuturesContracts& contracts = FuturesContracts::GetInstance();
            // Counter and flag are both put back, so the units are asked for from the same
            // starting state whatever earlier replies did.
            contracts.unitDownloadTries = 0;
            contracts.unitDownloaded = false;
            contracts.downloadUnits();
            break;
        }
        case 2:
            // The configuration and the bank list.
            FuturesCache::GetInstance().getFutuAConfig();
            break;
        case 3: {
            FuturesSelection& selection = FuturesSelection::GetInstance();
            // Emptied so that no charge read from an earlier reply is present when this one is
            // asked for.
            selection.futuChargeData.clear();
            selection.getFutuChargeData("rb2410.SHF");
            break;
        }
        case 4: {
            NewsDataManager& news = NewsDataManager::GetInstance();
            // An odd variant asks for the navigation list; an even one asks for news under the
            // list's first entry. That needs an earlier reply to have filled the list: while it is
            // empty, nothing is requested and the body goes unread.
            if (variant & 1) {
                news.navBarList.clear();
                news.requestNewsNavBar();
            } else if (!news.navBarList.empty()) {
                news.requestNewData(QDateTime::currentDateTime(), news.navBarList.front().id,
                                    variant & 2);
            }
            break;
        }
        case 5:
            if (StockInfo* stock = fuzzStock())
                ChartNewsData::GetInstance().requestData(*stock, variant & 1);
            break;
        case 6: {
            CalendarDataManager& calendar = CalendarDataManager::GetInstance();
            const QString day = QStringLiteral("2024-06-03");
            // The three remainders exclude each other, so one request is made per input: variant 7
            // leaves 1 and asks for the events.
            if (variant % 3 == 0) calendar.sendRequestRiliData(day);
            if (variant % 3 == 1) calendar.sendRequestRiliEvent(day);
            if (variant % 3 == 2) calendar.sendRequestRiliHoliday(day);
            break;
        }
        case 7: {
            VideoDataManager& video = VideoDataManager::GetInstance();
            switch (variant % 4) {
                case 0:
                    video.getVideoListText();
                    break;
                case 1:
                    video.senSlideHttpRequest();
                    break;
                case 2:
                    video.sendVideoListHttpRequest();
                    break;
                default:
                    // The categories of an earlier list reply.
                    video.requestSubSubList((variant >> 2) % 4);
                    break;
            }
            break;
        }
        case 8:
            // Bit 0 picks the configuration or the data. For data, the bits above it give the type
            // modulo 3 and bit 3 also decides on a date: variant 10 gives type 5 % 3 = 2 with the
            // date, variant 2 gives type 1 without one.
            if (variant & 1)
                BillboardData::getInstance().downloadConfig();
            else
                BillboardData::getInstance().requstData(
                    "rb888", static_cast<BillboardType>((variant >> 1) % 3),
                    (variant & 8) ? std::optional<QDate>(QDate(2024, 6, 7)) : std::nullopt);
            break;
        case 9: {
            FeedbackData& feedback = FeedbackData::GetInstance();
            // As with the calendar, the remainder selects exactly one request; variant 5 leaves 2
            // and asks for the data of id 1.
            if (variant % 3 == 0) feedback.requestUnreadFeedback();
            if (variant % 3 == 1) feedback.requestHistory();
            if (variant % 3 == 2) feedback.requestData(1);
            break;
        }
        case 10: {
            CoinManager& coins = CoinManager::GetInstance();
            if (variant % 3 == 0) coins.getCoinNum();
            if (variant % 3 == 1) coins.getCheckInInfo();
            if (variant % 3 == 2) coins.getCoinData();
            break;
        }
        case 11:
            GlobalMarketData::GetInstance().requestSortList();
            break;
        case 12: {
            // A page of a sorted group (the futures tab), or the watch list sorted.
            GlobalMarketData& quotes = GlobalMarketData::GetInstance();
            // Set before anything else, because the size entry below and the request both follow
            // the current type.
            quotes.iCurType = (variant & 1) ? 2 : 0;
            // try_emplace adds 200 only for a group without a size; one that is already recorded
            // stays.
            if (quotes.iCurType == 2) quotes.mapSortSize.try_emplace(quotes.getGroupName(), 200);
            // The upper six bits move a window of 40 rows in steps of 4: variant 13 asks for rows
            // 12 to 52, descending. Variant 255 asks for 252 to 292, so ranges beyond the 200
            // entered above occur too.
            quotes.requestQuoteSort(SortType::volume,
                                    (variant & 2) ? SortDirection::up : SortDirection::down,
                                    (variant >> 2) * 4, (variant >> 2) * 4 + 40);
            break;
        }
        case 13: {
            GlobalMarketData& quotes = GlobalMarketData::GetInstance();
            // Emptied first, so the reply is read into a list without entries from earlier inputs.
            quotes.vtGlobalStock.clear();
            quotes.requestGlobalData();
            break;
        }
        case 14: {
            GlobalMarketData& quotes = GlobalMarketData::GetInstance();
            // Emptied for the same reason as the global list above.
            quotes.mapOptionStock.clear();
            quotes.requestOptionCode();
            break;
        }
        case 15: {
            // The product's tags, or one tag's chart.
            FutuAnalyseData& analysis = FutuAnalyseData::GetInstance();
            // The tag runs from 1 to 4: variant 7 gives 1 + 3 % 4 = 4. An even variant needs the
            // stock instead and asks for nothing if it is null.
            if (variant & 1)
                analysis.requestChartData(1 + (variant >> 1) % 4, "2024-06-07", "2024-01-02");
            else if (StockInfo* stock = fuzzStock())
                analysis.requestChartTagData(*stock);
            break;
        }
        case 16: {
            // The web user's investor ids of the brokers the login named.
            UserData::GetInstance().setIsVisitor(false);
            FuturesManager& futures = FuturesManager::GetInstance();
            // The brokers stay in the store for later inputs, and try_emplace leaves the values
            // they have by then untouched.
            futures.brokerData.try_emplace("9999", "");
            futures.brokerData.try_emplace("0001", "");
            futures.getFutuUser();
            break;
        }
        case 17:
            // The variant is not used here, so inputs differing only in byte 1 make the same call.
            TradeTime::GetInstance().download();
            break;
        default:
            // The account services: the own phone number (of a signed-in user), or a page of a
            // ranking.
            if (variant & 1) {
                // The visitor flag is cleared in the window's user data and is not put back
                // afterwards, so later inputs in this window find it cleared as well.
                UserData::GetInstance().setIsVisitor(false);
                UserInfo::GetInstance().getUserInfo();
            } else {
                // Bits 1 and 2 give the first argument, bit 3 the optional text and bit 4 the last
                // flag: variant 26 passes 13 % 4 = 1, "1" and true.
                RankMgr::GetInstance().getFutuRank(
                    (variant >> 1) % 4,
                    (variant & 8) ? std::optional<std::string>("1") : std::nullopt, variant & 16);
            }
            break;
    }
}

// QUILLON_FUZZ_HTTP_READER=N gives one reader a whole run: the first byte then picks only the
// status.
int pinnedReader() {
    // The environment is read once, on the first call. Text that does not start with a number
    // becomes 0 and pins reader 0; a number outside 0 to 18 gives -1, which means no pin.
    static const int pinned = [] {
        const char* text = std::getenv("QUILLON_FUZZ_HTTP_READER");
        const int reader = text ? std::atoi(text) : -1;
        return reader >= 0 && reader < kHttpReaders ? reader : -1;
    }();
    return pinned;
}

}  // namespace

void httpReplyOneInput(std::span<const std::uint8_t> input) {
    // Both selector bytes must be there; an input of exactly two bytes is an empty body. Shorter
    // ones return before they are counted.
    if (input.size() < 2) return;
    const int pinned = pinnedReader();
    // Bit 7 is masked off because it carries the status: byte 0x94 gives 20 % 19 = reader 1,
    // answered with status 500.
    const int reader = pinned >= 0 ? pinned : (input[0] & 0x7F) % kHttpReaders;
    HttpTransport::Answer answer{.status = (input[0] & 0x80) ? 500 : 200,
                                 .body = {input.begin() + 2, input.end()}};
    inMainWindow([&] {
        auto transport = std::make_shared<FuzzTransport>();
        auto accounts = std::make_shared<FuzzAccountNetwork>();
        // Looked up inside the lambda, where the main window's scope is in force.
        engine::PortRegistry& ports = engine::PortRegistry::current();
        ports.install<HttpTransport>(transport);
        ports.install<AccountNetwork>(accounts);
        Config& config = Config::GetInstance();
        // Set for each input, since an earlier reply or a renewal of the windows may have changed
        // the configuration.
        for (const char* key : kAddressKeys)
            config.set(key, std::string("http://fuzz.test/") + key);
        ask(reader, input[1]);
        // The answer must follow ask(), as only requests already queued receive the body.
        transport->answer(answer);
        // A queue that the reader did not use is empty, and answering it does nothing. HTTP
        // requests made by an account callback come too late for the line above and stay
        // unanswered.
        accounts->answer({answer.status, std::string(answer.body.begin(), answer.body.end())});
        // Both ports are emptied before the input is counted, so events delivered then, and other
        // targets sharing the window, do not find this input's transports.
        ports.install<HttpTransport>(nullptr);
        ports.install<AccountNetwork>(nullptr);
    });
}

}  // namespace quillon::fuzz
