#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>

#include "app/NetModule/events/event_dispatch.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/remind_data.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/pending_screen.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/dialogs/remind_panel.h"
#include "app/UI/common/routes/navigator.h"
#include "app/UI/common/routes/route_history.h"
#include "app/generated/intl/messages_all.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/app_localization_delegate.h"
#include "app/generated/l10n/language_switch.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "app/root/main_pc.h"
#include "app/root/my_app.h"
#include "app/root/window_wiring.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Application;
using engine::Engine;

TEST(RootView, ChoosesTheFirstScreenByWindowKind) {
    using Kind = TargetPlatform::Kind;
    struct Case {
        std::string descriptor;
        Kind platform;
        std::string home;
    } cases[] = {
        {"", Kind::linux, "LoginPageEx"},
        {"", Kind::windows, "LoginPageEx"},
        {"", Kind::android, "ConnectPage"},
        {R"({"key":"video","index":6})", Kind::linux, "VideoWindow"},
        {R"({"key":"minQuote","index":0})", Kind::linux, "MinQuoteWindow"},
        {R"({"key":"trade","index":5})", Kind::linux, "ChartFloatPanel"},
        {R"({"key":"chart2","index":2})", Kind::linux, "ChartFloatPanel"},
    };
    for (const auto& c : cases) {
        Engine& e = Application::instance()->createEngine({.key = "probe"});
        {
            Engine::Scope scope(e);
            TargetPlatform::GetInstance().setKind(c.platform);
            MultiWindow::init(c.descriptor.empty() ? std::vector<std::string>{}
                                                   : std::vector<std::string>{c.descriptor});
            EXPECT_EQ(MyApp::homeScreenName(), c.home) << c.descriptor;
        }
        delete &e;
    }
}

TEST(RootView, RendersTheMainWindowOffscreen) {
    QTemporaryDir dir;
    Engine& e = Application::instance()->createEngine({.key = "main"});
    {
        Engine::Scope scope(e);
        GlobalStartup::setWritablePath(dir.path().toStdString());
        appMain({});
    }
    auto* root = dynamic_cast<MyApp*>(e.rootWidget());
    ASSERT_NE(root, nullptr);
    e.window().resize(1280, 800);
    e.window().show();
    const QImage shot = e.window().grab().toImage();
    EXPECT_EQ(shot.size(), QSize(1280, 800));
    // Not a blank window: the first screen painted something.
    EXPECT_NE(shot.pixelColor(640, 440), shot.pixelColor(5, 5));
    if (const char* out = std::getenv("QUILLON_SHOT_DIR"))
        shot.save(QString::fromLocal8Bit(out) + "/root_view_main.png");
    delete &e;
}

TEST(RootView, FollowsThemeChangesAndStartsFromTheLatestOne) {
    Engine& e = Application::instance()->createEngine({.key = "main"});
    {
        Engine::Scope scope(e);
        MyApp first;
        EXPECT_EQ(first.themeIndex(), 1);
        EventDispatch::GetInstance().dispatch(EventCode::changeTheme, 0);
        engine::testing::pumpUntil([&] { return first.themeIndex() == 0; });
        EXPECT_EQ(first.themeIndex(), 0);
        // A view built after the change gets the replayed index.
        MyApp second;
        engine::testing::pumpUntil([&] { return second.themeIndex() == 0; });
        EXPECT_EQ(second.themeIndex(), 0);
    }
    delete &e;
}

TEST(RootView, SetsUpTheWindowsTextsInTheSystemsLanguage) {
    Engine& e = Application::instance()->createEngine({.key = "main"});
    {
        Engine::Scope scope(e);
        auto* root = new MyApp;
        e.setRootWidget(std::unique_ptr<QWidget>(root));
        // Every screen of the window now reaches the accessor.
        ASSERT_TRUE(S::maybeOf(root).has_value());
        const intl::LocaleId resolved =
            AppLocalizationDelegate::resolve(AppLocalizationDelegate::systemLocales());
        EXPECT_EQ(intl::IntlState::GetInstance().currentLocale(),
                  intl::canonicalizedLocale(resolved.toString()));
        // A change of the system's languages loads again; the stored setting is applied later.
        intl::applyLanguage(2);
        QEvent change(QEvent::LocaleChange);
        QCoreApplication::sendEvent(root, &change);
        EXPECT_EQ(intl::IntlState::GetInstance().currentLocale(),
                  intl::canonicalizedLocale(resolved.toString()));
    }
    delete &e;
}

struct NamedRoute : Route, RouteName {
    explicit NamedRoute(std::string name) : RouteName(std::move(name)) {}
};

// The main window's view, shown at 1000 x 700.
MyApp* showMainView(Engine& e) {
    installWindowServices(e);
    Engine::Scope scope(e);
    auto* root = new MyApp;
    e.setRootWidget(std::unique_ptr<QWidget>(root));
    e.window().resize(1000, 700);
    e.window().show();
    return root;
}

bool reminderStackInstalled(MyApp* root) {
    return engine::testing::pumpUntil(
        [&] { return root->remindPanel() && root->remindPanel()->installed(); });
}

// Once the window shows, its reminders reach the stack, its routes the history, and its widgets
// the skin's palette.
TEST(RootView, InstallsTheReminderStackTheRouteRecorderAndThePalette) {
    Engine& e = Application::instance()->createEngine({.key = "main"});
    MyApp* root = showMainView(e);
    ASSERT_TRUE(reminderStackInstalled(root));
    {
        Engine::Scope scope(e);
        GlobalDialogs::ShowInfo("保存成功");
        ASSERT_EQ(root->remindPanel()->reminders().size(), 1u);
        Navigator::of(root)->push(std::make_unique<NamedRoute>("updatePage"));
        EXPECT_TRUE(RouteHistory::GetInstance().isCurrentRoute());
        Navigator::of(root)->pop();
        EXPECT_TRUE(RouteHistory::GetInstance().routes().empty());
        const QPalette dark = BaseControl::getThemeData(root->themeIndex()).palette();
        EXPECT_EQ(e.window().palette().color(QPalette::Base), dark.color(QPalette::Base));
        EXPECT_EQ(e.window().palette().color(QPalette::Text), dark.color(QPalette::Text));
    }
    delete &e;
}

// A preference file that cannot be read is kept aside at the start, and the user hears of it
// once, in the reminder stack after the first frame; the next start has nothing to tell.
TEST(RootView, TellsOnceThatTheSavedSettingsCouldNotBeRead) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString store = dir.filePath("shared_preferences.json");
    {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"globalScale":2,"web_u)");
    }
    const auto start = [&](std::size_t expected) {
        SCOPED_TRACE(expected);
        Engine& e = Application::instance()->createEngine({.key = "main"});
        {
            Engine::Scope scope(e);
            S::load(intl::supportedLocales()[1]);
            GlobalStartup::setWritablePath(dir.path().toStdString());
            MultiWindow::init(std::vector<std::string>{});
            UserDefault::Init();
        }
        MyApp* root = showMainView(e);
        ASSERT_TRUE(reminderStackInstalled(root));
        engine::testing::drainEvents();
        const auto& reminders = root->remindPanel()->reminders();
        ASSERT_EQ(reminders.size(), expected);
        if (expected == 1) {
            EXPECT_EQ(reminders[0]->type, RemindType::warn);
            // In the window's language, which the lost settings no longer choose.
            Engine::Scope scope(e);
            EXPECT_EQ(reminders[0]->strMsg, S().settingsUnreadable().toStdString());
        }
        {
            Engine::Scope scope(e);
            UserDefault::SetIntForKey("globalScale", 1);
            UserDefault::flush();
        }
        delete &e;
        engine::testing::drainEvents();
    };
    start(1);
    const QStringList aside =
        QDir(dir.path()).entryList({"shared_preferences.json.corrupt-*"}, QDir::Files);
    ASSERT_EQ(aside.size(), 1);
    QFile kept(dir.filePath(aside[0]));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray(R"({"globalScale":2,"web_u)"));
    start(0);
}

}  // namespace
}  // namespace quillon
