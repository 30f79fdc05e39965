#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/DataBase/quotes/advanced_quote.h"

namespace quillon {

class MsgPacket;
class StockInfo;

enum class WarnType { eWarnType_less = 0, eWarnType_more = 1, eWarnType_time = 2 };

// One price or time alert kept on the gateway, in its wire order: fired count (uint8), user id
// (uint32, skipped when read), alert id (uint32), code key, time (uint32), value (int64: price
// times 1,000,000 or the total of a time alert), type (int8) and, outside the list form, the
// remark of that type (UTF text).
class STWarn {
  public:
    static constexpr double kPriceScale = 1000000.0;

    // The wire value of a price. Rounded to the nearest millionth: truncating would store 2.01
    // as 2009999, and a "<= 2.01" alert would not fire at 2.01.
    static std::int64_t priceToValue(double price);

    // False, with the record left partly read, when the type is not one of the three; such an
    // alert is not kept.
    bool read(MsgPacket& packet, bool isList = false);
    // The full form, with the given user id.
    void write(MsgPacket& packet, std::uint32_t userId) const;

    WarnType eType() const { return eType_; }
    // Carries the remark of the old type over to the new one.
    void setEType(WarnType type);
    void addRemark(const std::string& text);
    const std::string& remark() const;
    const std::string& remarkOf(WarnType type) const;

    bool isTime() const { return eType_ == WarnType::eWarnType_time; }
    bool isMore() const { return eType_ == WarnType::eWarnType_more; }

    // The localised caption of the type.
    std::string singleTips() const;
    // "HH:MM:SS" of iWarnTime (HHMMSS read as one number, so 93000 is "09:30:00"), China time
    // moved by `shift` seconds across midnight: screens pass the display zone's difference.
    std::string timeText(std::int64_t shift = 0) const;
    // The alert line of a list or pop-up: the condition with the price at the instrument's
    // decimals, or the time with the fired and total counts.
    std::string singleWarnTips(const StockInfo& stock, std::int64_t shift = 0) const;
    // The value column: the price, or the time with the counts.
    std::string singleDataShow(const StockInfo& stock, std::int64_t shift = 0) const;

    std::int64_t iWarnCount = 0;
    std::int64_t iWarnID = 0;
    std::int64_t iWarnTime = 0;
    std::int64_t iWarnValue = 0;
    double fPrice = 0;
    std::string strCodeMarket;
    bool bLabelSwitch = false;
    // The quote that fired the alert; only on a fired alert from the gateway.
    std::shared_ptr<AdvancedQuote> tQuote;

  private:
    std::string priceText(const StockInfo& stock) const;
    std::string timeWithCounts(std::int64_t shift) const;

    WarnType eType_ = WarnType::eWarnType_more;
    std::array<std::string, 3> mapRemark_;
};

}  // namespace quillon
