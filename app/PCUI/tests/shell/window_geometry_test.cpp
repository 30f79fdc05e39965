// Each window keeps its size, position and maximised state under keys of its own, as its
// content is laid out anew.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/account/login_page_state.h"
#include "app/DataBase/account/login_services.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/shell/home_page_size_change_listener.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;
using Listener = HomePageSizeChangeListener;

class WindowGeometryTest : public ::testing::Test {
  protected:
    // Makes this process look like the window with that key: the main window starts with a plain
    // flag, another one with JSON naming its key and index. Stored values go to a temporary
    // directory that is set before UserDefault::Init(), so each test starts with nothing saved.
    void open(const std::string& key, int index) {
        engine_ = &engine::Application::instance()->createEngine({.key = key, .index = index});
        scope_.emplace(*engine_);
        MultiWindow::init(std::vector<std::string>{
            key == "main" ? std::string("-force")
                          : "{\"key\":\"" + key + "\",\"index\":" + std::to_string(index) + "}"});
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        UserDefault::Init();
    }
    // The window's content, wrapped, is laid out from now on.
    void listen() {
        // The window becomes the listener's parent and owns it, so the fixture keeps only a plain
        // pointer.
        listener_ = new Listener(new QWidget, &engine_->window());
        engine_->window().show();
        run();
    }
    // The scope is left and waiting events are handled while the engine still exists; only then is
    // it deleted.
    void TearDown() override {
        scope_.reset();
        drainEvents();
        delete engine_;
    }
    // Events are handled outside the engine's scope, which is entered again afterwards so that the
    // test body goes on inside it.
    void run() {
        scope_.reset();
        drainEvents();
        scope_.emplace(*engine_);
    }
    // The window is laid out anew at this size.
    void layOut(int width, int height) {
        // No layout drives the listener here, so it is given the new size by hand along with the
        // window.
        engine_->window().resize(width, height);
        listener_->setGeometry(0, 0, width, height);
        run();
    }

    QTemporaryDir dir_;
    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
    Listener* listener_ = nullptr;
};

// Missing values must be recognisable: 0 cannot be a real size, but it can be a real position, so
// that one falls back to -9999. A window never stored counts as maximised.
TEST_F(WindowGeometryTest, AFirstRunHasNothingStored) {
    open("main", 0);
    MultiWindow::init(std::vector<std::string>{});
    const SavedWindowGeometry saved = Listener::savedGeometry();
    EXPECT_EQ(saved.width, 0);
    EXPECT_EQ(saved.height, 0);
    EXPECT_EQ(saved.left, -9999);
    EXPECT_EQ(saved.top, -9999);
    EXPECT_TRUE(saved.maximized);
    EXPECT_EQ(Listener::getMaxKey(), "main_windowMaxEx");
    EXPECT_EQ(Listener::getWidthKey("chart3"), "chart3_windowWidthEx");
    EXPECT_EQ(Listener::getHeightKey(), "main_windowHeightEx");
    EXPECT_EQ(Listener::getLeftKey(), "main_windowPosX");
    EXPECT_EQ(Listener::getTopKey(), "main_windowPosY");
}

// The width of 599 falls just under the limit, so the earlier 1100 stays. While maximised only the
// flag changes: the 1600 × 1000 layout is not stored, and 900 × 640 remains for when the window is
// restored.
TEST_F(WindowGeometryTest, OnlyLayoutsOfAtLeast600WideAreStoredAndMaximisingKeepsTheSize) {
    open("main", 0);
    listen();
    layOut(1100, 700);
    EXPECT_FALSE(Listener::getIsMax());
    EXPECT_EQ(Listener::getWidth(), 1100);
    EXPECT_EQ(Listener::getHeight(), 700);
    layOut(599, 500);
    EXPECT_EQ(Listener::getWidth(), 1100) << "narrower than 600 stores nothing";
    layOut(900, 640);
    EXPECT_EQ(Listener::getWidth(), 900);
    engine_->window().setWindowState(Qt::WindowMaximized);
    listener_->setGeometry(0, 0, 1600, 1000);
    run();
    EXPECT_TRUE(Listener::getIsMax());
    EXPECT_EQ(Listener::getWidth(), 900) << "the unmaximised size stays";
    EXPECT_EQ(Listener::getHeight(), 640);
    engine_->window().setWindowState(Qt::WindowNoState);
    layOut(1000, 650);
    EXPECT_FALSE(Listener::getIsMax());
    EXPECT_EQ(Listener::getWidth(), 1000);
}

TEST_F(WindowGeometryTest, NothingIsStoredWhileTheLoginPageIsShown) {
    open("main", 0);
    // Set before the first layout, so neither that one nor the later ones nor a direct call to
    // save the position can store anything. The state is a singleton, so it is put back at the end
    // for the tests that follow.
    LoginWindowState::GetInstance().isShow = true;
    listen();
    layOut(1200, 800);
    Listener::saveWindowPos();
    run();
    EXPECT_EQ(Listener::getWidth(), 0);
    EXPECT_EQ(Listener::getPosX(), -9999);
    LoginWindowState::GetInstance().isShow = false;
}

// Reads the stored geometry of other windows from the main one. A value under chart2 must affect
// neither the main window nor chart3, which both still give the defaults.
TEST_F(WindowGeometryTest, AChartWindowKeepsItsOwnGeometry) {
    open("main", 0);
    MultiWindow::init(std::vector<std::string>{});
    UserDefault::SetIntForKey("chart2_windowWidthEx", 1000);
    UserDefault::SetBoolForKey("chart2_windowMaxEx", false);
    EXPECT_EQ(Listener::getWidthByKey("chart2"), 1000);
    EXPECT_FALSE(Listener::getIsMaxByKey("chart2"));
    EXPECT_EQ(Listener::getWidth(), 0) << "the main window's own keys";
    EXPECT_TRUE(Listener::getIsMaxByKey("chart3"));
    EXPECT_EQ(Listener::getPosXByKey("chart3"), -9999);
}

// The forms without an argument take the key of the window they run in, so the same call gives
// different names in different windows.
TEST_F(WindowGeometryTest, InAChartWindowTheKeysBeginWithItsKey) {
    open("chart2", 2);
    EXPECT_EQ(Listener::getWidthKey(), "chart2_windowWidthEx");
    EXPECT_EQ(Listener::getMaxKey(), "chart2_windowMaxEx");
    EXPECT_EQ(Listener::getTopKey(), "chart2_windowPosY");
}

}  // namespace
}  // namespace quillon
