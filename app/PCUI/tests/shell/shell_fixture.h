/*
 * Builds an engine, its window and a HomePage for each test and takes them down again. SetUp
 * prepares local settings, the skin, fake HTTP and the ports, lets a derived fixture adjust them
 * through beforeHome(), and only then creates the page. A scope on the engine stays open while a
 * test body runs; run(), send() and click() close it while events are delivered and open it again
 * afterwards.
 */
#pragma once

// The main window's home page over a test window, run as the application runs it: events are
// pumped with no scope open.
#include <gtest/gtest.h>

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/account/login_services.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/apis.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/tests/support/fake_http.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/home/home_page.h"
#include "app/PCUI/home/home_root.h"
#include "app/PCUI/home/home_subscribe.h"
#include "app/PCUI/shell/center_master.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::testing {

using engine::testing::drainEvents;

struct NoRoot final : HomeRoot {
    void showLoginPage(const std::string&) override {}
    void showLoginPopup() override {}
};

struct QuietGateway final : SubscriptionGateway {
    void sendShortQuote(const std::vector<std::string>&) override {}
    void sendAdvQuote(const std::vector<std::string>&) override {}
    void sendKlineQuote(const std::vector<KLineQuoteItem>&) override {}
    void sendLongShort(const std::vector<std::string>&) override {}
    bool tradeConnected() override { return false; }
};

// The panel is made without a parent, so the caller has to adopt or delete it.
struct CountingSettings final : SettingsPanelFactory {
    QWidget* settingsPanel() override {
        ++made;
        auto* panel = new QLabel(QStringLiteral("settings"));
        panel->setObjectName("settingsPanel");
        return panel;
    }
    int made = 0;
};

class ShellFixture : public ::testing::Test {
  protected:
    void SetUp() override { openHome(); }
    void openHome() {
        engine_ = &engine::Application::instance()->createEngine({.key = "main"});
        scope_.emplace(*engine_);
        MultiWindow::init(std::vector<std::string>{});
        // The folder is temporary and belongs to the fixture object, so the path is set before any
        // settings are loaded or saved.
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        UserDefault::Init();
        if (tourSeen_) {
            // An earlier run showed the tour; a first start shows it over the whole window.
            SettingData& settings = SettingData::GetInstance();
            settings.showcase.setValue(false);
            (void)settings.saveToLocal();
        }
        SkinMgr::setSkinIndex(1);
        http_ = FakeHttp::install();
        engine::PortRegistry& ports = engine::PortRegistry::current();
        ports.install<HomeRoot>(std::make_shared<NoRoot>());
        ports.install<SubscriptionGateway>(std::make_shared<QuietGateway>());
        ports.install<AccountNetwork>(Apis::accountNetwork());
        ports.install<SettingsPanelFactory>(settings_);
        StockData::GetInstance().setLoaded(true);
        // Comes after the default ports, so a derived fixture can install its own HomeRoot over
        // NoRoot, and before the page, which is built with the result.
        beforeHome();
        engine_->window().resize(1600, 900);
        page_ = new HomePage(&engine_->window());
        page_->setGeometry(0, 0, 1600, 900);
        engine_->window().show();
        page_->show();
        run();
    }
    void TearDown() override {
        // The page goes first, while its parent window still exists, and so leaves the window's
        // children. The scope is closed before the engine it refers to is deleted.
        delete page_;
        drainEvents();
        scope_.reset();
        delete engine_;
    }
    // The window's data as a test wants it before the home page is built (scope open).
    virtual void beforeHome() {}
    // Runs the window's events as the running application does, without a scope open.
    void run(int ms = 0) {
        // With ms at 0 there is no wait, only the pending events are drained.
        scope_.reset();
        if (ms) engine::testing::wait(ms);
        drainEvents();
        scope_.emplace(*engine_);
    }
    void send(auto&& postIt) {
        // The notice is posted inside the scope; what it queues is delivered by run() with the
        // scope closed.
        postIt();
        run();
    }
    void click(QWidget* w, QPoint at = {}) {
        scope_.reset();
        // QPoint(0, 0) counts as null, so it clicks the middle of the widget like the default, not
        // its top left corner.
        if (at.isNull()) {
            QTest::mouseClick(w, Qt::LeftButton);
        } else {
            QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, at);
        }
        drainEvents();
        scope_.emplace(*engine_);
    }
    QWidget* find(const char* name) const {
        // Searches all descendants, hidden ones too, and gives nullptr when none has the name.
        return engine_->window().findChild<QWidget*>(QString::fromUtf8(name));
    }
    QRect inWindow(QWidget* w) const {
        // w must be a descendant of the engine's window, as mapTo() requires.
        return {w->mapTo(&engine_->window(), QPoint(0, 0)), w->size()};
    }

    QTemporaryDir dir_;
    // False in a fixture of the first start.
    bool tourSeen_ = true;
    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<CountingSettings> settings_ = std::make_shared<CountingSettings>();
    HomePage* page_ = nullptr;
    std::shared_ptr<FakeHttp> http_;
};

}  // namespace quillon::testing
