#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/root/main_pc.h"
#include "engine/core/application.h"

namespace quillon {
namespace {

TEST(WindowStart, EveryWindowReadsItsOwnPackBeforeItsRootView) {
    QTemporaryDir dir;
    std::vector<engine::Engine*> windows;
    for (const char* args : {R"({"key":"main","index":0})", R"({"key":"chart2","index":2})"}) {
        engine::Engine& window = engine::Application::instance()->createEngine({.key = "w"});
        engine::Engine::Scope scope(window);
        GlobalStartup::setWritablePath(dir.path().toStdString());
        appMain({args});
        EXPECT_NE(window.rootWidget(), nullptr);
        EXPECT_TRUE(ImageMgr::isContain(ImageMgr::kFallbackName));
        // The dialogs' small pictures come from the same pack.
        EXPECT_FALSE(GlobalDialogs::loadImage("img/mainFutu.png").isNull());
        windows.push_back(&window);
    }
    for (engine::Engine* window : windows)
        delete window;
}

}  // namespace
}  // namespace quillon
