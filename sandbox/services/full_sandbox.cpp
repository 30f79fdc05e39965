#include "sandbox/services/full_sandbox.h"

#include <chrono>

#include "sandbox/gateway.h"
#include "sandbox/services/account/rank_service.h"
#include "sandbox/services/account/user_info_service.h"
#include "sandbox/services/alerts/alert_rules.h"
#include "sandbox/services/analysis/analysis_service.h"
#include "sandbox/services/analysis/billboard_service.h"
#include "sandbox/services/calendar/calendar_service.h"
#include "sandbox/services/calendar/economic_calendar_service.h"
#include "sandbox/services/calendar/trading_sessions.h"
#include "sandbox/services/callback/callback_service.h"
#include "sandbox/services/catalogue/catalogue_service.h"
#include "sandbox/services/cloudlayout/cloud_layout_service.h"
#include "sandbox/services/config/unserved_addresses.h"
#include "sandbox/services/contract/contract_service.h"
#include "sandbox/services/feedback/feedback_service.h"
#include "sandbox/services/futures/futures_books_service.h"
#include "sandbox/services/futures/futures_config_service.h"
#include "sandbox/services/futures/futures_gateway_service.h"
#include "sandbox/services/history/history_service.h"
#include "sandbox/services/http/http_sandbox.h"
#include "sandbox/services/market/market_service.h"
#include "sandbox/services/news/news_service.h"
#include "sandbox/services/notice/notice_service.h"
#include "sandbox/services/optionchain/option_chain_files.h"
#include "sandbox/services/pictures/picture_service.h"
#include "sandbox/services/profile/profile_service.h"
#include "sandbox/services/quotelist/order_book_service.h"
#include "sandbox/services/quotelist/pivot_feed_service.h"
#include "sandbox/services/quotelist/quote_sort_service.h"
#include "sandbox/services/quotelist/quote_wall_files.h"
#include "sandbox/services/rewards/reward_service.h"
#include "sandbox/services/session/session_service.h"
#include "sandbox/services/trade/trade_gateway_service.h"
#include "sandbox/services/update/update_service.h"
#include "sandbox/services/userdata/hot_search_service.h"
#include "sandbox/services/userdata/user_data_service.h"
#include "sandbox/services/video/video_service.h"

namespace quillon::sandbox {
namespace {

GatewaySettings gatewaySettings(std::uint16_t port) {
    GatewaySettings settings;
    settings.port = port;
    settings.heartbeatInterval = std::chrono::seconds(10);
    // Dials are refused until start(): a terminal that reconnects while the market is still
    // being laid out would log in and lose its history requests to a handler not there yet.
    settings.listenAtOnce = false;
    return settings;
}

// The mini-quote process's short-quote server: it never asks for the socket key, so this
// gateway hands it out right after accept.
GatewaySettings miniQuoteGatewaySettings() {
    GatewaySettings settings;
    settings.keyMode = KeyMode::OnAccept;
    settings.heartbeatInterval = std::chrono::seconds(10);
    return settings;
}

MarketServiceSettings marketSettings(Gateway& gateway, const FullSandbox::Settings& sandbox) {
    MarketServiceSettings settings;
    settings.market.clock = &FullSandbox::marketClock;
    if (!sandbox.marketsAnyHour) {
        // The market keeps the sessions the calendar tells the terminal, so that a chart, which
        // places its bars in them, and the quote tell one market.
        auto sessions =
            std::make_shared<const TradingSessions>(CalendarService::defaultFuturesSessions());
        settings.market.tradingHours = [sessions](std::string_view codeMarket) {
            return sessions->hoursOf(codeMarket);
        };
    }
    if (sandbox.historyBars) settings.market.historyBars = sandbox.historyBars;
    if (sandbox.historyFileBars) settings.historyFileBars = sandbox.historyFileBars;
    // Pushes reach only the sessions that subscribed.
    settings.deliver = [&gateway](std::uint64_t id, std::vector<std::uint8_t> body) {
        gateway.sendTo(id, std::move(body));
    };
    return settings;
}

// The futures gateway's contracts are priced by the market's domestic futures.
FuturesGatewayService::Settings futuresSettings(MarketService& market, bool transfersAnyHour) {
    FuturesGatewayService::Settings settings;
    settings.transferHours = !transfersAnyHour;
    // The second user's own investor of the demo broker, with nothing held.
    settings.accounts.push_back({"9999", "0816", "futu-pass2", false});
    // The demo investor has not opened iron ore and crude oil, which need a trading right.
    settings.accounts.front().closedRights = {"i", "sc"};
    // The quote market of each exchange of the domestic contracts.
    static constexpr std::pair<const char*, const char*> kExchanges[] = {
        {"SHF", "SHFE"}, {"DCE", "DCE"},  {"CZC", "CZCE"},
        {"INE", "INE"},  {"CF", "CFFEX"}, {"GFEX", "GFEX"}};
    settings.priceOf = [&market](const std::string& instrument) -> std::optional<double> {
        for (const auto& [quoteMarket, exchange] : kExchanges)
            if (const auto quote = market.quote(instrument + "." + quoteMarket))
                return static_cast<double>(quote->last) / 1'000'000;
        return std::nullopt;
    };
    settings.exchangeOf = [&market](const std::string& instrument) -> std::string {
        for (const auto& [quoteMarket, exchange] : kExchanges)
            if (market.quote(instrument + "." + quoteMarket)) return exchange;
        return {};
    };
    // The charts' bars follow the market's clock.
    settings.chartClock = [&market] { return market.now(); };
    return settings;
}

// The trade gateway's simulated orders fill at the market's prices.
TradeGatewayService::Settings tradeSettings(MarketService& market) {
    TradeGatewayService::Settings settings;
    settings.priceOf = [&market](const std::string& codeKey) -> std::optional<double> {
        if (const auto quote = market.quote(codeKey))
            return static_cast<double>(quote->last) / 1'000'000;
        return std::nullopt;
    };
    settings.chartClock = [&market] { return market.now(); };
    return settings;
}

}  // namespace

constexpr const char* kShortQuotePath = "/config/shortQuote.txt";

// Declared in the order they depend on each other; destroyed the other way round.
struct FullSandbox::Services {
    explicit Services(const Settings& settings)
        : gateway(gatewaySettings(settings.gatewayPort)),
          session(gateway),
          market(gateway, marketSettings(gateway, settings)),
          miniQuoteGateway(miniQuoteGatewaySettings()),
          miniQuoteMarket(miniQuoteGateway, marketSettings(miniQuoteGateway, settings)),
          history(market),
          quotes([this](const std::string& code) { return market.quote(code); }),
          quoteSort(catalogue.catalogue(), quotes),
          quoteWallFiles(catalogue.catalogue()),
          pivotFeed(quotes),
          orderBook(quotes),
          futures(futuresSettings(market, settings.transfersAnyHour)),
          trade(tradeSettings(market)) {
        // Alerts belong to the user the session logged in as.
        session.setLoginListener([this](std::uint64_t id, const GatewayHeader& header) {
            market.bindUser(id, header.userId != 0 ? header.userId : header.guestId);
            rewards.bindSession(id, header.userId);
            notices.bindSession(id, header.userId);
        });
        http.login().setGateway("127.0.0.1", gateway.port());
        session.setSessionCheck([&login = http.login()](const GatewayHeader& header) {
            return login.issuedSession(header.session, header.userId, header.guestId);
        });
        // The application login lists the futures gateway as the demo broker's front.
        http.login().setBrokers("futu-token", {{"9999", "127.0.0.1", futures.port()}});
        // The simulated and bank channels' trade gateway comes with every login.
        http.login().setTradeGateway("127.0.0.1", trade.port(), trade.settings().token);
        // Each user's sessions of the trade gateway see that user's simulated accounts only,
        // and a futures account that stays online is resumed only for the user who logged it in.
        trade.linkUsers([&login = http.login()](const std::string& token) {
            const auto user = login.userOfTradeToken(token);
            return user ? std::optional(std::to_string(*user)) : std::nullopt;
        });
        futures.linkUsers([&login = http.login()](const std::string& token) {
            const auto user = login.userOfFuturesToken(token);
            return user ? std::optional(std::to_string(*user)) : std::nullopt;
        });
        userData.failDownloads(settings.failDownloads, settings.failDownloadsAfter);
        auto& server = http.services().server();
        userData.mount(server);
        hotSearch.mount(server);
        notices.mount(server);
        notices.attach(gateway);
        videos.mount(server);
        update.mount(server);
        catalogue.mount(server);
        calendars.mount(server);
        economicCalendar.mount(server);
        news.mount(server);
        // Cloud layouts belong to the owner of the login token that carries them.
        cloudLayouts.linkOwners([&login = http.login()](const std::string& token) {
            return login.accountOfToken(token);
        });
        cloudLayouts.mount(server);
        callbacks.mount(server);
        contracts.mount(server);
        analysis.mount(server);
        billboard.mount(server);
        // History files of the market's instruments, cut from the same bars as its K-line
        // replies.
        history.mount(server);
        profile.linkLogin(http.login());
        profile.mount(server);
        // The signed-in user's phone number and the practice accounts' profit rankings.
        userInfo.linkAccounts(
            [&login = http.login()](std::uint64_t userId) { return login.accountOfUser(userId); });
        userInfo.mount(server);
        ranks.mount(server);
        // The sort service and the pivot feed read the market's live quotes.
        quoteSort.mount(server);
        quoteWallFiles.mount(server);
        optionChains.mount(server, quoteWallFiles);
        pivotFeed.mount(server);
        // The mini-quote process's short-quote servers: the gateway that keys at once, whose
        // market walks the same prices as the main gateway's (the same seed and steps).
        server.Get(kShortQuotePath, [this](const httplib::Request&, httplib::Response& response) {
            const nlohmann::ordered_json list = {
                {"server", {"127.0.0.1:" + std::to_string(miniQuoteGateway.port())}}};
            response.set_content(list.dump(), "application/json");
        });
        orderBook.mount(server);
        alertRules.attach(market, server);
        remoteConfig.mount(server);
        futuresConfig.mount(server);
        futures.mountHooks(server);
        trade.mountHooks(server);
        installFuturesBooks(server, catalogue.catalogue(), futures,
                            MatchingEngine::Settings{}.multiplier);
        // Reward coins and feedback tickets belong to the login service's accounts.
        const auto ofToken = [&login = http.login()](const std::string& token) {
            return login.accountOfToken(token);
        };
        rewards.linkAccounts(ofToken, [&login = http.login()](std::uint64_t user) {
            return login.accountOfUser(user);
        });
        // Check-ins fall on the market's days, the clock the terminal is told.
        rewards.setClock([this] {
            return std::chrono::system_clock::time_point(std::chrono::seconds(market.now()));
        });
        rewards.mount(server);
        rewards.attach(gateway);
        feedback.linkAccounts(ofToken, [&login = http.login()](const std::string& account) {
            return login.userNameOf(account);
        });
        feedback.mount(server);
        pictures.mount(server);
        unserved.mount(server);
    }

    Gateway gateway;
    SessionService session;
    MarketService market;
    Gateway miniQuoteGateway;
    MarketService miniQuoteMarket;
    HistoryService history;
    HttpSandbox http;
    UserDataService userData;
    HotSearchService hotSearch;
    NoticeService notices;
    VideoService videos;
    UpdateService update;
    CatalogueService catalogue;
    CalendarService calendars;
    EconomicCalendarService economicCalendar;
    NewsService news;
    CloudLayoutService cloudLayouts;
    CallbackService callbacks;
    ContractService contracts;
    AnalysisService analysis;
    BillboardService billboard;
    ProfileService profile;
    UserInfoService userInfo;
    RankService ranks;
    QuoteSource quotes;
    QuoteSortService quoteSort;
    QuoteWallFiles quoteWallFiles;
    OptionChainFiles optionChains{catalogue.catalogue()};
    PivotFeedService pivotFeed;
    OrderBookService orderBook;
    AlertRules alertRules;
    FuturesGatewayService futures;
    FuturesConfigService futuresConfig;
    TradeGatewayService trade;
    RemoteConfigFile remoteConfig;
    RewardService rewards;
    FeedbackService feedback;
    PictureService pictures;
    UnservedAddresses unserved;
};

std::int64_t FullSandbox::marketClock() {
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

FullSandbox::FullSandbox(Settings settings)
    : settings_(settings), services_(std::make_unique<Services>(settings_)) {}

FullSandbox::~FullSandbox() {
    stop();
}

bool FullSandbox::start() {
    services_->market.start(std::chrono::seconds(1));
    services_->miniQuoteMarket.start(std::chrono::seconds(1));
    services_->futures.start(std::chrono::seconds(1));
    services_->trade.start(std::chrono::seconds(1));
    // Published releases reach the terminals as live news items.
    services_->economicCalendar.start(
        [&gateway = services_->gateway](std::vector<std::uint8_t> body) {
            gateway.sendToAll(std::move(body));
        },
        std::chrono::seconds(1));
    // Live news items and advert updates reach every terminal.
    services_->news.start(
        [&gateway = services_->gateway](std::vector<std::uint8_t> body) {
            gateway.sendToAll(std::move(body));
        },
        std::chrono::seconds(settings_.newsIntervalSeconds));
    services_->notices.start(services_->gateway,
                             std::chrono::seconds(settings_.noticeIntervalSeconds));
    if (!services_->http.start(settings_.httpPort)) return false;
    services_->gateway.setReachable(true);
    return true;
}

void FullSandbox::stop() {
    services_->market.stop();
    services_->miniQuoteMarket.stop();
    services_->futures.stop();
    services_->trade.stop();
    services_->economicCalendar.stop();
    services_->news.stop();
    services_->notices.stop();
    services_->http.stop();
}

void FullSandbox::setReachable(bool reachable) {
    services_->gateway.setReachable(reachable);
    services_->miniQuoteGateway.setReachable(reachable);
    services_->futures.gateway().setReachable(reachable);
    services_->trade.gateway().setReachable(reachable);
    services_->http.services().setReachable(reachable);
}

nlohmann::ordered_json FullSandbox::configOverride() const {
    const Services& s = *services_;
    const std::string base = s.http.services().baseUrl();
    // Every address first leads here; the services' own keys replace theirs.
    nlohmann::ordered_json keys = s.unserved.configOverride(base);
    keys.merge_patch(s.http.configOverride());
    keys.merge_patch(s.remoteConfig.configOverride(base));
    keys["Userdata"] = base + "/userdata/";
    keys["getNotify"] = base + "/notice/qry_notice";
    keys["WinVerUrl"] = base + s.update.windowsVersionPath();
    keys["MacVerUrl"] = base + s.update.macVersionPath();
    keys["UpdatePublicKey"] = s.update.publicKeyPem();
    keys.merge_patch(s.catalogue.configOverride(base));
    keys.merge_patch(s.calendars.configOverride(base));
    keys.merge_patch(s.economicCalendar.configOverride(base));
    keys.merge_patch(s.news.configOverride(base));
    keys.merge_patch(s.cloudLayouts.configOverride(base));
    keys.merge_patch(s.callbacks.configOverride(base));
    // The charts of a first start open instruments this catalogue lists.
    keys["DefaultCode"] = {"XAUUSD.FX", "XAGUSD.FX", "EURUSD.FX", "USDJPY.FX"};
    keys.merge_patch(s.contracts.configOverride(base));
    keys.merge_patch(s.analysis.configOverride(base));
    keys.merge_patch(s.billboard.configOverride(base));
    keys.merge_patch(s.history.configOverride(base));
    keys.merge_patch(s.profile.configOverride(base));
    keys.merge_patch(s.userInfo.configOverride(base));
    keys.merge_patch(s.ranks.configOverride(base));
    // Hot searches hang below the market host ("market/gethots"); avatars go up through the
    // upload-token service and the object storage behind it, which answers path-style.
    keys["MarketService"] = base + "/";
    keys["uploadTokenHost"] = base;
    keys["AppId"] = s.http.upload().settings().appId;
    keys["ossBaseUrl"] = base + s.http.upload().settings().storagePrefix;
    keys.merge_patch(s.quoteSort.configOverride(base));
    keys.merge_patch(s.quoteWallFiles.configOverride(base));
    keys.merge_patch(s.optionChains.configOverride(base));
    keys.merge_patch(s.pivotFeed.configOverride(base));
    keys["shortQuote"] = base + kShortQuotePath;
    keys.merge_patch(s.orderBook.configOverride(base));
    keys.merge_patch(s.futuresConfig.configOverride(base));
    keys.merge_patch(FuturesBooksFiles::configOverride(base));
    keys.merge_patch(s.rewards.configOverride(base));
    keys.merge_patch(s.feedback.configOverride(base));
    keys.merge_patch(s.videos.configOverride(base));
    keys.merge_patch(s.pictures.configOverride(base));
    // The test environment's login and symbol list are these services too.
    keys["DebugLogin"] = keys["Login"];
    keys["DebugStockList"] = keys["StockList"];
    return keys;
}

Gateway& FullSandbox::gateway() {
    return services_->gateway;
}
SessionService& FullSandbox::session() {
    return services_->session;
}
HistoryService& FullSandbox::history() {
    return services_->history;
}
const EconomicCalendarService& FullSandbox::economicCalendar() const {
    return services_->economicCalendar;
}
HttpSandbox& FullSandbox::http() {
    return services_->http;
}
RewardService& FullSandbox::rewards() {
    return services_->rewards;
}
FeedbackService& FullSandbox::feedback() {
    return services_->feedback;
}

NoticeService& FullSandbox::notices() {
    return services_->notices;
}

VideoService& FullSandbox::videos() {
    return services_->videos;
}

}  // namespace quillon::sandbox
