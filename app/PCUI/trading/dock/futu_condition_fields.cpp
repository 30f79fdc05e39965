/*
 * Builds the input fields of a futures condition order and the confirmation that goes with it.
 * Each field writes its edits into the form, and rebuild carries the form's state back into the
 * menus, the trigger text and the input options. The menus and the price field also call changed_
 * after storing, while the trigger and hands fields only store their text. A parked order has no
 * trigger, which both the field layout and the confirmation follow. showConditionConfirmation
 * reads the same form, ends its stream once the dialog is answered and passes the answer on.
 */
#include "app/PCUI/trading/dock/futu_condition_fields.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/trading/futures/futures_placement.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/PCData/config.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/trading/dock/futures_order_panel.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/dialogs/futu_tra_dialog.h"
#include "app/UI/common/inputs/box_input_fields.h"
#include "app/UI/common/inputs/filtered_line_edit.h"
#include "app/UI/common/popups/ql_drop_down_menu.h"

namespace quillon {
namespace {

QString word(const char* key) {
    return NScrollControl::text(key);
}
QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// Equal stretch gives both widgets half of the row, so the columns line up between rows whatever
// their content.
QWidget* pair(QWidget* left, QWidget* right, QWidget* parent) {
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(UiScale::px(8));
    line->addWidget(left, 1);
    line->addWidget(right, 1);
    row->setFixedHeight(UiScale::px(32));
    return row;
}

// A stepper followed by its unit.
QWidget* withUnit(QWidget* field, const QString& unit, QWidget* parent) {
    // Only the field stretches; the unit label keeps its natural width.
    auto* box = new QWidget(parent);
    auto* line = new QHBoxLayout(box);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(UiScale::px(4));
    line->addWidget(field, 1);
    line->addWidget(futuLightLabel(unit, box));
    return box;
}

}  // namespace

// The handlers call changed directly, so it must hold a function. The closing rebuild call
// finishes the setup, as it supplies the settings that depend on the contract.
FutuConditionFields::FutuConditionFields(FuturesConditionForm& form, bool kindFixed,
                                         std::function<void()> changed, QWidget* parent)
    : QWidget(parent), form_(form), changed_(std::move(changed)) {
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(UiScale::px(8));
    grid->setVerticalSpacing(UiScale::px(6));

    kind_ = menu(FuturesConditionForm::kindKeys(), form_.conditionKind, [this](int i) {
        form_.setKind(i);
        changed_();
    });
    kind_->setObjectName("futuConditionKind");
    // A fixed kind is still shown, but the user cannot switch it. rebuild leaves this setting
    // alone.
    if (kindFixed) kind_->setEnabled(false);
    validity_ = menu(FuturesConditionForm::validityKeys(), form_.validIndex, [this](int i) {
        // applyParked runs between the new validity and changed_, so whoever is told reads a form
        // that already follows the parked rules.
        form_.validIndex = i;
        form_.applyParked();
        changed_();
    });
    validity_->setObjectName("futuConditionValidity");
    comparison_ = menu(FuturesConditionForm::comparisonKeys(), form_.conditionIndex, [this](int i) {
        form_.conditionIndex = i;
        changed_();
    });
    comparison_->setObjectName("futuConditionComparison");
    direction_ = menu(FuturesConditionForm::directionKeys(), form_.directionIndex, [this](int i) {
        form_.directionIndex = i;
        changed_();
    });
    direction_->setObjectName("futuConditionDirection");
    offset_ = menu(FuturesConditionForm::offsetKeys(), form_.offsetIndex, [this](int i) {
        form_.offsetIndex = i;
        changed_();
    });
    offset_->setObjectName("futuConditionOffset");

    // Decimals and step are left out here because they come from the contract; rebuild sets them.
    BoxRBtnInputField::Options triggerOptions;
    triggerOptions.hintText = word("futures_tips_71");
    triggerOptions.key = "futuConditionTrigger";
    triggerOptions.initText = q(form_.strConditionPrice);
    triggerOptions.onChanged = [this](const QString& text) {
        form_.strConditionPrice = text.toStdString();
    };
    trigger_ = new BoxRBtnInputField(triggerOptions, this);
    trigger_->setObjectName("futuConditionTrigger");
    trigger_->field()->setText(q(form_.strConditionPrice));

    BoxRBtnInputField::Options priceOptions;
    priceOptions.key = "futuConditionPrice";
    priceOptions.onTapPosition = [this](QPoint at) { showPriceTypes(at); };
    // The text is stored first, then the price type is reset without arguments, whereas
    // choosePriceType passes the chosen word and type.
    priceOptions.onChanged = [this](const QString& text) {
        form_.strInputPrice = text.toStdString();
        form_.resetPricePriceType();
        changed_();
    };
    price_ = new BoxRBtnInputField(priceOptions, this);
    price_->setObjectName("futuConditionPrice");
    price_->field()->setText(q(form_.strInputPrice));

    BoxRBtnInputField::Options handOptions;
    handOptions.hintText = word("recordTitle_1_5");
    handOptions.key = "futuConditionHands";
    // The hand count is stored as typed, with no check at this point and no call to changed_.
    handOptions.onChanged = [this](const QString& text) { form_.strHand = text.toStdString(); };
    hands_ = new BoxRBtnInputField(handOptions, this);
    hands_->setObjectName("futuConditionHands");
    hands_->field()->setText(q(form_.strHand));

    triggerRow_ = pair(comparison_, trigger_, this);
    parkedDivider_ = futuDivider(this);

    grid->addWidget(futuLightLabel(word("futures_tips_54"), this), 0, 0);
    grid->addWidget(pair(kind_, validity_, this), 0, 1);
    // The trigger row and the divider share one grid cell. rebuild shows exactly one of them, so
    // they never overlap and the rows below keep their places.
    grid->addWidget(triggerRow_, 1, 1);
    grid->addWidget(parkedDivider_, 1, 1);
    grid->addWidget(futuLightLabel(word("futures_tips_55"), this), 2, 0);
    grid->addWidget(pair(direction_, offset_, this), 2, 1);
    grid->addWidget(pair(withUnit(price_, "¥", this),
                         withUnit(hands_, word("nTransactionTitle_17"), this), this),
                    3, 1);
    grid->setColumnStretch(1, 1);
    rebuild();
}

// The order of the keys matters: the index handed to chosen is a position in this list, and the
// form stores that same index.
QlDropDownMenu* FutuConditionFields::menu(const std::vector<const char*>& keys, int selected,
                                          std::function<void(int)> chosen) {
    QStringList items;
    for (const char* key : keys)
        items << word(key);
    auto* box = new QlDropDownMenu(SkinMgr::Panel(), std::move(chosen),
                                   32.0 * static_cast<double>(items.size()), selected, items,
                                   SkinMgr::OutLine(), {}, this);
    box->setFixedHeight(UiScale::px(32));
    return box;
}

// Brings the widgets in line with the form after it was changed from elsewhere. applyParked must
// come first, because it may alter the values that the following lines display.
void FutuConditionFields::rebuild() {
    form_.applyParked();
    kind_->setSelectedIndex(form_.conditionKind);
    validity_->setSelectedIndex(form_.validIndex);
    // A parked order does not let the user choose the validity, so the menu is locked while it
    // still shows the form's value.
    validity_->setEnabled(!form_.isParked());
    comparison_->setSelectedIndex(form_.conditionIndex);
    direction_->setSelectedIndex(form_.directionIndex);
    offset_->setSelectedIndex(form_.offsetIndex);
    triggerRow_->setVisible(!form_.isParked());
    parkedDivider_->setVisible(form_.isParked());
    // Setting the text of a Qt line edit moves the cursor to the end, so it is done only when the
    // form really differs from what is shown.
    if (trigger_->field()->text() != q(form_.strConditionPrice))
        trigger_->field()->setText(q(form_.strConditionPrice));

    const StockInfo* stock = form_.stockInfo;
    // With no contract selected the fields work with zero decimals.
    const int digits = stock ? static_cast<int>(stock->getDecimalTypeNuber()) : 0;
    const double tick = FutuOrderInterface::getPriceTick(stock);
    // A fresh Options object starts without callbacks, so the handlers given in the constructor
    // are repeated here next to the new decimals and step.
    BoxRBtnInputField::Options triggerOptions;
    triggerOptions.hintText = word("futures_tips_71");
    triggerOptions.key = "futuConditionTrigger";
    triggerOptions.digits = digits;
    triggerOptions.step = tick;
    triggerOptions.onChanged = [this](const QString& text) {
        form_.strConditionPrice = text.toStdString();
    };
    trigger_->setOptions(triggerOptions);
    BoxRBtnInputField::Options priceOptions;
    priceOptions.hintText = q(form_.getPriceHintText(word("orderPrice").toStdString()));
    priceOptions.key = "futuConditionPrice";
    priceOptions.digits = digits;
    priceOptions.step = tick;
    priceOptions.onTapPosition = [this](QPoint at) { showPriceTypes(at); };
    priceOptions.onChanged = [this](const QString& text) {
        form_.strInputPrice = text.toStdString();
        form_.resetPricePriceType();
        changed_();
    };
    price_->setOptions(priceOptions);
}

void FutuConditionFields::choosePriceType(int type) {
    const char* key = FuturesConditionForm::priceKindKey(type);
    // A type without a key leaves both the form and the field as they were.
    if (!key) return;
    form_.resetPricePriceType(word(key).toStdString(), type);
    // Emptying the field removes the typed number, so the hint that rebuild takes from the form
    // can be seen in its place.
    price_->clearText();
    changed_();
}

void FutuConditionFields::showPriceTypes(QPoint at) {
    // The field tells its place in the window; the list stands 100 to its right.
    futuShowPriceKinds(this, window()->mapToGlobal(at + QPoint(UiScale::px(100), 0)),
                       [this](int kind) { choosePriceType(kind); });
}

// done receives true only for an explicit yes, and false for a refusal, an empty answer or an
// error. It is not called at all when the context widget is gone by then. The form is used by
// reference until the answer comes, so it must live at least as long as the context and the
// dialog's price row.
void showConditionConfirmation(FuturesConditionForm& form,
                               const FutuCloudOutcome::Confirmation& confirm,
                               const std::string& contractName, QWidget* context,
                               std::function<void(bool)> done) {
    const bool isLong = confirm.isLong;
    const bool isMarket = confirm.isMarket;
    std::vector<QWidget*> rows;
    rows.push_back(futuDialogRow(
        word("accountName"),
        word(FuturesManager::GetInstance().isSimulated ? "futuSimAccount" : "futuAccount")));
    rows.push_back(futuDialogRow(word("quoteName"), q(contractName)));
    rows.push_back(futuDialogRow(word("nTransactionTitle_5"),
                                 word(isLong ? "recordBuy" : "recordToSell"),
                                 isLong ? SkinMgr::KLineRed() : SkinMgr::KLineGreen()));
    rows.push_back(
        futuDialogRow(word("recordTitle_1_5"), q(form.strHand) + word("nTransactionTitle_17")));
    // The price row gets a function instead of finished text, so it can ask the form for the price
    // again while the dialog is open. The side and the market flag are copied and stay as they
    // were at opening.
    rows.push_back(futuDialogPriceRow(form, context, [&form, isLong, isMarket] {
        return form.getDialogPricerShow(isLong, isMarket);
    }));
    rows.push_back(futuDialogRow(word("orderRecordTitle"), word(form.offsetTextKey())));
    rows.push_back(futuDialogRow(word("transactionTitle_8"),
                                 word(confirm.isParked ? "TThostFtdcContingentConditionType_4"
                                                       : "NFuturesConditionTitle_1_0")));
    // The validity index goes straight into the key list without a range check, so the form must
    // hold a valid one. The same goes for the comparison index below.
    rows.push_back(futuDialogRow(word("prescription"),
                                 word(FuturesConditionForm::validityKeys()[form.validIndex])));
    // A parked order has no trigger price, so its dialog leaves out the condition row, just as
    // rebuild hides the trigger fields.
    if (!confirm.isParked)
        rows.push_back(futuDialogRow(
            word("condition"), word(FuturesConditionForm::comparisonKeys()[form.conditionIndex]) +
                                   " " + q(form.strConditionPrice)));
    QPointer<QWidget> owner(context);
    FutuTraDialog::showCDialog(rows, context, word(confirm.titleKey))
        .then([owner, &form, done = std::move(done)](const auto& result) {
            if (!owner) return;
            // The stream ends on either answer, and before done runs, so done starts with the form
            // no longer streaming.
            form.closeStream();
            done(result.ok() && result.value() == std::optional<bool>(true));
        });
}

// Appends the rules label with its tooltip, a thin divider and the risk button to a row that the
// caller lays out.
void addConditionRules(QHBoxLayout* row, QWidget* parent) {
    auto* rules = futuLightLabel(word("rules"), parent);
    rules->setObjectName("futuConditionRules");
    rules->setToolTip(word("futu_condition_tips"));
    auto* line = new QWidget(parent);
    line->setFixedSize(1, UiScale::px(12));
    line->setAttribute(Qt::WA_StyledBackground);
    // HexArgb keeps the alpha of the line colour, which the plain name() would drop.
    line->setStyleSheet(QString("background:%1;").arg(SkinMgr::Line().name(QColor::HexArgb)));
    auto* risk = new QPushButton(word("futures_tips_65"), parent);
    risk->setObjectName("futuConditionRisk");
    risk->setFlat(true);
    risk->setCursor(Qt::PointingHandCursor);
    risk->setStyleSheet(QString("QPushButton{color:%1;border:none;}").arg(SkinMgr::Font().name()));
    // With parent as the context object, the connection ends when parent is destroyed. The address
    // is read from the configuration at each click, not when the button is built.
    QObject::connect(risk, &QPushButton::clicked, parent, [] {
        GlobalProcesses::launchURL(Config::GetInstance().getString("futuresWarn"));
    });
    row->addWidget(rules);
    row->addWidget(line);
    row->addWidget(risk);
}

}  // namespace quillon
