/*
 * Runs the client's alert code against a real gateway in the same process, so a test sees both the
 * bytes that were sent and the state the answers leave behind. SetUp starts the gateway and its
 * market service, then opens the window, enters its scope and hooks up the dialogs and reminders.
 * A test that needs the network calls connect() itself; the others work on local data alone.
 * Answers arrive only while events run, so tests wait with pump() before they check a result.
 * TearDown takes things down from the users of the gateway to the gateway itself.
 */
#pragma once

// The window "main" against the sandbox's quote gateway over loopback, with the alert rules the
// sandbox applies, the loading overlay counted and the reminders kept.
#include <gtest/gtest.h>

#include <deque>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/alerts/warn_data.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/tests/messages/messages_test_util.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/remind_data.h"
#include "app/PCUI/chart/alerts/warn_submitter.h"
#include "app/generated/l10n/language_switch.h"
#include "sandbox/gateway.h"
#include "sandbox/services/alerts/alert_rules.h"
#include "sandbox/services/market/market_service.h"
#include "sandbox/wire.h"

namespace quillon::alerts_test {

using messages_test::BodyWriter;
using messages_test::Bytes;
using messages_test::M;
using namespace std::chrono_literals;

// The user id the client is given, under which tests look up the market service's alerts and build
// the expected message bodies.
constexpr std::uint32_t kUser = 501;

// Counts the loading overlay and answers the questions in order.
class LoadingLog : public DialogPresenter {
  public:
    // One entry per dialog, taken from the front: true for yes, false for no, nullopt for a dialog
    // closed without a choice. With the queue empty a dialog stays open, as its callback isn't
    // called.
    std::deque<std::optional<bool>> answers;
    std::vector<std::string> questions;

    void showToast(const QString&) override {}
    void showToastWidget(const QString&, const std::optional<std::string>&) override {}
    void showLoading(const QString& text, bool) override {
        ++shown;
        texts.push_back(text.toStdString());
    }
    void dismissLoading() override { ++dismissed; }
    void showSuccess(const QString&) override {}
    void showDialog(DialogRequest request, std::function<void(std::optional<bool>)> done) override {
        questions.push_back(request.message.toStdString());
        if (answers.empty()) return;
        const std::optional<bool> answer = answers.front();
        // The answer is removed before the callback runs, so a dialog opened from inside the
        // callback gets the next answer and not this one again.
        answers.pop_front();
        done(answer);
    }
    int shown = 0;
    int dismissed = 0;
    std::vector<std::string> texts;
};

class WarnGateway : public net_test::Windows {
  protected:
    void SetUp() override {
        gateway_ = std::make_unique<sandbox::Gateway>();
        market_ = std::make_unique<sandbox::MarketService>(*gateway_);
        // The judge calls into rules_ through the fixture, so a test can change the rules after
        // SetUp.
        market_->setAlertJudge([this](const sandbox::SimAlert& a) { return rules_.judge(a); });
        engine_ = &open("main");
        scope_.emplace(*engine_);
        // Simplified Chinese, as a window that has read its language setting.
        intl::applyLanguage(1);
        GlobalDialogs::setDialogPresenter(loading_);
        reminds_ = observe(topics::kAddRemindInfo, [this](const std::shared_ptr<RemindData>& r) {
            reminds.push_back(r->strMsg);
        });
        messages_test::loadCatalogue({{"rb2410", "SHF"}});
        UserData::GetInstance().setUserID(kUser);
    }
    void connect() {
        HandleMsg& handler = HandleMsg::GetInstance();
        handler.m_strGatewayIp = "127.0.0.1";
        handler.m_iGatewayPort = gateway_->port();
        handler.connectGateway();
        // The gateway runs on this thread's events too, so the login message shows up only while
        // pumping.
        ASSERT_TRUE(pump([this] { return sawOpcode(21100); }));
    }
    // The submitter and the subscription go while the window's scope is still open. The market
    // service holds a reference to the gateway, so the gateway is reset last.
    void TearDown() override {
        submitter_.reset();
        reminds_ = {};
        market_.reset();
        scope_.reset();
        Windows::TearDown();
        gateway_.reset();
    }
    template <class P>
    bool pump(P done, std::chrono::milliseconds limit = 5000ms) {
        return engine::testing::pumpUntil(done, limit);
    }
    // Looks through everything received since the gateway was created, not just what came after
    // the last call.
    bool sawOpcode(int opcode) const {
        for (const auto& r : gateway_->received())
            if (sandbox::opcodeOf(r.body) == opcode) return true;
        return false;
    }
    std::vector<Bytes> alertBodies() const {
        std::vector<Bytes> bodies;
        for (const auto& r : gateway_->received())
            if (sandbox::opcodeOf(r.body) == 10017) bodies.push_back(r.body);
        return bodies;
    }
    // An alert the gateway holds, put there as another terminal of the user would.
    void gatewayHolds(std::uint32_t id, const std::string& code) {
        STWarn warn;
        warn.iWarnID = id;
        warn.strCodeMarket = code;
        warn.iWarnValue = 3000 * M;
        warn.setEType(WarnType::eWarnType_more);
        // The listener is in place before the request goes out, so the answer can't slip past it.
        net_test::Posts answers({topics::kAddWarnResult});
        HandleMsg::GetInstance().requestWarnOperate(warn);
        ASSERT_TRUE(pump([&] { return answers.count(topics::kAddWarnResult) == 1; }));
    }
    // A second call destroys the earlier submitter, so a reference from the first must not be used
    // after it.
    WarnSubmitter& submitter(std::chrono::milliseconds timeout = 5000ms) {
        submitter_ = std::make_unique<WarnSubmitter>(
            [this](bool confirmed) { outcomes.push_back(confirmed); }, nullptr, timeout);
        return *submitter_;
    }
    static WarnDraft rise(double price, const std::string& remark = "上破") {
        WarnDraft draft;
        draft.type = WarnType::eWarnType_more;
        draft.price = price;
        draft.value = STWarn::priceToValue(price);
        draft.remark = remark;
        return draft;
    }

    std::unique_ptr<sandbox::Gateway> gateway_;
    std::unique_ptr<sandbox::MarketService> market_;
    sandbox::AlertRules rules_;
    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<LoadingLog> loading_ = std::make_shared<LoadingLog>();
    engine::Subscription reminds_;
    std::vector<std::string> reminds;
    std::vector<bool> outcomes;
    std::unique_ptr<WarnSubmitter> submitter_;
};

}  // namespace quillon::alerts_test
