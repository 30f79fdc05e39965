// The centre host of the main window as the user meets it: the settings and the futures account
// panel over exactly the work area, one at a time, closing by their notices with their fade, and
// only their own route going.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/account/login_services.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/apis.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/tests/support/fake_http.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/home/home_page.h"
#include "app/PCUI/home/home_root.h"
#include "app/PCUI/home/home_subscribe.h"
#include "app/PCUI/shell/center_master.h"
#include "app/PCUI/shell/futu_open_panel.h"
#include "app/PCUI/tests/shell/shell_fixture.h"
#include "app/UI/common/routes/navigator.h"
#include "app/UI/common/routes/page_route_builder.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;
class CenterMasterTest : public testing::ShellFixture {
  protected:
    // The futures account panel on its account page, as the user menu opens it.
    void openAccountPage() {
        send([] {
            // The tag travels as an int; the host ignores the same notice when it carries text, as
            // a test below checks.
            post(topics::kDaraDedov,
                 static_cast<int>(NFuturesAccountMaster_Tag::NFuturesAccountMaster_AccountTips));
        });
        run(600);
    }
    // A tap on the named control, with no scope open, as the user's.
    void tap(const char* name) {
        QWidget* control = find(name);
        // A failed ASSERT in a helper returns from the helper only, so the calling test goes on
        // and must check the outcome of the tap itself.
        ASSERT_NE(control, nullptr) << name;
        // The click and the events it causes run without the test's scope, which is opened again
        // for the checks that follow.
        scope_.reset();
        QTest::mouseClick(control, Qt::LeftButton);
        drainEvents();
        scope_.emplace(*engine_);
    }
};

TEST_F(CenterMasterTest, TheSettingsCoverTheWorkAreaAndFollowTheWindowsSize) {
    auto* master = page_->findChild<CenterMaster*>("centerMaster");
    ASSERT_NE(master, nullptr);
    const QRect area = inWindow(master);
    EXPECT_EQ(area.topLeft(), QPoint(58, 87));
    // 58 + 1542 = 1600: the area begins right of the side bar and reaches the right edge of the
    // window.
    EXPECT_EQ(area.width(), 1542);
    send([] { post(topics::kShowSetting, true); });
    QWidget* panel = find("settingsPanel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(inWindow(panel), area);
    // The window grows with the bars unchanged: so does the panel.
    engine_->window().resize(1700, 900);
    // The page is given the window's new size by hand, and the panel must follow from that alone.
    page_->setGeometry(0, 0, 1700, 900);
    run();
    // 1700 - 58 = 1642: the added width goes to the panel, while its height stays as it was.
    EXPECT_EQ(inWindow(panel).size(), QSize(1642, area.height()));
}

TEST_F(CenterMasterTest, OneCentrePanelAtATime) {
    send([] { post(topics::kShowSetting, true); });
    send([] { post(topics::kShowSetting, true); });
    // The second request finds the settings open and builds nothing, so the count stays at 1.
    EXPECT_EQ(settings_->made, 1);
    send([] {
        post(topics::kDaraDedov,
             static_cast<int>(NFuturesAccountMaster_Tag::NFuturesAccountMaster_LoginAccount));
    });
    // The host has room for one panel of either kind, so the futures request is turned down while
    // the settings are open.
    EXPECT_EQ(find("futuOpenPanel"), nullptr);
    // A close with none open does nothing; then the futures panel may open.
    send([] { post(topics::kShowSetting, false); });
    // Longer than the half second of the fade, so the closed panel's widget is gone too, not just
    // its place as the current panel.
    run(600);
    EXPECT_EQ(find("settingsPanel"), nullptr);
    send([] { post(topics::kHideCenterPanel); });
    send([] {
        post(topics::kDaraDedov,
             static_cast<int>(NFuturesAccountMaster_Tag::NFuturesAccountMaster_AccountTips));
    });
    auto* futures = page_->window()->findChild<FutuOpenPanel*>("futuOpenPanel");
    ASSERT_NE(futures, nullptr);
    // The tag chooses the page inside the panel: this one shows the account tips, the other the
    // login form.
    EXPECT_NE(find("futuAccountTips"), nullptr);
}

TEST_F(CenterMasterTest, WhileTheFuturesLinkIsNotReadyOnlyTheTipShows) {
    // The notice sent below is a valid one, so this flag alone keeps the panel from opening.
    FuturesManager::GetInstance().allowLogin = false;
    send([] {
        post(topics::kDaraDedov,
             static_cast<int>(NFuturesAccountMaster_Tag::NFuturesAccountMaster_LoginAccount));
    });
    EXPECT_EQ(find("futuOpenPanel"), nullptr);
    // No current panel may be left registered either, since that would keep later panels from
    // opening.
    EXPECT_EQ(CenterPanel::instance(), nullptr);
}

TEST_F(CenterMasterTest, NoticesOfAnotherPayloadOpenAndCloseNothing) {
    // Posted by name, as a poster of another payload type would.
    const auto postRaw = [](TopicName topic, const NotifyData& data) {
        NotifyCenter::GetInstance().postNotification(std::string(topic.name), data);
    };
    // Text isn't read as true, whatever it says: no settings panel may be made.
    send([&] { postRaw(topics::kShowSetting, std::string("yes")); });
    EXPECT_EQ(settings_->made, 0);
    send([&] { postRaw(topics::kDaraDedov, std::string("NFuturesAccountMaster_Tag.x")); });
    EXPECT_EQ(CenterPanel::instance(), nullptr);
    send([] { post(topics::kShowSetting, true); });
    // Read loosely, 0 would pass for false and close the panel. The payload must really be a bool,
    // so the settings stay open.
    send([&] { postRaw(topics::kShowSetting, 0); });
    EXPECT_NE(CenterPanel::instance(), nullptr) << "a close needs false, not a number";
}

TEST(CenterPanelFade, ClosingKeepsThePanelFullyVisibleForTheFirstThird) {
    // Opening uses the value as the opacity. Closing multiplies it by 1.5 and stops at 1: 2/3
    // still gives 1, 1/3 gives 0.5 and 0 gives 0.
    struct Case {
        double value;
        bool closing;
        double opacity;
    } cases[] = {
        {0.0, false, 0.0},
        {0.5, false, 0.5},
        {1.0, false, 1.0},
        // Closing runs the value from 1 down to 0: 167 ms in it is 2/3.
        {1.0, true, 1.0},
        {2.0 / 3, true, 1.0},
        {1.0 / 3, true, 0.5},
        {0.0, true, 0.0},
    };
    // Thirds have no exact binary form, so the results are compared with a small tolerance.
    for (const Case& c : cases)
        EXPECT_NEAR(CenterPanel::opacityAt(c.value, c.closing), c.opacity, 1e-9)
            << c.value << (c.closing ? " closing" : "");
}

TEST_F(CenterMasterTest, AHiddenPanelFadesOutAndIsGoneAfterHalfASecond) {
    send([] { post(topics::kShowSetting, true); });
    run(600);
    send([] { post(topics::kHideCenterPanel); });
    // The current panel is cleared when the close begins, while its widget lives on until the fade
    // ends. The two checks after this one look at the widget for that reason.
    EXPECT_EQ(CenterPanel::instance(), nullptr) << "cleared at once";
    run(100);
    EXPECT_NE(find("settingsPanel"), nullptr) << "still fading";
    run(600);
    EXPECT_EQ(find("settingsPanel"), nullptr);
    // A new one may open at once after a close.
    send([] { post(topics::kShowSetting, true); });
    // The second opening builds a new panel instead of bringing back the closed one, hence a count
    // of 2.
    EXPECT_EQ(settings_->made, 2);
}

TEST_F(CenterMasterTest, ClosingTheCentrePanelTakesOnlyItsOwnRoute) {
    send([] { post(topics::kShowSetting, true); });
    run(600);
    Navigator* navigator = Navigator::of(page_);
    ASSERT_NE(navigator, nullptr);
    auto* above = new PageRouteBuilder(
        [](QWidget* parent, std::shared_ptr<Animation>) {
            auto* page = new QLabel(QStringLiteral("above"), parent);
            page->setObjectName("abovePage");
            return page;
        },
        {}, 0, false);
    (void)navigator->push(std::unique_ptr<Route>(above));
    run(100);
    // The panel's route now lies under another. Closing by popping the top route would take the
    // page above and leave the settings, so the host has to remove its own route.
    send([] { post(topics::kHideCenterPanel); });
    run(600);
    EXPECT_EQ(find("settingsPanel"), nullptr);
    EXPECT_EQ(navigator->top(), above) << "the route above the panel stays";
    EXPECT_NE(find("abovePage"), nullptr);
}

TEST_F(CenterMasterTest, TheAccountPageLeadsToTheLoginFormAndALoginClosesThePanel) {
    openAccountPage();
    tap("futuHaveAccount");
    auto* panel = page_->window()->findChild<FutuOpenPanel*>("futuOpenPanel");
    ASSERT_NE(panel, nullptr);
    // The tap changes the page inside the panel, and the tag follows it, so one panel serves both
    // steps.
    EXPECT_EQ(panel->tag(), NFuturesAccountMaster_Tag::NFuturesAccountMaster_LoginAccount);
    EXPECT_NE(CenterPanel::instance(), nullptr) << "the panel stays open";
    send([] { post(topics::kDaraDedovSuccess); });
    // Much shorter than the fade: the login must clear the current panel at once, and the widget
    // goes in the longer run below.
    run(20);
    EXPECT_EQ(CenterPanel::instance(), nullptr);
    run(600);
    EXPECT_EQ(find("futuOpenPanel"), nullptr);
}

// Escape closes the futures account panel on either of its pages, wherever the keys are, as its
// × does; in either skin its edge is a line of its own against its ground and what is beyond.
TEST_F(CenterMasterTest, TheFuturesAccountPanelClosesOnEscapeAndShowsItsEdge) {
    // The sum of the differences in red, green and blue, from 0 to 765. The limit of 48 used below
    // is reached, for example, by greys 16 apart in each channel.
    const auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue());
    };
    const struct {
        const char* page;
        bool toLogin;
    } pages[] = {{"the account page", false}, {"the login form it leads to", true}};
    for (const int skin : {0, 1}) {
        // Set before the panel is opened, so that the panel is built in the skin under test.
        SkinMgr::setSkinIndex(skin);
        for (const auto& p : pages) {
            SCOPED_TRACE(std::string(p.page) + (skin == 0 ? ", day" : ", night"));
            openAccountPage();
            if (p.toLogin) tap("futuHaveAccount");
            auto* panel = page_->window()->findChild<FutuOpenPanel*>("futuOpenPanel");
            ASSERT_NE(panel, nullptr);
            const QRect box = inWindow(panel);
            const QImage shown = engine_->window().grab().toImage();
            // Halfway down the left side, away from the corners, where the edge is a plain
            // vertical line. Three pixels to the right is the panel's ground, one to the left is
            // already outside.
            const QPoint edge(box.left(), box.center().y());
            EXPECT_GE(distance(shown.pixelColor(edge), shown.pixelColor(edge + QPoint(3, 0))), 48)
                << "edge against the ground";
            EXPECT_GE(distance(shown.pixelColor(edge), shown.pixelColor(edge - QPoint(1, 0))), 48)
                << "edge against what is beyond";
            // Escape is sent to whatever holds the focus, or to the window when nothing does, so
            // closing must not depend on the panel having taken the focus.
            QWidget* keys = QApplication::focusWidget();
            if (!keys) keys = &engine_->window();
            scope_.reset();
            QTest::keyClick(keys, Qt::Key_Escape);
            drainEvents();
            scope_.emplace(*engine_);
            EXPECT_EQ(CenterPanel::instance(), nullptr)
                << "keys at " << keys->objectName().toStdString();
            run(600);
            EXPECT_EQ(find("futuOpenPanel"), nullptr);
            // Does nothing after a successful Escape. If Escape failed, the EXPECTs above let the
            // loop go on, and this closes the panel so that the next pass starts with none open.
            send([] { post(topics::kHideCenterPanel); });
            run(600);
        }
    }
    SkinMgr::setSkinIndex(1);
}

// The text is the type, a dot and the enumerator's full name, prefix included. It is for reading
// only: a notice carrying such text opens nothing, since the host wants the number.
TEST(FuturesTag, TextForm) {
    EXPECT_EQ(toString(NFuturesAccountMaster_Tag::NFuturesAccountMaster_LoginAccount),
              "NFuturesAccountMaster_Tag.NFuturesAccountMaster_LoginAccount");
    EXPECT_EQ(toString(NFuturesAccountMaster_Tag::NFuturesAccountMaster_AccountTips),
              "NFuturesAccountMaster_Tag.NFuturesAccountMaster_AccountTips");
}

}  // namespace
}  // namespace quillon
