#pragma once

#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/trading/futures/futures_order_requests.h"
#include "app/DataBase/trading/futures/futures_requests.h"
#include "app/DataBase/trading/futures_records.h"

namespace quillon::dock_test {

// The futures order requests a form or dialog hands on, kept instead of sent.
class SentOrders final : public FuturesOrderRequests {
  public:
    // The optional flag is dropped, so a test can't check it from the recorded order.
    void send(const InputOrder& r, std::optional<bool>) override { orders.push_back(r); }
    void send(const InputOrderAction& r) override { cancels.push_back(r); }
    void send(const InputPLOrder& r) override { plOrders.push_back(r); }
    void send(const ParkedOrder& r) override { parked.push_back(r); }
    void send(const RemoveParkedOrder& r) override { removals.push_back(r); }
    void send(const UpdatePLCondReq& r, bool) override { changes.push_back(r); }
    void send(const QryHisOrder&) override {}
    void send(const QryHisTrade&) override {}
    // send() doesn't consult this flag: a request made while offline is still recorded, which lets
    // a test catch a caller that skipped the check.
    bool online() const override { return isOnline; }
    bool isOnline = true;
    std::vector<InputOrder> orders;
    std::vector<InputOrderAction> cancels;
    std::vector<RemoveParkedOrder> removals;
    std::vector<InputPLOrder> plOrders;
    std::vector<ParkedOrder> parked;
    std::vector<UpdatePLCondReq> changes;
};

// The books' and the funds' queries, by name in the order they went.
class SentQueries final : public FuturesRequests {
  public:
    void connect(const std::string&, int, const std::string&) override {}
    void send(const UserSystemInfo&) override {}
    void send(const ReqUserLogin&) override {}
    void send(const QryQlFutuInfo&) override {}
    void send(const QrySettlementInfoConfirm&) override {}
    void send(const QrySettlementInfo&) override {}
    void send(const SettlementInfoConfirm&) override {}
    void send(const ReqUserLogout&) override {}
    void send(const UserPasswordUpdate&) override {}
    void send(const TradingAccountPasswordUpdate&) override {}
    void send(const ApplyAccountReq&) override {}
    void send(const QryTradingAccount&) override { sent.push_back("funds"); }
    void send(const QryInvestorPosition&) override { sent.push_back("positions"); }
    void send(const QryOrder&) override { sent.push_back("orders"); }
    void send(const QryTrade&) override { sent.push_back("trades"); }
    void send(const QryParkedOrder&) override { sent.push_back("parked"); }
    void send(const QryAccountregister&) override {}
    void send(const QryExecOrder&) override { sent.push_back("exercise"); }
    // Both condition queries take the same argument type, so the recorded name is what tells them
    // apart.
    void sendPLOrderQuery(const QryInvestor&) override { sent.push_back("stop-loss"); }
    void sendCondOrderQuery(const QryInvestor&) override { sent.push_back("condition"); }
    void requestSetUserFutuTradeFlag() override {}
    void sendGetNotify() override {}
    std::vector<std::string> sent;
};

}  // namespace quillon::dock_test
