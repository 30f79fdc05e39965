#pragma once

#include <optional>

namespace quillon {

struct InputOrder;
struct InputOrderAction;
struct InputPLOrder;
struct ParkedOrder;
struct QryHisOrder;
struct QryHisTrade;
struct RemoveParkedOrder;
struct UpdatePLCondReq;

// What the order placement and the order, trade and parked books send on the futures channel
// (socket 3002). The window's composition root installs it.
class FuturesOrderRequests {
  public:
    static constexpr const char* kPortName = "FuturesOrderRequests";
    virtual ~FuturesOrderRequests() = default;

    // 3022; with `isConditionLine` the int32 1 or 0 follows the order.
    virtual void send(const InputOrder& r, std::optional<bool> isConditionLine) = 0;
    // 3023
    virtual void send(const InputOrderAction& r) = 0;
    // 3034: an opening order with its stop-loss and take-profit orders.
    virtual void send(const InputPLOrder& r) = 0;
    // 3024
    virtual void send(const ParkedOrder& r) = 0;
    // 3026
    virtual void send(const RemoveParkedOrder& r) = 0;
    // 3037; a line moved on the chart goes without the loading overlay.
    virtual void send(const UpdatePLCondReq& r, bool showLoading) = 0;
    // 3055, 3056
    virtual void send(const QryHisOrder& r) = 0;
    virtual void send(const QryHisTrade& r) = 0;
    // The channel can carry an order now: an order placed while it is down is dropped, and
    // the trader is told so on the order instead of being left with a spinner.
    virtual bool online() const { return true; }
};

// The installed port, or null with a log line.
FuturesOrderRequests* futuresOrderRequests();

}  // namespace quillon
