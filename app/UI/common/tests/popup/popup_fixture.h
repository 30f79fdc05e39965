/*
 * Gives popup tests a window whose contents are known to the pixel, with helpers that click and
 * read colours in window coordinates. SetUp enters the engine's scope before the settings and
 * widgets are made, and TearDown undoes this backwards: routes, screen, scope, then engine.
 */
#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <optional>
#include <string>
#include <vector>

#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/UI/common/routes/navigator.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::testing {

// One engine window, 800 x 600, day skin at 100 %, with a white screen and a button on it that
// counts the clicks that reach the screen below the popups.
class PopupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "popups"});
        scope_.emplace(*engine_);
        MultiWindow::init(std::vector<std::string>{});
        // The path is set before UserDefault starts, and the stored scale before
        // initGlobalScale(), so that each step finds its input in place.
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        UserDefault::Init();
        SkinMgr::setSkinIndex(0);
        UserDefault::SetIntForKey("globalScale", 0);
        GlobalStartup::initGlobalScale();
        window_ = &engine_->window();
        window_->resize(800, 600);
        screen_ = new QWidget(window_);
        screen_->setGeometry(0, 0, 800, 600);
        // A plain child widget does not paint its palette's window colour by itself; without this
        // the white that the pixel checks rely on would be missing.
        screen_->setAutoFillBackground(true);
        QPalette palette = screen_->palette();
        palette.setColor(QPalette::Window, Qt::white);
        screen_->setPalette(palette);
        below_ = new QWidget(screen_);
        below_->setGeometry(0, 560, 40, 40);
        below_->installEventFilter(&counter_);
        window_->show();
        nav_ = Navigator::of(window_);
    }
    void TearDown() override {
        while (nav_->canPop())
            nav_->pop();
        // Popped routes may still be running their closing animation, so they get time to finish
        // before the screen is deleted.
        engine::testing::drainEvents();
        engine::testing::wait(250);
        delete screen_;
        engine::testing::drainEvents();
        // The scope was made from this engine, so it has to end before the engine is deleted.
        scope_.reset();
        delete engine_;
    }
    // A click where a real one would land: on the topmost widget under the window point.
    QWidget* clickAt(QPoint at, Qt::MouseButton button = Qt::LeftButton) {
        // childAt() returns null where the window has no child, and then no click is sent.
        QWidget* target = window_->childAt(at);
        if (target == nullptr) return nullptr;
        QTest::mouseClick(target, button, {}, target->mapFrom(window_, at));
        return target;
    }
    // Building a QColor from a QRgb ignores alpha, so results compare equal to opaque colours.
    // Window points match image pixels at a device pixel ratio of 1.
    QColor pixelAt(QPoint at) const { return QColor(window_->grab().toImage().pixel(at)); }
    int belowPresses() const { return counter_.presses; }

    struct PressCounter : QObject {
        int presses = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::MouseButtonPress) ++presses;
            // Returning false lets the press go on to the widget; the filter counts and never
            // consumes.
            return false;
        }
    };

    QTemporaryDir dir_;
    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
    QWidget* window_ = nullptr;
    QWidget* screen_ = nullptr;
    QWidget* below_ = nullptr;
    PressCounter counter_;
    Navigator* nav_ = nullptr;
};

}  // namespace quillon::testing
