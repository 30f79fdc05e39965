#pragma once

#include <optional>
#include <vector>

#include "app/DataBase/trading/futures/futures_order_requests.h"
#include "app/DataBase/trading/futures_records.h"

namespace quillon::dock_test {

// The futures order requests a form or dialog hands on, kept instead of sent.
class SentOrders final : public FuturesOrderRequests {
  public:
    void send(const InputOrder& r, std::optional<bool>) override { orders.push_back(r); }
    void send(const InputOrderAction& r) override { cancels.push_back(r); }
    void send(const InputPLOrder& r) override { plOrders.push_back(r); }
    void send(const ParkedOrder& r) override { parked.push_back(r); }
    void send(const RemoveParkedOrder& r) override { removals.push_back(r); }
    void send(const UpdatePLCondReq& r, bool) override { changes.push_back(r); }
    void send(const QryHisOrder&) override {}
    void send(const QryHisTrade&) override {}
    std::vector<InputOrder> orders;
    std::vector<InputOrderAction> cancels;
    std::vector<RemoveParkedOrder> removals;
    std::vector<InputPLOrder> plOrders;
    std::vector<ParkedOrder> parked;
    std::vector<UpdatePLCondReq> changes;
};

}  // namespace quillon::dock_test
