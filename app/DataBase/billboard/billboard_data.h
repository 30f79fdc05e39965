#pragma once

#include <QDate>
#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

// The ranking kinds; the wire number is the position plus one.
enum class BillboardType { Trade, Long, Short };

// One firm of a ranking.
struct BillboardItem {
    std::string company;  // at most 4 characters
    std::int64_t volume = 0;
    std::int64_t fluctuate = 0;  // change against the previous trading day
};

// What "downloadBill" carries: no type after a configuration download; else the ranking's
// type, its contract and the trading day of the answer (the asked one after a failure).
struct BillboardAnswer {
    std::optional<BillboardType> type;
    std::string code;
    std::optional<QDate> date;
};

// The daily rankings of futures firms from the futures report service: which contracts have
// one, and the ranking of one contract, type and day.
class BillboardData : public engine::Singleton<BillboardData> {
  public:
    static constexpr const char* kConfigKey = "billboardConfig";
    static constexpr const char* kRankingKey = "billboard";
    static constexpr const char* kVersion = "1.2.0";

    static BillboardData& getInstance() { return GetInstance(); }

    // Replaces the set of contracts with a ranking; always ends with "downloadBill" without a
    // type.
    void downloadConfig();
    // The download above once per window.
    void downloadConfigOnce();
    bool isHave(const std::string& strCode) const { return codes_.contains(strCode); }

    // Empties the rows and asks for the ranking (the latest day when none). An answer to an
    // earlier request is dropped, so the rows are always the last request's.
    void requstData(const std::string& strCode, BillboardType type, std::optional<QDate> day);

    std::vector<BillboardItem>& items() { return vtBillboardItem_; }
    const std::vector<BillboardItem>& items() const { return vtBillboardItem_; }
    // The longest bar over the rows: |volume| with the first flag, rises with the second,
    // falls with the third.
    std::int64_t getMaxValue(bool volume, bool increase, bool decrease) const;

    static std::string rankingUrl(std::string_view pattern, std::string_view strCode,
                                  BillboardType type, std::optional<QDate> day);
    // The first 4 characters of a name.
    static std::string shortCompany(std::string_view name);

  private:
    std::vector<BillboardItem> vtBillboardItem_;
    std::set<std::string> codes_;
    bool configAsked_ = false;
    std::uint64_t asked_ = 0;
    std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace quillon
