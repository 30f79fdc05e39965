#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/singleton.h"

namespace quillon {

enum class QuoteType;

// The bar-time tables of the socket library: which bar a moment belongs to, following the
// sessions of domestic futures and of the two stock exchanges. The tables are process-wide;
// the main window fills them once the futures session table has arrived.
class KLineTimeUtils : public engine::Singleton<KLineTimeUtils> {
  public:
    // The derived periods, in minutes, whose bar tables are built.
    static constexpr int kPeriods[] = {2, 3, 4, 10, 15, 20, 120, 180, 240, 360, 480, 720};

    // Hands the futures session table to the library, then builds every period's bars.
    void initConfig(const std::string& text);
    // The closing moment of the bar of `minutes` holding `time`, or -1 outside the sessions.
    std::int64_t getKlineTime(const std::string& codeMarket, std::int64_t time, int minutes);

    // The start of the bar of a derived period holding `time`, in China wall-clock time
    // (UTC+8) whatever the computer's zone: minutes or hours rounded down to the period.
    static std::int64_t alignChinaTime(std::int64_t time, QuoteType type);
};

}  // namespace quillon
