#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/singleton.h"

namespace quillon {

// The reward service's request headers, in the order it expects them: the JSON content type,
// its version "1.1.0", the application id and, unless `withToken` is false, the signed-in
// user's token ("" when nobody is signed in).
std::vector<std::pair<std::string, std::string>> rewardHeaders(bool withToken = true);

// The window's reward coins: the balance, the totals obtained and used, the check-in days and
// this week's check-in record with the coins of each day (1 = Monday ... 7 = Sunday; slot 0 is
// unused). Every refresh is announced: "updateCoinNum" after a balance, "getRewardState" after
// a check-in record.
class CoinManager : public engine::Singleton<CoinManager> {
  public:
    using Json = nlohmann::ordered_json;
    static constexpr const char* kBalanceKey = "CoinNum";
    static constexpr const char* kCheckInKey = "checkinInfo";
    static constexpr int kDefaultDayCoins = 2;
    // A full week of check-ins pays this on Sunday instead of 8.
    static constexpr int kSundayBonus = 10;

    struct Balance {
        std::int64_t remain = 0;
        std::int64_t max = 0;
        std::int64_t usage = 0;
    };
    struct Week {
        std::array<bool, 8> vtSigned{};
        std::array<std::int64_t, 8> vtSignCoin{};
        std::int64_t total = 0;
    };

    CoinManager();

    void getCoinNum();
    void getCheckInInfo();
    // Both requests; their replies may come in either order.
    void getCoinData();

    bool checkSignedIn() const;
    // The check-ins from Monday through today.
    int signedInDay() const;
    // Today's weekday (1 = Monday) by the server clock of the signed-in user's data, in China
    // time like the service's own dates.
    int today() const;

    // The reply handlers: an unaccepted reply, or one that does not read whole, changes nothing.
    void onCoinDataCallback(int status, const std::string& body);
    void onCheckInfoCallback(int status, const std::string& body);
    // The server clock became known: a check-in record that came before it is read now.
    void onServerTime();
    // The user's figures go and the replies still out are dropped; announced like a refresh.
    void clear();
    // The new balance an award carries; no notification.
    void setCoinRemain(std::int64_t remain) { iCoinRemain_ = remain; }

    // The balance of `data`, or none when a figure is not an integer (absent and null are 0).
    static std::optional<Balance> readBalance(const Json& data);
    // The week record of `data` for `today`, with the forecast of the days without a check-in;
    // none when `data` does not read as a record.
    static std::optional<Week> readWeek(const Json& data, int today);

    std::int64_t iCoinRemain() const { return iCoinRemain_; }
    std::int64_t iCoinMax() const { return iCoinMax_; }
    std::int64_t iCoinUsage() const { return iCoinUsage_; }
    std::int64_t iSignTotal() const { return iSignTotal_; }
    const std::array<bool, 8>& vtSigned() const { return week_.vtSigned; }
    const std::array<std::int64_t, 8>& vtSignCoin() const { return week_.vtSignCoin; }

  private:
    void takeWeek(const Json& data);

    std::int64_t iCoinRemain_ = 0;
    std::int64_t iCoinMax_ = 0;
    std::int64_t iCoinUsage_ = 0;
    std::int64_t iSignTotal_ = 0;
    Week week_;
    // A check-in record that came before the server clock (so before today was known).
    std::optional<Json> pendingWeek_;
    // Replies of a window that outlived its manager find it gone.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillon
