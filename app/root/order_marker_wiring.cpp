/*
 * Gives the charts their order markers: one feeds object holds a feed for each of three kinds,
 * simulated, bank and futures, and answers under two ports. A picked marker comes back as a topic
 * and opens the order panel on the root widget. The installer fills the feeds before it hands them
 * to the registry, and wires the charts last.
 */
#include "app/root/order_marker_wiring.h"

#include <memory>

#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_order_feeds.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/trading/bank/bank_order_points.h"
#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_order_points.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/DataBase/trading/simulated/simulated_order_points.h"
#include "app/NetModule/TransactionMsg/handle_futures_metal_msg.h"
#include "app/NetModule/events/kline_order_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCUI/chart/orders/kline_order_panel.h"
#include "app/UI/ChartWindow/orders/kline_order_manager.h"
#include "engine/core/engine.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

class ChannelFuturesStatistics final : public FuturesStatisticsRequests {
  public:
    void send(const QryHisOrderInsert& r) override { channel().sendHandleFutuQryHisOrderInsert(r); }
    void send(const QryTradePreference& r) override {
        channel().sendHandleFutuQryTradePreference(r);
    }
    void send(const QryRiskAnalysis& r) override { channel().sendHandleFutuQryRiskAnalysis(r); }
    void send(const QryHisTradeAmount& r) override { channel().sendHandleFutuQryHisTradeAmount(r); }

  private:
    static HandleFuturesMetalMsg& channel() { return HandleFuturesMetalMsg::GetInstance(); }
};

// The window's feeds, and the shell's answer to a picked marker: its order list in this window.
class WindowOrderFeeds final : public KLineOrderFeeds {
  public:
    explicit WindowOrderFeeds(engine::Engine& engine) {
        // The engine is captured by reference and must outlive the subscription. Its root widget
        // is asked for at each pick, so the panel opens on the view in place at that moment.
        opener_ =
            observe(topics::kShowOrderPointPanel, [&engine](const KLineOrderPanelRequest& request) {
                KLineOrderPanel::open(request, engine.rootWidget());
            });
    }

    // The condition-order locks live in the futures cache.
    void loadLockDataByCode(const std::string& strCodeMarket) override {
        FuturesCache::GetInstance().loadLockDataByCode(strCodeMarket);
    }

  private:
    engine::Subscription opener_;
};

}  // namespace

void installOrderMarkerPorts(engine::PortRegistry& ports, engine::Engine& engine) {
    auto feeds = std::make_shared<WindowOrderFeeds>(engine);
    feeds->setFeed(KLineOrderType::Demo, std::make_shared<SimulatedOrderFeed>());
    // The bank trade stores announce through the same feed the charts read.
    auto bank = std::make_shared<BankOrderPointFeed>();
    feeds->setFeed(KLineOrderType::Icbc, bank);
    ports.install<BankTradeMarkers>(bank);
    feeds->setFeed(KLineOrderType::Futu, std::make_shared<FuturesOrderPointFeed>());
    ports.install<KLineOrderFeeds>(feeds);
    // The same object again, so a reader of KLineOrderPoints works with the feeds set above.
    ports.install<KLineOrderPoints>(feeds);
    ports.install<FuturesStatisticsRequests>(std::make_shared<ChannelFuturesStatistics>());
    // Reaches just the charts that exist at this moment; the loop doesn't cover one made later. It
    // runs after the ports are installed, so an order manager that looks them up finds them.
    for (KLineParse* chart : ChartManager::GetInstance().charts())
        installOrderManager(*chart);
}

}  // namespace quillon
