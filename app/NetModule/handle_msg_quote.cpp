/*
 * Sends quote, candle and history file requests and feeds the replies to the instrument and chart
 * stores. Each request pairs a static build function, which fills the packet, with a sender.
 * Incoming quotes go the longest way: the instrument is looked up, the common fields are read, a
 * block that depends on the instrument's kind may replace the base price, and the finished quote
 * is applied last. Fields are read strictly in wire order, since a skipped read would shift what
 * follows.
 */
#include "app/NetModule/handle_msg_quote.h"

#include <fmt/format.h>
#include <algorithm>
#include <memory>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/coins/coin_manager.h"
#include "app/DataBase/kline/chart_data_manager.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/opcodes.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/config.h"
#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

// Settlement prices come as whole millionths: 2500000 is 2.5.
constexpr double kPriceScale = 0.000001;

QString wireText(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

std::string readKey(MsgPacket& packet) {
    return packet.readLatin1String();
}

// The setting times 1000, so 3 is sent as 3000. It is widened first, so the product is formed in
// 64 bits.
std::int64_t intervalMs() {
    return static_cast<std::int64_t>(SettingData::GetInstance().quoteInterval2) * 1000;
}

// Shared body of the full and short quote subscriptions: opcode, interval, 16-bit count, then the
// codes. Only the opcode differs.
MsgPacket codeSubscription(int opcode, const std::vector<std::string>& codes) {
    MsgPacket packet;
    packet.initSendMsg(opcode);
    packet.writeUint32(intervalMs());
    packet.writeUint16(static_cast<std::int64_t>(codes.size()));
    for (const auto& code : codes)
        packet.writeString(wireText(code));
    return packet;
}

// The trade-state field has two values; anything else is not a state.
std::optional<TradeState> tradeState(std::int64_t wire) {
    if (wire == 0) return TradeState::eTradeState_open;
    if (wire == 1) return TradeState::eTradeState_close;
    return std::nullopt;
}

// An empty code or an unknown state changes nothing, and the next opening time is then dropped as
// well.
void applyTradeState(const std::string& code, std::int64_t wireState, std::int64_t nextOpen) {
    if (code.empty()) return;
    if (const auto state = tradeState(wireState))
        StockData::GetInstance().updateCodeTradeState(code, *state, nextOpen);
}

// Picks the price that rise and fall are measured from, following the user's setting. The default
// case returns fBase, so the caller must set that first.
double changeBase(const AdvancedQuote& quote) {
    switch (SettingData::GetInstance().futuColseTypeN) {
        case 1:
            return quote.fHstClose;
        case 2:
            return quote.fOpen;
        default:
            return quote.fBase;
    }
}

// The instrument's quote object when only it and its twins hold it: it is then overwritten in
// place instead of a new one being made per quote. Anyone else holding it keeps what it saw.
std::shared_ptr<AdvancedQuote> quoteToFill(const StockInfo* stock) {
    if (stock && stock->tAdvQuote) {
        // Starts at one for the instrument itself. With two twins sharing the object the expected
        // count is 3; a chart that also holds it makes the use count 4, so a new object is made
        // and the chart's copy stays as it was.
        long holders = 1;
        for (const StockInfo* twin : stock->vtSameKey)
            if (twin && twin->tAdvQuote == stock->tAdvQuote) ++holders;
        if (stock->tAdvQuote.use_count() == holders) return stock->tAdvQuote;
    }
    return std::make_shared<AdvancedQuote>();
}

bool innerUse() {
    return Config::GetInstance().getBool("isInnerUse");
}

// A count read from the wire, capped by how many items of at least `itemBytes` the body can
// hold: a short read moves nothing, so a count beyond the body must not drive the loop.
std::int64_t itemsIn(MsgPacket& packet, std::int64_t count, std::int64_t itemBytes) {
    const std::int64_t body = packet.iContentLen().value_or(0);
    // A body of 70 bytes with items of 7 allows at most 10 turns, whatever count was sent.
    return std::clamp<std::int64_t>(count, 0, body / itemBytes);
}

}  // namespace

MsgPacket HandleMsgQuote::buildAdvQuote(const std::vector<std::string>& codes) {
    return codeSubscription(opcodes::kAdvQuoteSubscription, codes);
}

MsgPacket HandleMsgQuote::buildShortQuote(const std::vector<std::string>& codes) {
    return codeSubscription(opcodes::kShortSubscription, codes);
}

MsgPacket HandleMsgQuote::buildAllKlineQuote(const std::vector<KLineQuoteItem>& items) {
    MsgPacket packet;
    packet.initSendMsg(opcodes::kKlineSubscription);
    packet.writeUint32(intervalMs());
    packet.writeUint16(static_cast<std::int64_t>(items.size()));
    for (const auto& item : items) {
        packet.writeString(wireText(item.strCodeMarket));
        // The type is reduced to its base type before it is sent, so the item's own type value may
        // differ from the one on the wire.
        packet.writeUint16(
            static_cast<int>(baseQuoteType(static_cast<QuoteType>(item.iQuoteType))));
    }
    return packet;
}

MsgPacket HandleMsgQuote::buildSubscriptionsPer(const std::vector<std::string>& codes) {
    MsgPacket packet;
    packet.initSendMsg(opcodes::kLongShortSubscription);
    // Unlike the quote subscriptions, this body has a 32-bit count and no interval.
    packet.writeInt32(static_cast<std::int64_t>(codes.size()));
    for (const auto& code : codes)
        packet.writeString(wireText(code));
    return packet;
}

MsgPacket HandleMsgQuote::buildFindHistoryFile(int chartIndex, const std::string& strCodeMarket,
                                               int iQuoteType, std::int64_t time, int direction) {
    MsgPacket packet;
    packet.initSendMsg(opcodes::kHistoryFile);
    packet.writeString(wireText(strCodeMarket));
    packet.writeUint8(iQuoteType);
    packet.writeUint64(time);
    // The chart index and the direction travel with the request, after the code, period and time.
    packet.writeUint16(chartIndex);
    packet.writeInt8(direction);
    return packet;
}

void HandleMsgQuote::requestAdvQuote(const std::vector<std::string>& codes) {
    MsgPacket packet = buildAdvQuote(codes);
    SocketHelper::sendMsgPacket(packet);
}

void HandleMsgQuote::reqestShortQuote(const std::vector<std::string>& codes) {
    MsgPacket packet = buildShortQuote(codes);
    SocketHelper::sendMsgPacket(packet);
}

void HandleMsgQuote::requestAllKlineQuote(const std::vector<KLineQuoteItem>& items) {
    MsgPacket packet = buildAllKlineQuote(items);
    SocketHelper::sendMsgPacket(packet);
}

void HandleMsgQuote::sendSubscriptionsPer(const std::vector<std::string>& codes) {
    MsgPacket packet = buildSubscriptionsPer(codes);
    // Goes out through the trade sender, whereas the other requests here use the general one.
    SocketHelper::sendTradeMsgPacket(packet);
}

bool HandleMsgQuote::requestFindHistoryFile(int chartIndex, const std::string& strCodeMarket,
                                            int iQuoteType, std::int64_t time, int direction) {
    MsgPacket packet = buildFindHistoryFile(chartIndex, strCodeMarket, iQuoteType, time, direction);
    SocketHelper::sendMsgPacket(packet);
    // True says only that the request was handed over; the result comes later through
    // handleOnGetHistoryFile.
    return true;
}

void HandleMsgQuote::handleAdvanceQuote(MsgPacket& packet) {
    const std::string code = readKey(packet);
    if (code.empty()) return;
    // One look-up serves the whole quote. The memory it will update is fetched while the rest
    // of the body is read.
    StockInfo* stock = StockData::GetInstance().getStock(code);
    if (stock) stock->prefetchForQuote();
    S_AdvancedQuote wire;
    wire.read(packet);
    const std::int64_t quoteTime = packet.readUint32();
    // This byte tells which added block follows, so it must be read before the switch.
    const AddedInfo kind = addedInfoFromWire(packet.readUint8());
    // For an unknown code this is a fresh object that is dropped at the end, yet the added block
    // is still read into its own store.
    const std::shared_ptr<AdvancedQuote> quote = quoteToFill(stock);
    // Also lets go of the previous added information, so that its store may refill it.
    *quote = AdvancedQuote(wire);

    switch (kind) {
        case AddedInfo::eAddedInfo_sz_sh:
            // Only the added information is stored; the base price from the quote stands.
            SzShData::GetInstance().readInfo(code, packet);
            break;
        case AddedInfo::eAddedInfo_icbcMetal: {
            const auto& info = IcbcData::GetInstance().readInfo(code, packet);
            // The previous settlement replaces the base price, and rise and fall are then worked
            // out again from it.
            quote->fBase = static_cast<double>(info->iPreSettle) * kPriceScale;
            quote->updateRiseFall(quote->fBase);
            break;
        }
        case AddedInfo::eAddedInfo_h5futures: {
            const auto& info = H5FutureData::GetInstance().readInfo(code, packet);
            quote->pAddInfo = info;
            quote->fBase = static_cast<double>(info->iPreSettle) * kPriceScale;
            // Only this kind follows the user's choice of base. fBase is set just above because
            // changeBase may return it.
            quote->updateRiseFall(changeBase(*quote));
            break;
        }
        case AddedInfo::eAddedInfo_intfutures: {
            const auto& info = InternationalData::GetInstance().readInfo(code, packet);
            quote->pAddInfo = info;
            quote->fBase = static_cast<double>(info->iPreSettle) * kPriceScale;
            // Measured from the previous settlement whatever the setting says.
            quote->updateRiseFall(quote->fBase);
            break;
        }
        case AddedInfo::eAddedInfo_null:
            break;
    }
    // Comes last, once the base price and the added information are in place, so the instrument is
    // updated from a finished quote.
    if (stock) StockData::applyAdvanceQuote(*stock, quote, quoteTime, kind);
}

void HandleMsgQuote::handleShortQuote(MsgPacket& packet) {
    mS_AdvancedQuoteShort quote;
    quote.read(packet);
    StockData::GetInstance().updateShortQuoteByCode(quote.strCodeMarket, quote);
}

void HandleMsgQuote::handleCodeTradeState(MsgPacket& packet) {
    const std::string code = readKey(packet);
    if (code.empty()) return;
    const std::int64_t state = packet.readInt8();
    const std::int64_t nextOpen = packet.readUint32();
    applyTradeState(code, state, nextOpen);
}

void HandleMsgQuote::handleReqChangeStockKline(MsgPacket& packet) {
    const std::int64_t count = packet.readUint16();
    const std::int64_t serverTime = packet.readUint32();
    // The clock is set first because the coin manager's check just below depends on it.
    UserData::GetInstance().setServerTime(serverTime);
    // A check-in record that came before the clock is read against today now.
    CoinManager::GetInstance().onServerTime();
    // The 7 bytes are a text length of 2, a state of 1 and an opening time of 4.
    for (std::int64_t i = 0; i < itemsIn(packet, count, 7) && !packet.isReadEnd(); ++i) {
        const std::string code = readKey(packet);
        const std::int64_t state = packet.readInt8();
        const std::int64_t nextOpen = packet.readUint32();
        applyTradeState(code, state, nextOpen);
    }
}

void HandleMsgQuote::handleFirstKline(MsgPacket& packet) {
    FirstKLine first;
    first.strCodeMarket = readKey(packet);
    first.iQuoteType = static_cast<int>(packet.readInt8());
    const std::int64_t count = packet.readUint32();
    const std::int64_t bars = itemsIn(packet, count, S_KLine::kWireBytes);
    for (std::int64_t i = 0; i < bars && !packet.isReadEnd(); ++i) {
        // The constructor consumes the entry's bytes, so one that is skipped below still leaves
        // the next entry aligned.
        const S_KLine bar(packet);
        // An entry without a time or with a zero price carries no bar.
        if (bar.time <= 0 || bar.high == 0 || bar.open == 0 || bar.low == 0 || bar.close == 0)
            continue;
        first.vtKLine.emplace_back(bar);
    }
    // Handed on even when no bar was kept, so the chart side also learns of an empty answer.
    ChartManager::GetInstance().addFirstKLine(first);
    // The second chart store is fed only when the configuration turns on inner use.
    if (innerUse()) ChartDataManager::GetInstance().addFirstKLine(first);
}

void HandleMsgQuote::handleKineQuote(MsgPacket& packet) {
    const std::string code = readKey(packet);
    const int period = static_cast<int>(packet.readInt32());
    const S_KLine wire(packet);
    if (!wire.carriesBar()) {
        // A live update without a bar is logged with its code and period, while the first load
        // skips such entries silently.
        LogUtils::e(fmt::format("kline quote without a bar: {}, {}", code, period));
        return;
    }
    ChartManager::GetInstance().updateKline(code, KLine(wire), period);
}

void HandleMsgQuote::handleOnGetHistoryFile(MsgPacket& packet) {
    HistoryFileResult result;
    result.read(packet);
    // The same result goes to both chart stores under inner use, as with the first bars.
    ChartManager::GetInstance().getHistoryFileName(result);
    if (innerUse()) ChartDataManager::GetInstance().getHistoryFileName(result);
}

}  // namespace quillon
