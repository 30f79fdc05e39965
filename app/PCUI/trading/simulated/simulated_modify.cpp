#include "app/PCUI/trading/simulated/simulated_modify.h"

#include <fmt/format.h>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/transaction_def.h"
#include "app/DataBase/trading/simulated/simulated_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/PCUI/trading/simulated/simulated_sel_code_button.h"
#include "app/PCUI/trading/simulated/transaction_entry.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/inputs/box_input_fields.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/ports.h"

namespace quillon {

// The spread box: its label (normal colour once a spread is chosen) and a drop-down arrow.
class SpreadBox : public TapWidget {
  public:
    using TapWidget::TapWidget;
    void setLabel(QString text, bool chosen) {
        text_ = std::move(text);
        chosen_ = chosen;
        update();
    }
    const QString& label() const { return text_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(SkinMgr::Line(), 1));
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        p.setPen(chosen_ ? SkinMgr::Font() : SkinMgr::LightFont());
        p.setFont(Font::Font_DefaultSize_NormalWeight().font());
        p.drawText(rect().adjusted(UiScale::px(8), 0, -UiScale::px(20), 0),
                   Qt::AlignLeft | Qt::AlignVCenter, text_);
        const double x = width() - UiScale::pxF(12);
        const double y = height() / 2.0;
        p.drawLine(QPointF(x - 4, y - 2), QPointF(x, y + 2));
        p.drawLine(QPointF(x, y + 2), QPointF(x + 4, y - 2));
    }

  private:
    QString text_;
    bool chosen_ = false;
};

namespace {

constexpr double kEps = SimulatedManager::kEpsilon;

double numberOf(const std::string& text) {
    if (text.empty()) return 0;
    try {
        return std::stod(text);
    } catch (...) {
        return 0;
    }
}

// The label of a spread: its entry's text, "与现价差" for none.
QString spreadLabel(double spread) {
    const auto& list = SimulatedModifyShow::spreadList;
    for (std::size_t i = 0; i < list.size(); ++i)
        if (list[i] == spread)
            return S().messageByName("transactionModifyDefference" + std::to_string(i));
    return S().transactionTitle_6();
}

}  // namespace

// ---- Checks ----

std::int64_t StopCheck::ticks(double price, std::int64_t decimals) {
    return std::llround(price * std::pow(10.0, static_cast<double>(decimals)));
}

std::optional<double> StopCheck::reference(const StockInfo& stock, bool isLong) {
    if (!stock.tAdvQuote) return std::nullopt;
    const double side = isLong ? stock.tAdvQuote->fBid : stock.tAdvQuote->fAsk;
    if (side >= kEps) return side;
    if (stock.tAdvQuote->fPrice >= kEps) return stock.tAdvQuote->fPrice;
    return std::nullopt;
}

std::optional<std::string> StopCheck::refusal(const StockInfo& stock, bool isLong, double stopLoss,
                                              double takeProfit) {
    const bool stopSet = stopLoss > kEps;
    const bool profitSet = takeProfit > kEps;
    if (stopSet || profitSet) {
        const auto ref = reference(stock, isLong);
        if (!ref) return SimulatedManager::errorTip(6);
        const std::int64_t decimals = stock.getDecimalTypeNuber();
        const std::int64_t at = ticks(*ref, decimals);
        const std::int64_t sl = ticks(stopLoss, decimals);
        const std::int64_t tp = ticks(takeProfit, decimals);
        const S s;
        if (isLong) {
            if (stopSet && sl > at - kLimitTicks) return s.transactionError_14().toStdString();
            if (profitSet && tp < at + kLimitTicks) return s.transactionError_15().toStdString();
        } else {
            if (stopSet && sl < at + kLimitTicks) return s.transactionError_16().toStdString();
            if (profitSet && tp > at - kLimitTicks) return s.transactionError_17().toStdString();
        }
    }
    if (!stopSet && !profitSet) return Own().futuresStopPricesEmpty().toStdString();
    return std::nullopt;
}

// ---- The screen ----

SimulatedModifyShow::SimulatedModifyShow(StockInfo& stock, std::string orderId,
                                         std::function<void()> closeCall, QWidget* parent)
    : QWidget(parent),
      stock_(&stock),
      orderId_(std::move(orderId)),
      closeCall_(std::move(closeCall)) {
    setObjectName("simulatedModifyShow");
    setFixedWidth(UiScale::px(408));
    const S s;
    if (const OrderRecordData* record = order()) {
        isLong_ = record->bLong;
        openedStatus_ = record->iStatus;
    }
    profitSpreadStr_ = stopSpreadStr_ = s.transactionTitle_6();
    const int decimals = static_cast<int>(stock.getDecimalTypeNuber());
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(UiScale::px(16), 0, UiScale::px(16), UiScale::px(16));
    column->setSpacing(UiScale::px(8));
    column->addWidget(new SimulatedSelCodeButton(stock, false, {}, this));
    const auto spreadRow = [&](const QString& label, BoxCenterInputField*& input, SpreadBox*& box,
                               QLabel*& tips, bool profit) {
        auto* row = new QHBoxLayout;
        auto* title = styledLabel(label, Font::Font_DefaultSize_NormalWeight(), this);
        title->setFixedWidth(UiScale::px(40));
        row->addWidget(title);
        input = new BoxCenterInputField(
            decimals,
            [this, profit](const QString& t) {
                if (profit) {
                    strProfit = t.toStdString();
                    selectProfitSpread(0);
                } else {
                    strStop = t.toStdString();
                    selecStopSpread(0);
                }
            },
            s.businessOpen_title_9(), {.key = profit ? "simModProfit" : "simModStop"}, this);
        row->addWidget(input, 1);
        box = new SpreadBox(
            [this, profit] {
                SpreadBox* anchor = profit ? profitBox_ : stopBox_;
                auto* menu = new QMenu(anchor);
                menu->setAttribute(Qt::WA_DeleteOnClose);
                for (std::size_t i = 0; i < spreadList.size(); ++i) {
                    const double spread = spreadList[i];
                    QObject::connect(
                        menu->addAction(
                            S().messageByName("transactionModifyDefference" + std::to_string(i))),
                        &QAction::triggered, this, [this, profit, spread] {
                            profit ? selectProfitSpread(spread) : selecStopSpread(spread);
                        });
                }
                menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
            },
            this);
        box->setLabel(s.transactionTitle_6(), false);
        box->setObjectName(profit ? "simProfitSpread" : "simStopSpread");
        box->setFixedSize(UiScale::size(160, 32));
        row->addWidget(box);
        column->addLayout(row);
        tips = styledLabel({}, Font::LightFont_SmallSize_NormalWeight(), this);
        tips->setObjectName(profit ? "simProfitTips" : "simStopTips");
        tips->setContentsMargins(UiScale::px(40), 0, 0, 0);
        column->addWidget(tips);
    };
    spreadRow(s.NB_TITLE_0_7(), profit_, profitBox_, profitTips_, true);
    spreadRow(s.NB_TITLE_0_6(), stop_, stopBox_, stopTips_, false);
    auto* ok = new TapBox(
        s.ok(), {.fill = SkinMgr::Orange(), .textColor = Qt::white, .radius = 4},
        [this] { tapOk(); }, this);
    ok->setObjectName("simModifyOk");
    ok->setFixedHeight(UiScale::px(36));
    column->addWidget(ok);
    constract();
    quoteObserver_ =
        observe(topics::kAdvQuote, this, [this](StockInfo* quoted) { onShortQuote(quoted); });
    onShortQuote(stock_);
    // The order's own stops, as if typed.
    if (const OrderRecordData* record = order()) {
        const double tp = record->fTakeProfit;
        const double sl = record->fStopLoss;
        if (std::fabs(tp) >= kEps)
            profit_->updateText(QString::fromStdString(TransactionDef::getDoubleString4(
                                    tp, stock.getDecimalType(), stock.getDecimalTypeNuber())),
                                true);
        if (std::fabs(sl) >= kEps)
            stop_->updateText(QString::fromStdString(TransactionDef::getDoubleString4(
                                  sl, stock.getDecimalType(), stock.getDecimalTypeNuber())),
                              true);
    }
}

SimulatedModifyShow::~SimulatedModifyShow() {
    release();
}

const OrderRecordData* SimulatedModifyShow::order() const {
    const ItemOrderData* item = SimulatedManager::GetInstance().findOrder(orderId_);
    return item ? &item->Data : nullptr;
}

QString SimulatedModifyShow::priceText(double price) const {
    return QString::number(price, 'f', static_cast<int>(stock_->getDecimalTypeNuber()));
}

void SimulatedModifyShow::getAdvQuote(CodeSet& codes) {
    codes.insert(stock_->strCodeMarket);
}

void SimulatedModifyShow::onShortQuote(StockInfo* stock) {
    if (stock != stock_) return;
    const double tick = std::pow(10.0, -static_cast<double>(stock_->getDecimalTypeNuber()));
    const double ref = StopCheck::reference(*stock_, isLong_).value_or(0);
    const double d = (isLong_ ? 1 : -1) * tick;
    profitSpreadTips_ = (isLong_ ? ">= " : "<= ") + priceText(ref + 10 * d);
    stopSpreadTips_ = (isLong_ ? "<= " : ">= ") + priceText(ref - 10 * d);
    if (fProfitSpread != 0) {
        profit_->updateText(priceText(ref + d * fProfitSpread), false);
        strProfit = profit_->field()->text().toStdString();
    }
    if (fStopSpread != 0) {
        stop_->updateText(priceText(ref - d * fStopSpread), false);
        strStop = stop_->field()->text().toStdString();
    }
    refresh();
}

void SimulatedModifyShow::refresh() {
    profitTips_->setText(profitSpreadTips_);
    stopTips_->setText(stopSpreadTips_);
    profitBox_->setLabel(profitSpreadStr_, fProfitSpread != 0);
    stopBox_->setLabel(stopSpreadStr_, fStopSpread != 0);
}

void SimulatedModifyShow::selectProfitSpread(double spread) {
    fProfitSpread = spread;
    profitSpreadStr_ = spreadLabel(spread);
    if (spread != 0) onShortQuote(stock_);
    refresh();
}

void SimulatedModifyShow::selecStopSpread(double spread) {
    fStopSpread = spread;
    stopSpreadStr_ = spreadLabel(spread);
    if (spread != 0) onShortQuote(stock_);
    refresh();
}

void SimulatedModifyShow::tapOk() {
    // Closed, cancelled, refused or gone while the dialog was open: no order is left for its
    // stops. A pending order that filled meanwhile still takes them, checked against the quote.
    const OrderRecordData* record = order();
    const auto ended = [](int status) {
        return SimulatedManager::checkOrderStatus(status, OrderStatus::OrderStatus_Closed) ||
               SimulatedManager::checkOrderStatus(status, OrderStatus::OrderStatus_Canceled) ||
               SimulatedManager::checkOrderStatus(status, OrderStatus::OrderStatus_Rejected);
    };
    if (!record || (record->iStatus != openedStatus_ && ended(record->iStatus))) {
        NScrollControl::rowChanged();
        if (closeCall_) closeCall_();
        return;
    }
    const double sl = numberOf(strStop);
    const double tp = numberOf(strProfit);
    if (const auto refused = StopCheck::refusal(*stock_, isLong_, sl, tp)) {
        GlobalDialogs::showWarnWidget(*refused);
        return;
    }
    if (auto* requests = engine::PortRegistry::current().find<SimulatedRequests>())
        requests->sendChangeOrder(orderId_, sl > kEps ? sl : 0, tp > kEps ? tp : 0);
    if (closeCall_) closeCall_();
}

SimulatedModify::SimulatedModify(StockInfo& stock, std::string orderId)
    : stock_(&stock), orderId_(std::move(orderId)) {}

QWidget* SimulatedModify::singleContainer(QWidget* context) {
    show_ = new SimulatedModifyShow(*stock_, orderId_, [this] { hide(); });
    return TransactionEntry::column(context, "simulatedModify",
                                    singleTop(S().businessModify_title_0()), show_);
}

}  // namespace quillon
