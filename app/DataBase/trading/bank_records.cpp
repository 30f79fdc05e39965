/*
 * Fills the day-order query and instantiates the wire template for the bank's records.
 * IcbcMetalDelegateNB needs no instantiation of its own, since it inherits the record base of
 * IcbcMetalDelegate.
 */
#include "app/DataBase/trading/bank_records.h"

#include "app/DataBase/trading/futures_wire.h"
#include "app/DataBase/trading/record_fields.h"
#include "app/PCData/NetModule/msg_packet.h"

namespace quillon {

IcbcMetalDelegateNB IcbcMetalDelegateNB::today(std::int64_t clientId, int storeTag,
                                               const std::string& day) {
    IcbcMetalDelegateNB query;
    query.iClientID = clientId;
    query.strStartDay = day;
    query.strEndDay = day;
    query.strDay = day;
    // Tag 3, like any value but 2, gives kind 1; the tag itself travels in iRequestTag.
    query.iQueryKind = storeTag == 2 ? 2 : 1;
    query.iRequestTag = storeTag;
    return query;
}

template struct WireRecord<IcbcMetalInfo>;
template struct WireRecord<IcbcMetalPosition>;
template struct WireRecord<IcbcMetalStorage>;
template struct WireRecord<IcbcMetalDelegate>;
template struct WireRecord<IcbcMetalOrderPoint>;
template struct WireRecord<IcbcMetalOrderHead>;

}  // namespace quillon
