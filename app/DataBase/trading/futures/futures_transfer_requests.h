#pragma once

namespace quillon {

struct ExecOrderAction;
struct ExecOrderInsert;
struct QryInstrumentCommissionRate;
struct QryInstrumentMarginRate;
struct QryHisTransferFlow;
struct QryOptionInstrCommRate;
struct QryOptionInstrTradeCost;
struct ReqTransfer;

// What the transfers, the exercise-order store and the contract inquiry send on the futures channel
// (socket 3002). The window's composition root installs it.
class FuturesTransferRequests {
  public:
    static constexpr const char* kPortName = "FuturesTransferRequests";
    virtual ~FuturesTransferRequests() = default;

    // 3040 for a withdrawal, else 3039.
    virtual void send(const ReqTransfer& r, bool withdrawal) = 0;
    // 3058
    virtual void send(const QryHisTransferFlow& r) = 0;
    // 3076, 3077
    virtual void send(const ExecOrderInsert& r) = 0;
    virtual void send(const ExecOrderAction& r) = 0;
    // 3071, 3072
    virtual void send(const QryOptionInstrTradeCost& r) = 0;
    virtual void send(const QryOptionInstrCommRate& r) = 0;
    // 3048, 3049: a futures contract's margin and commission rates.
    virtual void send(const QryInstrumentMarginRate& r) = 0;
    virtual void send(const QryInstrumentCommissionRate& r) = 0;
};

// The installed port, or null with a log line.
FuturesTransferRequests* futuresTransferRequests();

}  // namespace quillon
