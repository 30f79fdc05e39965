#pragma once

#include <memory>
#include <string>
#include <vector>

namespace quillon {

struct KLineQuoteItem;

// Where the main window's subscriptions go: the quote and user gateway for short and full
// quotes and bars, the trade gateway for the long-short ratios.
class SubscriptionGateway {
  public:
    static constexpr const char* kPortName = "SubscriptionGateway";
    virtual ~SubscriptionGateway() = default;
    virtual void sendShortQuote(const std::vector<std::string>& codes) = 0;
    virtual void sendAdvQuote(const std::vector<std::string>& codes) = 0;
    virtual void sendKlineQuote(const std::vector<KLineQuoteItem>& items) = 0;
    virtual void sendLongShort(const std::vector<std::string>& codes) = 0;
    virtual bool tradeConnected() = 0;
};

// The main window's subscription senders: each joins its registry, compares the set with the
// one it sent last and sends only a change (always with `bFilter` false).
class HomeSubscribe {
  public:
    static void setShortSubscribe(bool bFilter = true);
    static void setAdvQuoteSubscribe(bool bFilter = true);
    static void setKlineSubscribe(bool bFilter = true);
    // Nothing is joined or sent while the trade gateway is not connected; the last-sent set is
    // then emptied, so the ratios go out again once it is back.
    static void setLongShortSubscribe(bool bFilter = true);

    // The four senders with the filter, in order: the subscription part of the window's tick.
    static void tick();
    // After the quote gateway accepted the login: all four again, unconditionally.
    static void resendAll();
    // At logout: the next tick sends every kind again, the long-short ratios included.
    static void clearSubscribe();
    static void clearLastKlineQuote();
    // After a chart's load cleared it: the K-line items go out on the next turn of the loop
    // (while the home page is up), so its current bars come at once; loads that end together
    // share one send.
    static void sendKlineQuoteSoon();

    // The gateway sender the composition root installs.
    static std::shared_ptr<SubscriptionGateway> gatewaySender();
};

}  // namespace quillon
