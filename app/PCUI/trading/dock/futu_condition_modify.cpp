/*
 * Shows the dialog that changes a waiting condition order. The opener loads the order into a form
 * first and pushes the popup when that succeeds; the form is then moved into the popup and from
 * there into the panel, which owns it while the user edits. A press asks the form for an outcome
 * and shows a toast or a confirmation, and the popup hides once the change has been sent.
 */
#include "app/PCUI/trading/dock/futu_condition_modify.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/trading/dock/futu_condition_fields.h"
#include "app/PCUI/trading/dock/futures_order_panel.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/dialogs/custom_toast.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/own_texts.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

// Unscaled: the page scales it itself, while singleBg is given the raw number.
constexpr double kWidth = 400;

}  // namespace

FutuConditionModifyPanel::FutuConditionModifyPanel(FuturesConditionModifyForm form,
                                                   std::function<void()> close, QWidget* parent)
    : QWidget(parent), form_(std::move(form)), close_(std::move(close)) {
    setObjectName("futuConditionModifyPanel");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(UiScale::px(12), UiScale::px(10), UiScale::px(12), UiScale::px(12));
    column->setSpacing(UiScale::px(10));
    // The fields keep a reference to form_, so they must be given the member and not the
    // constructor's parameter, which has been moved from. A choice that affects the other inputs
    // comes back through rebuild.
    fields_ = new FutuConditionFields(
        form_, true, [this] { rebuild(); }, this);
    column->addWidget(fields_);
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(UiScale::px(10));
    change_ = futuFilledButton(QColor("#FE7241"), 36, this);
    change_->setText(NScrollControl::text("changeBtn"));
    change_->setObjectName("futuConditionChange");
    change_->setMinimumWidth(UiScale::px(120));
    connect(change_, &QPushButton::clicked, this, [this] { tapOrder(); });
    bottom->addWidget(change_);
    addConditionRules(bottom, this);
    bottom->addStretch(1);
    column->addLayout(bottom);
    rebuild();
}

FutuConditionModifyPanel::~FutuConditionModifyPanel() {
    // Ends the form's stream together with the panel that owns the form.
    form_.closeStream();
}

void FutuConditionModifyPanel::rebuild() {
    // The form is refreshed first, because the fields draw their hints and lists from it.
    form_.refreshPrices();
    fields_->rebuild();
}

void FutuConditionModifyPanel::tapOrder() {
    FutuCloudOutcome::Outcome outcome = form_.tapModify();
    if (auto* toast = std::get_if<FutuCloudOutcome::Toast>(&outcome))
        return CustomToast::showCenterTips(NScrollControl::text(toast->key.c_str()), kFutuToastPos);
    auto* confirm = std::get_if<FutuCloudOutcome::Confirmation>(&outcome);
    // Neither a toast nor a confirmation means that the risk review refused and has already shown
    // its warning.
    if (!confirm) return;
    const std::string name = form_.pStockInfo ? form_.pStockInfo->strName : std::string();
    // The answer arrives later, when the panel may be gone, so the callback tests this pointer
    // before closing.
    QPointer<FutuConditionModifyPanel> self(this);
    showConditionConfirmation(form_, *confirm, name, this, [self, send = confirm->send](bool ok) {
        // A change that did not go keeps the dialog open.
        if (ok && send() && self && self->close_) self->close_();
    });
}

bool FutuConditionModify::open(QWidget* context, StockInfo* stock, const std::string& orderId) {
    FuturesConditionModifyForm form;
    // Loading comes before the navigator is looked up, so an order that has gone is reported even
    // when there is no window to open over.
    if (!form.loadOrder(stock, orderId)) {
        GlobalDialogs::ShowWarning(Own().futuresOrderDataError().toStdString());
        return false;
    }
    Navigator* navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator) return false;
    // The push is not waited for: true means that the dialog was handed to the navigator, not that
    // the order was changed.
    engine::leaveUnawaited(navigator->push(std::make_unique<FutuConditionModify>(std::move(form))),
                           "the condition modify dialog");
    return true;
}

FutuConditionModify::FutuConditionModify(FuturesConditionModifyForm form)
    : PopupPanel({.isDimissible = true, .settings = QStringLiteral("FutuConditionModify")}),
      form_(std::move(form)) {}

QWidget* FutuConditionModify::singleContainer(QWidget*) {
    auto* page = new QWidget;
    page->setObjectName("futuConditionModify");
    page->setFixedWidth(UiScale::px(kWidth));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(singleMoveTop(NScrollControl::text("modify_condition")));
    // The form moves on into the panel, so the popup's own form_ is not to be used after this. The
    // move comes before any press, which matters because a confirmation's send holds a pointer to
    // the form that made it.
    column->addWidget(new FutuConditionModifyPanel(
        std::move(form_), [this] { hide(); }, page));
    return BaseControl::singleBg(page, {.isBigShadow = false, .width = kWidth});
}

}  // namespace quillon
