// The futures order road under load. Prints:
// - confirm_to_socket: from the order form's confirmation to the bytes handed to the socket
//   library (form checks, placement, record writer, the futures channel's send), p50 and p99
//   of single orders;
// - returns_frame: one 16-ms frame of a 1,000-a-second stream of order and trade returns (16
//   returns into the books, their notices delivered) and one paint of the shown order table;
// - the books' rows after a day of 20,000 returns over 2,000 orders (bounded by the orders).
// build-rel/bin/futures_orders_bench
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/DataBase/trading/futures/futures_order_ports.h"
#include "app/DataBase/trading/futures/futures_order_requests.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/NetModule/TransactionMsg/handle_futures_metal_msg.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCUI/trading/dock/futu_order_interface.h"
#include "app/PCUI/trading/dock/futu_order_tables.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"

namespace {

using namespace quillon;
using Clock = std::chrono::steady_clock;

// The window's road to the channel, as its composition root installs it.
class ChannelOrders final : public FuturesOrderRequests {
  public:
    // The call runs straight through on the caller's thread with no queue of its own, so the
    // channel's work here counts toward the time main takes around the confirmation.
    void send(const InputOrder& r, std::optional<bool> line) override {
        HandleFuturesMetalMsg::GetInstance().sendHandleFutuOrderInsert(r, line);
    }
    void send(const InputOrderAction& r) override {
        HandleFuturesMetalMsg::GetInstance().sendHandleFutuOrderCancel(r);
    }
    // The remaining requests are dropped without an error. A scenario that relies on one of them
    // needs a forwarding body here first, or its road ends at this class.
    void send(const InputPLOrder&) override {}
    void send(const ParkedOrder&) override {}
    void send(const RemoveParkedOrder&) override {}
    void send(const UpdatePLCondReq&, bool) override {}
    void send(const QryHisOrder&) override {}
    void send(const QryHisTrade&) override {}
};

double micros(Clock::duration d) {
    return std::chrono::duration<double, std::micro>(d).count();
}

// Sorts a copy, so the caller's samples keep their order, and takes the lower rank without
// interpolating: for 20,000 samples and p = 0.99 the index is 0.99 * 19,999 = 19,799.01, cut to
// 19,799. Needs at least one sample, since size() - 1 wraps on an empty vector.
double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

// Everything but the status follows from n, so a second call with the same n describes the same
// order in another state. For n = 51: order O51 on rb2401, price 3607, volume 2.
OrderRtn orderReturn(int n, char status) {
    OrderRtn o;
    o.OrderID = "O" + std::to_string(n);
    // The remainder keeps the code within rb2400 to rb2449, the 50 instruments main adds to the
    // catalogue; change both together.
    o.InstrumentID = "rb" + std::to_string(2400 + n % 50);
    o.ExchangeID = "SHFE";
    o.Direction = n % 2 ? '0' : '1';
    o.OffsetFlag = '0';
    o.LimitPrice = 3600 + n % 11;
    o.Volume = 1 + n % 5;
    o.OrderPriceType = '2';
    o.TimeCondition = '3';
    o.HedgeFlag = '1';
    o.ContingentCondition = '1';
    o.OrderStatus = status;
    o.OrderSubmitStatus = '3';
    o.TradingDay = "20240102";
    o.InsertTime = "09:00:00";
    o.InsertTimeEx = 1'700'000'000 + n;
    o.OrderSysID = "S" + std::to_string(n);
    return o;
}

// main passes the running count here, not the order number, so each trade gets a TradeID of its
// own: 4 a frame, 5,000 over the run.
TradeRtn tradeReturn(int n) {
    TradeRtn t;
    t.TradeID = "T" + std::to_string(n);
    t.InstrumentID = "rb" + std::to_string(2400 + n % 50);
    t.ExchangeID = "SHFE";
    t.Direction = n % 2 ? '0' : '1';
    t.OffsetFlag = '0';
    t.HedgeFlag = '1';
    t.Price = 3600 + n % 11;
    t.Volume = 1;
    t.TradeDate = "20240102";
    t.TradeTime = "09:00:01";
    t.TradeTimeEx = 1'700'000'000 + n;
    t.OrderSysID = "S" + std::to_string(n);
    return t;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before the application object, because Qt picks its platform plugin while that
    // object is constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    engine::Application app(argc, argv);
    engine::Engine& window = engine::Application::instance()->createEngine({.key = "main"});
    // Declared outside the scopes because it is made in one, painted in others and destroyed in
    // the last.
    std::unique_ptr<FutuCommissionPanel> table;
    {
        engine::Engine::Scope scope(window);
        StockData& catalogue = StockData::GetInstance();
        catalogue.setLoaded(true);
        FuturesManager& manager = FuturesManager::GetInstance();
        // Account, login and position state are written directly, so the form can place orders
        // without a login exchange.
        manager.brokerID = "9999";
        manager.investorID = "0815";
        manager.futuresLoginStatus = FuturesLoginStatus::FAccountOLogIn;
        FuturesPositions::GetInstance().positionsReady = true;
        for (int i = 0; i < 50; ++i) {
            StockInfo& stock = catalogue.addStock(std::make_unique<StockInfo>(
                "rb" + std::to_string(2400 + i), "DCE", "合约" + std::to_string(i)));
            stock.iDecimal = 0;
            stock.strNType = "FUTURES";
            stock.tAdvQuote->fPrice = 3600;
        }
        engine::PortRegistry::current().install<FuturesOrderRequests>(
            std::make_shared<ChannelOrders>());
        // The socket counts as connected, so the bytes reach the socket library's send.
        SocketHelper::m_eFutuSocketState() = SocketState::eSocketState_connected;
    }

    // ---- Confirmation to socket ----
    std::vector<double> confirm;
    {
        engine::Engine::Scope scope(window);
        FuturesOrderForm form;
        // The key is the code and market given to addStock above, joined by a dot. Instrument and
        // quantity are both set before refreshData.
        FuturesSelection::GetInstance().selectStockInfo(
            StockData::GetInstance().getStock("rb2400.DCE"));
        form.strHand = "1";
        form.refreshData();
        for (int i = 0; i < 20'000; ++i) {
            // Making the confirmation stays outside the timed part. std::get throws if the form
            // answers with anything else, so a refused order stops the run instead of adding a
            // false sample. The reference points into outcome, which must live until send returns.
            auto outcome = form.tapLong();
            auto& c = std::get<FuturesOrderForm::Confirmation>(outcome);
            const auto start = Clock::now();
            c.send();
            confirm.push_back(micros(Clock::now() - start));
        }
    }
    std::printf("confirm_to_socket_us p50 %.2f p99 %.2f (goal p99 <= 200)\n",
                percentile(confirm, 0.5), percentile(confirm, 0.99));

    // ---- Returns with the order table shown ----
    WindowFuturesOrderBooks books;
    {
        engine::Engine::Scope scope(window);
        table = std::make_unique<FutuCommissionPanel>(&window.window());
        table->resize(1200, 230);
        window.window().resize(1600, 900);
        window.window().show();
        table->show();
    }
    // Delivers what creating and showing the table has posted, so the first frame does not pay for
    // it.
    QCoreApplication::sendPostedEvents();
    QImage frame(1200, 230, QImage::Format_ARGB32_Premultiplied);
    std::vector<double> frames, intake, refresh, paint;
    int n = 0;
    constexpr int kOrders = 2000;
    // 1,250 frames of 16 returns make the 20,000 returns of the day.
    for (int f = 0; f < 1250; ++f) {
        const auto start = Clock::now();
        {
            // The scope closes before the posted events are delivered, so they run with no
            // window's scope held open by this loop.
            engine::Engine::Scope scope(window);
            // 16 returns of a 1,000-a-second stream: new orders, their fills and trades.
            for (int r = 0; r < 16; ++r, ++n) {
                // Order numbers start again after 2,000 returns, so later rounds update known
                // orders. As 2,000 is not a multiple of 3, the status changes between rounds:
                // order 0 gets '0' at n = 0 and '3' at n = 2,000.
                const int id = n % kOrders;
                if (r % 4 == 3)
                    books.addTradeData(tradeReturn(n), true);
                else
                    books.futuRtnOrderCall(orderReturn(id, n % 3 == 0 ? '0' : '3'));
            }
        }
        const auto taken = Clock::now();
        // The table takes the burst's notices once, then paints.
        QCoreApplication::sendPostedEvents();
        // As the event loop does; left waiting they make every later delivery slower.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        const auto refreshed = Clock::now();
        {
            engine::Engine::Scope scope(window);
            // The painter lives in this block so that it has finished with the image before the
            // end time is read.
            QPainter painter(&frame);
            table->render(&painter);
        }
        const auto end = Clock::now();
        frames.push_back(micros(end - start) / 1000.0);
        intake.push_back(micros(taken - start) / 1000.0);
        refresh.push_back(micros(refreshed - taken) / 1000.0);
        paint.push_back(micros(end - refreshed) / 1000.0);
    }
    std::printf("returns_frame_ms p50 %.3f p99 %.3f (goal <= 4)\n", percentile(frames, 0.5),
                percentile(frames, 0.99));
    // In a single frame the three parts add up to the whole, but each median is taken by itself,
    // so the printed figures need not add up.
    std::printf("  of which p50: books and log %.3f, table refresh %.3f, paint %.3f\n",
                percentile(intake, 0.5), percentile(refresh, 0.5), percentile(paint, 0.5));
    {
        engine::Engine::Scope scope(window);
        std::printf(
            "after %d returns over %d orders: %zu order rows, %zu trade rows, %d shown orders\n", n,
            kOrders, FuturesCommissionManager::GetInstance().orderMap.size(),
            FuturesTradeManager::GetInstance().tradeMap.size(), table->model()->rowCount());
        // Destroyed after its row count is read, while the window's scope is open and the
        // application still exists.
        table.reset();
    }
    return 0;
}
