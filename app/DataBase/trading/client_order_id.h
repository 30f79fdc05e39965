#pragma once

#include <cstdint>
#include <string>

#include "engine/core/singleton.h"

namespace quillon {

// The window's counter of client order numbers, drawn by every simulated order, change, cancel
// and close request. Each window of the process counts in its own residue class: the numbers
// step by kWindowSlots from the window's index, so two windows never send the same number. The
// count starts at the clock's milliseconds, so a new run does not send the last run's numbers
// again for the same account.
class ClientOrderId : public engine::Singleton<ClientOrderId> {
  public:
    static constexpr std::int64_t kWindowSlots = 64;

    ClientOrderId();
    // Starts at `startMs` × kWindowSlots plus the current window's slot.
    explicit ClientOrderId(std::int64_t startMs);
    // Advances the counter and gives its new value as decimal text.
    std::string next();
    std::int64_t clientOrderID() const { return clientOrderID_; }

  private:
    std::int64_t clientOrderID_ = 0;
};

}  // namespace quillon
