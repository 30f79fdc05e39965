#pragma once

#include <span>
#include <string_view>

#include "app/NetModule/events/topics.h"
#include "engine/async/stream.h"
#include "engine/core/singleton.h"

namespace quillon {

// A store that holds one account's data: which account it belongs to and how it empties.
struct AccountStore {
    std::string_view name;
    topics::AccountEnd account;
    void (*empty)();
};

// Every per-account store of a window, in one table.
std::span<const AccountStore> accountStores();

// Empties the window's stores on each "accountEnded" that reaches them; the composition root
// makes it once per window.
class AccountStores : public engine::Singleton<AccountStores> {
  public:
    AccountStores();

  private:
    engine::Subscription ended_;
};

}  // namespace quillon
