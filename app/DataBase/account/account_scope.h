#pragma once

#include <optional>
#include <string>

#include "app/NetModule/events/topics.h"
#include "engine/core/singleton.h"

namespace quillon {

// The window's one place that says an account ended. Its stores empty through
// "accountEnded" first; then the screens hear the notices they already know: the user's end
// brings "cleanDataKey", "onFutuLogout" and "onSimulatedLogout", the futures end
// "onFutuLogout", the simulated end "onSimulatedLogout".
class AccountScope : public engine::Singleton<AccountScope> {
  public:
    using End = topics::AccountEnd;

    void end(End which);
    // An accepted login of `who` (its ids as one text): when another account was signed in,
    // that one ends first. A login of the account already signed in ends nothing.
    void signedIn(const std::string& who);
    bool isSignedIn() const { return signedIn_.has_value(); }

    // Whether an end reaches a store of that account: the user's end reaches every account
    // under it.
    static constexpr bool reaches(End which, End account) {
        return which == End::User || which == account;
    }

  private:
    std::optional<std::string> signedIn_;
};

// The current window's account ends.
inline void endAccount(topics::AccountEnd which) {
    AccountScope::GetInstance().end(which);
}

}  // namespace quillon
