#pragma once

#include "app/UI/common/routes/transition_route.h"

namespace quillon {

// The local-history layer of the modal routes. No local-history entries are ever added in this
// application, so every hook forwards to the transition route.
class LocalHistoryRoute : public TransitionRoute {
  public:
    bool willPop() override { return TransitionRoute::willPop(); }
    bool didPop(const QVariant& result) override { return TransitionRoute::didPop(result); }
};

}  // namespace quillon
