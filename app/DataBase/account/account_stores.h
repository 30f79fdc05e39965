#pragma once

#include "app/NetModule/events/topics.h"
#include "engine/async/stream.h"
#include "engine/core/singleton.h"

namespace quillon {

// Empties the window's stores on each "accountEnded" that reaches them; the composition root
// makes it once per window.
class AccountStores : public engine::Singleton<AccountStores> {
  public:
    AccountStores();

  private:
    engine::Subscription ended_;
};

}  // namespace quillon
