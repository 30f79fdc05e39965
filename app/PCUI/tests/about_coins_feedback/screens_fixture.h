/*
 * Gives each test its own loopback services, an engine and its window, and recorders for what the
 * screens show, post or open. SetUp works in dependency order: accounts and routes are bound, the
 * server starts, the engine opens, and the client, settings, user and hooks are then put in place
 * inside that engine's Scope. Cases drive the screens through host() and pump until a recorder or
 * a service shows the result. TearDown runs the other way, with the server stopped last.
 */
#pragma once

// A main window whose HTTP client reaches the sandbox's reward, feedback and update services
// over loopback, signed in as the account "alice", with the loading overlay and the opened
// addresses recorded.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QImage>
#include <QWidget>

#include "app/DataBase/account/user_data.h"
#include "app/NetModule/client_http_transport.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/http_transport.h"
#include "app/generated/l10n/language_switch.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "engine/core/unawaited.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/feedback/feedback_service.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/rewards/reward_service.h"
#include "sandbox/services/update/update_service.h"

namespace quillon::screens_test {

using engine::testing::pumpUntil;

// The share of a widget's own painting (no parent below it) within a few steps of `ground`, alpha
// included.
inline double groundShare(QWidget& widget, QColor ground) {
    const QImage shown = widget.grab().toImage();
    int near = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor c = shown.pixelColor(x, y);
            // The comparison binds tighter than +=, so each pixel adds 0 or 1. The four channel
            // differences are summed: against (217, 76, 88, 255), a pixel of (210, 80, 90, 255)
            // differs by 7+4+2+0 = 13 and counts, while a fully transparent one differs by at
            // least 255 and does not.
            near += std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green()) +
                        std::abs(c.blue() - ground.blue()) + std::abs(c.alpha() - ground.alpha()) <
                    24;
        }
    // An empty grab yields a null image, and returning 0 avoids dividing by zero. The total is
    // taken from the image, not the widget, because a scaled display grabs more pixels than the
    // widget's logical size.
    return shown.isNull() ? 0 : double(near) / (shown.width() * shown.height());
}

// Counts loading overlays and keeps success texts in order; toasts and dialogs are dropped. The
// callback of showDialog is never called, so a flow that waits for a dialog's answer gets none
// here.
class OverlayLog : public DialogPresenter {
  public:
    void showToast(const QString&) override {}
    void showToastWidget(const QString&, const std::optional<std::string>&) override {}
    void showLoading(const QString&, bool) override { ++shown; }
    void dismissLoading() override { ++dismissed; }
    void showSuccess(const QString& text) override { successes.push_back(text.toStdString()); }
    void showDialog(DialogRequest, std::function<void(std::optional<bool>)>) override {}
    int shown = 0;
    int dismissed = 0;
    std::vector<std::string> successes;
};

class ScreensWindow : public net_test::Windows {
  protected:
    void SetUp() override {
        const auto ofToken = [](const std::string& token) -> std::optional<std::string> {
            if (token == "token-a") return "alice";
            return std::nullopt;
        };
        // The second lookup ignores its number, so any id resolves to alice.
        rewards_.linkAccounts(ofToken,
                              [](std::uint64_t) { return std::optional<std::string>("alice"); });
        // This name is the nick that alice's replies carry in a thread.
        feedback_.linkAccounts(ofToken, [](const std::string& account) {
            return account == "alice" ? std::optional<std::string>("用户0000") : std::nullopt;
        });
        rewards_.mount(http_.server());
        feedback_.mount(http_.server());
        update_.mount(http_.server());
        ASSERT_TRUE(http_.start());
        engine_ = &open("main");
        engine::Engine::Scope scope(*engine_);
        engine::PortRegistry::current().install<HttpTransport>(makeClientHttpTransport());
        // In Simplified Chinese, as a fresh setting has it.
        intl::applyLanguage(1);
        const std::string base = http_.baseUrl();
        Config& config = Config::GetInstance();
        config.merge(rewards_.configOverride(base));
        config.merge(feedback_.configOverride(base));
        config.merge(nlohmann::ordered_json{{"WinVerUrl", base + update_.windowsVersionPath()},
                                            {"MacVerUrl", base + update_.macVersionPath()},
                                            {"coinPay", "https://pay.example/x#/?token="}});
        UserData& user = UserData::GetInstance();
        user.setToken("token-a");
        user.setUserID(77);
        user.setServerTime(QDateTime::currentDateTimeUtc().toSecsSinceEpoch());
        GlobalDialogs::setDialogPresenter(overlay_);
        // Returning true reports the address as opened while nothing is launched. The lambda holds
        // this, so TearDown must clear it before the fixture is destroyed.
        GlobalProcesses::setUrlLauncher([this](const std::string& url) {
            opened.push_back(url);
            return true;
        });
        posts_ = std::make_unique<net_test::Posts>(
            std::initializer_list<TopicName>{topics::kAddRemindInfo, topics::kChangeColor,
                                             topics::kChangeSawtooth, topics::kShowLog});
    }
    void TearDown() override {
        {
            engine::Engine::Scope scope(*engine_);
            GlobalProcesses::setUrlLauncher({});
            // Released inside the Scope it was created in, while the engine is still there.
            posts_.reset();
        }
        Windows::TearDown();
        http_.stop();
    }
    QWidget& host() { return engine_->window(); }
    // Like errors(), this reads through posts_, so it is valid only between SetUp and TearDown.
    std::vector<std::string> infos() const { return posts_->reminders(RemindType::info); }
    std::vector<std::string> errors() const { return posts_->errors(); }

    sandbox::HttpServices http_;
    sandbox::RewardService rewards_;
    sandbox::FeedbackService feedback_;
    sandbox::UpdateService update_;
    engine::Engine* engine_ = nullptr;
    std::shared_ptr<OverlayLog> overlay_ = std::make_shared<OverlayLog>();
    std::unique_ptr<net_test::Posts> posts_;
    std::vector<std::string> opened;
};

}  // namespace quillon::screens_test
