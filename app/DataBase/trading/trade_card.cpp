/*
 * Builds the six labelled rows of a trade's chart card, moving the texts out of its by-value
 * argument, so a caller that passes a copy keeps its own.
 */
#include "app/DataBase/trading/trade_card.h"

#include <utility>

#include "app/generated/l10n.h"

namespace quillon {

std::vector<KLineOrderCardRow> tradeCard(TradeCardValues values, bool buy) {
    using Tone = KLineOrderCardRow::Tone;
    const S s;
    // Rows appear in this order, and the kind row alone takes its tone from the trade's side.
    return {
        {s.BusinessInfoTitle_1_1().toStdString(), std::move(values.instrument), Tone::Normal},
        {s.transactionTitle_8().toStdString(), std::move(values.kind),
         buy ? Tone::Rise : Tone::Fall},
        {s.BusinessInfoTitle_3_8().toStdString(), std::move(values.volume), Tone::Normal},
        {s.BusinessInfoTitle_3_10().toStdString(), std::move(values.amount), Tone::Normal},
        {s.BusinessInfoTitle_3_4().toStdString(), std::move(values.tradeTime), Tone::Normal},
        {s.recordTitle_1_4().toStdString(), std::move(values.orderTime), Tone::Normal},
    };
}

}  // namespace quillon
