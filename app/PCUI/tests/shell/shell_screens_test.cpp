// The tour, the advert, the top bar's right side, the user menu and its account cards as the
// user meets them.
#include <gtest/gtest.h>

#include <algorithm>

#include <QBuffer>
#include <QTest>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/news/ad_data.h"
#include "app/DataBase/news/user_news_mgr.h"
#include "app/DataBase/settings/guide_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/windows/dialog_mgr.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/global_startup.h"
#include "app/PCUI/home/home_root.h"
#include "app/PCUI/shell/account_cards.h"
#include "app/PCUI/shell/alert_ad_dialog.h"
#include "app/PCUI/shell/head_menu_panel.h"
#include "app/PCUI/shell/shell_screens.h"
#include "app/PCUI/shell/showcase_page.h"
#include "app/PCUI/shell/top_panel.h"
#include "app/PCUI/tests/shell/shell_fixture.h"
#include "app/PCUI/update_dialog.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/generated/l10n.h"
#include "app/generated/tests/l10n/screen_language_check.h"

namespace quillon {
namespace {

using testing::ShellFixture;

// Records what the menu and the bar open.
struct RecordingScreens final : ShellScreens {
    // Screens that open without a position log only their name, while the others go through
    // record() and add a point as well. The two lists therefore match entry for entry only in a
    // test that opens none of about, customer and coinHome.
    void openAbout(QWidget*) override { opened.push_back("about"); }
    void openUserInfo(QWidget*, QPointF at) override { record("userInfo", at); }
    void openRanking(QWidget*, QPointF at) override { record("ranking", at); }
    void openFeedback(QWidget*, QPointF at) override { record("feedback", at); }
    void openNotifyList(QWidget*, QPointF at) override { record("notifyList", at); }
    void openWarnList(QWidget*, QPointF at) override { record("warnList", at); }
    void openCustomer(QWidget*) override { opened.push_back("customer"); }
    void openCoinHome(QWidget*) override { opened.push_back("coinHome"); }
    long long coinBalance() override { return 128; }
    void getCheckInInfo() override { ++checkIns; }
    // The name and the point are pushed together. Tests read the entry at index 0, so they first
    // clear the points if an earlier step may already have added one.
    void record(const char* what, QPointF at) {
        opened.push_back(what);
        points.push_back(at);
    }
    std::vector<std::string> opened;
    std::vector<QPointF> points;
    int checkIns = 0;
};

// Every test here works on a home page whose outside effects end in recorders: ShellScreens calls
// land in screens_ and opened links in launched. Tests drive the real bar, menu and dialogs, then
// read those two records.
class ShellScreensTest : public ShellFixture {
  protected:
    // Replaces the screens port and the link launcher, so nothing in a test starts a browser; the
    // launcher returns true as if the link had opened. The visitor flag is read here, so a value
    // set in a test body would come too late.
    void beforeHome() override {
        GuideData::Init();
        engine::PortRegistry::current().install<ShellScreens>(screens_);
        GlobalProcesses::setUrlLauncher([this](const std::string& url) {
            launched.push_back(url);
            return true;
        });
        UserData::GetInstance().setIsVisitor(visitor);
        UserData::GetInstance().setUserName("投资者小王");
    }
    void TearDown() override {
        // The launcher is global and captures this fixture. It is replaced by an empty one before
        // the fixture goes, or a later call would write into a destroyed vector.
        GlobalProcesses::setUrlLauncher({});
        ShellFixture::TearDown();
    }
    // Looked up on each call because tests rebuild the page, and a bar pointer kept from before a
    // rebuild may no longer belong to it.
    TopPanel* bar() const { return page_->findChild<TopPanel*>("topPanel"); }
    // Opens the menu through the bar, as the avatar does, and gives it run(400) to settle before
    // looking it up by name. The result is null when no menu came up, so callers that go on to use
    // it assert it first.
    HeadMenuPanel* openMenu() {
        TopPanel* top = bar();
        top->openUserMenu();
        run(400);
        return engine_->window().findChild<HeadMenuPanel*>("headMenuPanel");
    }

    // Shared with the port registry: the object the shell calls is the very one the tests read.
    std::shared_ptr<RecordingScreens> screens_ = std::make_shared<RecordingScreens>();
    std::vector<std::string> launched;
    bool visitor = false;
};

// Sets the flag in the constructor because beforeHome() reads it while the fixture is being set
// up. Tests on this fixture see the bar and the menu of a visitor.
class VisitorScreensTest : public ShellScreensTest {
  protected:
    VisitorScreensTest() { visitor = true; }
};

// The width is the smaller of 0.6 times the window and 800: 1000 gives 600, while 2000 would give
// 1200 and is cut to 800. The dialog itself measures the 1600 wide window, where 960 is cut to 800
// too.
TEST_F(ShellScreensTest, TheAdvertIsSixTenthsOfTheWindowAndAtMost800Wide) {
    EXPECT_DOUBLE_EQ(AlertAdDialog::pictureWidth(1000), 600);
    EXPECT_DOUBLE_EQ(AlertAdDialog::pictureWidth(2000), 800);
    AlertAdDialog dialog(
        {DisplayType::alert, true, "https://ads.example/a.png", "https://ads.example/"});
    EXPECT_EQ(dialog.width(), 800) << "the window is 1600 wide";
    // QRect::right() is the last column inside the rectangle, not the one after it. A button 12 in
    // from the right edge of an 800 wide dialog therefore ends at 800 - 12 - 1 = 787.
    EXPECT_EQ(dialog.closeButton()->geometry().right(), dialog.width() - 12 - 1);
    EXPECT_EQ(dialog.closeButton()->y(), 12);
}

// The three refused links all contain the text "http" somewhere after another scheme, so a check
// that merely searched for the word would let them through. Only the scheme at the start may
// decide.
TEST_F(ShellScreensTest, OnlyHttpAndHttpsAdvertLinksReachTheBrowser) {
    struct Case {
        const char* url;
        bool opened;
    } cases[] = {
        {"https://ads.example/spring", true}, {"http://ads.example/spring", true},
        {"file:///etc/passwd?http", false},   {"javascript:alert('http')", false},
        {"quillon://open?http", false},
    };
    // The launch record is emptied for each link, since it belongs to the fixture and would
    // otherwise carry the links opened by earlier cases into the count.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        launched.clear();
        AlertAdDialog dialog({DisplayType::alert, true, "https://ads.example/a.png", c.url},
                             &engine_->window());
        dialog.onPictureTap();
        EXPECT_EQ(launched.size(), c.opened ? 1u : 0u);
    }
    // The click count goes by taps and not by opened pages: five links were tapped and counted,
    // although only the two web links were launched.
    EXPECT_EQ(AdData::GetInstance().clickCount(DisplayType::alert), 5);
}

// The same advert arrives twice in separate notices, and the queue must still hold one entry. An
// advert for the banner place must not add another, and closing the dialog must take the entry out
// again, from 1 to 0.
TEST_F(ShellScreensTest, ASecondPopUpAdvertIsNotQueuedTwice) {
    const AdItem item{DisplayType::alert, true, "https://ads.example/a.png",
                      "https://ads.example/"};
    send([&] { post(topics::kGetAd, item); });
    send([&] { post(topics::kGetAd, item); });
    EXPECT_EQ(DialogMgr::getInstance().pendingCount(), 1u);
    ASSERT_NE(engine_->window().findChild<AlertAdDialog*>("alertAdDialog"), nullptr);
    // Another place's advert is not the pop-up's.
    send([&] { post(topics::kGetAd, AdItem{DisplayType::ql_banner, true, "x", "y"}); });
    EXPECT_EQ(DialogMgr::getInstance().pendingCount(), 1u);
    click(engine_->window().findChild<AlertAdDialog*>("alertAdDialog")->closeButton());
    run(400);
    EXPECT_EQ(DialogMgr::getInstance().pendingCount(), 0u);
}

// The showcase setting is true while the tour is still due. Finishing the tour sets it to false,
// and initShowcase() then queues nothing, which is what the last check relies on.
TEST_F(ShellScreensTest, TheTourRunsThreeStepsAndIsSeenOnce) {
    SettingData::GetInstance().showcase.setValue(true);
    ShowcasePage::initShowcase();
    run(400);
    auto* tour = engine_->window().findChild<ShowcasePage*>("showcasePage");
    ASSERT_NE(tour, nullptr);
    EXPECT_EQ(tour->size(), engine_->window().size());
    // The six pictures, 0 to 5, are divided among the steps as three, two and one, with no picture
    // shown twice or left out.
    EXPECT_EQ(ShowcasePage::itemsOf(0), (std::vector<std::size_t>{0, 1, 2}));
    EXPECT_EQ(ShowcasePage::itemsOf(1), (std::vector<std::size_t>{3, 4}));
    EXPECT_EQ(ShowcasePage::itemsOf(2), (std::vector<std::size_t>{5}));
    // The buttons stand at fixed distances from the bottom-right corner.
    EXPECT_EQ(tour->nextRect(), QRect(1600 - 200 - 74, 900 - 30 - 110, 74, 110));
    // In the 1600 × 900 window the next button starts at x = 1600 - 200 - 74 = 1326 and the close
    // button at 1600 - 80 - 74 = 1446. Both start at y = 900 - 30 - 110 = 760, so they stand side
    // by side without touching.
    EXPECT_EQ(tour->closeRect(), QRect(1600 - 80 - 74, 900 - 30 - 110, 74, 110));
    // The first picture points at the layout button.
    QWidget* layout = bar()->layoutButton();
    // The button's corner is mapped to the window, which can be compared with the tour's own
    // coordinates because the tour covers the whole window.
    EXPECT_EQ(tour->itemRect(0).topLeft(), layout->mapTo(&engine_->window(), QPoint(0, 0)));
    click(tour, tour->nextRect().center());
    click(tour, tour->nextRect().center());
    EXPECT_EQ(tour->step(), 2);
    // The last step has nothing after it, so its next rectangle is empty. The close button also
    // changes there to a 74 × 74 square starting at y = 900 - 50 - 74 = 776.
    EXPECT_TRUE(tour->nextRect().isEmpty());
    EXPECT_EQ(tour->closeRect(), QRect(1600 - 80 - 74, 900 - 50 - 74, 74, 74));
    click(tour, tour->closeRect().center());
    run(400);
    EXPECT_FALSE(SettingData::GetInstance().showcase);
    EXPECT_EQ(engine_->window().findChild<ShowcasePage*>("showcasePage"), nullptr);
    // A second request after the tour was seen must leave the dialog queue empty, not merely keep
    // the page hidden.
    ShowcasePage::initShowcase();
    EXPECT_EQ(DialogMgr::getInstance().pendingCount(), 0u) << "seen once";
}

// Leaving early counts as having seen the tour. The setting is read straight after the click, with
// no wait in between, so it must be written by the close itself and not when the page has finished
// going away.
TEST_F(ShellScreensTest, ClosingTheTourOnItsFirstStepEndsItToo) {
    SettingData::GetInstance().showcase.setValue(true);
    ShowcasePage::initShowcase();
    run(400);
    auto* tour = engine_->window().findChild<ShowcasePage*>("showcasePage");
    ASSERT_NE(tour, nullptr);
    click(tour, tour->closeRect().center());
    EXPECT_FALSE(SettingData::GetInstance().showcase);
}

// A picture of a large control near the window's edge is moved back inside the window, and the
// last step's "引导完成" ends the tour as its close button does.
TEST_F(ShellScreensTest, TheTourKeepsItsPicturesInTheWindowAndItsDoneBadgeEndsIt) {
    // Stands in for the real chart, with a place chosen so that its picture does not fit. The
    // window owns it as its parent, so an assertion that ends the test early does not leak it.
    auto* chart = new QWidget(&engine_->window());
    chart->setGeometry(600, 500, 800, 300);
    chart->show();
    // Ties the widget to the chart's guide entry. This comes before initShowcase(), so the tour
    // finds this widget when it works out where the picture goes.
    GuideData::attach(kGuideChart, chart);
    SettingData::GetInstance().showcase.setValue(true);
    ShowcasePage::initShowcase();
    run(400);
    auto* tour = engine_->window().findChild<ShowcasePage*>("showcasePage");
    ASSERT_NE(tour, nullptr);
    click(tour, tour->nextRect().center());
    ASSERT_EQ(tour->step(), 1);
    // Centred on the chart, the 402 × 554 picture would end at (1402, 1204) in a 1600 × 900 window.
    const QRect picture = tour->itemRect(kGuideChart);
    // The figures 1402 and 1204 come from putting the picture's top left corner at the chart's
    // middle: 600 + 400 + 402 and 500 + 150 + 554. Only the second exceeds the window, so the
    // picture has to move up but not sideways.
    EXPECT_EQ(picture.size(), QSize(402, 554));
    EXPECT_TRUE(tour->rect().contains(picture)) << picture.x() << "," << picture.y();
    // The picture is moved up just as far as needed: its top goes to 900 - 554 = 346, and
    // QRect::bottom() then gives 346 + 554 - 1 = 899, the window's last row.
    EXPECT_EQ(picture.bottom(), 899);
    click(tour, tour->nextRect().center());
    ASSERT_EQ(tour->step(), 2);
    // The done badge keeps the next button's distance of 200 from the right edge. It starts at x =
    // 1600 - 200 - 112 = 1288 and y = 900 - 50 - 68 = 782.
    EXPECT_EQ(tour->stepRect(), QRect(1600 - 200 - 112, 900 - 50 - 68, 112, 68));
    click(tour, tour->stepRect().center());
    run(400);
    EXPECT_FALSE(SettingData::GetInstance().showcase);
    EXPECT_EQ(engine_->window().findChild<ShowcasePage*>("showcasePage"), nullptr);
    // The chart goes only after the tour that points at it has been closed and is gone from the
    // window.
    delete chart;
}

// The expected side tells the three forms apart: 0 means no badge, 16 the badge with a number and
// 8 the smaller dot. Index 1 is the news count and index 0 the alert count, which must not move
// with it.
TEST_F(ShellScreensTest, BadgesShowANumberBelowTenAndADotFromTenOn) {
    struct Case {
        int unread;
        int side;
    } cases[] = {{0, 0}, {9, 16}, {12, 8}};
    UserNewsMgr& news = UserNewsMgr::GetInstance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unread);
        // The news manager is shared by the cases. Without this the 9 items of the second case
        // would still be there in the third, and the count would be 21 instead of 12.
        news.clearData();
        // Each item gets an id of its own from the loop index, and status 0 is what the manager
        // counts as unread.
        for (int i = 0; i < c.unread; ++i)
            news.pushNews({.msgType = 1, .msgID = std::to_string(i), .status = 0});
        send([&] { news.resetRedDotNum(); });
        EXPECT_EQ(bar()->counts()[1], c.unread);
        EXPECT_EQ(bar()->badgeRect(1).width(), c.side);
        EXPECT_TRUE(bar()->badgeRect(0).isEmpty()) << "the alert count stays 0";
    }
}

// Runs without the shell fixture, because it needs an engine whose window is a chart window and no
// home page at all.
TEST(TopPanelInAChartWindow, ShowsOnlyTheAboutAndLayoutButtonsAndTheTabs) {
    engine::Engine& engine =
        engine::Application::instance()->createEngine({.key = "chart2", .index = 2});
    {
        // The inner block makes the panel and the scope end before the engine is deleted: the
        // panel is a child of the engine's window, and as a local object it must not be destroyed
        // by that parent. The checks are expectations, not assertions, so a failing one still
        // reaches the delete.
        engine::Engine::Scope scope(engine);
        // The JSON argument is what marks this process state as belonging to a window of its own.
        // The bar then leaves out the avatar and the numbered top buttons.
        MultiWindow::init(std::vector<std::string>{R"({"key":"chart2","index":2})"});
        TopPanel top(&engine.window());
        EXPECT_NE(top.findChild<QWidget*>("aboutButton"), nullptr);
        EXPECT_NE(top.layoutButton(), nullptr);
        EXPECT_NE(top.stockList(), nullptr);
        EXPECT_EQ(top.avatar(), nullptr);
        EXPECT_EQ(top.findChild<QWidget*>("topButton0"), nullptr);
    }
    delete &engine;
}

// A link that starts with http or https goes to the browser, a plain number is taken as the id of
// a notice, and everything else is refused. The refused examples again carry "http" inside, where
// it must not count.
TEST(TopPanelAdvert, WhereATapLeads) {
    struct Case {
        const char* url;
        TopPanel::AdTarget target;
    } cases[] = {
        {"https://ads.example/x", TopPanel::AdTarget::browser},
        {"http://ads.example/x", TopPanel::AdTarget::browser},
        {"1024", TopPanel::AdTarget::notice},
        {"file:///tmp/http", TopPanel::AdTarget::refused},
        {"javascript:http()", TopPanel::AdTarget::refused},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TopPanel::adTarget(c.url), c.target) << c.url;
}

// The expiry names a place, and the advert at the top right must outlive the expiry of the banner.
// Its link is the number 77, so a tap leads to a notice instead of the browser.
TEST_F(ShellScreensTest, TheTopRightAdvertGoesOnlyWithItsOwnPlacesExpiry) {
    send([] {
        post(topics::kGetAd, AdItem{DisplayType::ql_home_tr, true, "https://a/p.png", "77"});
    });
    ASSERT_NE(bar()->advert(), nullptr);
    send([] { post(topics::kExpireAd, DisplayType::ql_banner); });
    ASSERT_NE(bar()->advert(), nullptr);
    // A notice id: the notice is queued once, however often the advert is tapped.
    bar()->onAdTap();
    bar()->onAdTap();
    run(100);
    // Two taps leave one notice in the queue, as a notice already waiting is not queued again, yet
    // both taps are counted as clicks.
    EXPECT_EQ(DialogMgr::getInstance().pendingIds(), std::vector<std::string>{"77"});
    EXPECT_EQ(AdData::GetInstance().clickCount(DisplayType::ql_home_tr), 2);
    send([] { post(topics::kExpireAd, DisplayType::ql_home_tr); });
    EXPECT_EQ(bar()->advert(), nullptr);
}

// The advert stands 44 (scaled) high and as wide as its picture's proportions make it, also
// when the picture arrives after the bar was built, at either scale.
TEST_F(ShellScreensTest, TheTopRightAdvertTakesThePicturesProportionsWhenItArrives) {
    // The picture is encoded in memory so that the fake server can reply with real PNG bytes,
    // which the bar decodes as it would a download. At 156 × 88 it is exactly twice the advert's
    // height of 44, which gives a width of 78, or 117 at a scale of 1.5.
    QImage picture(156, 88, QImage::Format_ARGB32);
    picture.fill(Qt::darkCyan);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        // The scale is set before the rebuild, because the bar takes its sizes while it is built.
        GlobalStartup::ScopedScale scoped(scale);
        page_->rebuild();
        run();
        // The address differs per scale, banner10 and banner15. The list of sent requests grows
        // over both rounds, so one shared address would make the search below find the first
        // round's request again.
        const std::string url = "https://a/banner" + std::to_string(static_cast<int>(scale * 10));
        send([&] { post(topics::kGetAd, AdItem{DisplayType::ql_home_tr, true, url, "77"}); });
        const auto asked = std::find_if(http_->sent.begin(), http_->sent.end(),
                                        [&](const auto& s) { return s.request.url == url; });
        ASSERT_NE(asked, http_->sent.end());
        // Replies go by position in the list of sent requests, hence the distance from its start.
        // The reply is sent only now, after the bar was built, to make the advert resize on
        // arrival.
        http_->reply(static_cast<std::size_t>(asked - http_->sent.begin()), 200,
                     std::vector<std::uint8_t>(png.begin(), png.end()));
        run();
        QWidget* advert = bar()->advert();
        ASSERT_NE(advert, nullptr);
        const int high = static_cast<int>(std::lround(44 * scale));
        EXPECT_EQ(advert->height(), high);
        // Widths are whole pixels, so the proportion can be met only to within one.
        EXPECT_NEAR(advert->width(), high * 156.0 / 88, 1.0);
        EXPECT_LE(inWindow(advert).right(), inWindow(bar()->avatar()).left())
            << "clear of the buttons";
        // Takes the advert away again, so the next scale also starts from a bar without one.
        send([] { post(topics::kExpireAd, DisplayType::ql_home_tr); });
    }
}

// The menu's content starts 56 below the avatar's top, scaled: 56 at 1.0 and 84 at 1.5. The point
// handed to the notice list is the avatar's corner plus 56 at both scales, so the two offsets are
// different numbers at 1.5.
TEST_F(ShellScreensTest, TheMenuAndTheListsOpenBelowTheAvatar) {
    for (double scale : {1.0, 1.5}) {
        SCOPED_TRACE(scale);
        GlobalStartup::ScopedScale scoped(scale);
        page_->rebuild();
        run();
        const QPoint avatar = bar()->avatar()->mapTo(&engine_->window(), QPoint(0, 0));
        HeadMenuPanel* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        EXPECT_EQ(menu->contentGeometry().top(), avatar.y() + static_cast<int>(56 * scale));
        send([] { post(topics::kHideHeadPanel); });
        run(400);
        // Empties the points left by the previous scale, so that the entry checked next is the one
        // this call made.
        screens_->points.clear();
        bar()->openNotifyList();
        ASSERT_EQ(screens_->points.size(), 1u);
        EXPECT_EQ(screens_->points[0], QPointF(avatar) + QPointF(0, 56));
    }
}

// The visitor's menu drops the name, the coins and the futures card and offers a login button.
// Items that need an account stay visible but disabled, while the settings remain usable.
TEST_F(VisitorScreensTest, AVisitorsMenuIsNarrowWithTheSignedInItemsGreyed) {
    HeadMenuPanel* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->findChild<QWidget*>("headMenuColumn")->parentWidget()->width(), 156);
    EXPECT_EQ(menu->findChild<QWidget*>("headMenuName"), nullptr);
    EXPECT_EQ(menu->findChild<QWidget*>("headMenuCoins"), nullptr);
    EXPECT_EQ(menu->findChild<QWidget*>("futuHeadPanel"), nullptr);
    EXPECT_FALSE(menu->findChild<QWidget*>("headMenu_userInfo")->isEnabled());
    EXPECT_FALSE(menu->findChild<QWidget*>("headMenu_transactionRanking")->isEnabled());
    EXPECT_TRUE(menu->findChild<QWidget*>("headMenu_setting")->isEnabled());
    ASSERT_NE(menu->findChild<QWidget*>("headMenuLogin"), nullptr);
    // A visitor pressing the alert button only gets the login prompt.
    bar()->openWarnList();
    EXPECT_TRUE(screens_->opened.empty());
}

// Records the login pages the home page gives way to.
struct RecordingRoot final : HomeRoot {
    // Keeps every message passed to the login page, so a test can tell both that the page was
    // shown and how often. The popup is ignored, since the menu's actions are expected to lead to
    // the full page.
    void showLoginPage(const std::string& message) override { loginPages.push_back(message); }
    void showLoginPopup() override {}
    std::vector<std::string> loginPages;
};

// Both ways out of a session are driven through pointers to the menu's own methods. For each, the
// login page must come exactly once and the token must be cleared by then.
TEST_F(ShellScreensTest, TheMenuOfTheHomePageEndsTheSessionThroughThePageBeforeTheLoginPage) {
    struct Case {
        const char* name;
        void (HeadMenuPanel::*action)();
    } cases[] = {
        {"log in", &HeadMenuPanel::logIn},
        // Saves the charts and the settings first.
        {"sign out", &HeadMenuPanel::signOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh root per case, so that the list of login pages starts empty and the wait below
        // does not end at once on the page of the case before.
        auto root = std::make_shared<RecordingRoot>();
        engine::PortRegistry::current().install<HomeRoot>(root);
        UserData::GetInstance().setToken("session-token");
        HeadMenuPanel* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        (menu->*c.action)();
        // Waits in short steps, up to 40 × 50, and stops as soon as the page appears. Signing out
        // does work before it gets there, so a single fixed wait would be too short or needlessly
        // long.
        for (int i = 0; i < 40 && root->loginPages.empty(); ++i)
            run(50);
        ASSERT_EQ(root->loginPages, std::vector<std::string>{""});
        EXPECT_EQ(UserData::GetInstance().getToken(), "");
        run(400);
    }
}

// The same topic reports the bottom dock opening and closing. Only the closing, with show false,
// takes the menu away; the opening leaves it alone.
TEST_F(ShellScreensTest, ASignedInMenuHoldsTheCardsAndHidesOnTheBottomDocksClose) {
    HeadMenuPanel* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    // By name: the cards carry no meta-object of their own, so a typed search takes any widget.
    EXPECT_NE(dynamic_cast<FutuHeadPanel*>(menu->findChild<QWidget*>("futuHeadPanel")), nullptr);
    EXPECT_NE(dynamic_cast<SimHeadPanel*>(menu->findChild<QWidget*>("simHeadPanel")), nullptr);
    EXPECT_NE(menu->findChild<QWidget*>("headMenuName"), nullptr);
    send([] { post(topics::kChangeBottomShow, topics::Json{{"tag", 5}, {"show", true}}); });
    EXPECT_FALSE(menu->isHiding());
    send([] { post(topics::kChangeBottomShow, topics::Json{{"tag", 5}, {"show", false}}); });
    run(400);
    EXPECT_EQ(engine_->window().findChild<HeadMenuPanel*>("headMenuPanel"), nullptr);
}

// The user menu with both cards reads in the window's language: items, card titles, figures
// captions, the futures card's account button and the coin rules' tooltip (the user's name and
// coins are data).
TEST_F(ShellScreensTest, TheUserMenuAndItsCardsReadInTheWindowsLanguage) {
    // The language is loaded before the menu opens, so its texts are taken in that language.
    // Hiding the menu at the end of the round makes the next round build a new one.
    for (const int language : {0, 2}) {
        S::load(intl::supportedLocales()[static_cast<std::size_t>(language)]);
        HeadMenuPanel* menu = openMenu();
        ASSERT_NE(menu, nullptr);
        intl::ScreenLanguageCheck check(language);
        ASSERT_TRUE(check.ready());
        check.skip({"headMenuName", "headMenuCoins"});
        // The operator's registered name.
        check.allow({"柯维"});
        EXPECT_EQ(check.faults(*menu), "") << language;
        // The tooltip's text is no widget inside the menu, so the check of the menu would miss it;
        // it is passed on its own.
        EXPECT_EQ(check.faults({HeadMenuPanel::coinTooltip()}, "coin rules"), "") << language;
        send([] { post(topics::kHideHeadPanel); });
        run(400);
    }
}

// The dot depends on a posted notice and is drawn when the menu is built, which is why the test
// calls rebuild() between the notice and the second look.
TEST_F(ShellScreensTest, TheFeedbackDotShowsOnlyForAnUnreadReplyWhileTheMenuIsOpen) {
    HeadMenuPanel* menu = openMenu();
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menu->findChild<QWidget*>("feedbackDot"), nullptr);
    send([] { post(topics::kFeedbackUnread, true); });
    menu->rebuild();
    EXPECT_NE(menu->findChild<QWidget*>("feedbackDot"), nullptr);
}

// Choosing an item closes the menu, so each of the three items is clicked in a menu opened anew
// after a wait for the last one to go. The three outcomes are a posted topic, a launched link and
// an opened screen.
TEST_F(ShellScreensTest, TheItemsHideTheMenuThenAct) {
    int settings = 0;
    auto heard = observe(topics::kShowSetting, [&](bool show) { settings += show ? 1 : 0; });
    HeadMenuPanel* menu = openMenu();
    click(menu->findChild<QWidget*>("headMenu_setting"));
    EXPECT_EQ(settings, 1);
    run(400);
    menu = openMenu();
    click(menu->findChild<QWidget*>("headMenu_help"));
    EXPECT_EQ(launched, std::vector<std::string>{Config::GetInstance().getString("HelpUrl")});
    run(400);
    menu = openMenu();
    click(menu->findChild<QWidget*>("headMenu_feedback"));
    ASSERT_EQ(screens_->points.size(), 1u);
    // The feedback form opens at a fixed place from the right edge of the window: 1600 - 360 =
    // 1240 across and 60 + 25 + 3 = 88 down.
    EXPECT_EQ(screens_->points[0], QPointF(1600 - 360, 60 + 25 + 3));
    heard.cancel();
}

// The simulated trading data as the card sees it.
struct FakeSimulated final : SimulatedAccounts {
    // Index 4 has a text of its own, so a figure read from the wrong index would show up.
    std::string getShowTotalData(int index, StockAccountType) override {
        return index == 4 ? "100.00" : "1.50";
    }
    // Together with isRequestMoney() this gives the card its three situations: spot has no
    // account, TD has one that may ask for money, and the rest have one that may not.
    bool judgeStockAccount(StockAccountType type) override {
        return type != StockAccountType::StockAccountType_FXSpot;
    }
    bool isRequestMoney(StockAccountType type) override {
        return type == StockAccountType::StockAccountType_AccountTD;
    }
    void requestMoney(StockAccountType type) override {
        asked.push_back("money " + std::to_string(int(type)));
    }
    void openAccount(StockAccountType type) override {
        asked.push_back("open " + std::to_string(int(type)));
    }
    std::vector<std::string> asked;
};

// getMoney() is called once per situation: SHSZ sends nothing, TD asks for money and spot opens an
// account first. The log therefore holds two entries for three calls.
TEST_F(ShellScreensTest, TheSimulatedCardFollowsTheChosenAccountType) {
    auto sim = std::make_shared<FakeSimulated>();
    engine::PortRegistry::current().install<SimulatedAccounts>(sim);
    SimHeadPanel card(&engine_->window());
    EXPECT_EQ(card.selected(), StockAccountType::StockAccountType_AccountTD);
    EXPECT_NE(card.findChild<QWidget*>("simLeverage"), nullptr);
    click(card.findChild<QWidget*>("simType1"));
    EXPECT_EQ(card.selected(), StockAccountType::StockAccountType_SHSZ);
    EXPECT_FALSE(card.showsLeverage());
    run();
    EXPECT_EQ(card.findChild<QWidget*>("simLeverage"), nullptr) << "an empty space instead";
    // SHSZ: an account, no money to ask for: the reminder.
    card.getMoney();
    card.select(StockAccountType::StockAccountType_AccountTD);
    card.getMoney();
    card.select(StockAccountType::StockAccountType_FXSpot);
    card.getMoney();
    EXPECT_EQ(sim->asked, (std::vector<std::string>{"money 1", "open 5"}));
    // The setting reads the other way round from its name: true covers the figures with stars on
    // both cards, and false shows them.
    SettingData::GetInstance().showTradeData.setValue(true);
    EXPECT_EQ(card.getShowData(0), "* * * *");
    EXPECT_EQ(FutuHeadPanel::getShowData(2), "* * * *");
    SettingData::GetInstance().showTradeData.setValue(false);
    EXPECT_EQ(card.getShowData(0), "1.50");
}

// The futures trading data as the card sees it.
struct FakeFutures final : FuturesAccountFigures {
    // The answers are plain fields, so a test can change the session or the profit under an open
    // card and then post the notice that makes the card read them again.
    bool loggedIn() override { return logged; }
    std::string brokerName() override { return "未知期货"; }
    bool isSimulated() override { return false; }
    std::string getShowTotalData(int index) override { return index == 0 ? profit : "--"; }
    void openAccountInfoPage(QWidget*) override { ++infoPages; }
    bool logged = false;
    std::string profit = "+12.50";
    int infoPages = 0;
};

// Both the login button and the account button hide the menu before they act, so the hide count
// rises to 1 and then to 2. The first card lives in its own block, so it is gone before the
// session changes.
TEST_F(ShellScreensTest, TheFuturesCardShowsTheAccountOrLeadsToTheLogin) {
    auto futures = std::make_shared<FakeFutures>();
    engine::PortRegistry::current().install<FuturesAccountFigures>(futures);
    std::vector<int> logins;
    int hides = 0;
    auto heard = observe(topics::kDaraDedov, [&](int tag) { logins.push_back(tag); });
    auto hidden = observe(topics::kHideHeadPanel, [&] { ++hides; });
    {
        FutuHeadPanel card(&engine_->window());
        EXPECT_FALSE(card.showsAccount());
        click(card.findChild<QWidget*>("futuCardLogin"));
        EXPECT_EQ(hides, 1);
        EXPECT_EQ(logins, std::vector<int>{0});
    }
    futures->logged = true;
    FutuHeadPanel card(&engine_->window());
    EXPECT_TRUE(card.showsAccount());
    // The title is the broker's name followed by the word for futures. The fake's name already
    // ends in that word, so it appears twice.
    EXPECT_EQ(card.findChild<QLabel*>("futuCardTitle")->text(), QString::fromUtf8("未知期货期货"));
    EXPECT_EQ(FutuHeadPanel::getShowTitle(2), S().OrderRecordLabel_4());
    click(card.findChild<QWidget*>("futuAccountInfo"));
    EXPECT_EQ(futures->infoPages, 1);
    EXPECT_EQ(hides, 2);
    // An open card follows the session: a logout clears it, a login fills it again.
    futures->logged = false;
    // The card must change within the post itself: no event loop runs between the notice and the
    // check.
    post(topics::kFutuLogout);
    EXPECT_FALSE(card.showsAccount());
    EXPECT_NE(card.findChild<QWidget*>("futuCardLogin"), nullptr);
    futures->logged = true;
    post(topics::kRefreshRTrade);
    EXPECT_TRUE(card.showsAccount());
    // While open it follows the account's figures, as the dock does.
    run();
    // The label is searched for on every call, because a refresh may replace it. QList::value(0)
    // gives null for an empty list, which the assertion below then catches.
    const auto profit = [&] {
        return card.findChild<QWidget*>("futuAccountBox")->findChildren<QLabel*>("figure").value(0);
    };
    ASSERT_NE(profit(), nullptr);
    EXPECT_EQ(profit()->text(), QStringLiteral("+12.50"));
    futures->profit = "-710.00";
    post(topics::kUpdateFutuTotalData);
    EXPECT_EQ(profit()->text(), QStringLiteral("-710.00"));
    // Both observers write to local variables by reference, so they are cancelled before those
    // variables go.
    heard.cancel();
    hidden.cancel();
}

TEST(HeadMenuIcons, EveryItemAndTheSignOutHaveTheirOwnIcon) {
    std::vector<char32_t> glyphs;
    for (const HeadMenuPanel::Item& item : HeadMenuPanel::items()) {
        EXPECT_TRUE(IconGlyphs::has(item.glyph)) << item.key;
        glyphs.push_back(item.glyph);
    }
    EXPECT_TRUE(IconGlyphs::has(58703)) << "sign out";
    EXPECT_TRUE(IconGlyphs::has(58696)) << "the simulated card's account information";
    // adjacent_find() compares neighbours only, so the glyphs are sorted first; any two items
    // sharing an icon then stand next to each other.
    std::sort(glyphs.begin(), glyphs.end());
    EXPECT_EQ(std::adjacent_find(glyphs.begin(), glyphs.end()), glyphs.end());
}

// The version service is scripted to answer with a number far above the running one. The dialog is
// absent at first and then waited for in steps, up to 40 × 100, and exactly one must come.
TEST_F(ShellScreensTest, ANewerVersionIsOfferedOnceASecondAfterTheHomePage) {
    Config::GetInstance().set("WinVerUrl", "http://updates.test/ver.json");
    http_->script.push_back(
        {"ver.json",
         testing::FakeHttp::answer(200, R"({"ver":9999,"msg":["new"],"zipurl":"z.zip"})")});
    // Counts the dialogs instead of finding one, so that a second copy would be noticed.
    const auto dialogs = [this] { return engine_->window().findChildren<UpdateDialog*>().size(); };
    EXPECT_EQ(dialogs(), 0u);
    for (int i = 0; i < 40 && dialogs() == 0; ++i)
        run(100);
    ASSERT_EQ(dialogs(), 1u);
    EXPECT_EQ(engine_->window().findChild<UpdateDialog*>()->updateVersion(), "9999");
    // A finished download while the dialog is open leaves it to that dialog.
    send([] { post(topics::kUpdateComplete); });
    EXPECT_EQ(dialogs(), 1u);
}

}  // namespace
}  // namespace quillon
