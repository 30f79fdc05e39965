// The main window against the sandbox: the quote and user gateway with its market service
// through the real socket library, and the user-data and notice services over HTTP.
#include <QDateTime>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/alerts/warn_data.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/news/user_news_mgr.h"
#include "app/DataBase/windows/dialog_mgr.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/handle_msg_user_data.h"
#include "app/NetModule/tests/messages/messages_test_util.h"
#include "app/PCData/config.h"
#include "sandbox/gateway.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/market/market_service.h"
#include "sandbox/services/notice/notice_service.h"
#include "sandbox/services/userdata/user_data_service.h"
#include "sandbox/wire.h"

namespace quillon::messages_test {
namespace {

using engine::testing::pumpUntil;
using namespace std::chrono_literals;

class MarketEndToEnd : public Windows {
  protected:
    void SetUp() override {
        gateway_ = std::make_unique<sandbox::Gateway>();
        market_ = std::make_unique<sandbox::MarketService>(*gateway_);
        scope_.emplace(open("main"));
        installRecordingDialogHost();
        loadCatalogue({{"rb2410", "SHF"}, {"CL", "NYM"}});
        UserData::GetInstance().setUserID(501);
        HandleMsg& handler = HandleMsg::GetInstance();
        handler.m_strGatewayIp = "127.0.0.1";
        handler.m_iGatewayPort = gateway_->port();
        handler.connectGateway();
        // Status 1, the key, then the session login: the window can send from here on.
        ASSERT_TRUE(pumpUntil([this] { return sawOpcode(21100); }));
        ASSERT_EQ(SocketHelper::m_eQuoteSocketState(), SocketState::eSocketState_connected);
    }
    void TearDown() override {
        market_.reset();
        scope_.reset();
        Windows::TearDown();
        gateway_.reset();
    }
    bool sawOpcode(int opcode) const {
        for (const auto& r : gateway_->received())
            if (sandbox::opcodeOf(r.body) == opcode) return true;
        return false;
    }
    bool sawBody(const Bytes& body) const {
        for (const auto& r : gateway_->received())
            if (r.body == body) return true;
        return false;
    }
    StockInfo& stock(const char* key) { return *StockData::GetInstance().getStock(key); }

    std::unique_ptr<sandbox::Gateway> gateway_;
    std::unique_ptr<sandbox::MarketService> market_;
    std::optional<engine::Engine::Scope> scope_;
    // Outlives the gateway, whose handlers it registers.
    sandbox::NoticeService notices_;
};

TEST_F(MarketEndToEnd, SubscribedQuotesReachTheCatalogueAndFollowTheMarket) {
    Posts posts({topics::kAdvQuote, topics::kShortQuote});
    HandleMsg::GetInstance().requestAdvQuote({"rb2410.SHF"});
    HandleMsg::GetInstance().reqestShortQuote({"CL.NYM"});
    const auto expected = market_->quote("rb2410.SHF");
    ASSERT_TRUE(pumpUntil([&] { return stock("rb2410.SHF").tAdvQuote->fPrice != 0; }));
    EXPECT_DOUBLE_EQ(stock("rb2410.SHF").tAdvQuote->fPrice,
                     static_cast<double>(expected->last) / 1e6);
    EXPECT_EQ(stock("rb2410.SHF").eAddedInfo, AddedInfo::eAddedInfo_h5futures);
    ASSERT_TRUE(pumpUntil([&] { return stock("CL.NYM").tShortQuote.iCurPrice != 0; }));
    EXPECT_EQ(stock("CL.NYM").tShortQuote.iCurPrice, market_->quote("CL.NYM")->last);

    const int before = posts.count(topics::kAdvQuote);
    market_->step();
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kAdvQuote) > before; }));
    EXPECT_EQ(stock("rb2410.SHF").tAdvQuote->iVolume, market_->quote("rb2410.SHF")->volume);
}

TEST_F(MarketEndToEnd, KLineSubscriptionGetsFirstBarsThenRealTimeBars) {
    HandleMsg::GetInstance().requestAllKlineQuote(
        {KLineQuoteItem{std::string_view("rb2410.SHF:14")}});
    const ChartManager& charts = ChartManager::GetInstance();
    ASSERT_TRUE(pumpUntil([&] { return charts.firstKLines().count({"rb2410.SHF", 2}) == 1; }));
    const auto& bars = charts.firstKLines().at({"rb2410.SHF", 2}).vtKLine;
    ASSERT_EQ(bars.size(), 300u);
    for (std::size_t i = 1; i < bars.size(); ++i)
        EXPECT_EQ(bars[i].iTime - bars[i - 1].iTime, 300);

    market_->step();
    ASSERT_TRUE(pumpUntil([&] { return charts.lastKLines().count({"rb2410.SHF", 2}) == 1; }));
    EXPECT_EQ(charts.lastKLines().at({"rb2410.SHF", 2}).iTime, bars.back().iTime);

    EXPECT_TRUE(
        HandleMsg::GetInstance().requestFindHistoryFile(6, "rb2410.SHF", 2, 3140000000ll, -1));
    ASSERT_TRUE(pumpUntil([&] { return charts.historyResults().count(6) == 1; }));
    EXPECT_EQ(charts.historyResults().at(6).iCount, 2);
    EXPECT_EQ(charts.historyResults().at(6).vtFileName.size(), 2u);
}

TEST_F(MarketEndToEnd, AlertsAreKeptPerUserAndFire) {
    Posts posts({topics::kAddWarnResult, topics::kWarnChange, topics::kTriggerWarn});
    STWarn warn;
    warn.iWarnID = 1;
    warn.strCodeMarket = "rb2410.SHF";
    // At or above a price already passed: the next step fires it.
    warn.iWarnValue = market_->quote("rb2410.SHF")->last - 100 * 1'000'000;
    warn.setEType(WarnType::eWarnType_more);
    warn.addRemark("突破");
    HandleMsg::GetInstance().requestWarnOperate(warn);
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kAddWarnResult) == 1; }));
    ASSERT_EQ(WarnData::GetInstance().list().size(), 1u);
    ASSERT_EQ(market_->alerts(501).size(), 1u);
    EXPECT_EQ(market_->alerts(501)[0].remark, "突破");

    WarnData::GetInstance().clear();
    HandleMsg::GetInstance().requestAllWarn();
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kWarnChange) == 1; }));
    ASSERT_EQ(WarnData::GetInstance().list().size(), 1u);
    EXPECT_EQ(WarnData::GetInstance().list()[0]->remark(), "突破");

    market_->step();
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kTriggerWarn) == 1; }));
    EXPECT_EQ(WarnData::GetInstance().list()[0]->iWarnCount, 1);

    HandleMsg::GetInstance().requestDeleteWarn({1});
    ASSERT_TRUE(pumpUntil([&] { return WarnData::GetInstance().list().empty(); }));
    EXPECT_TRUE(market_->alerts(501).empty());
}

TEST_F(MarketEndToEnd, ClosingANoticePopUpSendsOneReadMark) {
    UserData::GetInstance().setServerTime(QDateTime::currentSecsSinceEpoch());
    BodyWriter news(22003);
    news.u16(1)
        .u16(1)
        .str("n-9")
        .str("t")
        .str("c")
        .u32(static_cast<std::uint32_t>(QDateTime::currentSecsSinceEpoch()))
        .u8(1)
        .u8(1)
        .u8(0);
    MsgPacket packet(nativeRecord(news.take()));
    HandleMsg::GetInstance().route(packet);
    ASSERT_TRUE(DialogMgr::getInstance().current());
    DialogMgr::getInstance().closeCurrent(QString("n-9"));
    const Bytes mark = BodyWriter(22004).u32(1).str("n-9").take();
    ASSERT_TRUE(pumpUntil([&] { return sawBody(mark); }));
}

// A pushed notice raises the red dot; the read mark clears it only once the gateway confirms it;
// a deletion reaches the service.
TEST_F(MarketEndToEnd, NoticeReadMarksClearTheRedDotOnTheGatewaysReply) {
    sandbox::NoticeService& notices = notices_;
    notices.attach(*gateway_);
    notices.bindSession(gateway_->received().front().session, 501);
    const auto now = QDateTime::currentSecsSinceEpoch();
    notices.publish(*gateway_, {"live-1", "新公告", "<b>内容</b>", now, 1, 0, 501});
    notices.publish(*gateway_, {"other", "别人的", "内容", now, 1, 0, 777});
    UserNewsMgr& store = UserNewsMgr::getInstance();
    ASSERT_TRUE(pumpUntil([&] { return store.getUserNews("live-1") != nullptr; }));
    EXPECT_EQ(store.vtUserNews().size(), 1u);
    EXPECT_EQ(store.getAllRedDotNum(), 1);

    HandleMsg::GetInstance().sendReadMessage({"live-1"});
    EXPECT_EQ(store.getAllRedDotNum(), 1);  // nothing changes before the reply
    ASSERT_TRUE(pumpUntil([&] { return store.getAllRedDotNum() == 0; }));
    EXPECT_EQ(store.getUserNews("live-1")->status, 1);
    EXPECT_TRUE(notices.readBy(501).contains("live-1"));

    HandleMsg::GetInstance().sendDelNews({"live-1"});
    const Bytes del = BodyWriter(22005).u32(1).str("live-1").take();
    ASSERT_TRUE(pumpUntil([&] { return sawBody(del); }));
    ASSERT_TRUE(
        pumpUntil([&] { return notices.listFor(501, "").find("live-1") == std::string::npos; }));
}

// The sandbox asked for live notices sends a new one for every user on its timer: each arrives
// as its own unread notice and raises the red dot; none comes once the timer stops.
TEST_F(MarketEndToEnd, TheSandboxsTimedNoticesArriveOneByOneAsUnread) {
    sandbox::NoticeService& notices = notices_;
    notices.attach(*gateway_);
    notices.bindSession(gateway_->received().front().session, 501);
    UserNewsMgr& store = UserNewsMgr::getInstance();
    notices.start(*gateway_, 5ms);
    ASSERT_TRUE(pumpUntil([&] { return store.getUserNews("live-2") != nullptr; }));
    notices.stop();
    const auto* first = store.getUserNews("live-1");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title, "实时通知 1");
    EXPECT_EQ(first->status, 0);
    EXPECT_GE(store.getAllRedDotNum(), 2);
    const std::string id = notices.publishLive(*gateway_, QDateTime::currentSecsSinceEpoch());
    ASSERT_TRUE(pumpUntil([&] { return store.getUserNews(id) != nullptr; }));
    EXPECT_GE(store.getAllRedDotNum(), 3);
}

// The watch-list and drawing requests on their own, as HandleMsg carries them.
struct UserDataRequests : HandleMsgUserData {};

class HttpEndToEnd : public Windows {
  protected:
    void SetUp() override {
        userData_.mount(http_.server());
        notices_.mount(http_.server());
        ASSERT_TRUE(http_.start());
        scope_.emplace(open("main"));
        Config::GetInstance().set("Userdata", http_.baseUrl() + "/userdata/");
        Config::GetInstance().set("getNotify", http_.baseUrl() + "/notice/qry_notice");
        UserData::GetInstance().setUserID(601);
    }
    void TearDown() override {
        scope_.reset();
        Windows::TearDown();
        http_.stop();
    }

    sandbox::HttpServices http_;
    sandbox::UserDataService userData_;
    sandbox::NoticeService notices_;
    std::optional<engine::Engine::Scope> scope_;
};

TEST_F(HttpEndToEnd, WatchListUploadAndDownload) {
    Posts posts({topics::kFavoriteChange});
    MsgPacket content;
    content.writeUint32(2);
    content.writeString("rb2410.SHF");
    content.writeInt32(4);
    content.writeInt32(65000);
    content.writeString("CL.NYM");
    content.writeInt32(4);
    content.writeInt32(64999);
    bool accepted = false;
    UserDataRequests requests;
    requests.requestFavoritesUpload(
        1, content, [] { ADD_FAILURE(); }, [&] { accepted = true; });
    ASSERT_TRUE(pumpUntil([&] { return accepted; }, 5000ms));
    EXPECT_EQ(userData_.favorites(601).size(), 2u);

    StockData& catalogue = StockData::GetInstance();
    StockInfo& rb = catalogue.addStock(std::make_unique<StockInfo>("rb2410", "SHF"));
    StockInfo& cl = catalogue.addStock(std::make_unique<StockInfo>("CL", "NYM"));
    catalogue.setLoaded(true);
    requests.requestAllSettingFavDownload();
    ASSERT_TRUE(pumpUntil([&] { return posts.count(topics::kFavoriteChange) == 1; }, 5000ms));
    EXPECT_EQ(FavoritesData::GetInstance().vtFavorites, (FavoritesData::StockList{&rb, &cl}));
}

TEST_F(HttpEndToEnd, NoticesOfTheUserWithoutTheFilteredTypes) {
    notices_.addNotice({"a", "公告", "内容", QDateTime::currentSecsSinceEpoch(), 1, 0, 0});
    notices_.addNotice({"b", "银行", "内容", QDateTime::currentSecsSinceEpoch(), 5, 0, 0});
    notices_.addNotice({"c", "别人", "内容", QDateTime::currentSecsSinceEpoch(), 1, 0, 999});
    notices_.markRead(601, {"a"});
    Posts posts({topics::kUpdateDotNum});
    HandleMsg::GetInstance().sendGetNotify();
    ASSERT_TRUE(
        pumpUntil([&] { return !UserNewsMgr::getInstance().vtUserNews().empty(); }, 5000ms));
    ASSERT_EQ(UserNewsMgr::getInstance().vtUserNews().size(), 1u);
    EXPECT_EQ(UserNewsMgr::getInstance().getUserNews("a")->title, "公告");
    EXPECT_EQ(UserNewsMgr::getInstance().getUserNews("a")->status, 1);
    const auto queries = notices_.queries();
    ASSERT_EQ(queries.size(), 1u);
    EXPECT_EQ(queries[0].params.at("filter"), "5|6");
    EXPECT_EQ(queries[0].params.at("userid"), "601");
    EXPECT_EQ(queries[0].headers.at("x-version"), "1.0");

    // A failed fetch keeps what the store holds.
    notices_.failWith(503, "busy");
    HandleMsg::GetInstance().sendGetNotify();
    ASSERT_TRUE(pumpUntil([&] { return notices_.queries().size() == 2; }, 5000ms));
    pumpUntil([] { return false; }, 300ms);  // the reply's way back
    EXPECT_EQ(UserNewsMgr::getInstance().vtUserNews().size(), 1u);
}

}  // namespace
}  // namespace quillon::messages_test
