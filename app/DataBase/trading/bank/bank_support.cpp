/*
 * Gives the bank code its request sender and its reading of the bank's date texts. Callers fetch
 * the sender anew through requests(), which falls back to an object that does nothing, so they
 * need no null check. Date texts that do not parse raise BadReply, which guarded() turns into a
 * log line.
 */
#include "app/DataBase/trading/bank/bank_support.h"

#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include "engine/core/ports.h"

namespace quillon::bank_support {
namespace {

// Accepts each request and drops it; its empty connection state reads the same as a channel that
// has had no server message.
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
    // Holds no state, so one shared object serves all callers, and the returned reference stays
    // valid after the call.
    static NoRequests none;
    return none;
}

std::int64_t bankChinaMs(const std::string& text) {
    // Read as China time directly, so a wall time the computer's own zone skips still reads.
    constexpr int kChinaOffsetSeconds = 8 * 3600;
    const QString t = QString::fromStdString(text);
    // Without a space this is -1 and left() would return the whole text, so the test for space > 0
    // below refuses it. It also refuses an empty date, as in " 09:30:00".
    const qsizetype space = t.indexOf(QLatin1Char(' '));
    const QTime clock = QTime::fromString(t.mid(space + 1), QStringLiteral("HH:mm:ss"));
    // "19700102 08:00:00" and "1970-01-02 08:00:00" both give 86400000, as 08:00 in China is
    // midnight UTC.
    for (const char* format : {"yyyyMMdd", "yyyy-MM-dd"}) {
        const QDate day = QDate::fromString(t.left(space), QString::fromLatin1(format));
        if (space > 0 && day.isValid() && clock.isValid())
            return QDateTime(day, clock, QTimeZone(kChinaOffsetSeconds)).toMSecsSinceEpoch();
    }
    throw bank_json::BadReply("\"" + text + "\" is not a date and time");
}

}  // namespace quillon::bank_support
