/*
 * Holds the wire code of the simulated channel that its records' shared field lists do not cover,
 * and instantiates WireRecord for those that they do. Readers and writers come in pairs that must
 * keep the same field order, since the format carries no field names.
 */
#include "app/DataBase/trading/simulated_records.h"

#include <cmath>

#include "app/DataBase/trading/futures_wire.h"
#include "app/DataBase/trading/record_fields.h"
#include "app/PCData/NetModule/msg_packet.h"

namespace quillon {

// Keeps a remainder such as -0.0000004 from surviving as a loss.
void PositionCallback::afterRead() {
    if (std::abs(fProfit) < 0.000001) fProfit = 0;
}

HistoryOrder HistoryOrder::FromPacket(FutuReader& in, bool historyForm) {
    HistoryOrder page;
    // Must be set before fields runs, which tests it to decide whether a second flag precedes the
    // rows; set later, the row count would be read from the wrong place.
    page.historyForm = historyForm;
    record_fields::FieldReader reader{in};
    fields(page, reader);
    return page;
}

void HistoryOrder::ToPacket(MsgPacket& packet) const {
    record_fields::writeRecord(*this, packet);
}

SimRankPage SimRankPage::FromPacket(FutuReader& in) {
    SimRankPage page;
    in.i32();
    page.iCount = in.i32();
    page.iAccountIndex = in.i8();
    if (page.iCount <= 0) return page;
    page.own.strNickname = in.text();
    page.own.iKind = in.i8();
    page.own.iPos = in.i64();
    page.own.fNetProfit = in.f64();
    page.own.fProfitRate = in.f64();
    page.own.fCorrectRate = in.f64();
    // Each further row takes at least 26 bytes; a count beyond them is refused before any row.
    const std::size_t others = in.rowCount((static_cast<std::int64_t>(page.iCount) - 1) * 26) / 26;
    // The own row is taken off first: an iCount of 5 asks for 4 rows, 104 bytes. The product is
    // formed in 64 bits so that a huge count cannot overflow it.
    for (std::size_t i = 0; i < others; ++i) {
        SimRankRow row;
        row.strNickname = in.text();
        row.fNetProfit = in.f64();
        row.fProfitRate = in.f64();
        row.fCorrectRate = in.f64();
        page.rows.push_back(std::move(row));
    }
    return page;
}

void SimRankPage::ToPacket(MsgPacket& packet) const {
    FutuWriter out(packet);
    // Fills the place of the number that FromPacket reads and drops.
    out.i32(0);
    out.i32(iCount);
    out.i8(iAccountIndex);
    if (iCount <= 0) return;
    out.text(own.strNickname);
    out.i8(own.iKind);
    out.i64(own.iPos);
    out.f64(own.fNetProfit);
    out.f64(own.fProfitRate);
    out.f64(own.fCorrectRate);
    // iCount was written as stored, so it must equal the number of rows plus one for the page to
    // read back whole.
    for (const SimRankRow& row : rows) {
        out.text(row.strNickname);
        out.f64(row.fNetProfit);
        out.f64(row.fProfitRate);
        out.f64(row.fCorrectRate);
    }
}

void SimulatedOrderData::ToPacket(MsgPacket& packet, const std::string& clientOrderId) const {
    FutuWriter out(packet);
    out.text(clientOrderId);
    out.text(strCode);
    out.text(strMarket);
    out.f64(fPrice);
    out.i64(iQuantity);
    // Sends the first character's code, or 0 for an empty text.
    out.code(strDirection.empty() ? 0 : strDirection[0]);
    out.code(type.empty() ? 0 : type[0]);
    out.f64(fStopLoss);
    out.f64(fTakeProfit);
    out.i32(0);
    out.text(strAccount);
}

// HistoryOrder and SimRankPage are not listed because they define their own FromPacket and
// ToPacket.
template struct WireRecord<MultiorderData>;
template struct WireRecord<OrderCallback>;
template struct WireRecord<PositionCallback>;
template struct WireRecord<DataCallback>;
template struct WireRecord<SimApplyAccount>;
template struct WireRecord<SimAccounttList>;
template struct WireRecord<SimTDSettle>;
template struct WireRecord<HandsCode>;
template struct WireRecord<SimLongShort>;
template struct WireRecord<SimApplyMoney>;

}  // namespace quillon
