#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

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

    // Raised by every end that reaches the account, so a stamp taken before it reads as ended.
    std::uint64_t generation(End account) const { return generations_[index(account)]; }

  private:
    static constexpr std::size_t index(End account) { return static_cast<std::size_t>(account); }

    std::optional<std::string> signedIn_;
    std::array<std::uint64_t, 4> generations_{};
};

// The account a request was asked for, taken in the current window when it is sent. A reply
// that fills an account's store outlives the sockets a sign-out frees; it is taken only while
// that account has not ended since.
class AccountStamp {
  public:
    explicit AccountStamp(topics::AccountEnd account = topics::AccountEnd::User);
    // Logs the drop when the account has ended.
    bool current() const;

  private:
    topics::AccountEnd account_;
    std::uint64_t generation_;
};

// `reply` wrapped so that it runs only while the account it was asked for lasts; the wrapper
// takes whatever arguments the transport gives.
template <class Reply>
auto forAccount(Reply reply, topics::AccountEnd account = topics::AccountEnd::User) {
    return [stamp = AccountStamp(account), reply = std::move(reply)](auto&&... args) mutable {
        if (stamp.current()) reply(std::forward<decltype(args)>(args)...);
    };
}

// The current window's account ends.
inline void endAccount(topics::AccountEnd which) {
    AccountScope::GetInstance().end(which);
}

}  // namespace quillon
