// The screens a user reaches from the home page of the wired main window read in the window's
// language at 100 % and 150 % in both skins: every label, button, head and painted caption of the
// quote wall, the watch list, the news, the calendar, the docks with their order forms, the alert
// list, the settings with their shortcut page and the about page, in English and in Traditional
// Chinese.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <QTemporaryDir>
#include <optional>
#include <string>
#include <tuple>

#include "app/DataBase/account/login_services.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/about/about_page.h"
#include "app/PCUI/chart/alerts/kline_vertical_warn_list.h"
#include "app/PCUI/settings/setting_pannel.h"
#include "app/PCUI/shell/left_panel.h"
#include "app/generated/tests/l10n/screen_language_check.h"
#include "app/root/main_pc.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Engine;

// The main window as the entry routine starts it, on its home page in the skin (0 day, 1 night)
// and at the scale of the parameter.
class ScreenWalk : public ::testing::TestWithParam<std::tuple<int, double>> {
  protected:
    void SetUp() override {
        window_ = &engine::Application::instance()->createEngine({.key = "w"});
        Engine::Scope scope(*window_);
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        appMain({R"({"key":"main","index":0})"});
        UserDefault::SetStringForKey(
            "setting",
            nlohmann::json{{"skin", std::get<0>(GetParam())}, {"showcase", false}}.dump());
        scale_.emplace(std::get<1>(GetParam()));
        engine::port<MainWindowShell>()->pushHomePage();
    }
    void TearDown() override {
        {
            Engine::Scope scope(*window_);
            scale_.reset();
        }
        delete window_;
    }
    // Runs the window's events as the application does, without a scope open.
    static void run(int ms) {
        engine::testing::wait(ms);
        engine::testing::drainEvents();
    }
    void send(auto&& postIt) {
        {
            Engine::Scope scope(*window_);
            postIt();
        }
        run(600);
    }
    QWidget* find(const char* name) const {
        return window_->window().findChild<QWidget*>(QString::fromUtf8(name));
    }
    void expectShown(const char* name) const {
        const QWidget* shown = find(name);
        EXPECT_TRUE(shown && shown->isVisibleTo(&window_->window())) << name << " is not showing";
    }
    // The faults of the whole window with the screen open, named after it.
    std::string walk(const intl::ScreenLanguageCheck& check, const char* screen) {
        Engine::Scope scope(*window_);
        return check.faults(window_->window(), QString::fromUtf8(screen));
    }

    QTemporaryDir dir_;
    Engine* window_ = nullptr;
    std::optional<GlobalStartup::ScopedScale> scale_;
};

TEST_P(ScreenWalk, EveryScreenReadsInTheWindowsLanguage) {
    run(1000);
    for (const int language : {0, 2}) {
        SCOPED_TRACE(language);
        send([language] { SettingData::GetInstance().language.setValue(language); });
        // A toast of the language before has had its time.
        run(3500);
        intl::ScreenLanguageCheck check(language);
        ASSERT_TRUE(check.ready());
        // The settings' first futures base price is written alike in every language, and the
        // Traditional table writes the simulated cards' leverage as Simplified does.
        check.allow({"昨结"});
        // The maker's name is written as its owner writes it, in the about page's texts.
        check.allow({"柯维"});
        // The calendar strip's weekday heads are the same in every language.
        check.skip({"calendarStrip"});
        if (language == 2) check.allow({"杠杆"});
        std::string faults = walk(check, "home");
        struct Screen {
            LeftTag tag;
            const char* name;
            const char* root;  // the screen's widget, which must be showing
        };
        for (const Screen& screen : {Screen{kLeftQuoteWall, "quote wall", "quotePanel"},
                                     Screen{kLeftFavorites, "watch list", "favoritePage"},
                                     Screen{kLeftNews, "news", "newsPanel"},
                                     Screen{kLeftCalendar, "calendar", "calendarPanel"},
                                     Screen{kLeftFutures, "futures dock", "futuresContentPanel"},
                                     Screen{kLeftSimulated, "simulated dock", "simulatedPanel"}}) {
            send([tag = static_cast<int>(screen.tag)] { post(topics::kOpenLeft, tag); });
            expectShown(screen.root);
            faults += walk(check, screen.name);
        }
        send([this] {
            auto* alerts = new KLineVerticalWarnList(&window_->window(), &window_->window());
            alerts->show();
        });
        expectShown("warnList");
        faults += walk(check, "alerts");
        send([this] { delete find("warnList"); });
        send([] { post(topics::kShowSetting, true); });
        expectShown("settingPannel");
        faults += walk(check, "settings");
        send([this] {
            if (auto* settings = window_->window().findChild<SettingPannel*>("settingPannel"))
                settings->selectEntry(SettingPannel::kShortcutEntry);
        });
        expectShown("shortcutPanel");
        faults += walk(check, "shortcuts");
        send([] { post(topics::kShowSetting, false); });
        send([this] { AboutPage::open(&window_->window()); });
        expectShown("aboutPage");
        faults += walk(check, "about");
        EXPECT_EQ(faults, "");
    }
}

INSTANTIATE_TEST_SUITE_P(BothSkinsAndScales, ScreenWalk,
                         ::testing::Combine(::testing::Values(0, 1), ::testing::Values(1.0, 1.5)),
                         [](const ::testing::TestParamInfo<std::tuple<int, double>>& param) {
                             return std::string(std::get<0>(param.param) == 0 ? "Day" : "Night") +
                                    (std::get<1>(param.param) == 1.0 ? "At100" : "At150");
                         });

}  // namespace
}  // namespace quillon
