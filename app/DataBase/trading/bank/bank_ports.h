#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace quillon {

struct IcbcMetalDelegateNB;
struct IcbcMetalInfo;
struct IcbcMetalOrderPoint;
struct IcbcMetalPosition;
struct IcbcMetalStorage;

// What the bank account data send: the channel's queries on the trade gateway and the two
// requests of the quote gateway that follow the account's state. The window's composition root
// installs the channel's senders.
class BankRequests {
  public:
    static constexpr const char* kPortName = "BankRequests";
    virtual ~BankRequests() = default;
    virtual void sendPosition(const IcbcMetalPosition& r) = 0;      // 4009
    virtual void sendPositionB(const IcbcMetalPosition& r) = 0;     // 4514
    virtual void sendStorage(const IcbcMetalStorage& r) = 0;        // 4018
    virtual void sendBalance(const IcbcMetalInfo& r) = 0;           // 4015
    virtual void sendBalanceB(const IcbcMetalInfo& r) = 0;          // 4513
    virtual void sendAllContract() = 0;                             // 4027
    virtual void sendElectronic() = 0;                              // 4021
    virtual void sendDelegateNB(const IcbcMetalDelegateNB& r) = 0;  // 4524
    virtual void sendOrderPoint(const IcbcMetalOrderPoint& r) = 0;  // 4053
    // The notice list, whose filter follows the account's login.
    virtual void sendGetNotify() = 0;
    // Marks the user as a bank precious-metal trader on the quote gateway.
    virtual void requestSetUserIcbcmTradeFlag() = 0;
    // The channel's connection state: none before the first server message, 1 closed, 2
    // connected, 3 the account information came.
    virtual std::optional<int> connectionState() = 0;
};

// Where the bank trades go to become chart markers: the store's tag (5 or 4) and the match
// numbers of the trades just stored, one at a time from the history pages or as one list from
// the order points. The markers look the trades up by number in BusinessHistory.
class BankTradeMarkers {
  public:
    static constexpr const char* kPortName = "BankTradeMarkers";
    virtual ~BankTradeMarkers() = default;
    virtual void onUpdateKlineOrder(int storeTag, const std::vector<std::string>& matchNos,
                                    bool isArr) = 0;
};

}  // namespace quillon
