/*
 * Shows the dock's form for placing a new condition or parked order. The panel owns the form
 * state, and the fields widget edits it by reference. List choices and observed changes lead to
 * rebuild, which refreshes the form and then redraws the fields. A press on the order button turns
 * the form's outcome into a toast or a confirmation, and a yes sends the order while the panel
 * stays in place.
 */
#include "app/PCUI/trading/dock/futu_condition_panel.h"

#include <QPushButton>
#include <QVBoxLayout>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/trading/dock/futu_condition_fields.h"
#include "app/PCUI/trading/dock/futu_draw_condition.h"
#include "app/PCUI/trading/dock/futures_order_panel.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/dialogs/custom_toast.h"

namespace quillon {
FuturesConditionPanel::FuturesConditionPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("futuresConditionPanel");
    // A condition order starts with a typed price.
    form_.resetPricePriceType(NScrollControl::text("orderPrice").toStdString());
    // Starts with one hand; set before the closing rebuild, which draws the fields from the form.
    form_.strHand = "1";
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(UiScale::px(8), UiScale::px(8), UiScale::px(8), UiScale::px(6));
    column->setSpacing(UiScale::px(10));
    // The kind can be changed here, unlike in the modify dialog, so a choice may hide or show the
    // trigger row through rebuild.
    fields_ = new FutuConditionFields(
        form_, false, [this] { rebuild(); }, this);
    column->addWidget(fields_);

    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(UiScale::px(10));
    order_ = futuFilledButton(QColor("#FE7241"), 36, this);
    order_->setText(NScrollControl::text("futures_tips_64"));
    order_->setObjectName("futuConditionOrder");
    order_->setMinimumWidth(UiScale::px(120));
    connect(order_, &QPushButton::clicked, this, [this] { tapOrder(); });
    bottom->addWidget(order_);
    auto* drawLine = new QPushButton(NScrollControl::text("futures_tips_145"), this);
    drawLine->setObjectName("futuDrawConditionOpen");
    drawLine->setFlat(true);
    drawLine->setCursor(Qt::PointingHandCursor);
    drawLine->setStyleSheet("QPushButton{color:#FE7241;border:none;}");
    connect(drawLine, &QPushButton::clicked, this, [this] { FutuDrawCondition::open(this); });
    bottom->addWidget(drawLine);
    auto* line = new QWidget(this);
    line->setFixedSize(1, UiScale::px(12));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setStyleSheet(QString("background:%1;").arg(SkinMgr::Line().name(QColor::HexArgb)));
    bottom->addWidget(line);
    addConditionRules(bottom, this);
    bottom->addStretch(1);
    column->addLayout(bottom);
    column->addStretch(1);

    // Comes after the fields are created, because it needs the hands input.
    futuMirrorHands(form_, fields_->handField());
    futuObserveForm(observers_, this, form_, [this] { rebuild(); });
    // The first fill: the inputs take their lists, hints and visibility from the form here.
    rebuild();
}

FuturesConditionPanel::~FuturesConditionPanel() {
    // The panel owns the form, so its stream ends with the panel.
    form_.closeStream();
}

void FuturesConditionPanel::rebuild() {
    // Refreshing must come first, or the fields would be drawn from the previous prices.
    form_.refreshData();
    fields_->rebuild();
}

void FuturesConditionPanel::tapOrder() {
    FutuCloudOutcome::Outcome outcome = form_.tapOrder();
    if (auto* toast = std::get_if<FutuCloudOutcome::Toast>(&outcome))
        return CustomToast::showCenterTips(NScrollControl::text(toast->key.c_str()), kFutuToastPos);
    auto* confirm = std::get_if<FutuCloudOutcome::Confirmation>(&outcome);
    // On a refusal by the risk review the warning is already on screen, so nothing is added.
    if (!confirm) return;
    showConditionConfirmation(form_, *confirm, form_.strOrderName, this,
                              [send = confirm->send](bool ok) {
                                  // The result is not used: a refused order shows its own warning,
                                  // and this panel has nothing to close. The inputs are left as
                                  // they are either way.
                                  if (ok) send();
                              });
}

}  // namespace quillon
