#pragma once

#include <atomic>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {

// The futures report service's position rankings: the contracts that have one ("rb888",
// "cu888", "au888") and per contract, type and day ten firms, one with a long name, one
// without change and some that cut their positions. The latest day is the one before today.
class BillboardService {
  public:
    static constexpr const char* kPrefix = "/report/api/contract";

    void mount(httplib::Server& server);
    // "billboardConfig" and "billboard" below the base address.
    nlohmann::ordered_json configOverride(const std::string& base) const;
    // Ranking replies wait this long first (milliseconds), to let a newer request overtake.
    void setDelay(int ms) { delay_ = ms; }
    int rankingRequests() const { return rankingRequests_; }

  private:
    std::atomic<int> delay_ = 0;
    std::atomic<int> rankingRequests_ = 0;
};

}  // namespace quillon::sandbox
