#pragma once

#include <QWidget>
#include <string>

#include "app/PCUI/trading/dock/futu_condition_form.h"
#include "app/UI/common/popups/popup_panel.h"

class QPushButton;

namespace quillon {

class FutuConditionFields;
class StockInfo;

// The content of the modify dialog: the condition form's inputs filled from the order, the
// kind fixed, and "修改", which changes the order after its confirmation and closes the popup.
class FutuConditionModifyPanel final : public QWidget {
  public:
    // The form must have loaded its order.
    FutuConditionModifyPanel(FuturesConditionModifyForm form, std::function<void()> close,
                             QWidget* parent = nullptr);
    ~FutuConditionModifyPanel() override;

    FuturesConditionModifyForm& state() { return form_; }
    FutuConditionFields* fields() const { return fields_; }
    QPushButton* changeButton() const { return change_; }
    void rebuild();
    void tapOrder();

  private:
    FuturesConditionModifyForm form_;
    std::function<void()> close_;
    FutuConditionFields* fields_ = nullptr;
    QPushButton* change_ = nullptr;
};

// The popup "修改条件单" for one waiting condition order, dismissible, without a dimmed
// background.
class FutuConditionModify final : public PopupPanel {
  public:
    // Opens it over the window of `context`; an order the book no longer holds opens nothing
    // and says so.
    static bool open(QWidget* context, StockInfo* stock, const std::string& orderId);

    explicit FutuConditionModify(FuturesConditionModifyForm form);
    QWidget* singleContainer(QWidget* context) override;

  private:
    FuturesConditionModifyForm form_;
};

}  // namespace quillon
