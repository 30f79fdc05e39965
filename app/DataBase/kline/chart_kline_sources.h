#pragma once

#include "app/DataBase/quotes/quote_subscribe.h"

namespace quillon {

// The window's K-line registrants: the chart registry and the chart data manager, for as long
// as the window's root lives.
class ChartKlineSources final : public BaseKlineSubscribe {
  public:
    ChartKlineSources() { constractKlineSubscribe(); }
    void getKlineQuote(CodeSet& items) override;
};

}  // namespace quillon
