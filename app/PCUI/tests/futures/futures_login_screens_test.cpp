// The risk notice and the broker login form against the sandbox's futures configuration
// service: the notice's confirm button works only for a loaded text read to its end, a failed
// download offers a retry and records nothing, and the form's checks before a login; the
// account page, the password pages and the password notices.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/tests/sandbox_http_window.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_requests.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/PCData/config.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/trading/futures/dara_dedov_panel.h"
#include "app/PCUI/trading/futures/futu_daily_statement.h"
#include "app/PCUI/trading/futures/futu_info_page.h"
#include "app/PCUI/trading/futures/futu_password_err.h"
#include "app/PCUI/trading/futures/futu_password_page.h"
#include "app/PCUI/trading/futures/futu_risk_notify.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/UI/common/routes/navigator.h"
#include "app/UI/common/tests/picture_ink.h"
#include "app/generated/l10n.h"
#include "app/generated/tests/l10n/screen_language_check.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "engine/core/unawaited.h"
#include "sandbox/services/futures/futures_config_service.h"

namespace quillon {
namespace {

// The first widget of a kind among the window's: the futures pages have no meta-object of their
// own, so a typed search would take any widget.
template <class T>
T* firstOf(QWidget& window) {
    // findChildren lists the whole tree below the window, and dynamic_cast then tests each
    // widget's real C++ type. Null means no such page is open, which some tests expect.
    for (QWidget* w : window.findChildren<QWidget*>())
        if (auto* found = dynamic_cast<T*>(w)) return found;
    return nullptr;
}

using namespace std::chrono_literals;
using net_test::Posts;

// Opens a window whose HTTP requests are answered by the sandbox's futures service. Code that
// calls pages or managers directly runs inside an Engine::Scope. Tests that wait with pump() leave
// their scope first, as pump() enters one of its own for each check.
class FuturesScreens : public testing::SandboxHttpWindow<sandbox::FuturesConfigService> {
  protected:
    void SetUp() override {
        SandboxHttpWindow::SetUp();
        engine::Engine::Scope scope(window());
        UserData& user = UserData::GetInstance();
        user.setIsVisitor(false);
        user.setUserID(4242);
    }
    bool pump(const std::function<bool()>& until) {
        // Runs events until the condition holds and gives false after five seconds, so callers
        // wrap it in ASSERT_TRUE. The scope is entered for the check alone and is not held while
        // the events run.
        return engine::testing::pumpUntil(
            [&] {
                engine::Engine::Scope check(window());
                return until();
            },
            5000ms);
    }
    // Runs the check on a login form in each skin at 100 % and 150 %, the window shown.
    void eachLook(const std::function<void(DaraDedovPanel&)>& check) {
        {
            engine::Engine::Scope scope(window());
            window().window().resize(1280, 720);
            window().window().show();
        }
        for (const double scale : {1.0, 1.5}) {
            for (const int skin : {0, 1}) {
                SCOPED_TRACE(::testing::Message() << scale << " skin " << skin);
                engine::Engine::Scope scope(window());
                const int skinBefore = SkinMgr::s_iSkinIndex();
                SkinMgr::setSkinIndex(skin);
                GlobalStartup::ScopedScale scaled(scale);
                // Declared after the scale, the panel is destroyed before the scale is put back,
                // so it never lives under a scale it was not built for.
                auto panel = std::make_unique<DaraDedovPanel>(&window().window());
                panel->resize(UiScale::size(700, 400));
                panel->show();
                // An ASSERT inside the check returns only from the check, so the skin is still
                // restored and the remaining looks still run.
                check(*panel);
                SkinMgr::setSkinIndex(skinBefore);
            }
        }
    }
    // Whether two colours are told apart at a glance.
    static bool standsOut(const QColor& a, const QColor& b) { return testing::standsOut(a, b, 20); }
    // A page inside the window, so its events run with the window's engine.
    FutuRiskNotifyPage* openNotice() {
        engine::Engine::Scope scope(window());
        window().window().resize(800, 600);
        window().window().show();
        auto* page = new FutuRiskNotifyPage(&window().window());
        // Small on purpose: the served text has to be longer than the view, or there would be
        // nothing to scroll and the end would be reached at once.
        page->setGeometry(0, 0, 400, 240);
        page->show();
        return page;
    }
};

TEST_F(FuturesScreens, TheNoticeConfirmsOnlyOnceItsTextWasReadToTheEnd) {
    FutuRiskNotifyPage* page = openNotice();
    {
        engine::Engine::Scope scope(window());
        page->onPress();  // nothing loaded yet: an empty view is at its end, but unread
        EXPECT_FALSE(FuturesCache::GetInstance().isRiskTips());
    }
    ASSERT_TRUE(pump([&] { return !page->text().empty(); }));
    // The text has arrived, but the scroll bar gets its range from the layout, which the pending
    // events carry out.
    engine::testing::drainEvents();
    auto* view = page->findChild<QPlainTextEdit*>("futuRiskText");
    ASSERT_NE(view, nullptr);
    // Guards the test itself: with a maximum of 0 the view would stand at its end without
    // scrolling, and the checks below would prove nothing.
    ASSERT_GT(view->verticalScrollBar()->maximum(), 0);
    {
        engine::Engine::Scope scope(window());
        EXPECT_FALSE(page->readToEnd());
        // Loaded but still at the top, so the press must record nothing. The same press counts
        // after the bar is moved to its maximum, which shows that the position alone makes the
        // difference.
        page->onPress();
        EXPECT_FALSE(FuturesCache::GetInstance().isRiskTips());
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->maximum());
        EXPECT_TRUE(page->readToEnd());
        page->onPress();
        EXPECT_TRUE(FuturesCache::GetInstance().isRiskTips());
    }
}

TEST_F(FuturesScreens, AFailedDownloadOffersARetryAndRecordsNothing) {
    {
        engine::Engine::Scope scope(window());
        // Points the notice's address at a path meant to fail. This has to happen before the page
        // is opened, since the page starts its download from this setting.
        Config::GetInstance().merge(nlohmann::ordered_json{
            {"futuresServiceProtocol", http_.baseUrl() + "/futu/missing.txt"}});
    }
    FutuRiskNotifyPage* page = openNotice();
    ASSERT_TRUE(pump([&] { return page->failed(); }));
    engine::Engine::Scope scope(window());
    auto* retry = page->findChild<QWidget*>("futuRiskRetry");
    ASSERT_NE(retry, nullptr);
    EXPECT_TRUE(retry->isVisible());
    EXPECT_TRUE(page->text().empty());
    // A failed download leaves the text empty, and an empty text cannot be confirmed, just as
    // before loading.
    page->onPress();
    EXPECT_FALSE(FuturesCache::GetInstance().isRiskTips());
}

TEST_F(FuturesScreens, TheFormNeedsABrokerAnAccountAndAPassword) {
    engine::Engine::Scope scope(window());
    FuturesManager& manager = FuturesManager::GetInstance();
    manager.addBrokerData("9999", "127.0.0.1", 4100, "token");
    // Two lists: broker 9999 stands under "trade", broker sim under "simPrd". The form treats the
    // second kind as simulated, which decides below whether the password can be typed.
    FuturesCache::GetInstance().applyConfig(
        FuturesCache::Json{{"trade", {{"brokers", {{{"brokerid", "9999"}, {"name", "沙盒期货"}}}}}},
                           {"simPrd", {{"brokers", {{{"brokerid", "sim"}, {"name", "仿真期货"}}}}}}}
            .dump(),
        false);
    // Counts what is posted from here on, so it has to exist before the first press.
    Posts posts({topics::kAddRemindInfo});
    auto& panel = *new DaraDedovPanel(&window().window());
    // No account cached for the preselected broker: nothing is chosen, a press does nothing.
    EXPECT_TRUE(panel.noBrokerChosen());
    EXPECT_EQ(panel.brokerText(), S().selectFutu());
    panel.onPressLogin();
    EXPECT_EQ(posts.total(), 0);
    panel.selectedFutu("9999");
    EXPECT_EQ(panel.brokerText(), QStringLiteral("沙盒期货"));
    // The checks run in order and stop at the first gap: with a broker but no account the reminder
    // asks for the account, and once "0815" is typed the next press asks for the password.
    panel.onPressLogin();
    EXPECT_EQ(posts.reminders(RemindType::info),
              (std::vector<std::string>{S().futures_tips_74().toStdString()}));
    panel.accountField()->setText("0815");
    panel.onPressLogin();
    EXPECT_EQ(posts.reminders(RemindType::info).back(), S().inputPwd().toStdString());

    // A simulated broker's account comes with the configured password, read-only.
    Config::GetInstance().merge(nlohmann::ordered_json{{"futuSimPassword", "elsewhere"}});
    // The account stored under a broker's id is what choosing that broker fills in: "sim" brings
    // "100200".
    manager.brokerData["sim"] = "100200";
    panel.selectedFutu("sim");
    EXPECT_EQ(panel.accountField()->text(), QStringLiteral("100200"));
    EXPECT_EQ(panel.passwordField()->text(), QStringLiteral("elsewhere"));
    EXPECT_TRUE(panel.passwordField()->isReadOnly());
}

// The notice and the login form read in the window's language, at 100 % and 150 %: every label,
// button and painted caption; the form's captions show whole and the scan caption lies beside
// and below the code, never over it.
TEST_F(FuturesScreens, TheNoticeAndTheLoginFormReadInTheWindowsLanguage) {
    for (const double scale : {1.0, 1.5}) {
        for (const int language : {0, 2}) {
            engine::Engine::Scope scope(window());
            const GlobalStartup::ScopedScale scaled(scale);
            // The language is an index into the supported locales, and the same index goes to the
            // check, so the two must stay in step. The form and the notice are built only after
            // the load has been drained.
            S::load(intl::supportedLocales()[static_cast<std::size_t>(language)]);
            engine::testing::drainEvents();
            const std::string where =
                std::to_string(language) + " at " + std::to_string(int(scale * 100)) + " %";
            intl::ScreenLanguageCheck check(language);
            ASSERT_TRUE(check.ready());
            // The notice's body is the broker's document.
            check.skip({"futuRiskText"});
            FutuRiskNotifyPage* notice = openNotice();
            EXPECT_EQ(check.faults(*notice), "") << where;
            // Deleted before the form is built, so that each check sees one page only and the next
            // round starts with an empty window.
            delete notice;

            auto* form = new DaraDedovPanel(&window().window());
            form->show();
            engine::testing::drainEvents();
            EXPECT_EQ(check.faults(*form), "") << where;
            for (const QString& caption :
                 {S().futures_tips_136(), S().futures_tips_83(), S().futures_tips_137()}) {
                // A label counts only if its text equals the caption exactly, so a caption that
                // was shortened or left in another language leaves this null and fails the
                // assertion.
                const QLabel* shown = nullptr;
                for (const QLabel* label : form->findChildren<QLabel*>())
                    if (label->text() == caption) shown = label;
                ASSERT_NE(shown, nullptr) << caption.toStdString();
                // A label narrower than its text's advance would cut the caption off.
                EXPECT_GE(shown->width(), shown->fontMetrics().horizontalAdvance(caption))
                    << caption.toStdString() << " " << where;
            }
            const auto* words = form->findChild<QLabel*>("daraDedovScanText");
            ASSERT_NE(words, nullptr);
            // Both rectangles are brought into the form's coordinates first; as the widgets may
            // have different parents, their own positions could not be compared.
            const QRect code(form->qrcode()->mapTo(form, QPoint()), form->qrcode()->size());
            const QRect caption(words->mapTo(form, QPoint()), words->size());
            EXPECT_FALSE(code.intersects(caption)) << where;
            // The caption wraps, so its need in height depends on its width; anything lower would
            // hide its last line.
            EXPECT_GE(words->height(), words->heightForWidth(words->width())) << where;
            delete form;
        }
    }
    // Back to the locale the other tests expect, since the loaded language outlives this test.
    engine::Engine::Scope scope(window());
    S::load(intl::supportedLocales()[1]);
}

// The scan icon's sweeping line runs behind the small code and no wider than it, in both skins
// at 100 % and 150 %: at the line's height the icon's outer columns keep the form's ground, as
// a line struck through the icon would not.
TEST_F(FuturesScreens, TheScanLineStaysWithinTheCodeOfTheScanIcon) {
    {
        engine::Engine::Scope scope(window());
        // The pictures are loaded before any form is built, and the drain below lets the load
        // finish.
        ImageMgr::load([](bool loaded) { EXPECT_TRUE(loaded); });
    }
    engine::testing::drainEvents();
    struct Case {
        double scale;
        int skin;
    };
    for (const Case c : {Case{1.0, 0}, Case{1.0, 1}, Case{1.5, 0}, Case{1.5, 1}}) {
        SCOPED_TRACE(::testing::Message() << c.scale << " in skin " << c.skin);
        engine::Engine::Scope scope(window());
        SkinMgr::setSkinIndex(c.skin);
        const GlobalStartup::ScopedScale scaled(c.scale);
        window().window().resize(1280, 800);
        window().window().show();
        auto* form = new DaraDedovPanel(&window().window());
        form->show();
        engine::testing::drainEvents();
        ScanCodeIcon* scan = form->scanIcon();
        const QPoint at = scan->mapTo(form, QPoint());
        // One pixel of ground on either side of the icon, at the line's height.
        const QImage shot =
            form->grab(QRect(at - QPoint(1, 0), scan->size() + QSize(2, 0))).toImage();
        // currentLineY() is in unscaled units, so it is scaled before it picks a row of the
        // picture. For an icon w pixels wide the picture has w + 2 columns: 0 and w + 1 are
        // ground, 1 and w are the icon's own edges.
        const int y = static_cast<int>(UiScale::pxF(scan->currentLineY()));
        const QColor ground = shot.pixelColor(0, y);
        // If the ground had the text's colour, the search for ink below would succeed on an empty
        // icon.
        EXPECT_NE(ground, SkinMgr::Font());
        EXPECT_EQ(shot.pixelColor(1, y), ground) << "left edge at " << y;
        EXPECT_EQ(shot.pixelColor(shot.width() - 2, y), ground) << "right edge at " << y;
        // The code itself does show.
        bool ink = false;
        // Looks for one pixel whose lightness is within 24 of the text colour and stops at the
        // first. Without it an icon that drew nothing at all would pass the edge checks.
        for (int x = 1; x < shot.width() - 1 && !ink; ++x)
            for (int row = 0; row < shot.height() && !ink; ++row)
                ink = std::abs(shot.pixelColor(x, row).lightness() - SkinMgr::Font().lightness()) <
                      24;
        EXPECT_TRUE(ink);
        delete form;
    }
    engine::Engine::Scope scope(window());
    SkinMgr::setSkinIndex(0);
}

TEST_F(FuturesScreens, TheBrokerMenuShowsTheIconsARemoteOneOnceItArrives) {
    QByteArray png;
    {
        // A real picture encoded in memory, so that the remote icon can be decoded when it
        // arrives.
        QImage picture(8, 8, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        picture.save(&buffer, "PNG");
    }
    // The handler keeps its own copy of the bytes, as it runs later, when the request comes in. No
    // handler is added for missing.png, which is the failing case.
    http_.server().Get("/icons/broker.png",
                       [png](const httplib::Request&, httplib::Response& response) {
                           response.set_content(png.toStdString(), "image/png");
                       });
    DaraDedovPanel* panel = nullptr;
    QMenu* menu = nullptr;
    // Captures menu by reference, so it searches whichever menu was opened last. It gives null for
    // an entry without an icon as well as for a missing entry.
    const auto iconOf = [&](const char* id) {
        QWidget* entry = menu->findChild<QWidget*>(QStringLiteral("futuBroker_") + id);
        return entry ? entry->findChild<MyImage*>("futuBrokerIcon") : nullptr;
    };
    {
        engine::Engine::Scope scope(window());
        ImageMgr::load([](bool loaded) { EXPECT_TRUE(loaded); });
        const std::string base = http_.baseUrl();
        FuturesCache::GetInstance().applyConfig(
            FuturesCache::Json{{"trade",
                                {{"brokers",
                                  {{{"brokerid", "9999"},
                                    {"name", "沙盒期货"},
                                    {"icon", base + "/icons/broker.png"}},
                                   {{"brokerid", "7777"},
                                    {"name", "缺图期货"},
                                    {"icon", base + "/icons/missing.png"}}}}}},
                               {"simPrd",
                                {{"brokers",
                                  {{{"brokerid", "sim"},
                                    {"name", "仿真期货"},
                                    {"icon", "img/futu_icon_0.png"}}}}}}}
                .dump(),
            false);
        panel = new DaraDedovPanel(&window().window());
        EXPECT_EQ(panel->brokerIconWidget(), nullptr) << "no broker chosen yet";
        menu = panel->openBrokerMenu();
        std::vector<QString> names;
        for (QAction* action : menu->actions())
            names.push_back(action->text());
        // The menu lists the brokers in the reverse of the order given above: 9999, 7777, sim
        // becomes sim, 7777, 9999.
        EXPECT_EQ(names, (std::vector<QString>{"仿真期货", "缺图期货", "沙盒期货"}));
        ASSERT_TRUE(iconOf("sim") && iconOf("9999") && iconOf("7777"));
        // The image pack's picture at once; the remote ones keep an empty box of the icon's size.
        EXPECT_FALSE(iconOf("sim")->picture().isNull());
        // The cast tells the kinds apart: an address with a scheme gets the network image, which
        // starts with a placeholder and fills its picture later.
        auto* remote = dynamic_cast<MyCachedNetworkImage*>(iconOf("9999"));
        ASSERT_NE(remote, nullptr);
        EXPECT_TRUE(remote->picture().isNull());
        ASSERT_NE(remote->placeholderWidget(), nullptr);
        EXPECT_EQ(remote->size(), UiScale::size(18, 18));
    }
    // The scope is closed by now, so the loads can finish while pump() runs the events. A failed
    // load keeps a null picture and puts an error widget of the same 18 by 18 in its place, so the
    // entries keep their layout.
    ASSERT_TRUE(pump([&] { return !iconOf("9999")->picture().isNull(); }));
    ASSERT_TRUE(pump([&] { return iconOf("7777")->errorWidget() != nullptr; }));
    EXPECT_TRUE(iconOf("7777")->picture().isNull());
    EXPECT_EQ(iconOf("7777")->errorWidget()->size(), UiScale::size(18, 18));

    // A tap on an entry chooses the broker: the selector shows its icon, the menu marks it.
    {
        engine::Engine::Scope scope(window());
        // Sent straight to the entry's widget, at its middle, and not to the menu.
        QWidget* entry = menu->findChild<QWidget*>("futuBroker_9999");
        QTest::mouseClick(entry, Qt::LeftButton, {}, entry->rect().center());
        EXPECT_EQ(panel->brokerText(), QStringLiteral("沙盒期货"));
        EXPECT_NE(panel->brokerIconWidget(), nullptr);
        // The mark is read from a menu opened after the choice. Only the chosen entry may carry
        // it, so the list must hold exactly one name.
        menu = panel->openBrokerMenu();
        std::vector<QString> marked;
        for (QWidget* w : menu->findChildren<QWidget*>())
            if (w->objectName().startsWith("futuBroker_") && w->property("marked").toBool())
                marked.push_back(w->objectName());
        EXPECT_EQ(marked, std::vector<QString>{"futuBroker_9999"});
    }
}

// The broker menu over the form shows where it ends: its outline stands out from the form's
// fields around it in either skin, at either scale, while its entries keep their width.
TEST_F(FuturesScreens, TheBrokerMenuShowsItsEdgeOverTheForm) {
    {
        engine::Engine::Scope scope(window());
        FuturesCache::GetInstance().applyConfig(
            FuturesCache::Json{{"trade",
                                {{"brokers",
                                  {{{"brokerid", "9999"},
                                    {"name", "沙盒期货"},
                                    {"icon", "img/futu_icon_0.png"}}}}}}}
                .dump(),
            false);
    }
    eachLook([&](DaraDedovPanel& panel) {
        QMenu* menu = panel.openBrokerMenu();
        ASSERT_NE(menu, nullptr);
        // Polishing applies the style and the size hint gives the menu its size, so the grab does
        // not depend on an earlier layout on screen.
        menu->ensurePolished();
        menu->resize(menu->sizeHint());
        const QImage picture = menu->grab().toImage();
        // True when a pixel of the menu's outermost row or column differs from the panel colour
        // that surrounds it on the form.
        const auto edge = [&](int x, int y) {
            return standsOut(picture.pixelColor(x, y), SkinMgr::Panel());
        };
        const int w = picture.width();
        const int h = picture.height();
        // The middle of each of the four sides is sampled, away from the corners.
        EXPECT_TRUE(edge(0, h / 2));
        EXPECT_TRUE(edge(w - 1, h / 2));
        EXPECT_TRUE(edge(w / 2, 0));
        EXPECT_TRUE(edge(w / 2, h - 1));
        QWidget* entry = menu->findChild<QWidget*>("futuBroker_9999");
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->width(), UiScale::px(260));
        menu->close();
    });
}

// The account's hint and text, the password's hint and its typed dots start one inset in from
// their fields' left edges, as the broker's icon does: none stands flush against its edge. The
// account's hint stands out from its field's ground in either skin.
TEST_F(FuturesScreens, TheFieldsTextsStartOneInsetFromTheirEdges) {
    // The first column from the left whose pixels differ from the field's own ground.
    const auto firstInk = [](QWidget* field) {
        // The ground is taken near the top in the middle, where no text stands. Columns are then
        // searched from 1, past the left border, and only in the middle half of the height, so the
        // frame's top and bottom lines do not count as ink.
        const QImage picture = field->grab().toImage();
        const QColor ground = picture.pixelColor(picture.width() / 2, 1);
        const int eye = picture.width() * 3 / 4;  // the password's eye stands at the right
        for (int x = 1; x < eye; ++x) {
            for (int y = picture.height() / 4; y < picture.height() * 3 / 4; ++y)
                if (standsOut(picture.pixelColor(x, y), ground)) return x;
        }
        // No ink at all gives -1, which lies outside the accepted range, so a hint that is not
        // drawn fails the test too.
        return -1;
    };
    eachLook([&](DaraDedovPanel& panel) {
        auto* account = panel.findChild<QLineEdit*>("daraDedovAccount");
        auto* password = panel.findChild<QLineEdit*>("daraDedovPassword");
        ASSERT_TRUE(account && password);
        account->clear();
        password->clear();
        // At 100 % the inset is 8, so the first ink may lie in columns 7 to 11.
        const int inset = UiScale::px(8);
        // A glyph's own side bearing adds a pixel or two.
        const auto near = [&](int x) { return x >= inset - 1 && x <= inset + UiScale::px(3); };
        EXPECT_PRED1(near, firstInk(account)) << "account hint";
        EXPECT_PRED1(near, firstInk(password)) << "password hint";
        // The first two checks saw the hints of empty fields; from here the fields show the typed
        // account and the password's dots.
        account->setText("0815");
        password->setText("secret");
        EXPECT_PRED1(near, firstInk(account)) << "account";
        EXPECT_PRED1(near, firstInk(password)) << "password";
    });
}

// Over a short area (a dock open below it) the form keeps its login button in sight and gives up
// only its blank band; with room the band keeps its height. In English the captions are whole.
TEST_F(FuturesScreens, TheLoginFormFitsAShortAreaWithItsCaptionsWhole) {
    struct Case {
        std::size_t locale;
        int height;
        bool roomy;
    };
    const auto load = [&](std::size_t locale) {
        // Starts the load inside a scope of its own, which ends with the inner lambda, so that no
        // scope is open while pump() waits for the result. A load that is not ready in time gives
        // false and stops the test.
        auto loaded = [&] {
            engine::Engine::Scope in(window());
            return S::load(intl::supportedLocales()[locale]);
        }();
        return pump([&] { return loaded.isReady(); });
    };
    // Three cases: a high area where the band keeps its full height, the same language in 340, and
    // locale 0 in 320, where the captions have to stay whole as well.
    for (const Case& c : {Case{1, 700, true}, Case{1, 340, false}, Case{0, 320, false}}) {
        SCOPED_TRACE(::testing::Message() << "locale " << c.locale << " in " << c.height);
        ASSERT_TRUE(load(c.locale));
        std::optional<engine::Engine::Scope> scope(window());
        window().window().resize(1280, 800);
        window().window().show();
        // Declared after the scope, so it is destroyed first, and the panel goes with it as its
        // child. Its height stands in for the room a dock leaves.
        QWidget host(&window().window());
        auto* column = new QVBoxLayout(&host);
        // Without margins the panel gets the host's full height, so the numbers in the cases are
        // the form's own.
        column->setContentsMargins(0, 0, 0, 0);
        auto* panel = new DaraDedovPanel(&host);
        column->addWidget(panel);
        host.setGeometry(0, 0, 1000, c.height);
        host.show();
        // The columns lay themselves out as the window runs its events.
        scope.reset();
        engine::testing::drainEvents();
        // Entered again for the checks, now that the layout has run.
        scope.emplace(window());
        const QWidget* login = panel->findChild<QWidget*>("daraDedovLogin");
        ASSERT_NE(login, nullptr);
        const QRect shown(login->mapTo(&host, QPoint()), login->size());
        EXPECT_TRUE(host.rect().contains(shown)) << shown.bottom();
        const QWidget* band = panel->findChild<QWidget*>("daraDedovBand");
        ASSERT_NE(band, nullptr);
        // The band is the part that gives way: 95 scaled pixels with room, and fewer when the area
        // is short, so that the button above all stays inside the host.
        if (c.roomy) {
            EXPECT_EQ(band->height(), UiScale::px(95));
        } else {
            EXPECT_LT(band->height(), UiScale::px(95));
        }
        for (const QLabel* caption : panel->findChildren<QLabel*>("daraDedovCaption"))
            EXPECT_GE(caption->width(), caption->sizeHint().width())
                << caption->text().toStdString();
        // The account-opening column's words stand under its QR code, whole.
        const QWidget* qr = panel->findChild<QWidget*>("daraDedovQrcode");
        const auto* words = panel->findChild<QLabel*>("daraDedovScanText");
        ASSERT_TRUE(qr && words);
        const QRect code(qr->mapTo(&host, QPoint()), qr->size());
        const QRect text(words->mapTo(&host, QPoint()), words->size());
        EXPECT_GE(text.top(), code.bottom()) << words->text().toStdString();
        // The words may wrap onto more lines in a narrow column, and the label has to be high
        // enough for all of them at its width.
        EXPECT_GE(words->height(), words->heightForWidth(words->width()));
    }
    ASSERT_TRUE(load(1));
}

TEST_F(FuturesScreens, TheStatementShowsTheCollectedTextAndOpensOnce) {
    engine::Engine::Scope scope(window());
    FuturesManager& manager = FuturesManager::GetInstance();
    manager.futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
    manager.settlementText.Content = "结算单：权益";
    auto* panel = new FutuDailyStatementDayPanel(&window().window());
    EXPECT_EQ(panel->shownText(), QStringLiteral("结算单：权益"));
    // The panel sets this mark when it is built and clears it when it is deleted, which the last
    // line checks.
    EXPECT_TRUE(FuturesCache::GetInstance().setInDailyStatementByDay);
    manager.settlementText.Content += " 1000000";
    // The text has grown in the manager; the topic makes the open panel take it over.
    post(topics::kShowSettlementInfo, true);
    EXPECT_EQ(panel->shownText(), QStringLiteral("结算单：权益 1000000"));
    // While one is open no second one opens.
    showFutuDailyStatement(&window().window());
    // Asking for a second statement leaves the count at the one panel built above.
    EXPECT_EQ(window().window().findChildren<QWidget*>("futuDailyStatement").size(), 1);
    delete panel;
    EXPECT_FALSE(FuturesCache::GetInstance().setInDailyStatementByDay);
}

TEST_F(FuturesScreens, TheStatementTextLiesOnThePagesOwnBackground) {
    engine::Engine::Scope scope(window());
    window().window().resize(800, 700);
    // The dark skin's palette, as the application gives its windows.
    SkinMgr::setSkinIndex(1);
    window().window().setPalette(BaseControl::getThemeData(1).palette());
    window().window().show();
    FuturesManager& manager = FuturesManager::GetInstance();
    manager.futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
    manager.settlementText.Content = "结算单：权益";
    showFutuDailyStatement(&window().window());
    // Gives the opening time to finish, so that the picture shows the page at rest.
    engine::testing::wait(800);
    auto* panel = firstOf<FutuDailyStatementDayPanel>(window().window());
    ASSERT_NE(panel, nullptr);
    const QImage shot = window().window().grab().toImage();
    // Inside the statement's text, below its first line.
    const QPoint inside =
        panel->mapTo(&window().window(), QPoint(panel->width() / 2, panel->height() / 2));
    const QColor shown = shot.pixelColor(inside);
    // Read before the skin goes back to 0, because Panel() follows the current skin and would
    // otherwise give the other skin's colour.
    const QColor page = SkinMgr::Panel();
    SkinMgr::setSkinIndex(0);
    EXPECT_EQ(shown, page) << shot.pixelColor(inside).name().toStdString();
}

// The risk notice opens over the login form: its text lies on the notice's own opaque ground, so
// nothing of the form (its close mark) shows through, in either skin and at
// every scale.
TEST_F(FuturesScreens, TheNoticesTextHidesTheScreenBelow) {
    for (int skin : {0, 1}) {
        for (double scale : {1.0, 1.25, 1.5}) {
            SCOPED_TRACE(::testing::Message() << "skin " << skin << " at " << scale);
            // Optional, so that the scope can be left while the window runs its events and entered
            // again for the checks.
            std::optional<engine::Engine::Scope> scope(window());
            GlobalStartup::ScopedScale scoped(scale);
            SkinMgr::setSkinIndex(skin);
            window().window().resize(1280, 720);
            window().window().setPalette(BaseControl::getThemeData(skin).palette());
            window().window().show();
            // The login form below, as the futures area shows it beside the left toolbar.
            auto* below = new DaraDedovPanel(&window().window());
            below->setGeometry(QRect(QPoint(UiScale::px(58), UiScale::px(86)),
                                     QSize(UiScale::px(444), UiScale::px(560))));
            below->show();
            Navigator* navigator = Navigator::of(below);
            ASSERT_NE(navigator, nullptr);
            // The push's result is of no interest here; the test finds the page in the window
            // instead and closes it itself with pop().
            engine::leaveUnawaited(navigator->push(std::make_unique<FutuRiskNotify>()),
                                   "the notice");
            scope.reset();
            // Long enough for the fade-in to end. A frame taken during it would still mix in the
            // form below.
            engine::testing::wait(600);
            scope.emplace(window());
            auto* page = firstOf<FutuRiskNotifyPage>(window().window());
            ASSERT_NE(page, nullptr);
            auto* view = page->findChild<QPlainTextEdit*>("futuRiskText");
            ASSERT_NE(view, nullptr);
            const QImage shot = window().window().grab().toImage();
            const QWidget* text = view->viewport();
            const QRect textArea(text->mapTo(&window().window(), QPoint(0, 0)), text->size());
            const QColor ground = SkinMgr::Panel();
            // The view's top edge lies in the document's margin, above the first line.
            for (int x = 0; x < text->width(); x += 7) {
                // Samples every seventh column of the view's second row, where only ground is
                // expected. The assertion stops at the first wrong pixel and prints where it was.
                const QPoint at = textArea.topLeft() + QPoint(x, 1);
                ASSERT_EQ(shot.pixelColor(at), ground)
                    << "x " << x << ": " << shot.pixelColor(at).name().toStdString();
            }
            // What the screen holds is the text as it draws now, not a frame of the fade-in
            // with the form below showing through.
            const QImage onScreen =
                window()
                    .window()
                    .screen()
                    ->grabWindow(window().window().winId(), textArea.x(), textArea.y(),
                                 textArea.width(), textArea.height())
                    .toImage()
                    .convertToFormat(QImage::Format_RGB32);
            // Both pictures are brought to the same format, so that equal colours compare as equal
            // pixels.
            const QImage drawn =
                view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
            // The sizes must match first, because the loop below uses one picture's coordinates in
            // the other.
            ASSERT_EQ(onScreen.size(), drawn.size());
            int stale = 0;
            for (int y = 0; y < drawn.height(); ++y)
                for (int x = 0; x < drawn.width(); ++x)
                    stale += onScreen.pixel(x, y) != drawn.pixel(x, y);
            EXPECT_EQ(stale, 0);
            navigator->pop();
            scope.reset();
            // The notice needs time to leave; otherwise firstOf() could find the old page in the
            // next round. The form below is deleted only after that.
            engine::testing::wait(400);
            scope.emplace(window());
            delete below;
            SkinMgr::setSkinIndex(0);
        }
    }
}

// The password changes the page sends, at the channel's port.
class PasswordChanges : public FuturesRequests {
  public:
    void connect(const std::string&, int, const std::string&) override {}
    void send(const UserSystemInfo&) override {}
    void send(const ReqUserLogin&) override {}
    void send(const QryQlFutuInfo&) override {}
    void send(const QrySettlementInfoConfirm&) override {}
    void send(const QrySettlementInfo&) override {}
    void send(const SettlementInfoConfirm&) override {}
    void send(const ReqUserLogout&) override {}
    // The one request that is kept; the other overrides drop theirs, so the list holds exactly the
    // changes that passed a page's checks.
    void send(const UserPasswordUpdate& r) override { sent.push_back(r); }
    void send(const TradingAccountPasswordUpdate&) override {}
    void send(const ApplyAccountReq&) override {}
    void send(const QryTradingAccount&) override {}
    void send(const QryInvestorPosition&) override {}
    void send(const QryOrder&) override {}
    void send(const QryTrade&) override {}
    void send(const QryParkedOrder&) override {}
    void send(const QryAccountregister&) override {}
    void send(const QryExecOrder&) override {}
    void sendPLOrderQuery(const QryInvestor&) override {}
    void sendCondOrderQuery(const QryInvestor&) override {}
    void requestSetUserFutuTradeFlag() override {}
    void sendGetNotify() override {}
    std::vector<UserPasswordUpdate> sent;
};

// The checks of the three password fields in their order: the match before the length.
void checkPasswordCases(FutuPasswordForm& page, const std::function<void()>& press) {
    struct Case {
        const char* old;
        const char* fresh;
        const char* again;
        QString error;
    };
    // The second case is too short and also does not match, and expects the mismatch's message,
    // which fixes the order of the checks. Seven characters typed alike give the length's message
    // and eight are accepted. Only the last case passes, so each call of this function sends
    // exactly one change.
    const Case cases[] = {{"", "12345678", "12345678", S().changePWDTips_0()},
                          {"old", "1234567", "7654321", S().changePWDTips_1()},
                          {"old", "1234567", "1234567", S().changePWDTips_2()},
                          {"old", "12345678", "12345678", {}}};
    for (const Case& c : cases) {
        // A new record for each case, so that an earlier case's error cannot be taken for this
        // one's.
        Posts posts({topics::kAddRemindInfo});
        page.oldField()->setText(c.old);
        page.newField()->setText(c.fresh);
        page.confirmField()->setText(c.again);
        press();
        const auto errors = posts.errors();
        if (c.error.isEmpty())
            EXPECT_TRUE(errors.empty()) << c.fresh;
        else
            EXPECT_EQ(errors, (std::vector<std::string>{c.error.toStdString()})) << c.fresh;
    }
}

TEST_F(FuturesScreens, ThePasswordPagesCheckTheirFieldsAndSendTheChange) {
    engine::Engine::Scope scope(window());
    auto changes = std::make_shared<PasswordChanges>();
    // Installed before any press, so that the pages' requests reach the recorder. The test keeps
    // its own pointer to read what was sent.
    engine::PortRegistry::current().install<FuturesRequests>(changes);
    FuturesManager& manager = FuturesManager::GetInstance();
    manager.brokerID = "9999";
    manager.investorID = "0815";
    // The logged-in account's page: its broker and investor.
    auto& page = *new FutuPasswordPage(&window().window());
    checkPasswordCases(page, [&] { page.onPressChange(); });
    // Four presses, one change: the three refused cases must send nothing.
    ASSERT_EQ(changes->sent.size(), 1u);
    EXPECT_EQ(changes->sent[0].BrokerID, "9999");
    EXPECT_EQ(changes->sent[0].InvestorID, "0815");
    EXPECT_EQ(changes->sent[0].OldPassword, "old");
    EXPECT_EQ(changes->sent[0].NewPassword, "12345678");

    // The login's page: the account typed on the login form, once, at the chosen broker.
    manager.tempInvestorID = "4711";
    // Differs from the logged-in broker 9999, so the change sent below shows which of the two this
    // page uses.
    FuturesCache::GetInstance().setSelTempBrokerID = "9998";
    auto& page2 = *new FutuPasswordPage2(&window().window());
    EXPECT_EQ(page2.accountField()->text(), QStringLiteral("4711"));
    // The typed account is handed over once: the first page takes "4711" and empties the manager's
    // copy, so the next page starts with an empty field.
    EXPECT_TRUE(manager.tempInvestorID.empty());
    EXPECT_TRUE(FutuPasswordPage2().accountField()->text().isEmpty());
    checkPasswordCases(page2, [&] { page2.onPressChange(); });
    ASSERT_EQ(changes->sent.size(), 2u);
    EXPECT_EQ(changes->sent[1].BrokerID, "9998");
    EXPECT_EQ(changes->sent[1].InvestorID, "4711");
    // The password fields still hold the last, valid case, so the missing account alone stops this
    // press, and the count of sent changes stays at 2.
    page2.accountField()->clear();
    Posts posts({topics::kAddRemindInfo});
    page2.onPressChange();
    EXPECT_EQ(posts.errors(), (std::vector<std::string>{S().futures_tips_74().toStdString()}));
    EXPECT_EQ(changes->sent.size(), 2u);
}

TEST_F(FuturesScreens, TheEyeShowsAndHidesAllThreePasswordsTogether) {
    engine::Engine::Scope scope(window());
    FutuPasswordPage page;
    auto* eye = page.findChild<QWidget*>("futuPwdEye");
    ASSERT_NE(eye, nullptr);
    // Without focus of its own, the eye leaves the cursor in the field being typed in when it is
    // clicked.
    EXPECT_EQ(eye->focusPolicy(), Qt::NoFocus);
    for (const bool shown : {true, false}) {
        // The passwords start hidden, so the first toggle shows them and the second hides them.
        // One call must change all three fields.
        page.togglePasswords();
        EXPECT_EQ(page.passwordsShown(), shown);
        for (QLineEdit* field : {page.oldField(), page.newField(), page.confirmField()})
            EXPECT_EQ(field->echoMode(), shown ? QLineEdit::Normal : QLineEdit::Password);
        // Copy and cut only while the passwords show.
        std::unique_ptr<QMenu> menu(fieldEditMenu(page.newField()));
        // An action's text is its label, a tab and its shortcut. Only the part after the tab is
        // compared, so the check does not depend on the language.
        QStringList names;
        for (const QAction* action : menu->actions())
            names << action->text().section('\t', 1);
        const QStringList expected = shown ? QStringList{"Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+A"}
                                           : QStringList{"Ctrl+V", "Ctrl+A"};
        EXPECT_EQ(names, expected) << names.join(',').toStdString();
    }
}

TEST_F(FuturesScreens, TheBrokersTransferRulesComeWithItsConfigurationAndTheirPageIsServed) {
    {
        engine::Engine::Scope scope(window());
        FuturesCache::GetInstance().getFutuAConfig();
    }
    // The configuration arrives through the event loop; the transfer rule can be looked up only
    // once it is there.
    ASSERT_TRUE(pump([] { return !FuturesCache::GetInstance().brokerConfig.empty(); }));
    // Declared outside the block because the answer is written to it later, while pump() runs.
    std::optional<HttpTransport::Answer> page;
    {
        engine::Engine::Scope scope(window());
        FuturesManager& manager = FuturesManager::GetInstance();
        // The rule is chosen by the current broker, so this is set before asking for it.
        manager.brokerID = "9999";
        const auto rule = manager.getFutuMoneyRule();
        ASSERT_TRUE(rule.has_value());
        EXPECT_EQ(*rule, http_.baseUrl() + "/futu/money_rule.html");
        engine::PortRegistry::current()
            .find<HttpTransport>()
            ->request({.url = *rule})
            .then([&page](const engine::Result<HttpTransport::Answer>& answer) {
                // A failed request leaves page empty, so the wait below runs out and the test
                // fails there.
                if (answer.ok()) page = *answer;
            });
    }
    ASSERT_TRUE(pump([&] { return page.has_value(); }));
    EXPECT_EQ(page->status, 200);
    const std::string body(page->body.begin(), page->body.end());
    EXPECT_NE(body.find("出入金规则"), std::string::npos);
}

TEST_F(FuturesScreens, TheLoginFieldsMenusFollowWhetherTheTextShowsAndCanBeEdited) {
    engine::Engine::Scope scope(window());
    QLineEdit field;
    const auto names = [&] {
        // fieldEditMenu hands the menu over to the caller, and a new one is built for each call
        // because its entries depend on the field's state at that moment.
        std::unique_ptr<QMenu> menu(fieldEditMenu(&field));
        QStringList out;
        for (const QAction* action : menu->actions())
            out << action->text().section('\t', 1);
        return out;
    };
    struct Case {
        bool shown, readOnly;
        QStringList expected;
    };
    // Paste needs a field that can be edited, copy needs a text that shows, cut needs both, and
    // select all needs at least one of them. A hidden, read-only field therefore has an empty
    // menu.
    for (const Case& c :
         std::vector<Case>{{false, true, {}},
                           {false, false, {"Ctrl+V", "Ctrl+A"}},
                           {true, true, {"Ctrl+C", "Ctrl+A"}},
                           {true, false, {"Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+A"}}}) {
        field.setEchoMode(c.shown ? QLineEdit::Normal : QLineEdit::Password);
        field.setReadOnly(c.readOnly);
        EXPECT_EQ(names(), c.expected) << c.shown << c.readOnly;
    }
}

TEST_F(FuturesScreens, TheAccountPageShowsTheCodesCopiesThemAndHidesThePasswordOfASimulatedOne) {
    engine::Engine::Scope scope(window());
    FuturesManager& manager = FuturesManager::GetInstance();
    manager.brokerID = "9999";
    manager.investorID = "0815";
    for (const bool simulated : {false, true}) {
        // Set before the page is built, since the page decides then whether to offer the password
        // entry.
        manager.isSimulated = simulated;
        FutuInfoPage page;
        // Present for a real account and absent for a simulated one.
        EXPECT_EQ(page.findChild<QWidget*>("futuInfoPassword") != nullptr, !simulated);
        struct Copy {
            std::function<void()> action;
            QString clipboard;
            QString message;
        };
        const Copy copies[] = {
            {[&] { page.cpInvestorID(); }, QStringLiteral("0815"), S().futures_tips_96()},
            {[&] { page.cpBrokerID(); }, QStringLiteral("9999"), S().cpBrokerID()},
        };
        for (const Copy& c : copies) {
            Posts posts({topics::kAddRemindInfo});
            c.action();
            // The two codes differ, so a copy that did nothing would leave the other code on the
            // clipboard and fail.
            EXPECT_EQ(QGuiApplication::clipboard()->text(), c.clipboard);
            EXPECT_EQ(posts.reminders(RemindType::info),
                      (std::vector<std::string>{c.message.toStdString()}));
        }
    }
}

TEST_F(FuturesScreens, TheAccountPageOpensOnlyForALoggedInAccountAndClosesOnLogout) {
    engine::Engine::Scope scope(window());
    window().window().resize(800, 600);
    window().window().show();
    FuturesManager& manager = FuturesManager::GetInstance();
    showFutuInfoPanel(&window().window());
    engine::testing::drainEvents();
    // Without a login the call opens nothing; the same call after the status changes opens the
    // page.
    EXPECT_EQ(firstOf<FutuInfoPage>(window().window()), nullptr);
    manager.futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
    showFutuInfoPanel(&window().window());
    engine::testing::drainEvents();
    ASSERT_NE(firstOf<FutuInfoPage>(window().window()), nullptr);
    Navigator* navigator = Navigator::of(&window().window());
    // The page is on the navigator's stack, so there is something to pop; the logout has to take
    // it off again without any further event being run.
    ASSERT_TRUE(navigator->canPop());
    post(topics::kFutuLogout);
    EXPECT_FALSE(navigator->canPop());
}

TEST_F(FuturesScreens, ThePasswordNoticesNameTheLimitAndTheContact) {
    struct Case {
        QString body;
        QString expected;
    };
    // Two kinds of text: the wrong-password body puts the limit "3" between two phrases and the
    // contact at the end, while the locked body has only the contact.
    const Case cases[] = {
        {FutuPasswordNotice::passwordErrBody("3", "400-1 / 400-2"),
         S().futupswerr_1() + "3" + S().futupswerr_4() + "400-1 / 400-2"},
        {FutuPasswordNotice::lockedBody("400-1"), S().futupswerr_2() + "400-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.body, c.expected);
    engine::Engine::Scope scope(window());
    // With a width of 800 the middle lies at 400; the check below allows 2 pixels for rounding.
    window().window().resize(800, 600);
    window().window().show();
    showFutuPasswordErr(&window().window(), "5", "400");
    auto* notice = window().window().findChild<FutuPasswordNotice*>();
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->kind(), FutuPasswordNotice::Kind::wrongPassword);
    EXPECT_TRUE(notice->isFloating());
    // Centred in the window.
    EXPECT_LE(std::abs(notice->contentGeometry().center().x() - 400), 2);
    // A successful login makes the notice pointless, so it must be hiding or already gone from its
    // floating place.
    post(topics::kDaraDedovSuccess);
    EXPECT_TRUE(notice->isHiding() || !notice->isFloating());
}

}  // namespace
}  // namespace quillon
