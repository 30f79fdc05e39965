#include <gtest/gtest.h>

#include <QFile>
#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "app/packages/window_size/tests/native_fake.h"
#include "app/packages/window_size/window_size_utils.h"
#include "engine/channels/method_channel.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/platform/window_control_stand_in.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Application;
using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::Engine;
using engine::EngineWindow;
using engine::MethodChannel;
using engine::testing::pumpUntil;
using testing::await;

// The real window-control stand-in on an offscreen window.
class WindowControlStandInTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // No X display: the hot key must stay a logged no-op whatever the machine has.
        qunsetenv("DISPLAY");
        // A new engine's window is not visible by itself, and the tests below start from a visible
        // one.
        window().show();
        ASSERT_TRUE(pumpUntil([&] { return window().isVisible(); }));
    }
    void TearDown() override {
        Application::instance()->setUncaughtErrorHandler({});
        // alive_ turns null when the engine is destroyed, and deleting null does nothing. Deleting
        // through engine_ would end the engine twice after the close test.
        delete alive_.data();  // a closed window has ended its engine already
    }
    // Goes through the engine_ reference, so it must not be used once the window has closed and
    // its engine has ended.
    EngineWindow& window() { return engine_.window(); }
    double ratio() { return window().devicePixelRatioF(); }

    Engine& engine_ = Application::instance()->createEngine({.key = "main", .size = {640, 400}});
    QPointer<Engine> alive_{&engine_};
    // Makes engine_ the engine that window_size calls act for. It must stay declared after
    // engine_, since members are initialised in the order of their declaration.
    Engine::Scope scope_{engine_};
};

// Qt gives geometry in logical pixels while Rect holds device pixels. With a ratio of 2,
// QRect(120, 80, 500, 300) becomes left 240, top 160, right 1240 and bottom 760.
Rect deviceRect(const QRect& r, double ratio) {
    return Rect::fromLTWH(r.x() * ratio, r.y() * ratio, r.width() * ratio, r.height() * ratio);
}

TEST_F(WindowControlStandInTest, SetWindowFrameMovesAndSizesTheWindow) {
    // The wanted frame is scaled up here and compared unscaled with frameGeometry() below, so the
    // test holds for whatever ratio the machine has.
    const Rect wanted = Rect::fromLTWH(120 * ratio(), 80 * ratio(), 500 * ratio(), 300 * ratio());
    window_size::setWindowFrame(wanted);
    ASSERT_TRUE(pumpUntil([&] { return window().frameGeometry() == QRect(120, 80, 500, 300); }))
        << "frame is " << window().frameGeometry().x() << "," << window().frameGeometry().y() << " "
        << window().frameGeometry().width() << "x" << window().frameGeometry().height();
    // Asking for the rectangle must give back exactly what was set, so scaling down and up again
    // may not lose anything.
    EXPECT_EQ(await(window_size::getWindownRect()).value(), wanted);
}

TEST_F(WindowControlStandInTest, WindowInfoDescribesTheWindowAndItsScreen) {
    auto info = await(window_size::getWindowInfo());
    ASSERT_TRUE(info.ok()) << info.failure().message;
    QScreen* screen = window().screen();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(info.value().frame, deviceRect(window().frameGeometry(), ratio()));
    EXPECT_EQ(info.value().scaleFactor, ratio());
    ASSERT_TRUE(info.value().screen.has_value());
    // The screen's own ratio is used for its rectangles, not the window's, because the two values
    // are reported separately.
    const double screenRatio = screen->devicePixelRatio();
    EXPECT_EQ(info.value().screen->frame, deviceRect(screen->geometry(), screenRatio));
    EXPECT_EQ(info.value().screen->visibleFrame,
              deviceRect(screen->availableGeometry(), screenRatio));
    EXPECT_EQ(info.value().screen->scaleFactor, screenRatio);
}

TEST_F(WindowControlStandInTest, ScaleFactorComesFromTheScreenAtThePoint) {
    QScreen* primary = QGuiApplication::primaryScreen();
    // The point is passed in device pixels, so the logical centre is multiplied by the ratio
    // first.
    const QPoint inside = primary->geometry().center() * primary->devicePixelRatio();
    EXPECT_EQ(await(window_size::getScaleFactorByPoint(inside.x(), inside.y())).value(),
              primary->devicePixelRatio());
    // A point on no screen is a successful answer without a value, not a failure.
    EXPECT_EQ(await(window_size::getScaleFactorByPoint(-100000, -100000)).value(), std::nullopt);
}

TEST_F(WindowControlStandInTest, ZoomStatesFollowTheWindow) {
    EXPECT_FALSE(await(window_size::isWindowZoom()).value());
    EXPECT_FALSE(await(window_size::isFullScreen()).value());

    window_size::setWindowMax();
    ASSERT_TRUE(pumpUntil([&] { return window().isMaximized(); }));
    EXPECT_TRUE(await(window_size::isWindowZoom()).value());

    // The toggle on a zoomed window restores it; it does not minimise it.
    ASSERT_TRUE(await(window_size::setWindowZoom()).ok());
    // The toggle's future completes before the window has changed, so awaiting it is not enough
    // and the state has to be pumped for.
    ASSERT_TRUE(pumpUntil([&] { return !window().isMaximized(); }));
    EXPECT_FALSE(window().isMinimized());
    EXPECT_TRUE(window().isVisible());
    ASSERT_TRUE(await(window_size::setWindowZoom()).ok());
    ASSERT_TRUE(pumpUntil([&] { return window().isMaximized(); }));

    window().showFullScreen();
    EXPECT_TRUE(await(window_size::isFullScreen()).value());
    window_size::setWindowRestore();
    ASSERT_TRUE(pumpUntil([&] { return !window().isFullScreen(); }));

    window_size::setWindowMin();
    ASSERT_TRUE(pumpUntil([&] { return window().isMinimized(); }));
    window_size::setBringToTop();
    // Bringing the window to the top also has to restore it from the minimised state.
    ASSERT_TRUE(pumpUntil([&] { return !window().isMinimized(); }));
}

TEST_F(WindowControlStandInTest, PlaceTopKeepsTheWindowShown) {
    window_size::setPlaceTop();
    ASSERT_TRUE(pumpUntil([&] { return window().windowFlags() & Qt::WindowStaysOnTopHint; }));
    EXPECT_TRUE(window().isVisible());
    window_size::setCancelPlaceTop();
    ASSERT_TRUE(pumpUntil([&] { return !(window().windowFlags() & Qt::WindowStaysOnTopHint); }));
    EXPECT_TRUE(window().isVisible());
}

TEST_F(WindowControlStandInTest, TitleAndVisibilityChangeOnlyTheCallingEnginesWindow) {
    // The second engine is never put in scope, so neither the title nor the hiding may reach its
    // window.
    Engine& other = Application::instance()->createEngine({.key = "chart2", .index = 1});
    other.window().setWindowTitle("chart2");
    other.window().show();
    window_size::setWindowTitle("行情");
    window_size::setWindowVisibility(false);
    ASSERT_TRUE(pumpUntil([&] { return !window().isVisible(); }));
    EXPECT_EQ(window().windowTitle(), QString("行情"));
    EXPECT_EQ(other.window().windowTitle(), QString("chart2"));
    EXPECT_TRUE(other.window().isVisible());
    window_size::setWindowVisibility(true);
    ASSERT_TRUE(pumpUntil([&] { return window().isVisible(); }));
    // TearDown knows just the fixture's engine; an extra one has to be deleted by its test.
    delete &other;
}

TEST_F(WindowControlStandInTest, CloseClosesTheWindow) {
    bool closed = false;
    QObject::connect(&window(), &EngineWindow::closed, [&] { closed = true; });
    // A handler that returns false refuses the close. An empty handler, set further down, lifts
    // the refusal.
    window().setCloseRequestHandler([] { return false; });
    window_size::setWindowClose();
    // The loop is emptied before the check, so that a close that was merely late would be noticed.
    engine::testing::drainEvents();
    EXPECT_FALSE(closed) << "the window's owner may refuse";
    window().setCloseRequestHandler({});
    window_size::setWindowClose();
    EXPECT_TRUE(pumpUntil([&] { return closed; }));
}

TEST_F(WindowControlStandInTest, TheAccelerationFlagPersistsInTheSettingsFile) {
    // Declared before `home`, so it is destroyed after it: the variable is restored first and the
    // directory removed then.
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // Puts the config location in the temporary directory for the length of the test.
    struct ConfigHome {
        // The member initialiser runs before the constructor's body, so the old value is saved
        // before it is overwritten.
        QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        explicit ConfigHome(const QString& path) { qputenv("XDG_CONFIG_HOME", path.toUtf8()); }
        ~ConfigHome() {
            // qgetenv returns a null array for an unset variable and an empty one for a variable
            // set to nothing. The two are restored differently.
            if (saved.isNull()) {
                qunsetenv("XDG_CONFIG_HOME");
            } else {
                qputenv("XDG_CONFIG_HOME", saved);
            }
        }
    } home(config.path());
    // Worked out after `home` has changed the variable, since the location depends on it.
    const QString file =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation) + "/registry.ini";
    // Stops the test before anything is written if the location does not follow the variable;
    // otherwise it would change the user's real settings.
    ASSERT_TRUE(file.startsWith(config.path()));

    EXPECT_EQ(await(window_size::readRegBool()).value(), std::nullopt) << "absent at first";
    EXPECT_TRUE(await(window_size::writeRegBool(false)).value());
    EXPECT_EQ(await(window_size::readRegBool()).value(), std::optional<bool>(false));
    EXPECT_TRUE(await(window_size::writeRegBool(true)).value());
    {
        // Another engine (another start of the program) reads what was stored.
        Engine& later = Application::instance()->createEngine({.key = "chart3", .index = 2});
        Engine::Scope scope(later);
        EXPECT_EQ(await(window_size::readRegBool()).value(), std::optional<bool>(true));
        delete &later;
    }
    QSettings stored(file, QSettings::IniFormat);
    EXPECT_EQ(stored.value("Software/Quillon/accelerate").toString(), QString("true"));

    // A value that is not a bool reads as absent.
    stored.setValue("Software/Quillon/accelerate", "maybe");
    stored.sync();
    EXPECT_EQ(await(window_size::readRegBool()).value(), std::nullopt);
}

TEST_F(WindowControlStandInTest, BadRegistryNamesAreRefused) {
    MethodChannel channel(engine_.messenger(), "window_size");
    // In order: no key, a doubled backslash that leaves an empty part in the path, arguments that
    // are no map, a number in place of a bool, and an empty name.
    const std::vector<std::pair<const char*, EncodableValue>> cases{
        {"readRegBool", EncodableMap{{"rootKey", "Software\\Quillon"}}},
        {"readRegBool", EncodableMap{{"rootKey", "Software\\\\Quillon"}, {"key", "accelerate"}}},
        {"readRegBool", EncodableValue("accelerate")},
        {"writeRegBool",
         EncodableMap{
             {"rootKey", "Software"}, {"key", "Quillon"}, {"name", "accelerate"}, {"value", 1}}},
        {"writeRegBool",
         EncodableMap{{"rootKey", "Software"}, {"key", "Quillon"}, {"name", ""}, {"value", true}}},
    };
    for (const auto& [method, args] : cases) {
        auto answer = await(channel.invokeMethod(method, args));
        ASSERT_FALSE(answer.ok()) << method;
        EXPECT_EQ(answer.failure().code, "badArguments");
    }
}

TEST_F(WindowControlStandInTest, MethodsWithoutADesktopCounterpartAnswerNeutrally) {
    std::vector<std::string> uncaught;
    // The results of the calls that change the input language and the hot key are dropped below,
    // so a failure there would show up nowhere but in this handler.
    Application::instance()->setUncaughtErrorHandler(
        [&](std::exception_ptr) { uncaught.push_back("failure"); });
    EXPECT_EQ(await(window_size::sendCopyData("{}")).value(), false);
    EXPECT_TRUE(await(window_size::closeBrowser()).ok());
    window_size::setEnglishInputLanguage();
    // No X display here: registering the hot key is a logged no-op, not a failure.
    window_size::registerHotKey(2, 'B');
    window_size::unregisterHotKey();
    auto unknown = await(MethodChannel(engine_.messenger(), "window_size").invokeMethod("fly"));
    ASSERT_FALSE(unknown.ok());
    // An unknown method must be told apart from a known one with bad arguments, which fails as
    // "badArguments".
    EXPECT_TRUE(unknown.failure().isNotImplemented());
    // Failures of dropped calls arrive through the loop, so an empty list means nothing before it
    // has been drained.
    engine::testing::drainEvents();
    EXPECT_TRUE(uncaught.empty());
}

TEST_F(WindowControlStandInTest, BadArgumentsAreErrorsNotCrashes) {
    MethodChannel channel(engine_.messenger(), "window_size");
    // Covers a list that is too short, a wrong kind in place of a list, a wrong kind inside a
    // list, and a null where a bool is needed.
    const std::vector<std::pair<const char*, EncodableValue>> cases{
        {"setWindowFrame", EncodableList{1.0, 2.0, 3.0}},
        {"setWindowFrame", EncodableValue("wide")},
        {"getScaleFactorByPoint", EncodableList{1, "2"}},
        {"setWindowTitle", EncodableValue(7)},
        {"setWindowVisibility", EncodableValue()},
        {"registerHotKey", EncodableList{2}},
    };
    for (const auto& [method, args] : cases) {
        auto answer = await(channel.invokeMethod(method, args));
        ASSERT_FALSE(answer.ok()) << method;
        EXPECT_EQ(answer.failure().code, "badArguments") << method;
    }
}

TEST_F(WindowControlStandInTest, HotKeyHidesEveryEngineWindowAndShowsThemAgain) {
    Engine& chart = Application::instance()->createEngine({.key = "chart2", .index = 1});
    Engine& hidden = Application::instance()->createEngine({.key = "chart3", .index = 2});
    chart.window().show();
    ASSERT_TRUE(pumpUntil([&] { return chart.window().isVisible(); }));

    // The function behind the hot key is called directly, as there is no X display to press a key
    // on. Visibility changes within the call, so no pumping is needed.
    engine::toggleEngineWindows();
    EXPECT_FALSE(window().isVisible());
    EXPECT_FALSE(chart.window().isVisible());

    engine::toggleEngineWindows();
    EXPECT_TRUE(window().isVisible());
    EXPECT_TRUE(chart.window().isVisible());
    EXPECT_FALSE(hidden.window().isVisible()) << "only the windows it hid come back";

    // A window that ends while hidden is simply not shown again.
    engine::toggleEngineWindows();
    // Deleted between hiding and showing: the next toggle must skip the ended window and still
    // bring back the other.
    delete &chart;
    engine::toggleEngineWindows();
    EXPECT_TRUE(window().isVisible());
    delete &hidden;
}

}  // namespace
}  // namespace quillon
