#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/DataBase/kline/kline.h"

namespace quillon {

class MsgPacket;

// The market-data side of the message handler: quote and bar subscriptions and the handlers of
// the quote, trading-state and bar messages. A base of HandleMsg, so every routine is reached
// as HandleMsg::GetInstance().<routine>.
class HandleMsgQuote {
  public:
    // Subscriptions, sent on the quote and user gateway. Code keys go out in the given order.
    void requestAdvQuote(const std::vector<std::string>& codes);
    void reqestShortQuote(const std::vector<std::string>& codes);
    void requestAllKlineQuote(const std::vector<KLineQuoteItem>& items);
    // The long-short ratios, on the trade gateway.
    void sendSubscriptionsPer(const std::vector<std::string>& codes);
    // Which history bar files exist before (direction -1) or after (1) the time.
    bool requestFindHistoryFile(int chartIndex, const std::string& strCodeMarket, int iQuoteType,
                                std::int64_t time, int direction);

    // The request bodies, opcode first.
    static MsgPacket buildAdvQuote(const std::vector<std::string>& codes);
    static MsgPacket buildShortQuote(const std::vector<std::string>& codes);
    static MsgPacket buildAllKlineQuote(const std::vector<KLineQuoteItem>& items);
    static MsgPacket buildSubscriptionsPer(const std::vector<std::string>& codes);
    static MsgPacket buildFindHistoryFile(int chartIndex, const std::string& strCodeMarket,
                                          int iQuoteType, std::int64_t time, int direction);

    void handleShortQuote(MsgPacket& packet);
    void handleReqChangeStockKline(MsgPacket& packet);
    void handleKineQuote(MsgPacket& packet);
    void handleAdvanceQuote(MsgPacket& packet);
    void handleOnGetHistoryFile(MsgPacket& packet);
    void handleFirstKline(MsgPacket& packet);
    void handleCodeTradeState(MsgPacket& packet);

  protected:
    HandleMsgQuote() = default;
    ~HandleMsgQuote() = default;
};

}  // namespace quillon
