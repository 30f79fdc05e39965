#include "app/DataBase/trading/bank/bank_support.h"

#include <QDateTime>
#include <QString>

#include "engine/core/ports.h"

namespace quillon::bank_support {
namespace {

class NoRequests final : public BankRequests {
  public:
    void sendPosition(const IcbcMetalPosition&) override {}
    void sendPositionB(const IcbcMetalPosition&) override {}
    void sendStorage(const IcbcMetalStorage&) override {}
    void sendBalance(const IcbcMetalInfo&) override {}
    void sendBalanceB(const IcbcMetalInfo&) override {}
    void sendAllContract() override {}
    void sendElectronic() override {}
    void sendDelegateNB(const IcbcMetalDelegateNB&) override {}
    void sendOrderPoint(const IcbcMetalOrderPoint&) override {}
    void sendGetNotify() override {}
    void requestSetUserIcbcmTradeFlag() override {}
    std::optional<int> connectionState() override { return std::nullopt; }
};

}  // namespace

BankRequests& requests() {
    if (auto* port = engine::PortRegistry::current().require<BankRequests>()) return *port;
    static NoRequests none;
    return none;
}

std::int64_t bankLocalMs(const std::string& text) {
    const QString t = QString::fromStdString(text);
    for (const char* format : {"yyyyMMdd HH:mm:ss", "yyyy-MM-dd HH:mm:ss"}) {
        const QDateTime at = QDateTime::fromString(t, QString::fromLatin1(format));
        if (at.isValid()) return at.toMSecsSinceEpoch();
    }
    throw bank_json::BadReply("\"" + text + "\" is not a date and time");
}

}  // namespace quillon::bank_support
