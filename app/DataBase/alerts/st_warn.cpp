/*
 * Converts one alert between its wire form and memory and builds the texts that show it. The type
 * decides whether the value is a price or a repetition total, and which of the three remark slots
 * is in use, so read sets the type before it stores the remark. The text methods only format the
 * fields and change nothing.
 */
#include "app/DataBase/alerts/st_warn.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

// The enum values 0 to 2 are the indexes of mapRemark_, so a new type needs a longer array too.
std::size_t slot(WarnType type) {
    return static_cast<std::size_t>(type);
}

}  // namespace

std::int64_t STWarn::priceToValue(double price) {
    return std::llround(price * kPriceScale);
}

bool STWarn::read(MsgPacket& packet, bool isList) {
    iWarnCount = packet.readUint8();
    packet.readUint32();
    iWarnID = packet.readUint32();
    strCodeMarket = packet.readString().toLatin1().toStdString();
    iWarnTime = packet.readUint32();
    iWarnValue = packet.readInt64();
    const std::int64_t type = packet.readInt8();
    fPrice = static_cast<double>(iWarnValue) * 0.000001;
    // Checked before the cast, so eType_ stays a valid slot. On failure the remark, if there is
    // one, is still unread in the packet.
    if (type < 0 || type > 2) return false;
    eType_ = static_cast<WarnType>(type);
    if (!isList) addRemark(packet.readUTFString().toStdString());
    return true;
}

void STWarn::write(MsgPacket& packet, std::uint32_t userId) const {
    packet.writeUint8(iWarnCount);
    packet.writeUint32(userId);
    packet.writeUint32(iWarnID);
    // Latin-1 maps each byte to one character, which mirrors the toLatin1 in read.
    packet.writeString(
        QString::fromLatin1(strCodeMarket.data(), static_cast<qsizetype>(strCodeMarket.size())));
    packet.writeUint32(iWarnTime);
    packet.writeInt64(iWarnValue);
    packet.writeInt8(static_cast<std::int64_t>(eType_));
    packet.writeUTFString(QString::fromStdString(remark()));
}

void STWarn::setEType(WarnType type) {
    // Taken out before the type changes. With an unchanged type the text returns to its own slot;
    // otherwise it overwrites what the new slot held.
    std::string carried = std::move(mapRemark_[slot(eType_)]);
    mapRemark_[slot(eType_)].clear();
    eType_ = type;
    mapRemark_[slot(eType_)] = std::move(carried);
}

void STWarn::addRemark(const std::string& text) {
    mapRemark_[slot(eType_)] = text;
}

const std::string& STWarn::remark() const {
    return mapRemark_[slot(eType_)];
}

const std::string& STWarn::remarkOf(WarnType type) const {
    return mapRemark_[slot(type)];
}

std::string STWarn::singleTips() const {
    switch (eType_) {
        case WarnType::eWarnType_less:
            return S().earlyText5().toStdString();
        case WarnType::eWarnType_more:
            return S().earlyText3().toStdString();
        case WarnType::eWarnType_time:
            return S().warnningTime12().toStdString();
    }
    return {};
}

std::string STWarn::timeText(std::int64_t shift) const {
    const std::int64_t h = iWarnTime / 10000, m = iWarnTime / 100 % 100, s = iWarnTime % 100;
    // A stored time that is no time of day is shown as it came.
    if (shift == 0 || iWarnTime < 0 || h > 23 || m > 59 || s > 59) {
        // Padding restores the leading zero: 93000 becomes 093000, then 09:30:00.
        const std::string digits = fmt::format("{:06d}", iWarnTime);
        return fmt::format("{}:{}:{}", digits.substr(0, 2), digits.substr(2, 2), digits.substr(4));
    }
    constexpr std::int64_t kDay = 86400;
    // The second modulo brings a negative remainder back into the day: 09:30:00 is 34200, a shift
    // of -36000 gives -1800, then 84600, shown as 23:30:00.
    const std::int64_t at = (((h * 3600 + m * 60 + s + shift) % kDay) + kDay) % kDay;
    return fmt::format("{:02d}:{:02d}:{:02d}", at / 3600, at / 60 % 60, at % 60);
}

std::string STWarn::priceText(const StockInfo& stock) const {
    // fmt throws on a negative precision, so the instrument's decimals are limited first.
    const int decimals = static_cast<int>(std::clamp<std::int64_t>(stock.iDecimal, 0, 17));
    return fmt::format("{:.{}f}", fPrice, decimals);
}

std::string STWarn::timeWithCounts(std::int64_t shift) const {
    return fmt::format("{}  ({}/{})", timeText(shift), iWarnCount, iWarnValue);
}

std::string STWarn::singleWarnTips(const StockInfo& stock, std::int64_t shift) const {
    switch (eType_) {
        case WarnType::eWarnType_less:
            return "提醒：价格 <= " + priceText(stock);
        case WarnType::eWarnType_more:
            return "提醒：价格 >= " + priceText(stock);
        case WarnType::eWarnType_time:
            return "时间预警：" + timeWithCounts(shift);
    }
    return {};
}

std::string STWarn::singleDataShow(const StockInfo& stock, std::int64_t shift) const {
    return isTime() ? timeWithCounts(shift) : priceText(stock);
}

}  // namespace quillon
