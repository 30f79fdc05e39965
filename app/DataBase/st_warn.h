#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "app/DataBase/advanced_quote.h"

namespace quillon {

class MsgPacket;

enum class WarnType { eWarnType_less = 0, eWarnType_more = 1, eWarnType_time = 2 };

// One price or time alert kept on the gateway, in its wire order: fired count (uint8), user id
// (uint32, skipped when read), alert id (uint32), code key, time (uint32), value (int64: price
// times 1,000,000 or the total of a time alert), type (int8) and, outside the list form, the
// remark of that type (UTF text).
class STWarn {
  public:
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
    WarnType eType_ = WarnType::eWarnType_more;
    std::array<std::string, 3> mapRemark_;
};

}  // namespace quillon
