#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "sandbox/services/market/market_simulator.h"

namespace quillon::sandbox {

// One alert as the gateway keeps it.
struct SimAlert {
    std::uint8_t count = 0;
    std::uint32_t id = 0;
    std::string codeMarket;
    // Time alerts: the time of day as the number HHMMSS (China Standard Time).
    std::uint32_t time = 0;
    // Price alerts: the price in millionths; time alerts: how many times to fire.
    std::int64_t value = 0;
    // 0 at or below, 1 at or above, 2 time.
    int type = 1;
    std::string remark;  // UTF-8

    bool operator==(const SimAlert&) const = default;
};

// The alerts of every user, and when they fire.
class AlertBook {
  public:
    std::vector<SimAlert> list(std::uint32_t user) const;
    // Replaces the user's alert with the same id or adds it; the result code of the reply.
    int upsert(std::uint32_t user, SimAlert alert);
    // The ids that were found and removed.
    std::vector<std::uint32_t> remove(std::uint32_t user, std::span<const std::uint32_t> ids);
    void clear(std::uint32_t user);

    // The alerts whose condition the quote meets now, each marked fired once more: a price
    // alert fires once, a time alert when the day's clock passes its time, until it has fired
    // its total. `previousTime` and `now` are Unix seconds of the last and this step.
    std::vector<std::pair<std::uint32_t, SimAlert>> fire(const SimQuote& quote,
                                                         std::int64_t previousTime,
                                                         std::int64_t now);

  private:
    std::map<std::uint32_t, std::vector<SimAlert>> alerts_;
};

// The alert messages (opcode 10017, sub-command first).
namespace alerts {

// A record after the sub-command; none when the body is too short or the type is not 0 to 2.
std::optional<SimAlert> readFull(std::span<const std::uint8_t> body, std::size_t offset,
                                 std::uint32_t* userId = nullptr);

std::vector<std::uint8_t> listBody(std::uint32_t user, const std::vector<SimAlert>& alerts);
std::vector<std::uint8_t> operateReplyBody(std::uint32_t user, int result, const SimAlert& alert);
std::vector<std::uint8_t> deleteReplyBody(const std::vector<std::uint32_t>& ids);
std::vector<std::uint8_t> clearBody(bool cleared);
std::vector<std::uint8_t> firedBody(std::uint32_t user, const SimAlert& alert,
                                    const SimQuote& quote);

}  // namespace alerts
}  // namespace quillon::sandbox
