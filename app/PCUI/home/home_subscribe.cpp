/*
 * Sends the main window's subscriptions to the gateways, with one sender per kind: short quotes,
 * full quotes, K-lines and long-short ratios. Each sender joins what its registry wants now,
 * compares that with the last-sent set kept in the same registry, sends a change through the
 * installed SubscriptionGateway port and stores the new set. The comparison keeps a repeated tick
 * from sending the same set twice, and emptying the last-sent sets makes the next tick send again
 * whatever is still wanted.
 */
#include "app/PCUI/home/home_subscribe.h"

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline.h"
#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/start_timing.h"
#include "app/PCUI/home/home_page.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

QuoteSubscribeRegistry& registry() {
    return QuoteSubscribeRegistry::GetInstance();
}

SubscriptionGateway* gateway() {
    return engine::port<SubscriptionGateway>();
}

// True when the set is the one sent last (same members, any order).
bool unchanged(bool bFilter, const CodeSet& last, const CodeSet& now) {
    // Equal sizes plus each old member found in the new set prove the sets equal: {A, B} against
    // {B, A} is unchanged, while {A, B} against {A, C} fails at B.
    if (!bFilter || last.size() != now.size()) return false;
    for (const std::string& text : last)
        if (!now.contains(text)) return false;
    return true;
}

class GatewaySender final : public SubscriptionGateway {
  public:
    void sendShortQuote(const std::vector<std::string>& codes) override {
        HandleMsg::GetInstance().reqestShortQuote(codes);
    }
    void sendAdvQuote(const std::vector<std::string>& codes) override {
        HandleMsg::GetInstance().requestAdvQuote(codes);
    }
    void sendKlineQuote(const std::vector<KLineQuoteItem>& items) override {
        HandleMsg::GetInstance().requestAllKlineQuote(items);
    }
    void sendLongShort(const std::vector<std::string>& codes) override {
        HandleMsg::GetInstance().sendSubscriptionsPer(codes);
    }
    bool tradeConnected() override {
        return SocketHelper::m_eTradeSocketState() == SocketState::eSocketState_connected;
    }
};

}  // namespace

std::shared_ptr<SubscriptionGateway> HomeSubscribe::gatewaySender() {
    return std::make_shared<GatewaySender>();
}

void HomeSubscribe::setShortSubscribe(bool bFilter) {
    CodeSet codes = registry().joinShort();
    CodeSet& last = registry().vtLastShortQuote;
    if (unchanged(bFilter, last, codes)) return;
    // A set that became empty is a change as well and goes out as an empty list.
    if (SubscriptionGateway* g = gateway()) g->sendShortQuote(codes.items());
    last = std::move(codes);
}

void HomeSubscribe::setAdvQuoteSubscribe(bool bFilter) {
    CodeSet codes = registry().joinAdv();
    CodeSet& last = registry().vtLastAdvQuote;
    if (unchanged(bFilter, last, codes)) return;
    // The instruments that were subscribed take their next full quote as new, also those that
    // stay subscribed.
    if (StockData* stocks = engine::Engine::requireCurrent().findSingleton<StockData>()) {
        // This walks the old set, so it must run before `last` is overwritten below.
        for (const std::string& code : last)
            if (StockInfo* stock = stocks->getStock(code)) stock->clearLastUpdateTime();
    }
    if (SubscriptionGateway* g = gateway()) g->sendAdvQuote(codes.items());
    last = std::move(codes);
}

void HomeSubscribe::setKlineSubscribe(bool bFilter) {
    CodeSet items = registry().joinKline();
    CodeSet& last = registry().vtLastKlineQuote;
    if (unchanged(bFilter, last, items)) return;
    std::vector<KLineQuoteItem> list;
    list.reserve(items.size());
    for (const std::string& item : items)
        list.emplace_back(item);
    if (SubscriptionGateway* g = gateway()) g->sendKlineQuote(list);
    if (!list.empty()) StartTiming::markOnce("kline-subscribed");
    last = std::move(items);
}

void HomeSubscribe::setLongShortSubscribe(bool bFilter) {
    // Without a trade connection this returns even when `bFilter` is false, so resendAll() then
    // sends no ratios; the emptied set lets a later tick send them.
    SubscriptionGateway* g = gateway();
    CodeSet& last = registry().vtLastLongShort;
    if (!g || !g->tradeConnected()) {
        // Whatever was subscribed went with the connection.
        last.clear();
        return;
    }
    CodeSet codes = registry().joinLongShort();
    if (unchanged(bFilter, last, codes)) return;
    g->sendLongShort(codes.items());
    last = std::move(codes);
}

void HomeSubscribe::tick() {
    setShortSubscribe(true);
    setAdvQuoteSubscribe(true);
    setKlineSubscribe(true);
    setLongShortSubscribe(true);
}

void HomeSubscribe::resendAll() {
    setShortSubscribe(false);
    setAdvQuoteSubscribe(false);
    setKlineSubscribe(false);
    setLongShortSubscribe(false);
}

void HomeSubscribe::clearSubscribe() {
    // Nothing is sent here: an empty last-sent set differs from a non-empty joined one, so the
    // filter lets the next call through.
    QuoteSubscribeRegistry& r = registry();
    r.vtLastShortQuote.clear();
    r.vtLastKlineQuote.clear();
    r.vtLastAdvQuote.clear();
    r.vtLastLongShort.clear();
}

void HomeSubscribe::clearLastKlineQuote() {
    registry().vtLastKlineQuote.clear();
}

void HomeSubscribe::sendKlineQuoteSoon() {
    if (engine::Engine* window = engine::Engine::current())
        window->post([] {
            // The page may be gone by the time this runs, so it is looked up here. Of several
            // queued calls the first stores the set it sent and the later ones find it unchanged.
            if (HomePage::buildState()) setKlineSubscribe(true);
        });
}

}  // namespace quillon
