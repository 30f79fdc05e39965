/*
 * Shared helpers for the settings tests: Windows creates engines with their identity and
 * preference store ready, and Posts records the notifications of the engines it watches. A test
 * opens its windows first, then starts watching, then makes changes in an Engine::Scope and drains
 * events before it reads the record.
 */
#pragma once

#include <QTemporaryDir>
#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::settings_test {

// Windows opened the way the entry routine opens them (identity from the arguments, then the
// preference store), all sharing one temporary application-support folder.
class Windows {
  public:
    Windows() = default;
    // The object owns raw engine pointers, so a copy would delete them twice.
    Windows(const Windows&) = delete;
    Windows& operator=(const Windows&) = delete;
    // Runs before dir_ is destroyed, so the folder still exists while the engines shut down. The
    // drain lets work they left behind finish there.
    ~Windows() {
        for (engine::Engine* e : opened_)
            delete e;
        engine::testing::drainEvents();
    }

    engine::Engine& open(const std::string& key = "main", int index = 0) {
        std::vector<std::string> args;
        // The main window starts without arguments. Another one gets its identity as JSON, for
        // example {"key":"chart2","index":2}.
        if (key != "main")
            args.push_back(R"({"key":")" + key + R"(","index":)" + std::to_string(index) + "}");
        engine::Engine& e = engine::Application::instance()->createEngine(
            {.key = key, .index = index, .arguments = args});
        opened_.push_back(&e);
        // The set-up calls below act on the current engine. The folder has to be set before
        // UserDefault::Init, which opens the store in it.
        engine::Engine::Scope scope(e);
        TargetPlatform::GetInstance().setKind(TargetPlatform::Kind::linux);
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        MultiWindow::init(e.arguments());
        UserDefault::Init();
        return e;
    }
    QString path(const char* name) const { return dir_.filePath(name); }

  private:
    QTemporaryDir dir_;
    std::vector<engine::Engine*> opened_;
};

// Counts the named notifications of one window, in the order posted.
class Posts {
  public:
    // The callbacks hold this object's address, so it must stay in place while it watches.
    void watch(engine::Engine& e, const std::vector<TopicName>& topics) {
        engine::Engine::Scope scope(e);
        for (const TopicName topic : topics)
            subscriptions_.push_back(NotifyCenter::GetInstance().observeRaw(
                topic, [this, name = std::string(topic.name)](const NotifyData& data) {
                    order.push_back(name);
                    last[name] = data;
                }));
    }
    int count(TopicName topic) const {
        int n = 0;
        for (const std::string& o : order)
            n += o == topic.name;
        return n;
    }
    std::vector<std::string> order;
    // Holds just the newest payload under each name; earlier ones are overwritten.
    std::map<std::string, std::any> last;

  private:
    // Declared last and so destroyed first, ending the callbacks before the record they write to
    // goes away.
    std::vector<engine::Subscription> subscriptions_;
};

}  // namespace quillon::settings_test
