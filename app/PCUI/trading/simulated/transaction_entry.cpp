#include "app/PCUI/trading/simulated/transaction_entry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/DataBase/trading/transaction_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/trading/simulated/simulated_transaction.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/dialogs/futu_tra_dialog.h"
#include "app/UI/common/routes/navigator.h"
#include "app/UI/common/routes/route_history.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

// The form's 400 inside the ground's margins.
constexpr double kDialogWidth = 432;

}  // namespace

void TransactionEntry::showSimulatedTransaction(QWidget* context, StockInfo* stock) {
    if (!stock) return;
    if (stock->eTradeState == TradeState::eTradeState_close) {
        GlobalDialogs::ShowWarning(S().orderError_1().toStdString());
        return;
    }
    if (RouteHistory::GetInstance().isActive()) {
        post(topics::kSelectSimTraCode, stock);
        return;
    }
    if (Navigator* navigator = Navigator::of(context))
        navigator->push(std::make_unique<SimulatedTransaction>(*stock));
}

void TransactionEntry::fastOrder(QWidget* context, bool simulated, StockInfo& stock) {
    if (simulated) return showSimulatedTransaction(context, &stock);
    if (!FuturesManager::GetInstance().allowLogin) {
        GlobalDialogs::ShowWarning(S().futuConnecting().toStdString());
        return;
    }
    TransactionManager::moveFutuSelection(stock);
    post(topics::kPopShowFutu);
}

void TransactionEntry::fastOrder2(QWidget* context, StockInfo& stock) {
    fastOrder(context, !stock.isCnFuture, stock);
}

std::vector<QWidget*> TransactionEntry::rows(const std::vector<Line>& lines) {
    std::vector<QWidget*> out;
    for (const Line& line : lines) {
        auto* row = new QWidget;
        auto* layout = new QHBoxLayout(row);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        layout->addWidget(styledLabel(line.label + QStringLiteral("："),
                                      Font::LightFont_BigSize_NormalWeight(), row));
        auto* value = styledLabel(line.value, Font::Font_BigSize_NormalWeight(), row, line.color);
        value->setObjectName(QStringLiteral("confirmValue"));
        layout->addWidget(value);
        layout->addStretch(1);
        out.push_back(row);
    }
    return out;
}

void TransactionEntry::showCupertinoDialog(QWidget* context, StockInfo& stock,
                                           const ConfirmOrder& order, const QString& unit,
                                           bool infoReminders, std::function<void()> onYes) {
    if (const auto refused = TransactionManager::refusal(stock, order)) {
        const std::string text = S().messageByName(*refused).toStdString();
        if (infoReminders && *refused != "orderError_1")
            GlobalDialogs::ShowInfo(text);
        else
            GlobalDialogs::ShowWarning(text);
        return;
    }
    const S s;
    std::vector<Line> lines{
        {s.accountName(),
         order.isSimulated                           ? s.demoAccount()
         : FuturesManager::GetInstance().isSimulated ? s.futuSimAccount()
                                                     : s.futuAccount(),
         std::nullopt},
        {s.quoteName(), QString::fromStdString(stock.strName), std::nullopt},
        {s.nTransactionTitle_5(), order.isBuy ? s.nTransactionTitle_6() : s.nTransactionTitle_7(),
         order.isBuy ? SkinMgr::KLineRed() : SkinMgr::KLineGreen()},
        {s.Quantity(), QString::fromStdString(order.quantity) + unit, std::nullopt},
        {s.stockTickTitle16(),
         QString::fromStdString(TransactionManager::getDialogPricerShow(
             order.isMarket, order.sendPrice, order.isBreakthrough)),
         std::nullopt},
    };
    QPointer<QWidget> guard(context);
    FutuTraDialog::showCDialog(rows(lines), context, s.orderConfirmation())
        .then([onYes = std::move(onYes)](const engine::Result<std::optional<bool>>& answer) {
            if (answer.ok() && answer.value() == std::optional<bool>(true) && onYes) onYes();
        });
}

QWidget* TransactionEntry::column(QWidget* context, const char* name, QWidget* top, QWidget* body) {
    // The dialogs float over the charts: a framed, opaque ground.
    auto* column = new PanelGround(context, PanelGround::Edge::rounded);
    column->setObjectName(name);
    column->setFixedWidth(UiScale::px(kDialogWidth));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(UiScale::margins(16, 8, 16, 16));
    layout->setSpacing(0);
    layout->addWidget(top);
    layout->addWidget(body);
    return column;
}

}  // namespace quillon
