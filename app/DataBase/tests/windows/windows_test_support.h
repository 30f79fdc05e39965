#pragma once

#include <gtest/gtest.h>
#include <QTemporaryDir>

#include <optional>
#include <string>

#include "app/DataBase/windows/multi_window_manager.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::windows_test {

template <class T>
engine::Result<T> await(const engine::Future<T>& future) {
    if (!engine::testing::pumpUntil([&] { return future.isReady(); }))
        return engine::Failure{"timeout", "no answer in time", {}};
    return future.result();
}

// Every engine starts as the entry routine starts it: the shared application-support folder,
// the identity from its start argument, then the preference store. The chart windows the
// manager opens come up through the multi-window stand-in the same way.
class ChartWindowsBase : public ::testing::Test {
  protected:
    void SetUp() override { startMain(TargetPlatform::Kind::linux); }

    // Ends every engine and starts a fresh main window of that platform over a new, empty
    // application-support folder.
    void startMain(TargetPlatform::Kind kind) {
        closeAll();
        dir_.emplace();
        ASSERT_TRUE(dir_->isValid());
        const std::string path = dir_->path().toStdString();
        engine::Application::instance()->setEngineStart([path, kind](engine::Engine& e) {
            engine::Engine::Scope scope(e);
            // Before the window identity: it picks the platform's plug-in.
            if (e.key() == "main") TargetPlatform::GetInstance().setKind(kind);
            GlobalStartup::setWritablePath(path);
            MultiWindow::init(e.arguments());
            UserDefault::Init();
        });
        main_ = &engine::Application::instance()->createEngine({.key = "main"});
    }
    static void closeAll() {
        for (engine::Engine* e : engine::Application::instance()->engines())
            delete e;
        engine::testing::drainEvents();
    }
    void TearDown() override {
        engine::Application::instance()->setEngineStart({});
        closeAll();
    }

    MultiWindowManager& manager() { return MultiWindowManager::GetInstance(); }
    engine::Result<bool> createWindow() {
        engine::Engine::Scope scope(*main_);
        return await(manager().CreateWindow());
    }
    static engine::Engine* engineOf(const std::string& key) {
        return engine::Application::instance()->engine(key);
    }

    std::optional<QTemporaryDir> dir_;
    engine::Engine* main_ = nullptr;
};

}  // namespace quillon::windows_test
