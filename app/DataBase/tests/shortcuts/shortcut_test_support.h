/*
 * Opens one engine window for a test and keeps what it shows and posts. The constructor creates
 * the engine, enters its scope and then sets platform, folder, arguments, preferences and language
 * inside it. Toast texts land in a ToastRecorder and watched notifications in a list, both in
 * order of arrival. A test calls watch before the action it checks, since earlier posts are not
 * collected. The destructor leaves the scope first and deletes the engine after it.
 */
#pragma once

#include <QTemporaryDir>
#include <any>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/generated/l10n/language_switch.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::shortcut_test {

// The bottom toasts of a window, in order.
class ToastRecorder : public DialogPresenter {
  public:
    void showToast(const QString& text) override { toasts.push_back(text.toStdString()); }
    void showToastWidget(const QString& text, const std::optional<std::string>&) override {
        toasts.push_back(text.toStdString());
    }
    void showLoading(const QString&, bool) override {}
    void dismissLoading() override {}
    void showSuccess(const QString&) override {}
    // The callback is dropped without being run, so code that waits for a dialog's answer gets
    // none here.
    void showDialog(DialogRequest, std::function<void(std::optional<bool>)>) override {}

    std::vector<std::string> toasts;
};

// One engine window opened as the entry routine opens it: identity, platform, a private
// application-support folder and the preference store.
class Window {
  public:
    explicit Window(TargetPlatform::Kind kind = TargetPlatform::Kind::linux,
                    const std::string& key = "main", int index = 0, const std::string& folder = {})
        : engine_(open(key, index)) {
        scope_.emplace(engine_);
        TargetPlatform::GetInstance().setKind(kind);
        GlobalStartup::setWritablePath(folder.empty() ? dir_.path().toStdString() : folder);
        MultiWindow::init(engine_.arguments());
        UserDefault::Init();
        // In Simplified Chinese, as a fresh setting has it.
        intl::applyLanguage(1);
        GlobalDialogs::setDialogPresenter(toasts);
    }
    ~Window() {
        scope_.reset();
        // createEngine hands back a reference, so the window deletes the engine itself, after the
        // scope built on it has ended.
        delete &engine_;
        // Runs in the destructor's body, while the posts, the toasts and the folder still exist
        // for work that is still queued.
        engine::testing::drainEvents();
    }
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    engine::Engine& engine() { return engine_; }

    // Every post of the named notifications, in order, with its data.
    void watch(const std::vector<TopicName>& topics) {
        for (const TopicName topic : topics)
            subscriptions_.push_back(NotifyCenter::GetInstance().observeRaw(
                topic, [this, name = std::string(topic.name)](const NotifyData& data) {
                    // The handler keeps this window's address, so the window must stay where it
                    // was built; copying is deleted above.
                    posts.push_back({name, data});
                }));
    }
    int count(TopicName topic) const {
        int n = 0;
        for (const auto& p : posts)
            n += p.name == topic.name;
        return n;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> result;
        for (const auto& p : posts)
            result.push_back(p.name);
        return result;
    }

    struct Post {
        std::string name;
        std::any data;
    };
    std::vector<Post> posts;
    std::shared_ptr<ToastRecorder> toasts = std::make_shared<ToastRecorder>();

  private:
    // Declared after posts and so destroyed before it: the subscriptions end before the list their
    // handlers append to.
    std::vector<engine::Subscription> subscriptions_;

    static engine::Engine& open(const std::string& key, int index) {
        std::vector<std::string> args;
        // The main window gets no arguments; key "chart" with index 2 gets
        // {"key":"chart","index":2}.
        if (key != "main")
            args.push_back(R"({"key":")" + key + R"(","index":)" + std::to_string(index) + "}");
        return engine::Application::instance()->createEngine(
            {.key = key, .index = index, .arguments = args});
    }

    QTemporaryDir dir_;
    engine::Engine& engine_;
    std::optional<engine::Engine::Scope> scope_;
};

}  // namespace quillon::shortcut_test
