#include "app/DataBase/stock_info.h"

#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"

namespace quillon {

StockInfo::StockInfo(std::string code, std::string market, std::string name)
    : strMarket(std::move(market)), strName(std::move(name)), strCode(std::move(code)) {
    strCodeMarket = strCode + "." + strMarket;
}

void StockInfo::updateAdvanceQuote(std::shared_ptr<AdvancedQuote> quote, std::int64_t iTime,
                                   AddedInfo kind) {
    tAdvQuote = std::move(quote);
    iQuoteTime = iTime;
    eAddedInfo = kind;
    NotifyCenter::GetInstance().postNotification("advQuote", this);
    NotifyCenter::GetInstance().postNotification("shortQuote", this);
    EventDispatch::GetInstance().dispatch(EventCode::updateAdvQuote, this);
}

void StockInfo::updateShortQuote(const mS_AdvancedQuoteShort& quote) {
    if (quote.iCurPrice == tShortQuote.iCurPrice) return;
    tShortQuote = quote;
    NotifyCenter::GetInstance().postNotification("shortQuote", this);
}

void StockInfo::updateTradeState(TradeState state, std::int64_t nextOpenTime) {
    iNextOpenTimestamp = nextOpenTime;
    if (state == eTradeState) return;
    eTradeState = state;
    NotifyCenter::GetInstance().postNotification("updateTradeState", this);
}

}  // namespace quillon
