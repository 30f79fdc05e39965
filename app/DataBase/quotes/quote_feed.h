#pragma once

#include "engine/async/stream.h"
#include "engine/core/singleton.h"

namespace quillon {

// Whether the prices the window shows are live. From the moment the quote gateway is lost until
// its next login every price on screen is the last one seen, and the screens mark it stale.
class QuoteFeed : public engine::Singleton<QuoteFeed> {
  public:
    QuoteFeed();
    bool stale() const { return stale_; }

  private:
    bool stale_ = false;
    engine::Subscription lost_;
    engine::Subscription back_;
};

}  // namespace quillon
