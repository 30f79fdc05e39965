#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "app/PCUI/trading/dock/futu_condition_form.h"

class QHBoxLayout;
class QLabel;
class QPushButton;

namespace quillon {

class BoxRBtnInputField;
class QlDropDownMenu;

// The inputs of a cloud condition order over a form state, in four rows beside the captions
// "条件:" and "下单:": kind and validity, comparison and trigger price (a divider while parked),
// direction and offset, price and hands. A list choice or a price kind tells the owner to
// rebuild; typed triggers and hands are only stored.
class FutuConditionFields final : public QWidget {
  public:
    // `kindFixed`: the kind cannot change (the modify dialog).
    FutuConditionFields(FuturesConditionForm& form, bool kindFixed, std::function<void()> changed,
                        QWidget* parent = nullptr);

    // Writes the lists, hints and visibility again from the form.
    void rebuild();
    void choosePriceType(int type);

    QlDropDownMenu* kindMenu() const { return kind_; }
    QlDropDownMenu* validityMenu() const { return validity_; }
    QlDropDownMenu* comparisonMenu() const { return comparison_; }
    QlDropDownMenu* directionMenu() const { return direction_; }
    QlDropDownMenu* offsetMenu() const { return offset_; }
    BoxRBtnInputField* triggerField() const { return trigger_; }
    BoxRBtnInputField* priceField() const { return price_; }
    BoxRBtnInputField* handField() const { return hands_; }

  private:
    QlDropDownMenu* menu(const std::vector<const char*>& keys, int selected,
                         std::function<void(int)> chosen);
    void showPriceTypes(QPoint at);

    FuturesConditionForm& form_;
    std::function<void()> changed_;
    QlDropDownMenu* kind_ = nullptr;
    QlDropDownMenu* validity_ = nullptr;
    QlDropDownMenu* comparison_ = nullptr;
    QlDropDownMenu* direction_ = nullptr;
    QlDropDownMenu* offset_ = nullptr;
    BoxRBtnInputField* trigger_ = nullptr;
    BoxRBtnInputField* price_ = nullptr;
    BoxRBtnInputField* hands_ = nullptr;
    QWidget* triggerRow_ = nullptr;
    QWidget* parkedDivider_ = nullptr;
};

// The confirmation of a condition order: account, contract, direction, hands, the live price,
// offset, kind, validity and (unless parked) the condition. `done` hears true on OK.
void showConditionConfirmation(FuturesConditionForm& form,
                               const FutuCloudOutcome::Confirmation& confirm,
                               const std::string& contractName, QWidget* context,
                               std::function<void(bool)> done);

// The bottom row's texts beside the button: "规则" with its tooltip and the risk link.
void addConditionRules(QHBoxLayout* row, QWidget* parent);

}  // namespace quillon
