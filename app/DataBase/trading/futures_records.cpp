/*
 * Builds the packet code of the futures records in one place and tidies the product preference
 * once it has been read. The list of explicit instantiations makes the compiler generate the
 * members of WireRecord for the named record types here, where each type is complete and
 * futures_wire.h and msg_packet.h are included. Apart from that list, the code of its own is
 * afterRead, which passes both preference lists through one helper.
 */
#include "app/DataBase/trading/futures_records.h"

#include <algorithm>

#include "app/DataBase/trading/futures_wire.h"
#include "app/DataBase/trading/record_fields.h"
#include "app/PCData/NetModule/msg_packet.h"

namespace quillon {
namespace {

// Later entries of a product replace the first one in its place.
template <class Entry>
void keepFirstPlaces(std::vector<Entry>& entries) {
    // Entries are gathered in a second vector, so the order of first arrival is kept without
    // erasing from the vector being walked. With A:1, B:2, A:3 the third entry finds A at place 0
    // and overwrites it, giving A:3, B:2. An empty input gives an empty result.
    std::vector<Entry> kept;
    for (Entry& e : entries) {
        auto it = std::find_if(kept.begin(), kept.end(),
                               [&](const Entry& k) { return k.ProductID == e.ProductID; });
        // The search has finished comparing ProductID before either branch moves e; after the move
        // the id in e can no longer be relied on.
        if (it == kept.end())
            kept.push_back(std::move(e));
        else
            *it = std::move(e);
    }
    entries = std::move(kept);
}

}  // namespace

// A product present in both lists keeps an entry in each, since the two are reduced separately.
void TradePreference::afterRead() {
    keepFirstPlaces(hands);
    keepFirstPlaces(amounts);
}

// A record type may be explicitly instantiated just once in the program, so a new record gets one
// line here and no second one elsewhere. The order of the lines has no effect.
template struct WireRecord<RspInfo>;
template struct WireRecord<QryTradingAccount>;
template struct WireRecord<QryInvestor>;
template struct WireRecord<QryParkedOrder>;
template struct WireRecord<QrySettlementInfoConfirm>;
template struct WireRecord<QryAccountregister>;
template struct WireRecord<QryTradePreference>;
template struct WireRecord<QryRiskAnalysis>;
template struct WireRecord<QryInvestorPosition>;
template struct WireRecord<QryInstrumentMarginRate>;
template struct WireRecord<QryInstrumentCommissionRate>;
template struct WireRecord<QryOptionInstrCommRate>;
template struct WireRecord<QrySettlementInfo>;
template struct WireRecord<RemoveParkedOrder>;
template struct WireRecord<ReqUserLogout>;
template struct WireRecord<UserPasswordUpdate>;
template struct WireRecord<TradingAccountPasswordUpdate>;
template struct WireRecord<UserSystemInfo>;
template struct WireRecord<ReqUserLogin>;
template struct WireRecord<QryQlFutuInfo>;
template struct WireRecord<QlFutuInfo>;
template struct WireRecord<ApplyAccountReq>;
template struct WireRecord<ApplyAccountRsp>;
template struct WireRecord<FutuNetStatusNtf>;
template struct WireRecord<SettlementInfoConfirm>;
template struct WireRecord<SettlementInfo>;
template struct WireRecord<TradingAccount>;
template struct WireRecord<Accountregister>;
template struct WireRecord<ContractBank>;
template struct WireRecord<NotifyQueryAccount>;
template struct WireRecord<InputOrder>;
template struct WireRecord<InputPLOrder>;
template struct WireRecord<InputOrderAction>;
template struct WireRecord<ParkedOrder>;
template struct WireRecord<UpdatePLCondReq>;
template struct WireRecord<QryOrder>;
template struct WireRecord<QryTrade>;
template struct WireRecord<QryHisOrder>;
template struct WireRecord<QryHisTrade>;
template struct WireRecord<QryHisTransferFlow>;
template struct WireRecord<QryHisOrderInsert>;
template struct WireRecord<OrderRtn>;
template struct WireRecord<HisOrderRtn>;
template struct WireRecord<OrderActionRtn>;
template struct WireRecord<TradeRtn>;
template struct WireRecord<HisTradeRtn>;
template struct WireRecord<InvestorPosition>;
template struct WireRecord<ParkedOrderRtn>;
template struct WireRecord<RspOrderInsert>;
template struct WireRecord<RspHisOrderInsert>;
template struct WireRecord<InstrumentMarginRate>;
template struct WireRecord<InstrumentCommissionRate>;
template struct WireRecord<QryOptionInstrTradeCost>;
template struct WireRecord<OptionInstrTradeCost>;
template struct WireRecord<OptionInstrCommRate>;
template struct WireRecord<OptionSelfClose>;
template struct WireRecord<ExecOrderInsert>;
template struct WireRecord<ExecOrderAction>;
template struct WireRecord<QryExecOrder>;
template struct WireRecord<ExecOrder>;
template struct WireRecord<ReqTransfer>;
template struct WireRecord<RspTransfer>;
template struct WireRecord<RspTransferFlow>;
template struct WireRecord<RspHisTransferFlow>;
template struct WireRecord<TradePreference>;
template struct WireRecord<RiskAnalysis>;
template struct WireRecord<QryHisTradeAmount>;
template struct WireRecord<HisTradeAmount>;

}  // namespace quillon
