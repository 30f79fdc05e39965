/*
 * Binds a window's futures ports to the objects that do the work: requests go to the message
 * channel, account figures come from the session singletons, and screens open as panels. The
 * request adapters, the hand-over and the account figures hold no data and look their singleton up
 * on each call, so they follow its current state. The screens, the notices and the draw-order
 * adapter differ, as they keep an engine reference or topic subscriptions. installFuturesPorts
 * builds them all and needs a current engine, because two of them take it in their constructors.
 */
#include "app/root/futures_wiring.h"

#include <memory>

#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_exercise.h"
#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/DataBase/trading/futures/futures_order_ports.h"
#include "app/DataBase/trading/futures/futures_order_requests.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures/futures_requests.h"
#include "app/DataBase/trading/futures/futures_session_book.h"
#include "app/DataBase/trading/futures/futures_transfer_requests.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/futures_records.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/DataBase/windows/multi_window_manager.h"
#include "app/NetModule/TransactionMsg/handle_futures_metal_msg.h"
#include "app/NetModule/TransactionMsg/handle_trade_msg.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/NetModule/handle_msg.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCUI/shell/account_cards.h"
#include "app/PCUI/shell/futu_open_panel.h"
#include "app/PCUI/trading/futures/dara_dedov_panel.h"
#include "app/PCUI/trading/futures/futu_daily_statement.h"
#include "app/PCUI/trading/futures/futu_info_page.h"
#include "app/PCUI/trading/futures/futu_order_jurisdiction.h"
#include "app/PCUI/trading/futures/futu_password_err.h"
#include "app/PCUI/trading/futures/futu_password_page.h"
#include "app/UI/common/routes/navigator.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/engine.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

bool isMainWindow() {
    return MultiWindow::IsMainWindow();
}

// The futures session's connection and requests go out on the window's futures channel.
class ChannelFuturesRequests final : public FuturesRequests {
  public:
    void connect(const std::string& host, int port, const std::string& token) override {
        channel().connectTradeGateway(host, port, token);
    }
    // The request's type picks the overload, and with it the channel method. A new kind of request
    // needs an overload of its own here as well as in FuturesRequests.
    void send(const UserSystemInfo& r) override { channel().sendHandleFutuUserSystemInfo(r); }
    void send(const ReqUserLogin& r) override { channel().sendHandleFutuUserLogin(r); }
    void send(const QryQlFutuInfo& r) override { channel().sendHandleFutuQryQlFutuInfo(r); }
    void send(const QrySettlementInfoConfirm& r) override {
        channel().sendHandleFutuQrySettlementInfoConfirm(r);
    }
    void send(const QrySettlementInfo& r) override {
        channel().sendHandleFutuQrySetttlementInfo(r);
    }
    void send(const SettlementInfoConfirm& r) override {
        channel().sendHandleFutuSettlementInfoConfirm(r);
    }
    void send(const ReqUserLogout& r) override { channel().sendHandleFutuUserLogout(r); }
    void send(const UserPasswordUpdate& r) override { channel().sendHandleFutuPasswordUpdate(r); }
    void send(const TradingAccountPasswordUpdate& r) override {
        channel().sendHandleFutuTradingAccountPasswordUpdate(r);
    }
    void send(const ApplyAccountReq& r) override { channel().sendHandleFutuApplyAccount(r); }
    void send(const QryTradingAccount& r) override { channel().sendHandleFutuQryTradingAccount(r); }
    void send(const QryInvestorPosition& r) override {
        channel().sendHandleFutuQryInvestorPosition(r);
    }
    void send(const QryOrder& r) override { channel().sendHandleFutuQryOrder(r); }
    void send(const QryTrade& r) override { channel().sendHandleFutuQryTrade(r); }
    void send(const QryParkedOrder& r) override { channel().sendHandleFutuQryParkedOrder(r); }
    void send(const QryAccountregister& r) override {
        channel().sendHandleFutuQryAccountRegister(r);
    }
    void send(const QryExecOrder& r) override { channel().sendHandleQryExecOrder(r); }
    // This query and the next both carry a QryInvestor, so the type can't tell them apart; as send
    // overloads they would clash, hence the two named methods.
    void sendPLOrderQuery(const QryInvestor& r) override { channel().sendHandleFutuRtnPLOrder(r); }
    void sendCondOrderQuery(const QryInvestor& r) override {
        channel().sendHandleFutuRtnCondOrder(r);
    }
    // The trade flag and the notify request leave through HandleMsg, not through channel().
    void requestSetUserFutuTradeFlag() override {
        HandleMsg::GetInstance().requestSetUserFutuTradeFlag();
    }
    void sendGetNotify() override { HandleMsg::GetInstance().sendGetNotify(); }

  private:
    static HandleFuturesMetalMsg& channel() { return HandleFuturesMetalMsg::GetInstance(); }
};

// The orders, cancels, parked orders and history pages go out on the same channel.
class ChannelFuturesOrderRequests final : public FuturesOrderRequests {
  public:
    // The main window's socket carries the orders; another window's go through it.
    bool online() const override {
        // The first test short-circuits, so the socket state is read in the main window alone. A
        // chart window gets true even while its own socket is not connected; the main window gets
        // true in the connected state and false in any other. True in a chart window therefore
        // says nothing about the main window's socket.
        return !MultiWindow::IsMainWindow() ||
               SocketHelper::m_eFutuSocketState() == SocketState::eSocketState_connected;
    }
    // The optional has three states, unset, false and true, and is handed on untouched, so the
    // channel can tell a caller that left it unset from one that said false.
    void send(const InputOrder& r, std::optional<bool> isConditionLine) override {
        channel().sendHandleFutuOrderInsert(r, isConditionLine);
    }
    void send(const InputOrderAction& r) override { channel().sendHandleFutuOrderCancel(r); }
    void send(const InputPLOrder& r) override { channel().sendHandleFutuPLOrderInsert(r); }
    void send(const ParkedOrder& r) override { channel().sendHandleFutuParkedOrderInsert(r); }
    void send(const RemoveParkedOrder& r) override { channel().sendHandleFutuRemoveParkedOrder(r); }
    void send(const UpdatePLCondReq& r, bool showLoading) override {
        channel().sendHandleFutuUpdatePLCondOrder(r, showLoading);
    }
    void send(const QryHisOrder& r) override { channel().sendHandleFutuHisOrder(r); }
    void send(const QryHisTrade& r) override { channel().sendHandleFutuHisTrade(r); }

  private:
    static HandleFuturesMetalMsg& channel() { return HandleFuturesMetalMsg::GetInstance(); }
};

// The transfers, the exercise orders and the contract rates go out on the same channel.
class ChannelFuturesTransferRequests final : public FuturesTransferRequests {
  public:
    // The direction comes from the flag alone, not from the request: true calls the
    // futures-to-bank method, false the bank-to-futures one. A well-filled request with the wrong
    // flag goes to the opposite method.
    void send(const ReqTransfer& r, bool withdrawal) override {
        if (withdrawal)
            channel().sendHandleFutuFutureToBank(r);
        else
            channel().sendHandleFutuBankToFuture(r);
    }
    void send(const QryHisTransferFlow& r) override {
        channel().sendHandleFutuQryHisTransferFlow(r);
    }
    void send(const ExecOrderInsert& r) override { channel().sendExecOrderInsert(r); }
    void send(const ExecOrderAction& r) override { channel().sendExecOrderAction(r); }
    void send(const QryOptionInstrTradeCost& r) override {
        channel().sendHandleQryOptioninsTrtradeCost(r);
    }
    void send(const QryOptionInstrCommRate& r) override {
        channel().sendHandleQryOptionInseCommRate(r);
    }
    void send(const QryInstrumentMarginRate& r) override {
        channel().sendHandleFutuQryInstrumentMarginRate(r);
    }
    void send(const QryInstrumentCommissionRate& r) override {
        channel().sendHandleFutuQryInstrumentCommissionRate(r);
    }

  private:
    static HandleFuturesMetalMsg& channel() { return HandleFuturesMetalMsg::GetInstance(); }
};

// The futures session travels to a new chart window in its start data.
class FuturesSessionHandOver final : public TradeDataBackup, public FloatTradeState {
  public:
    // The backup methods run in the window that hands the session over, the init methods in the
    // one that takes it. Futures and simulated data stay two separate JSON documents, each read
    // back by the manager type that wrote it.
    nlohmann::ordered_json backupFuturesData() override {
        return FuturesManager::GetInstance().backupTradeData();
    }
    nlohmann::ordered_json backupSimulatedData() override {
        return SimulatedManager::GetInstance().backupTradeData();
    }
    void sendReacquireOrder() override { HandleTradeMsg::GetInstance().sendReacquireOrder(); }
    void initFuturesFloatData(const nlohmann::ordered_json& data) override {
        FuturesManager::GetInstance().initFloatData(data);
    }
    void initSimulatedFloatData(const nlohmann::ordered_json& data) override {
        SimulatedManager::GetInstance().initFloatData(data);
    }
};

// The futures account card reads the session.
class SessionAccountFigures final : public FuturesAccountFigures {
  public:
    // A single status counts as logged in; any other value of futuresLoginStatus gives false. The
    // simulated flag is not consulted, so a caller that cares must ask isSimulated as well.
    bool loggedIn() override {
        return FuturesManager::GetInstance().futuresLoginStatus ==
               FuturesLoginStatus::FAccountOLogIn;
    }
    std::string brokerName() override {
        return FuturesCache::GetInstance().getBrokerTips2(FuturesManager::GetInstance().brokerID);
    }
    bool isSimulated() override { return FuturesManager::GetInstance().isSimulated; }
    // The funds book formats, hides and falls back to the figures kept from the last session.
    std::string getShowTotalData(int index) override {
        return FuturesPositions::GetInstance().getShowTotalData(index);
    }
    void openAccountInfoPage(QWidget* context) override { showFutuInfoPanel(context); }
};

// The shell's futures panel shows the broker login form; the main window shows the settlement
// statement when one waits for confirmation.
class FuturesScreens final : public FuturesLoginForm {
  public:
    // Outside the main window the constructor returns before subscribing, so the three
    // subscriptions stay empty while loginForm still works. The lambdas hold the engine by
    // reference, so it must outlive them. They ask for the root widget when a topic fires, because
    // appMain installs the window services before it sets the root view.
    explicit FuturesScreens(engine::Engine& engine) {
        if (!isMainWindow()) return;
        statement_ = observe(topics::kShowSettlementInfo, [&engine](bool show) {
            // False is ignored: it doesn't close a statement already on screen.
            if (show) showFutuDailyStatement(engine.rootWidget());
        });
        changePassword_ = observe(topics::kShowChangePWD, [&engine] {
            // A null navigator drops the request and no page is built. Otherwise the navigator is
            // handed ownership of the new page.
            if (Navigator* navigator = Navigator::of(engine.rootWidget()))
                navigator->push(std::make_unique<FutuPasswordPanel2>());
        });
        // An order refused for a missing right, or the order form's options link.
        permission_ = observe(topics::kShowFutuOptionTips, [&engine](int kind) {
            showFutuPermissionNotice(&engine.window(), kind);
        });
    }
    // Builds a new form on each call and keeps no pointer to it, so two calls give two independent
    // forms.
    QWidget* loginForm(QWidget* parent) override { return new DaraDedovPanel(parent); }

  private:
    engine::Subscription statement_;
    engine::Subscription changePassword_;
    engine::Subscription permission_;
};

// The password notices of a refused login float over the window's centre.
class WindowPasswordNotices final : public FuturesPasswordNotices {
  public:
    // Keeps a reference, not a copy, so the engine must outlive this object. The window is asked
    // for at each notice.
    explicit WindowPasswordNotices(engine::Engine& engine) : engine_(engine) {}
    void showPasswordErr(const std::string& errorLimit, const std::string& contact) override {
        showFutuPasswordErr(&engine_.window(), errorLimit, contact);
    }
    void showPasswordErr2(const std::string& contact) override {
        showFutuPassword2Err(&engine_.window(), contact);
    }

  private:
    engine::Engine& engine_;
};

// The chart's condition lines read the futures cache and act through today's order book; a
// chart that hides its section panels drops the drawn order still waiting for its tap.
class CacheDrawConditionOrders final : public DrawConditionOrders {
  public:
    CacheDrawConditionOrders() {
        // The handler captures nothing and reaches the cache through the static accessor, so it
        // doesn't rely on this object. After the reset, drawConditionData() returns an empty
        // optional until the cache is given a new drawn order.
        hideSection_ = observe(topics::kHideSection, [] { cache().drawConditionData.reset(); });
    }
    std::vector<FutuDrawConditionData> getDrawConditionShow(const std::string& strCode) override {
        return cache().getDrawConditionShow(strCode, true);
    }
    // Returned by value: changing the copy leaves the pending order in the cache as it was. Empty
    // means no drawn order is waiting.
    std::optional<FutuDrawConditionData> drawConditionData() const override {
        return cache().drawConditionData;
    }
    bool tradesOn(const StockInfo& stock) const override {
        return FuturesContracts::GetInstance().isFutuTrade(&stock);
    }
    // New condition orders and the locks go through the cache, while changes and cancels of
    // existing orders go to the commission manager by order id.
    void sendConditionOrder(const StockInfo& stock, double price) override {
        cache().sendConditionOrder(stock, price);
    }
    // The lock is saved under the code with its market as well as the order id; WindowOrderFeeds
    // loads the locks back by the same strCodeMarket.
    void saveLockDataByCode(const std::string& strCodeMarket, const std::string& orderId,
                            bool locked) override {
        cache().saveLockDataByCode(strCodeMarket, orderId, locked);
    }
    void sendFutuCPOrderModify(const std::string& orderId, double price,
                               double lastPrice) override {
        FuturesCommissionManager::GetInstance().sendFutuCPOrderModify(orderId, price, lastPrice);
    }
    void sendFutuCPOrderCancel(const std::string& orderId) override {
        FuturesCommissionManager::GetInstance().sendFutuCPOrderCancel(orderId);
    }

  private:
    static FuturesCache& cache() { return FuturesCache::GetInstance(); }
    engine::Subscription hideSection_;
};

}  // namespace

void installFuturesPorts(engine::PortRegistry& ports) {
    // The engine is fetched while the ports are being installed, so one must already be current.
    // The screens object is installed whatever the window's kind; its constructor decides whether
    // it listens.
    ports.install<FuturesLoginForm>(
        std::make_shared<FuturesScreens>(engine::Engine::requireCurrent()));
    ports.install<FuturesAccountFigures>(std::make_shared<SessionAccountFigures>());
    ports.install<FuturesPasswordNotices>(
        std::make_shared<WindowPasswordNotices>(engine::Engine::requireCurrent()));
    ports.install<FuturesRequests>(std::make_shared<ChannelFuturesRequests>());
    ports.install<FuturesSessionBook>(WindowFuturesSession::make());
    ports.install<FuturesOrderRequests>(std::make_shared<ChannelFuturesOrderRequests>());
    // One object stands behind the three book ports, so orders, trades and parked orders share
    // whatever state it holds. With three separate objects, what came in through one port wouldn't
    // show through the others.
    auto orderBooks = std::make_shared<WindowFuturesOrderBooks>();
    ports.install<FuturesOrderBook>(orderBooks);
    ports.install<FuturesTradeBook>(orderBooks);
    ports.install<FuturesParkedBook>(orderBooks);
    ports.install<FuturesTransferRequests>(std::make_shared<ChannelFuturesTransferRequests>());
    ports.install<FuturesExerciseBook>(std::make_shared<WindowFuturesExerciseBook>());
    ports.install<DrawConditionOrders>(std::make_shared<CacheDrawConditionOrders>());
    // Both halves of the hand-over, writing the start data and reading it, are one stateless
    // object under two ports.
    auto handOver = std::make_shared<FuturesSessionHandOver>();
    ports.install<TradeDataBackup>(handOver);
    ports.install<FloatTradeState>(handOver);
}

}  // namespace quillon
