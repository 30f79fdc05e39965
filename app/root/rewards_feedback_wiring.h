#pragma once

namespace quillon {

// The main window's reward-coin and feedback refreshes: the coins when the home page is set up
// and after each later login of a registered user, the feedback store cleared after each login
// and its unread count asked for a second after the home page is set up.
void installRewardAndFeedbackRefresh();

}  // namespace quillon
