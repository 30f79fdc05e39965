// The coin pages: the records paged by tab against the sandbox's reward service, the coin
// centre's check-in against the sandbox's gateway over loopback, the tasks and the exchange
// address.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include "app/DataBase/coins/coin_manager.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/coins/coin_pages.h"
#include "app/PCUI/tests/about_coins_feedback/screens_fixture.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/routes/navigator.h"
#include "app/UI/common/tests/screen_looks.h"
#include "sandbox/gateway.h"
#include "sandbox/services/session/session_service.h"
#include "sandbox/wire.h"

namespace quillon::screens_test {
namespace {

using namespace std::chrono_literals;
using Json = nlohmann::ordered_json;

// Opens the coin pop-ups through the host's navigator and checks them against the fixture's reward
// service. The plain fixture works over HTTP and with replies handed straight to the pages, while
// the derived one adds a gateway and a session for what needs a login. A push is not awaited, so
// each test polls with pumpUntil until the page is found by its object name. Pages are touched
// under an Engine::Scope, and waits run outside it, so polling conditions that work on widgets
// open a scope of their own.
class CoinPagesTest : public ScreensWindow {
  protected:
    template <class Pop>
    Pop* push() {
        auto pop = std::make_unique<Pop>();
        // The raw pointer is taken before the move, because the navigator owns the pop-up
        // afterwards; it stays valid only as long as the pop-up is kept alive there.
        Pop* raw = pop.get();
        engine::Engine::Scope scope(*engine_);
        host().resize(1200, 800);
        host().show();
        // The push is started and not waited for, so the page may not exist yet when this returns.
        engine::leaveUnawaited(Navigator::of(&host())->push(std::move(pop)), "test pop-up");
        return raw;
    }
    // The page of that object name; the pages carry no meta-object of their own.
    template <class Page>
    Page* pageOf(const char* name) {
        engine::Engine::Scope scope(*engine_);
        // The cast is unchecked, so the caller has to pair the name with the right type. When no
        // such widget exists the null passes through, which is what the polling loops test for.
        return static_cast<Page*>(host().findChild<QWidget*>(QString::fromLatin1(name)));
    }
};

TEST_F(CoinPagesTest, RecordAddressesAndAmounts) {
    engine::Engine::Scope scope(*engine_);
    const std::string base = http_.baseUrl() + "/reward/coin_record_list";
    // Tab 0 asks for all records and sends no type; tabs 1 and 2 add INCOME and USAGE. Page
    // numbers start at 1.
    EXPECT_EQ(CoinHistoryPage::pageUrl(0, 1), base + "?sort_desc=1&page=1");
    EXPECT_EQ(CoinHistoryPage::pageUrl(1, 2), base + "?sort_desc=1&page=2&type=INCOME");
    EXPECT_EQ(CoinHistoryPage::pageUrl(2, 3), base + "?sort_desc=1&page=3&type=USAGE");
    // Only a positive amount gets a sign added; a negative one brings its own and zero stands
    // bare.
    EXPECT_EQ(CoinHistoryPage::amountText(5).toStdString(), "+5");
    EXPECT_EQ(CoinHistoryPage::amountText(-20).toStdString(), "-20");
    EXPECT_EQ(CoinHistoryPage::amountText(0).toStdString(), "0");
}

TEST_F(CoinPagesTest, EachTabPagesToItsEndAndKeepsWhatItLoaded) {
    push<CoinHistoryPop>();
    CoinHistoryPage* page = nullptr;
    ASSERT_TRUE(
        pumpUntil([&] { return (page = pageOf<CoinHistoryPage>("coinHistoryPage")) != nullptr; }));
    const std::size_t all = rewards_.records("alice").size();
    // With more than two full pages of records, reaching the end takes at least three filled
    // pages, so paging is really exercised.
    ASSERT_GT(all, sandbox::RewardService::kPageSize * 2);
    // The list asks for the following page whenever it shows its last row, until one is empty.
    const auto toEnd = [&](int tab) {
        return pumpUntil(
            [&] {
                engine::Engine::Scope scope(*engine_);
                // Scrolling to the maximum on every poll shows the last row again after each page
                // that arrives, and that makes the list ask for the next one.
                QScrollBar* bar = page->list()->verticalScrollBar();
                bar->setValue(bar->maximum());
                return page->complete(tab);
            },
            10000ms);
    };
    ASSERT_TRUE(toEnd(0));
    EXPECT_EQ(page->rows(0).size(), all);
    EXPECT_EQ(page->rows(0).front().des, rewards_.records("alice").front().detail);
    // Kept to show later that coming back to this tab neither loads again nor moves its page
    // number.
    const std::int64_t pages = page->nextPage(0);
    {
        engine::Engine::Scope scope(*engine_);
        page->onPress(2);
    }
    ASSERT_TRUE(toEnd(2));
    for (const HistoryData& row : page->rows(2))
        EXPECT_LE(row.coinNum, 0) << row.des;
    {
        engine::Engine::Scope scope(*engine_);
        page->onPress(0);
        // Tab 0 was finished before the visit to tab 2, so it must be idle at once and keep its
        // place.
        EXPECT_FALSE(page->loading(0));
        EXPECT_EQ(page->nextPage(0), pages);
        // A refused page is not counted: the tab asks for the same page again.
        page->onCoinDataCallback(1, 1, 200, R"({"status":401,"message":"请先登录"})");
        // The HTTP code handed in is 200 and the refusal is only in the body's status 401, so the
        // page has to look at both.
        EXPECT_EQ(page->nextPage(1), 1);
        EXPECT_TRUE(page->rows(1).empty());
        // A page whose first record does not read leaves the tab open for the next page; only
        // a page that brings nothing ends it.
        const struct {
            // The first reply has a number where the description should be a text, the second a
            // text where the amount should be a number. Neither gives a row, and neither ends the
            // tab; the empty list does.
            const char* list;
            bool complete;
        } replies[] = {
            {R"([{"type_detail":7,"create_time":"2024-05-01","num":1}])", false},
            {R"([{"type_detail":"签到","create_time":"2024-05-01","num":"1"}])", false},
            {"[]", true},
        };
        for (const auto& p : replies) {
            // The page number is asked for afresh each time, so each reply answers the page the
            // tab expects next.
            page->onCoinDataCallback(
                1, page->nextPage(1), 200,
                std::string(R"({"status":200,"message":"ok","data":{"list":)") + p.list + "}}");
            EXPECT_TRUE(page->rows(1).empty()) << p.list;
            EXPECT_EQ(page->complete(1), p.complete) << p.list;
        }
    }
}

class CoinGatewayTest : public CoinPagesTest {
  protected:
    // The order matters: the session is built on the gateway, the login listener and the reward
    // service are attached next, and the client connects last. A client that connected earlier
    // could log in before the listener was set, and its session would stay unbound.
    void SetUp() override {
        CoinPagesTest::SetUp();
        gateway_ = std::make_unique<sandbox::Gateway>();
        session_ = std::make_unique<sandbox::SessionService>(*gateway_);
        session_->setLoginListener([this](std::uint64_t id, const sandbox::GatewayHeader&) {
            rewards_.bindSession(id, 77);
        });
        rewards_.attach(*gateway_);
        engine::Engine::Scope scope(*engine_);
        HandleMsg& handler = HandleMsg::GetInstance();
        handler.m_strGatewayIp = "127.0.0.1";
        // The port is the one the test's own gateway reports, and it has to be set before
        // connectGateway is called.
        handler.m_iGatewayPort = gateway_->port();
        handler.connectGateway();
    }
    // The client's windows go first, then the HTTP server. The session is released before the
    // gateway because it was built on it.
    void TearDown() override {
        Windows::TearDown();
        http_.stop();
        session_.reset();
        gateway_.reset();
    }
    // Counts the requests with this opcode among all that the gateway has received so far.
    int sent(int opcode) const {
        int n = 0;
        for (const auto& r : gateway_->received())
            n += sandbox::opcodeOf(r.body) == opcode ? 1 : 0;
        return n;
    }
    std::unique_ptr<sandbox::Gateway> gateway_;
    std::unique_ptr<sandbox::SessionService> session_;
};

TEST_F(CoinGatewayTest, OpeningTheCentreChecksInOnceAndMarksToday) {
    // The reward service knows the session only after the login, so the centre must not be opened
    // before it.
    ASSERT_TRUE(pumpUntil([&] { return !session_->logins().empty(); }));
    // Read before the pop-up opens, because opening it already earns the check-in coins.
    const std::int64_t before = rewards_.balance("alice");
    push<CoinHomePop>();
    CoinHomePage* page = nullptr;
    ASSERT_TRUE(
        pumpUntil([&] { return (page = pageOf<CoinHomePage>("coinHomePage")) != nullptr; }));
    // Waits for both the manager's record and the page's first task, since the reply has to reach
    // the page too.
    ASSERT_TRUE(pumpUntil([&] {
        engine::Engine::Scope scope(*engine_);
        return CoinManager::GetInstance().checkSignedIn() && page->taskDone(0);
    }));
    EXPECT_EQ(rewards_.checkinCount("alice"), 1u);
    EXPECT_EQ(sent(40017), 1);
    EXPECT_EQ(sent(40018), 1);
    // The trade days arrive apart from the check-in, so they get a wait of their own.
    ASSERT_TRUE(pumpUntil([&] { return page->weekTradeDays() == 2; }));
    engine::Engine::Scope scope(*engine_);
    // The check-in adds 2 coins, and the manager and the balance label must both show it.
    EXPECT_EQ(CoinManager::GetInstance().iCoinRemain(), before + 2);
    // Two of the three days are counted, so the text reads 2/3 and the task stays open.
    EXPECT_EQ(page->taskText(4).toStdString(), "每周累计3天成功下单（2/3）");
    EXPECT_FALSE(page->taskDone(4));
    QLabel* week = page->findChild<QLabel*>("coinSignWeek");
    ASSERT_NE(week, nullptr);
    EXPECT_GT(groundShare(*week, QColor(245, 171, 34, 102)), 0.4) << "orange ground";
    auto* balance = page->findChild<QLabel*>("coinHomeBalance");
    ASSERT_NE(balance, nullptr);
    EXPECT_EQ(balance->text().toLongLong(), before + 2);
    // Another record's arrival does not check in again.
    page->updateSignIn();
    // Today is already checked in, so the further update leaves the count at one.
    EXPECT_EQ(page->checkinsSent(), 1);
}

TEST_F(CoinPagesTest, TaskStatesFollowTheirRewardIds) {
    push<CoinHomePop>();
    CoinHomePage* page = nullptr;
    ASSERT_TRUE(
        pumpUntil([&] { return (page = pageOf<CoinHomePage>("coinHomePage")) != nullptr; }));
    engine::Engine::Scope scope(*engine_);
    EXPECT_EQ(page->taskText(4).toStdString(), "每周累计3天成功下单（0/3）");
    // Entry 23 has 0 of 1 and entry 24 has 2 of 1, which is past its maximum. Afterwards task 3 is
    // done and task 4 is not; an id like 99, which belongs to neither, must do no harm.
    page->updateRewardStatu(Json::parse(
        R"({"data":[{"id":23,"max":1,"times":0},{"id":24,"max":1,"times":2},{"id":99,"max":1,"times":1}]})"));
    EXPECT_FALSE(page->taskDone(4));
    EXPECT_TRUE(page->taskDone(3));
    // An award that does not read whole changes no balance.
    const std::int64_t balance = CoinManager::GetInstance().iCoinRemain();
    // The remaining balance of 900 would read, but the added amount is a text, so the whole reply
    // is dropped and not half applied.
    page->onGetCoin(Json::parse(R"({"data":{"info":{"coin_remain":900},"add":"two"}})"));
    EXPECT_EQ(CoinManager::GetInstance().iCoinRemain(), balance);
}

TEST_F(CoinPagesTest, TheExchangeCarriesTheTokenOverHttpsOnlyAndOpensOncePerLock) {
    push<CoinHomePop>();
    CoinHomePage* page = nullptr;
    ASSERT_TRUE(
        pumpUntil([&] { return (page = pageOf<CoinHomePage>("coinHomePage")) != nullptr; }));
    {
        engine::Engine::Scope scope(*engine_);
        // The first call opens the address and sets the lock; the second falls within the lock, so
        // one address is recorded.
        page->onGetGood();
        page->onGetGood();
        EXPECT_EQ(opened, std::vector<std::string>{"https://pay.example/x#/?token=token-a"});
        SkinMgr::setSkinIndex(1);
        // Skin 1 appends the night parameter after the token.
        EXPECT_EQ(coinPayUrl(), "https://pay.example/x#/?token=token-a&night=1");
        EXPECT_EQ(CoinGetPage::numberIcon(3), "img/icons/coinNum3D.png");
        SkinMgr::setSkinIndex(0);
    }
    // The lock ends by itself after some time, and the test allows it up to 4 seconds.
    ASSERT_TRUE(pumpUntil([&] { return !page->exchangeLocked(); }, 4000ms));
    engine::Engine::Scope scope(*engine_);
    page->onGetGood();
    EXPECT_EQ(opened.size(), 2u);
    // The same address with plain http is refused, so the count stays at two and the token is not
    // sent unencrypted.
    Config::GetInstance().merge(Json{{"coinPay", "http://pay.example/x#/?token="}});
    openCoinPay();
    EXPECT_EQ(opened.size(), 2u);
    // The token may appear in the opened address but in none of the log lines collected during the
    // test.
    for (const std::string& line : posts_->logLines())
        EXPECT_EQ(line.find("token-a"), std::string::npos) << line;
}

// The rules read in their order; the link opens the exchange on every tap, with no lock between
// taps; "我知道了" closes the pop-up.
TEST_F(CoinPagesTest, TheRulesPageListsItsRulesOpensTheExchangeOnEachTapAndClosesOnItsButton) {
    push<CoinGetPop>();
    // A QPointer turns null when the page is deleted, so the final check can look at it after the
    // pop-up has closed.
    QPointer<QWidget> page;
    ASSERT_TRUE(pumpUntil([&] { return (page = pageOf<QWidget>("coinGetPage")) != nullptr; }));
    {
        engine::Engine::Scope scope(*engine_);
        const std::vector<std::string> expected = {
            "在澜策或柯维数据开通国内期货实盘账户，在澜策首次登陆该账户后，可获得 50 金币",
            "在澜策上签到可领取2金币，连续签到7天，最高可获得10金币",
            "在澜策上首次入金获得 20 金币；首单额外奖励 50 金币",
            "在澜策上下单成功即可获得金币，交易量越大，获得的金币越多",
            "一周内累计 3 天成功下单，额外奖励 50 金币",
            "澜策累计入金超过 10 万或交易手数超 500 手，额外奖励 200 金币",
            "注：以上3至6规则的生效前提是必须在澜策或柯维数据上开通实盘账号",
        };
        std::vector<std::string> shown;
        // Labels come in the order of the page's object tree, and those whose text is not a rule
        // are passed over. Comparing the whole list finds a missing rule, a repeated one and a
        // wrong order.
        for (const QLabel* label : page->findChildren<QLabel*>()) {
            const std::string text = label->text().toStdString();
            if (std::find(expected.begin(), expected.end(), text) != expected.end())
                shown.push_back(text);
        }
        EXPECT_EQ(shown, expected) << "a rule is missing or out of its order";

        auto* spend = page->findChild<QLabel*>("coinRulesSpend");
        ASSERT_NE(spend, nullptr);
        const std::string spendText = spend->text().toStdString();
        EXPECT_NE(spendText.find("兑完即止。<a "), std::string::npos) << "only the link is a link";
        EXPECT_NE(spendText.find("#D3A552"), std::string::npos);
        // Emits the label's own signal, so the test need not find where the link is drawn. Three
        // taps open the address three times, unlike the centre's locked button.
        for (int tap = 0; tap < 3; ++tap)
            Q_EMIT spend->linkActivated(QStringLiteral("exchange"));
        EXPECT_EQ(opened, std::vector<std::string>(3, "https://pay.example/x#/?token=token-a"));

        auto* done = page->findChild<QWidget*>("coinRulesDone");
        ASSERT_NE(done, nullptr);
        EXPECT_EQ(done->size(), UiScale::size(368, 32));
        QTest::mouseClick(done, Qt::LeftButton);
    }
    // Either end counts: the page deleted, or merely hidden.
    ASSERT_TRUE(pumpUntil([&] { return !page || !page->isVisible(); })) << "the pop-up stayed";
}

// Every text the three coin pop-ups show is the window's language's, whatever the skin and the
// scale; the service's record rows are its own data.
TEST_F(CoinPagesTest, TheRulesRecordsAndCentreReadInTheWindowsLanguage) {
    struct Pop {
        const char* page;
        std::function<PopupPanel*()> push;
    };
    const Pop pops[] = {{"coinGetPage", [this] { return push<CoinGetPop>(); }},
                        {"coinHistoryPage", [this] { return push<CoinHistoryPop>(); }},
                        {"coinHomePage", [this] { return push<CoinHomePop>(); }}};
    for (const quillon::testing::ScreenLook& look : quillon::testing::everyScreenLook()) {
        // An optional, so that the look can be set and taken back under a scope while the waits
        // between run without one.
        std::optional<quillon::testing::ScreenLookScope> inForce;
        {
            engine::Engine::Scope scope(*engine_);
            inForce.emplace(look);
        }
        intl::ScreenLanguageCheck& check = inForce->check();
        ASSERT_TRUE(check.ready());
        // The operator's name is written alike in both Chinese scripts.
        check.allow({"柯维"});
        check.skip({"coinHistoryList"});
        for (const Pop& pop : pops) {
            PopupPanel* shown = pop.push();
            QPointer<QWidget> page;
            ASSERT_TRUE(pumpUntil([&] { return (page = pageOf<QWidget>(pop.page)); }));
            // The centre's tasks and week arrive from the services.
            engine::testing::wait(300);
            engine::testing::drainEvents();
            engine::Engine::Scope scope(*engine_);
            // Asked again because events ran since the page was found, and it could have gone
            // meanwhile.
            ASSERT_TRUE(page);
            EXPECT_EQ(check.faults(*page, QString::fromUtf8(pop.page)), "");
            // A task's button holds its whole title, a long English one too.
            for (const QLabel* button :
                 page->findChildren<QLabel*>(QStringLiteral("coinTaskButton")))
                EXPECT_LE(button->fontMetrics().horizontalAdvance(button->text()),
                          button->contentsRect().width())
                    << button->text().toStdString();
            // Still on the navigator while its page shows.
            shown->hide();
        }
        // The centre is the last pop-up of each pass. findChild also finds hidden widgets, so a
        // null result means it has really left the host, and only then is the look taken back.
        ASSERT_TRUE(pumpUntil([&] {
            engine::Engine::Scope scope(*engine_);
            return !host().findChild<QWidget*>(QStringLiteral("coinHomePage"));
        }));
        engine::Engine::Scope scope(*engine_);
        inForce.reset();
    }
}

}  // namespace
}  // namespace quillon::screens_test
