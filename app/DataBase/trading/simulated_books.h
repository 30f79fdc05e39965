#pragma once

#include <string>
#include <vector>

namespace quillon {

struct DataCallback;
struct HistoryOrder;
struct OrderCallback;
struct PositionCallback;
struct SimApplyAccount;
struct SimTDSettle;

// What the simulated channel hands to the simulated trading data, and the flags its senders
// set there. The simulated trading data implements it and the window's composition root
// installs it; the channel logs a missing one once.
class SimulatedBook {
  public:
    static constexpr const char* kPortName = "SimulatedBook";
    virtual ~SimulatedBook() = default;

    virtual void dealPosition(const PositionCallback& position) = 0;
    virtual void dealWithHistoryOrder(const OrderCallback& order) = 0;
    virtual void updateTransactionData(const DataCallback& funds) = 0;
    // A history page (isPoint false) or the orders of the chart markers (isPoint true).
    virtual void setHistoryData(const HistoryOrder& page, bool isPoint) = 0;
    virtual void updateStockAccount(const SimApplyAccount& reply) = 0;
    virtual void initStockAccount(const std::vector<std::string>& accounts) = 0;
    virtual void updateSimTDSettleData(const SimTDSettle& settle) = 0;
    virtual void updateHands2Future(const std::string& market, const std::string& code,
                                    int hands) = 0;

    // An order of the account went out under this client order number and waits for its
    // report; a cancel of this order likewise; a close was asked for this order.
    virtual void orderSent(const std::string& clientOrderId, const std::string& account) = 0;
    virtual void cancelSent(const std::string& orderId) = 0;
    virtual void insertCloseIDBySet(const std::string& orderId) = 0;
};

}  // namespace quillon
