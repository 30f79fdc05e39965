#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/settings/guide_data.h"
#include "app/DataBase/settings/show_case_data.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/root/main_pc.h"
#include "engine/core/application.h"

namespace quillon {
namespace {

using engine::Application;
using engine::Engine;

// A fresh engine with its writable directory in a temporary folder.
class StartupTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        engine_ = &Application::instance()->createEngine({.key = "main"});
    }
    void TearDown() override { delete engine_; }
    void start(const std::vector<std::string>& args) {
        Engine::Scope scope(*engine_);
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        appMain(args);
    }

    QTemporaryDir dir_;
    Engine* engine_ = nullptr;
};

TEST_F(StartupTest, WindowIdentityFollowsTheFirstArgument) {
    struct Case {
        std::vector<std::string> args;
        std::string key;
        int index;
    } cases[] = {
        {{}, "main", 0},
        {{"-minQuote"}, "minQuote", 0},
        {{R"({"key":"chart3","index":3})"}, "chart3", 3},
        {{"-force"}, "main", 0},
    };
    for (const auto& c : cases) {
        TearDown();
        SetUp();
        start(c.args);
        Engine::Scope scope(*engine_);
        ASSERT_NE(MultiWindow::current(), nullptr);
        EXPECT_EQ(MultiWindow::current()->key(), c.key) << (c.args.empty() ? "" : c.args[0]);
        EXPECT_EQ(MultiWindow::current()->index(), c.index);
        EXPECT_TRUE(GlobalStartup::bInit());
        EXPECT_NE(engine_->rootWidget(), nullptr);
    }
}

// The data stores start inside the one-time initialisation: a second call would append the
// guide's pages again.
TEST_F(StartupTest, StoresStartOnceWithTheInitialisation) {
    start({});
    Engine::Scope scope(*engine_);
    EXPECT_EQ(TimeZoneData::vtTimeDiff().size(), 7u);
    EXPECT_EQ(GuideData::vtShowcase().size(), 6u);
    EXPECT_EQ(ShowCaseData::mapStep().size(), 3u);
    const std::string path = GlobalStartup::getWritablePath();
    GlobalStartup::Init();
    EXPECT_EQ(GlobalStartup::getWritablePath(), path);
    EXPECT_EQ(GuideData::vtShowcase().size(), 6u);
}

TEST_F(StartupTest, ScaleFollowsTheStoredSetting) {
    start({});
    Engine::Scope scope(*engine_);
    struct Case {
        std::optional<std::int64_t> stored;
        double scale;
    } cases[] = {{1, 1.25}, {2, 1.5}, {0, 1.0}, {3, 1.0}, {std::nullopt, 1.0}};
    for (const auto& c : cases) {
        if (c.stored) {
            UserDefault::SetIntForKey("globalScale", *c.stored);
        } else {
            UserDefault::removeKey("globalScale");
        }
        GlobalStartup::initGlobalScale();
        EXPECT_DOUBLE_EQ(GlobalStartup::sGlobalScale(), c.scale);
        GlobalStartup::setGlobalScale();
        EXPECT_DOUBLE_EQ(GlobalStartup::sGlobalScale(), 1.0);
    }
}

TEST_F(StartupTest, DelExeRemovesOnlyUpdateInstallers) {
    start({});
    Engine::Scope scope(*engine_);
    const QDir dir(dir_.path());
    for (const char* name : {"Quillon3034.exe", "Quillon3040.exe", "notes_exe.txt", "Quillon.exe",
                             "myexe", "Quillon3034.exe.part"})
        QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
    dir.mkdir("Quillon3050.exe");
    GlobalStartup::delExe();
    for (const char* gone : {"Quillon3034.exe", "Quillon3040.exe"})
        EXPECT_FALSE(dir.exists(gone)) << gone;
    for (const char* kept :
         {"notes_exe.txt", "Quillon.exe", "myexe", "Quillon3034.exe.part", "Quillon3050.exe"})
        EXPECT_TRUE(dir.exists(kept)) << kept;
}

}  // namespace
}  // namespace quillon
