#pragma once

#include "engine/core/singleton.h"

namespace quillon {

// The window's settings table. For now only the three values the network base reads; the full
// table with storage, change callbacks and cross-window synchronisation comes with the settings
// subsystem.
class SettingData : public engine::Singleton<SettingData> {
  public:
    // Refresh interval of the quote and K-line subscriptions, in seconds.
    int quoteInterval2 = 1;
    // Base of the change of domestic futures: 0 the added information's first price, 1 the
    // previous close, 2 the open.
    int futuColseTypeN = 0;
    // One drawing set serves all periods of an instrument.
    bool sharingAllKLine = false;
};

}  // namespace quillon
