/*
 * Plays through the start-up page without a network: the fixture hands the page callbacks that
 * write into one Calls record, and the tests read that record back. A test fills in whatever the
 * page should find when it opens, calls open(), and then acts as the server through answer() or
 * posts the topics that login and the downloads would post. A round that opens another page first
 * drops the old one and clears the record. The last test needs no page and checks the background's
 * fitting rule alone.
 */
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTest>
#include <memory>

#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCUI/connect_page.h"
#include "app/PCUI/overlay_presenter.h"
#include "app/PCUI/overlay_toast.h"
#include "app/UI/common/tests/screen_looks.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;
using engine::testing::pumpUntil;

// Records what the page asks of its neighbours.
struct Calls {
    std::vector<std::string> urls;
    // The page's own completion callback, kept so that the test decides when the request ends and
    // how; nullopt ends it without any reply.
    std::function<void(std::optional<ConnectPage::HttpReply>)> answer;
    int fastRegister = 0;
    std::vector<std::string> tokenLogins;
    std::vector<ConnectPage::StoredAccount> logins;
    std::vector<bool> elseWhere;
    int tradeTimeStarts = 0;
    // Set by the tests and not raised by startTradeTimeDownloads, so starting the downloads and
    // having them finished stay separate facts. The home page asks for 3.
    int tradeTimeFinished = 0;
    bool symbolsParsed = false;
    int homePage = 0;
    // What loadAccount returns when the page looks for an account, while visitor is what
    // exitAccount returns; empty means there is none.
    std::optional<ConnectPage::StoredAccount> stored;
    std::optional<ConnectPage::StoredAccount> visitor;
};

class ConnectPageTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "main"});
        scope_.emplace(*engine_);
        engine_->window().resize(960, 540);
        engine_->window().show();
        // In Simplified Chinese, as a fresh setting has it.
        intl::applyLanguage(1);
        presenter_ = &installOverlayPresenter();
    }
    void TearDown() override {
        // The page has the window as its parent but belongs to the unique_ptr, so it goes first. A
        // window deleted before it would delete its child, and the pointer would then free it
        // again. The scope refers to the engine and therefore ends before the delete.
        page_.reset();
        scope_.reset();
        delete engine_;
        drainEvents();
    }
    // The callbacks look up calls_ when they run, so replacing the record also works for an open
    // page. The assignment builds the new page before it destroys the old one; tests that open
    // twice reset page_ first, or both pages would listen for a moment.
    ConnectPage& open() {
        ConnectPage::Services s;
        s.get = [this](const std::string& url, auto done) {
            calls_.urls.push_back(url);
            calls_.answer = std::move(done);
        };
        s.loadAccount = [this] { return calls_.stored; };
        s.exitAccount = [this] { return calls_.visitor; };
        s.requestFastRegister = [this] { ++calls_.fastRegister; };
        s.requestLoginByToken = [this](const std::string& t) { calls_.tokenLogins.push_back(t); };
        s.requestLogin = [this](const auto& a) { calls_.logins.push_back(a); };
        s.requestLoginElseWhere = [this](bool b) { calls_.elseWhere.push_back(b); };
        s.tradeTimeFinished = [this] { return calls_.tradeTimeFinished; };
        s.startTradeTimeDownloads = [this] { ++calls_.tradeTimeStarts; };
        s.symbolListParsed = [this] { return calls_.symbolsParsed; };
        s.enterHomePage = [this] { ++calls_.homePage; };
        page_ = std::make_unique<ConnectPage>(std::move(s), &engine_->window());
        page_->resize(engine_->window().size());
        page_->show();
        return *page_;
    }
    void answer(long status, std::string body) {
        // The assertion leaves only this helper, not the calling test.
        ASSERT_TRUE(calls_.answer);
        calls_.answer(ConnectPage::HttpReply{status, std::move(body)});
    }

    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
    OverlayPresenter* presenter_ = nullptr;
    Calls calls_;
    std::unique_ptr<ConnectPage> page_;
};

TEST_F(ConnectPageTest, NoStoredAccountRegistersAVisitorAfterTheMerge) {
    open();
    ASSERT_EQ(calls_.urls.size(), 1u);
    EXPECT_EQ(calls_.urls[0], Config::GetInstance().getString("ConfigUrl"));
    EXPECT_EQ(calls_.tradeTimeStarts, 1);
    // The table downloads start at once, but the login waits for the configuration's answer.
    EXPECT_EQ(calls_.fastRegister, 0);
    answer(200, R"({"UpdateVersion":3040,"brandNew":1})");
    EXPECT_EQ(Config::GetInstance().getInt("UpdateVersion"), 3040);
    EXPECT_EQ(calls_.fastRegister, 1);
    EXPECT_TRUE(calls_.logins.empty());
}

TEST_F(ConnectPageTest, StoredAccountsLogInByTokenOrAsVisitor) {
    // The values are, in order, account, password, token, country code and the visitor flag. With
    // an empty token the login goes by password; below, "tok" with an empty password goes by
    // token.
    calls_.stored = ConnectPage::StoredAccount{"fast-1", "pw", "", "CN", true};
    open();
    answer(200, "{}");
    ASSERT_EQ(calls_.logins.size(), 1u);
    EXPECT_EQ(calls_.logins[0].account, "fast-1");
    EXPECT_EQ(calls_.logins[0].password, "pw");
    EXPECT_EQ(calls_.logins[0].countryCode, "CN");
    EXPECT_TRUE(calls_.logins[0].isVisitor);

    page_.reset();
    calls_ = {};
    calls_.stored = ConnectPage::StoredAccount{"13800000000", "", "tok", "CN", false};
    open();
    answer(200, "{}");
    EXPECT_EQ(calls_.tokenLogins, std::vector<std::string>{"tok"});
    EXPECT_TRUE(calls_.logins.empty());
}

TEST_F(ConnectPageTest, ConfigurationFailureShowsTheToastAndStartsNoLogin) {
    for (long status : {0L, 404L}) {
        calls_ = {};
        page_.reset();
        open();
        // Status 0 stands for a request that never got a reply and becomes nullopt; 404 is a reply
        // that arrived with an error status.
        if (status == 0)
            calls_.answer(std::nullopt);
        else
            answer(status, "");
        EXPECT_EQ(calls_.fastRegister + calls_.logins.size() + calls_.tokenLogins.size(), 0u);
    }
    // The toasts are children of the window, not of the page, so they outlast page_.reset(): two
    // failing rounds leave two.
    const auto toasts = engine_->window().findChildren<OverlayToast*>(Qt::FindDirectChildrenOnly);
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0]->text(), "网络错误，请检测网络");
}

TEST_F(ConnectPageTest, HomePageNeedsTheListAndAllThreeTables) {
    // Instrument list first: it waits for the third table.
    open();
    post(topics::kFinishSymbolList);
    EXPECT_EQ(calls_.homePage, 0);
    calls_.symbolsParsed = true;
    calls_.tradeTimeFinished = 3;
    post(topics::kEnterHomePage);
    EXPECT_EQ(calls_.homePage, 1);
    // The conditions still hold, but the page enters only once, so the count stays at 1.
    post(topics::kFinishSymbolList);
    EXPECT_EQ(calls_.homePage, 1);

    // Tables first: the list's arrival enters.
    page_.reset();
    calls_ = {};
    calls_.tradeTimeFinished = 3;
    open();
    // Three tables were already finished when the page opened, so no download starts; in the first
    // test, with 0 finished, one start was counted.
    EXPECT_EQ(calls_.tradeTimeStarts, 0);
    post(topics::kEnterHomePage);
    EXPECT_EQ(calls_.homePage, 0);
    calls_.symbolsParsed = true;
    post(topics::kFinishSymbolList);
    EXPECT_EQ(calls_.homePage, 1);
}

TEST_F(ConnectPageTest, LoginFailAndExpiryFallBack) {
    open();
    post(topics::kLoginFail, std::string());
    EXPECT_EQ(calls_.fastRegister, 1);
    post(topics::kLoginExpire);
    EXPECT_EQ(calls_.fastRegister, 2);
    // With a visitor account at hand, expiry logs in with it; without one, the expiry above
    // registered a new visitor.
    calls_.visitor = ConnectPage::StoredAccount{"fast-2", "pw2", "", "CN", true};
    post(topics::kLoginExpire);
    ASSERT_EQ(calls_.logins.size(), 1u);
    EXPECT_EQ(calls_.logins[0].account, "fast-2");
}

TEST_F(ConnectPageTest, LoginElsewhereAsksBeforePushingTheOtherOut) {
    open();
    for (const bool ok : {true, false}) {
        post(topics::kLoginElseWhere);
        OverlayAlertDialog* dialog = presenter_->openDialog();
        ASSERT_NE(dialog, nullptr);
        if (ok) engine_->window().grab().save("/tmp/connect_elsewhere.png");
        QTest::mouseClick((ok ? dialog->okButton() : dialog->cancelButton())->inkWell(),
                          Qt::LeftButton);
    }
    // Two rounds give one true, one false and a single registration, so only one of the two
    // answers falls back to a visitor.
    EXPECT_EQ(calls_.elseWhere, (std::vector<bool>{true, false}));
    EXPECT_EQ(calls_.fastRegister, 1);
}

TEST_F(ConnectPageTest, StatusLineCountsDotsOnEveryTick) {
    ConnectPage& page = open();
    // Only the ticks sent here move the line (a loaded machine would let the timer in too).
    page.tickTimer().stop();
    EXPECT_EQ(page.statusText(), "服务器连接中");
    // The first tick shows no dot and so repeats the opening text; the next three add one each,
    // and the fifth starts over.
    const std::vector<QString> expected = {"服务器连接中", "服务器连接中.", "服务器连接中..",
                                           "服务器连接中...", "服务器连接中"};
    for (const QString& text : expected) {
        EventDispatch::GetInstance().dispatch(EventCode::updateConnectText);
        drainEvents();
        EXPECT_EQ(page.statusText(), text);
    }
    engine_->window().grab().save("/tmp/connect_page.png");
}

TEST_F(ConnectPageTest, TheTimerDrivesTheStatusLine) {
    ConnectPage& page = open();
    // The first tick adds no dot, so a single dot means the timer has ticked twice within the 1600
    // ms.
    EXPECT_TRUE(pumpUntil([&] { return page.statusText() == "服务器连接中."; },
                          std::chrono::milliseconds(1600)));
}

// The status line and the maker's line read in the window's language in either skin at either
// scale, and so does the question when the account is signed in elsewhere.
TEST_F(ConnectPageTest, ThePageReadsInTheWindowsLanguage) {
    for (const quillon::testing::ScreenLook& look : quillon::testing::everyScreenLook()) {
        quillon::testing::ScreenLookScope inForce(look, 0);
        intl::ScreenLanguageCheck& check = inForce.check();
        ASSERT_TRUE(check.ready());
        // The operator's name is written alike in both Chinese scripts.
        check.allow({"柯维"});
        ConnectPage& page = open();
        page.tickTimer().stop();
        EventDispatch::GetInstance().dispatch(EventCode::updateConnectText);
        drainEvents();
        EXPECT_EQ(check.faults(page, QStringLiteral("connect")), "");
        post(topics::kLoginElseWhere);
        OverlayAlertDialog* dialog = presenter_->openDialog();
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(check.faults(*dialog, QStringLiteral("question")), "");
        // Answering the question closes it before the next look opens its own page and dialog.
        QTest::mouseClick(dialog->okButton()->inkWell(), Qt::LeftButton);
        drainEvents();
        page_.reset();
    }
}

TEST(ConnectPageLayout, BackgroundFitsWidthOnlyAboveSixteenByNine) {
    // 1920 by 1080 is exactly 16:9, about 1.78, and does not count as above it; 2560 by 1080 is
    // about 2.37 and does, 1280 by 1024 is 1.25 and does not.
    EXPECT_FALSE(ConnectPage::backgroundFitsWidth({1920, 1080}));
    EXPECT_TRUE(ConnectPage::backgroundFitsWidth({2560, 1080}));
    EXPECT_FALSE(ConnectPage::backgroundFitsWidth({1280, 1024}));
}

}  // namespace
}  // namespace quillon
