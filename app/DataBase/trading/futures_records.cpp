#include "app/DataBase/trading/futures_records.h"

#include <algorithm>

#include "app/DataBase/trading/futures_wire.h"
#include "app/PCData/NetModule/msg_packet.h"

namespace quillon {
namespace {

// Walks a record's fields filling it from the body.
struct FieldReader {
    FutuReader& in;

    void text(std::string& v) { v = in.text(); }
    void code(char& v) { v = in.code(); }
    void boolean(bool& v) { v = in.boolean(); }
    void i32(std::int32_t& v) { v = in.i32(); }
    void i64(std::int64_t& v) { v = in.i64(); }
    void u64(std::uint64_t& v) { v = in.u64(); }
    void f64(double& v) { v = in.f64(); }
    // Present only when the body goes on.
    void optionalF64(double& v) {
        if (in.remaining() >= sizeof(double)) v = in.f64();
    }
    void sizedBytes(std::int32_t& count, std::vector<std::uint8_t>& bytes) {
        count = in.i32();
        bytes = in.bytes(in.rowCount(count));
    }

    void dropText() { in.text(); }
    void dropTexts(int n) {
        for (int i = 0; i < n; ++i)
            in.text();
    }
    void dropCode() { in.code(); }
    void dropBool() { in.boolean(); }
    void dropI32() { in.i32(); }
    void dropI64() { in.i64(); }
    void dropF64() { in.f64(); }

    template <class R>
    void record(R& r) {
        R::fields(r, *this);
    }
    // int32 count, the fields between, then the rows (each followed by a dropped text when
    // `trailingText`). A count beyond the bytes left is refused before any row is made.
    template <class Row, class Between>
    void counted(std::vector<Row>& rows, bool trailingText, Between between) {
        const std::int32_t count = in.i32();
        between(*this);
        const std::size_t n = in.rowCount(count);
        rows.clear();
        for (std::size_t i = 0; i < n; ++i) {
            Row row{};
            Row::fields(row, *this);
            if (trailingText) in.text();
            rows.push_back(std::move(row));
        }
    }
};

// Walks a record's fields appending them to a packet; dropped fields go as empty, false or 0.
struct FieldWriter {
    FutuWriter out;

    void text(const std::string& v) { out.text(v); }
    void code(char v) { out.code(v); }
    void boolean(bool v) { out.boolean(v); }
    void i32(std::int32_t v) { out.i32(v); }
    void i64(std::int64_t v) { out.i64(v); }
    void u64(std::uint64_t v) { out.u64(v); }
    void f64(double v) { out.f64(v); }
    void optionalF64(double v) { out.f64(v); }
    void sizedBytes(std::int32_t, const std::vector<std::uint8_t>& bytes) {
        out.i32(static_cast<std::int64_t>(bytes.size()));
        out.bytes(bytes);
    }

    void dropText() { out.text({}); }
    void dropTexts(int n) {
        for (int i = 0; i < n; ++i)
            out.text({});
    }
    void dropCode() { out.code(0); }
    void dropBool() { out.boolean(false); }
    void dropI32() { out.i32(0); }
    void dropI64() { out.i64(0); }
    void dropF64() { out.f64(0); }

    template <class R>
    void record(const R& r) {
        R::fields(r, *this);
    }
    template <class Row, class Between>
    void counted(const std::vector<Row>& rows, bool trailingText, Between between) {
        out.i32(static_cast<std::int64_t>(rows.size()));
        between(*this);
        for (const Row& row : rows) {
            Row::fields(row, *this);
            if (trailingText) out.text({});
        }
    }
};

// Later entries of a product replace the first one in its place.
template <class Entry>
void keepFirstPlaces(std::vector<Entry>& entries) {
    std::vector<Entry> kept;
    for (Entry& e : entries) {
        auto it = std::find_if(kept.begin(), kept.end(),
                               [&](const Entry& k) { return k.ProductID == e.ProductID; });
        if (it == kept.end())
            kept.push_back(std::move(e));
        else
            *it = std::move(e);
    }
    entries = std::move(kept);
}

}  // namespace

template <class R>
void FutuRecord<R>::ToPacket(MsgPacket& packet) const {
    FieldWriter writer{FutuWriter(packet)};
    R::fields(static_cast<const R&>(*this), writer);
}

template <class R>
R FutuRecord<R>::FromPacket(FutuReader& in) {
    R record{};
    FieldReader reader{in};
    R::fields(record, reader);
    if constexpr (requires { record.afterRead(); }) record.afterRead();
    return record;
}

void TradePreference::afterRead() {
    keepFirstPlaces(hands);
    keepFirstPlaces(amounts);
}

template struct FutuRecord<RspInfo>;
template struct FutuRecord<QryTradingAccount>;
template struct FutuRecord<QryInvestor>;
template struct FutuRecord<QryParkedOrder>;
template struct FutuRecord<QrySettlementInfoConfirm>;
template struct FutuRecord<QryAccountregister>;
template struct FutuRecord<QryTradePreference>;
template struct FutuRecord<QryRiskAnalysis>;
template struct FutuRecord<QryInvestorPosition>;
template struct FutuRecord<QryInstrumentMarginRate>;
template struct FutuRecord<QryInstrumentCommissionRate>;
template struct FutuRecord<QryOptionInstrCommRate>;
template struct FutuRecord<QrySettlementInfo>;
template struct FutuRecord<RemoveParkedOrder>;
template struct FutuRecord<ReqUserLogout>;
template struct FutuRecord<UserPasswordUpdate>;
template struct FutuRecord<TradingAccountPasswordUpdate>;
template struct FutuRecord<UserSystemInfo>;
template struct FutuRecord<ReqUserLogin>;
template struct FutuRecord<QryQlFutuInfo>;
template struct FutuRecord<QlFutuInfo>;
template struct FutuRecord<ApplyAccountReq>;
template struct FutuRecord<ApplyAccountRsp>;
template struct FutuRecord<FutuNetStatusNtf>;
template struct FutuRecord<SettlementInfoConfirm>;
template struct FutuRecord<SettlementInfo>;
template struct FutuRecord<TradingAccount>;
template struct FutuRecord<Accountregister>;
template struct FutuRecord<ContractBank>;
template struct FutuRecord<NotifyQueryAccount>;
template struct FutuRecord<InputOrder>;
template struct FutuRecord<InputPLOrder>;
template struct FutuRecord<InputOrderAction>;
template struct FutuRecord<ParkedOrder>;
template struct FutuRecord<UpdatePLCondReq>;
template struct FutuRecord<QryOrder>;
template struct FutuRecord<QryTrade>;
template struct FutuRecord<QryHisOrder>;
template struct FutuRecord<QryHisTrade>;
template struct FutuRecord<QryHisTransferFlow>;
template struct FutuRecord<QryHisOrderInsert>;
template struct FutuRecord<OrderRtn>;
template struct FutuRecord<HisOrderRtn>;
template struct FutuRecord<OrderActionRtn>;
template struct FutuRecord<TradeRtn>;
template struct FutuRecord<HisTradeRtn>;
template struct FutuRecord<InvestorPosition>;
template struct FutuRecord<ParkedOrderRtn>;
template struct FutuRecord<RspOrderInsert>;
template struct FutuRecord<RspHisOrderInsert>;
template struct FutuRecord<InstrumentMarginRate>;
template struct FutuRecord<InstrumentCommissionRate>;
template struct FutuRecord<QryOptionInstrTradeCost>;
template struct FutuRecord<OptionInstrTradeCost>;
template struct FutuRecord<OptionInstrCommRate>;
template struct FutuRecord<OptionSelfClose>;
template struct FutuRecord<ExecOrderInsert>;
template struct FutuRecord<ExecOrderAction>;
template struct FutuRecord<QryExecOrder>;
template struct FutuRecord<ExecOrder>;
template struct FutuRecord<ReqTransfer>;
template struct FutuRecord<RspTransfer>;
template struct FutuRecord<RspTransferFlow>;
template struct FutuRecord<RspHisTransferFlow>;
template struct FutuRecord<TradePreference>;
template struct FutuRecord<RiskAnalysis>;
template struct FutuRecord<QryHisTradeAmount>;
template struct FutuRecord<HisTradeAmount>;

}  // namespace quillon
