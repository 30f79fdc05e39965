/*
 * Gives each control test its own engine with a shown window and a host widget of 800 x 600 to put
 * controls in. The engine is made current before preferences, skin and scale are set. Derived
 * fixtures call this SetUp first and this TearDown last.
 */
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEnterEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <optional>
#include <vector>

#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/UI/common/tests/ui_input.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::testing {

// One engine window current for the test, its preferences in a temporary folder, day skin, 100 %.
class ControlsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "controls"});
        scope_.emplace(*engine_);
        MultiWindow::init(std::vector<std::string>{});
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        UserDefault::Init();
        SkinMgr::setSkinIndex(0);
        setScale(0);
        host_ = new QWidget(&engine_->window());
        host_->resize(800, 600);
        engine_->window().resize(800, 600);
        engine_->window().show();
    }
    // The reverse of SetUp. The host and everything in it go while the engine is still current,
    // then the drain lets pending events such as deferred deletes run. Only then is the engine
    // released and deleted.
    void TearDown() override {
        delete host_;
        engine::testing::drainEvents();
        scope_.reset();
        delete engine_;
    }
    static void setScale(int setting) { setUiScaleSetting(setting); }
    static void enter(QWidget* w, QPointF pos = {1, 1}) { sendEnter(w, pos); }
    static void leave(QWidget* w) { sendLeave(w); }
    static void wait(int ms) { engine::testing::wait(ms); }

    QTemporaryDir dir_;
    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
    QWidget* host_ = nullptr;
};

}  // namespace quillon::testing
