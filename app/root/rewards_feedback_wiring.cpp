/*
 * Ties two notifications of the window to its coin and feedback stores. A shared record keeps the
 * subscriptions, the delay timer and a flag that the kFinished handler sets and the kLoginSuccess
 * handler reads. Through that flag a login before the home set-up leaves the coins to the set-up,
 * so they are not asked for twice.
 */
#include "app/root/rewards_feedback_wiring.h"

#include <chrono>
#include <memory>
#include <vector>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/coins/coin_manager.h"
#include "app/DataBase/feedback/feedback_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/UI/common/basics/ui_timer.h"
#include "engine/core/engine.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

constexpr std::chrono::seconds kUnreadDelay{1};

void refreshCoins() {
    if (!UserData::GetInstance().isVisitor()) CoinManager::GetInstance().getCoinData();
}

struct RewardFeedbackRefresh : engine::Singleton<RewardFeedbackRefresh> {
    std::vector<engine::Subscription> observers;
    std::unique_ptr<UiTimer> unreadDelay;
    bool homeSetUp = false;
};

}  // namespace

void installRewardAndFeedbackRefresh() {
    RewardFeedbackRefresh& refresh = RewardFeedbackRefresh::GetInstance();
    // A filled list means the handlers are registered; a second set would run each refresh twice.
    if (!refresh.observers.empty()) return;
    // Created before the observers, because the kFinished handler uses the timer without a null
    // check.
    refresh.unreadDelay = UiTimers::create(&engine::Engine::requireCurrent());
    refresh.observers.push_back(observe(topics::kFinished, [] {
        RewardFeedbackRefresh& self = RewardFeedbackRefresh::GetInstance();
        self.homeSetUp = true;
        refreshCoins();
        self.unreadDelay->start(kUnreadDelay, false,
                                [] { FeedbackData::GetInstance().requestUnreadFeedback(); });
    }));
    refresh.observers.push_back(observe(topics::kLoginSuccess, [] {
        FeedbackData::GetInstance().clear();
        // The home page's own set-up asks for the first login's coins.
        if (RewardFeedbackRefresh::GetInstance().homeSetUp) refreshCoins();
    }));
}

}  // namespace quillon
