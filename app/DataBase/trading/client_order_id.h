#pragma once

#include <cstdint>
#include <string>

#include "engine/core/singleton.h"

namespace quillon {

// The window's counter of client order numbers, drawn by every simulated order, change, cancel
// and close request; each draw is one more than the last. Each window of the process counts in
// its own block of kBlock numbers, placed by the clock's second and the window's slot, so two
// windows never send the same number and a new run does not send the last run's numbers again
// for the same account. The numbers stay below 2^53, exact wherever they are read as a double.
class ClientOrderId : public engine::Singleton<ClientOrderId> {
  public:
    static constexpr std::int64_t kWindowSlots = 64;
    static constexpr std::int64_t kBlock = 10'000;

    ClientOrderId();
    // Starts at the block of the second of `startMs` and the current window's slot.
    explicit ClientOrderId(std::int64_t startMs);
    // Advances the counter and gives its new value as decimal text.
    std::string next();
    std::int64_t clientOrderID() const { return clientOrderID_; }

  private:
    std::int64_t clientOrderID_ = 0;
};

}  // namespace quillon
