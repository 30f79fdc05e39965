#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <any>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/credential_store.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/remind_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/locale_id.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::login_test {

// Everything one window posted, in order.
class Posts {
  public:
    void watch(std::initializer_list<TopicName> topics) {
        for (const TopicName topic : topics) {
            subscriptions_.push_back(NotifyCenter::GetInstance().observeRaw(
                topic, [this, name = std::string(topic.name)](const NotifyData& data) {
                    posts_.push_back({name, data});
                }));
        }
    }
    int count(TopicName topic) const {
        int n = 0;
        for (const auto& [posted, data] : posts_)
            n += posted == topic.name;
        return n;
    }
    const std::any* last(TopicName topic) const {
        for (auto it = posts_.rbegin(); it != posts_.rend(); ++it)
            if (it->first == topic.name) return &it->second;
        return nullptr;
    }
    // The reminder texts of a kind, in order.
    std::vector<std::string> reminders(RemindType type) const {
        std::vector<std::string> texts;
        for (const auto& [name, data] : posts_) {
            if (name != topics::kAddRemindInfo.name) continue;
            if (const auto* r = std::any_cast<std::shared_ptr<RemindData>>(&data))
                if ((*r)->type == type) texts.push_back((*r)->strMsg);
        }
        return texts;
    }
    void clear() { posts_.clear(); }

  private:
    std::vector<std::pair<std::string, std::any>> posts_;
    std::vector<engine::Subscription> subscriptions_;
};

// One main window, current for the test: its preferences and credentials in a temporary
// folder, the Simplified Chinese texts, the day skin at 100 %, a host widget of the login
// page's right half. Screens are grabbed into the build folder.
class LoginTest : public ::testing::Test {
  protected:
    void SetUp() override {
        window_ = &engine::Application::instance()->createEngine({.key = "main"});
        scope_.emplace(*window_);
        TargetPlatform::GetInstance().setKind(TargetPlatform::Kind::linux);
        MultiWindow::init(std::vector<std::string>{});
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        UserDefault::Init();
        CredentialStore::GetInstance().setBackend(CredentialStore::Backend::encryptedFile);
        bool loaded = false;
        S::load(intl::supportedLocales()[1]).then([&](const auto&) { loaded = true; });
        ASSERT_TRUE(engine::testing::pumpUntil([&] { return loaded; }));
        SkinMgr::setSkinIndex(0);
        UserDefault::SetIntForKey("globalScale", 0);
        GlobalStartup::initGlobalScale();
        window_->window().resize(744, 502);
        window_->window().show();
        host_ = new QWidget(&window_->window());
        host_->setGeometry(372, 0, 372, 502);
        host_->show();
        posts.watch({topics::kAddRemindInfo, topics::kShowLoginPage, topics::kAreaChange,
                     topics::kRegister, topics::kModifyPwd, topics::kAreaListReady});
    }
    void TearDown() override {
        delete host_;
        engine::testing::drainEvents();
        scope_.reset();
        delete window_;
        engine::testing::drainEvents();
    }

    // Puts a page into the host, laid out at the host's size.
    template <class Page>
    Page* place(Page* page) {
        page->setParent(host_);
        page->setGeometry(host_->rect());
        page->show();
        engine::testing::deliverPending();
        return page;
    }
    // A click at the widget's centre, delivered to whatever lies there, as a real one is.
    static void click(QWidget* widget) {
        ASSERT_NE(widget, nullptr);
        const QPoint centre = widget->rect().center();
        QWidget* target = widget->childAt(centre);
        if (!target) target = widget;
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(widget, centre));
    }
    static bool pumpUntil(const std::function<bool()>& pred,
                          std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        return engine::testing::pumpUntil(pred, timeout);
    }
    // A PNG of the widget in the test's build folder.
    static void grab(QWidget* widget, const QString& name) {
        // Rows added to a shown list appear on the next turn of the loop.
        engine::testing::deliverPending();
        QDir().mkpath(QStringLiteral(QUILLON_LOGIN_SHOTS));
        widget->grab().save(QStringLiteral(QUILLON_LOGIN_SHOTS) + u'/' + name + ".png");
    }
    // Applies a skin to new screens.
    static void skin(int index) { SkinMgr::setSkinIndex(index); }

    QTemporaryDir dir_;
    engine::Engine* window_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
    QWidget* host_ = nullptr;
    Posts posts;
};

}  // namespace quillon::login_test
