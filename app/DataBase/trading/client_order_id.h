#pragma once

#include <cstdint>
#include <string>

#include "engine/core/singleton.h"

namespace quillon {

// The window's counter of client order numbers, drawn by every simulated order, change, cancel
// and close request. Each window of the process counts in its own residue class: the numbers
// step by kWindowSlots from the window's index, so two windows never send the same number.
class ClientOrderId : public engine::Singleton<ClientOrderId> {
  public:
    static constexpr std::int64_t kWindowSlots = 64;

    ClientOrderId();
    // Advances the counter and gives its new value as decimal text.
    std::string next();
    std::int64_t clientOrderID() const { return clientOrderID_; }

  private:
    std::int64_t clientOrderID_ = 0;
};

}  // namespace quillon
