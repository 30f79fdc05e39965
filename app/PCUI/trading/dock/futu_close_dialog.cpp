/*
 * Asks for confirmation before a futures position is closed and sends the close when the user
 * agrees. showCloseDialog looks up the position and its contract, builds the rows and returns
 * while the dialog is still open; the rest happens in the callback. That callback carries the
 * position's key and the number of hands, not the pointer to the position, because the book may
 * change before the answer comes. closeHands is separate arithmetic for closing a part of a
 * position.
 */
#include "app/PCUI/trading/dock/futu_close_dialog.h"

#include <QLabel>
#include <QPointer>
#include <vector>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_placement.h"
#include "app/DataBase/trading/futures/futures_positions.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/trading/dock/futu_order_interface.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/UI/common/dialogs/futu_tra_dialog.h"

namespace quillon {
namespace {

// The label reads rich text, so caption and value are escaped; a name containing & or < would
// otherwise be taken as markup. The single arg call fills all four places in one pass, so a
// percent sign in a value is not replaced again.
QLabel* row(const char* captionKey, const QString& value, const QColor& colour = SkinMgr::Font()) {
    auto* label = new QLabel;
    label->setTextFormat(Qt::RichText);
    label->setText(QString("<span style='color:%1'>%2：</span><span style='color:%3'>%4</span>")
                       .arg(SkinMgr::LightFont().name(),
                            NScrollControl::text(captionKey).toHtmlEscaped(), colour.name(),
                            value.toHtmlEscaped()));
    return label;
}

}  // namespace

// Adding divisor - 1 before the integer division rounds up: half of 5 is (5 + 1) / 2 = 3, and a
// third of 1 is still 1. A position or divisor of zero or less gives 0.
std::int64_t closeHands(std::int64_t position, int divisor) {
    if (position <= 0 || divisor <= 0) return 0;
    return (position + divisor - 1) / divisor;
}

void showCloseDialog(QWidget* context, const std::string& positionKey,
                     std::optional<std::int64_t> num) {
    const FPositionData* position =
        FuturesPositions::GetInstance().getPositionInfoByID(positionKey);
    StockInfo* stock =
        position ? FuturesContracts::getCodeInfo(position->data.InstrumentID) : nullptr;
    // Without the position or its contract there is nothing to describe, so no dialog opens.
    if (!position || !stock) return;
    const bool isLong = position->isLong;
    // The count is fixed here, and both the row below and the callback use it.
    const std::int64_t hands = num.value_or(position->data.Position);
    std::vector<QWidget*> rows;
    rows.push_back(row("accountName", NScrollControl::text(FuturesManager::GetInstance().isSimulated
                                                               ? "futuSimAccount"
                                                               : "futuAccount")));
    rows.push_back(row("quoteName", QString::fromStdString(stock->strName)));
    // The closing trade's side, as the order form's close and the simulated close read: the
    // same act says the same thing wherever it starts.
    rows.push_back(row("nTransactionTitle_5",
                       QString::fromStdString(FuturesOrderForm::getDirectionShow(!isLong)),
                       isLong ? SkinMgr::KLineGreen() : SkinMgr::KLineRed()));
    rows.push_back(row("transactionTitle_8", NScrollControl::text("OrderStatus_Closed")));
    rows.push_back(row("recordTitle_1_5",
                       QString::number(hands) + NScrollControl::text("nTransactionTitle_17")));
    // Closing a long sells, closing a short buys.
    rows.push_back(
        row("stockTickTitle16",
            QString::fromStdString(FutuOrderInterface::marketPriceShow(*stock, !isLong))));
    if (FutuOrderInterface::showMarketTipos(true, stock)) {
        auto* tips = new QLabel(NScrollControl::text(FutuOrderInterface::marketTipsKey(stock)));
        tips->setWordWrap(true);
        rows.push_back(tips);
    }
    // The answer arrives later, when the context widget may be gone; the QPointer is null by then.
    QPointer<QWidget> owner(context);
    FutuTraDialog::showCDialog(rows, context, NScrollControl::text("closeConfirmation"))
        .then([owner, positionKey, hands](const auto& result) {
            // Only an explicit true sends the close. An error, an empty answer, false or a
            // vanished owner all leave the position as it is.
            if (!owner || !result.ok() || result.value() != std::optional<bool>(true)) return;
            // The hands the dialog showed, even when the position grew meanwhile; the book
            // refuses more than it still holds.
            FuturesPlacement::sendFuturesCloseDefault(positionKey, hands);
        });
}

}  // namespace quillon
