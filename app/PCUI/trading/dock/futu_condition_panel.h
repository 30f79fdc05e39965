#pragma once

#include <QWidget>
#include <vector>

#include "app/PCUI/trading/dock/futu_condition_form.h"
#include "engine/async/stream.h"

class QPushButton;

namespace quillon {

class FutuConditionFields;

// The third form tab of the futures dock: a cloud price-condition order or a parked order for
// the dock's contract, confirmed with one button.
class FuturesConditionPanel final : public QWidget {
  public:
    explicit FuturesConditionPanel(QWidget* parent = nullptr);
    ~FuturesConditionPanel() override;

    FuturesConditionForm& state() { return form_; }
    FutuConditionFields* fields() const { return fields_; }
    QPushButton* orderButton() const { return order_; }
    // Refreshes from the selection and the quotes and writes every input again.
    void rebuild();
    void tapOrder();

  private:
    FuturesConditionForm form_;
    FutuConditionFields* fields_ = nullptr;
    QPushButton* order_ = nullptr;
    std::vector<engine::Subscription> observers_;
};

}  // namespace quillon
