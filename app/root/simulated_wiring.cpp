/*
 * Fills four ports with thin adapters, so that the trade channel, the simulated books, the account
 * card and the chart menu reach each other only through interfaces. Replies travel from the
 * channel through ManagerBook into SimulatedManager, and requests travel from the books through
 * ChannelRequests out to HandleTradeMsg. BookAccounts and ChartOrders serve the user interface,
 * reading the managers and opening the dialogs. The adapters keep no trading state of their own:
 * they look up the singletons at each call, and only BookAccounts holds something, the engine
 * whose root widget carries its dialog.
 */
#include "app/root/simulated_wiring.h"

#include <memory>

#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/DataBase/trading/simulated_records.h"
#include "app/DataBase/trading/transaction_manager.h"
#include "app/NetModule/TransactionMsg/handle_trade_msg.h"
#include "app/PCUI/chart/popups/chart_menu_ports.h"
#include "app/PCUI/shell/account_cards.h"
#include "app/PCUI/trading/simulated/simulated_dock.h"
#include "app/PCUI/trading/simulated/transaction_entry.h"
#include "engine/core/engine.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// Looked up at each use rather than stored in an adapter, so creating the adapters does not touch
// the books.
SimulatedManager& manager() {
    return SimulatedManager::GetInstance();
}

// The channel's replies go to the window's simulated books.
class ManagerBook final : public SimulatedBook {
  public:
    void dealPosition(const PositionCallback& p) override { manager().dealPosition(p); }
    void dealWithHistoryOrder(const OrderCallback& o) override {
        manager().dealWithHistoryOrder(o);
    }
    void updateTransactionData(const DataCallback& f) override {
        manager().updateTransactionData(f);
    }
    void setHistoryData(const HistoryOrder& page, bool isPoint) override {
        manager().setHistoryData(page, isPoint);
    }
    void updateStockAccount(const SimApplyAccount& r) override { manager().updateStockAccount(r); }
    void initStockAccount(const std::vector<std::string>& a) override {
        manager().initStockAccount(a);
    }
    void updateSimTDSettleData(const SimTDSettle& s) override {
        manager().updateSimTDSettleData(s);
    }
    void updateHands2Future(const std::string& market, const std::string& code,
                            int hands) override {
        manager().updateHands2Future(market, code, hands);
    }
    void orderSent(const std::string& clientOrderId, const std::string& account) override {
        manager().orderSent(clientOrderId, account);
    }
    void cancelSent(const std::string& orderId) override { manager().cancelSent(orderId); }
    void insertCloseIDBySet(const std::string& id) override { manager().insertCloseIDBySet(id); }
};

// The books' requests go out on the window's simulated channel.
class ChannelRequests final : public SimulatedRequests {
  public:
    void sendPlaceOrder(const SimulatedOrderData& o) override { channel().sendPlaceOrderPacket(o); }
    void sendApplyAccount(int kind, const std::string& user) override {
        channel().sendHandleSimApplyAccount(kind, user);
    }
    void sendApplyMoney(const std::string& account) override {
        channel().sendApplyMoneyPacket(account);
    }
    void sendReacquireOrder() override { channel().sendReacquireOrder(); }
    void sendCloseOrder(const std::string& client, const std::string& id) override {
        channel().sendCloseOrderPacket(client, id);
    }
    void sendWithdraw(const std::string& client, const std::string& id) override {
        channel().sendWithdrawSinglePacket(client, id);
    }
    void sendChangeOrder(const std::string& id, double sl, double tp) override {
        channel().sendChangeOrder(id, sl, tp);
    }
    void sendHistoryOrder(std::int64_t start, std::int64_t end,
                          const std::string& account) override {
        channel().sendHandleHistoryOrder(start, end, account);
    }
    void sendTDSettle(const std::string& account, std::int64_t start, std::int64_t end) override {
        channel().sendSimTDSettle(account, start, end);
    }

  private:
    // The one place where this adapter names its channel; the lookup happens per request, so
    // installing the port does not need the channel to exist yet.
    static HandleTradeMsg& channel() { return HandleTradeMsg::GetInstance(); }
};

// The user menu's simulated card reads the books and opens accounts over the window.
class BookAccounts final : public SimulatedAccounts {
  public:
    explicit BookAccounts(engine::Engine& engine) : engine_(engine) {}
    std::string getShowTotalData(int index, StockAccountType type) override {
        return manager().getShowTotalData(index, type);
    }
    bool judgeStockAccount(StockAccountType type) override {
        return manager().judgeStockAccount(type);
    }
    bool isRequestMoney(StockAccountType type) override { return manager().isRequestMoney(type); }
    void requestMoney(StockAccountType type) override {
        // Goes straight to the channel rather than through the SimulatedRequests port. A type that
        // has no account string is sent with an empty account.
        HandleTradeMsg::GetInstance().sendApplyMoneyPacket(
            SimulatedManager::getAccountStrByTag(type).value_or(""));
    }
    void openAccount(StockAccountType type) override {
        // The root widget is read when the dialog opens, not when the port is installed, so the
        // port may be installed before the window has its root.
        SimulatedAccountPanel::showOpenAccountDialog(type, engine_.rootWidget());
    }

  private:
    // Not owned: the engine has to outlive this adapter, which the port registry shares.
    engine::Engine& engine_;
};

// The chart menu's order row.
class ChartOrders final : public ChartTradeActions {
  public:
    bool judgeTransaction(const StockInfo& stock) override {
        return TransactionManager::judgeTransaction(&stock);
    }
    // Read from the futures manager at each query, so the menu follows a switch between simulated
    // and real futures without being told.
    bool isSimulatedFutures() override { return FuturesManager::GetInstance().isSimulated; }
    void fastOrder2(StockInfo& stock, QWidget* context) override {
        // The entry takes the context widget first and the stock second, the reverse of the port's
        // order.
        TransactionEntry::fastOrder2(context, stock);
    }
};

}  // namespace

// Needs a current engine, because requireCurrent() is evaluated here for BookAccounts. The adapter
// stays bound to that engine, whichever one is current at a later call.
void installSimulatedPorts(engine::PortRegistry& ports) {
    ports.install<SimulatedBook>(std::make_shared<ManagerBook>());
    ports.install<SimulatedRequests>(std::make_shared<ChannelRequests>());
    ports.install<SimulatedAccounts>(
        std::make_shared<BookAccounts>(engine::Engine::requireCurrent()));
    ports.install<ChartTradeActions>(std::make_shared<ChartOrders>());
}

}  // namespace quillon
