#pragma once

#include <QString>
#include <QWidget>
#include <string>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class TapBox;

// The notice of an order refused for lack of a trading right on a special product: the right's
// conditions (a balance of 100,000 or, with `wide`, 500,000 yuan), a close icon and the
// customer-service button.
class FutuOrderJurisdiction : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 420;

    explicit FutuOrderJurisdiction(bool wide = false, QWidget* parent = nullptr);
    bool wide() const { return wide_; }
    TapBox* supportButton() const { return support_; }

  private:
    bool wide_;
    TapBox* support_ = nullptr;
};

// The conditions of opening options trading, with the link to the online test, the
// customer-service button and the broker's telephone, which closes the notice.
class FutuOptionsTips : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 460;

    explicit FutuOptionsTips(QWidget* parent = nullptr);
    TapBox* supportButton() const { return support_; }
    TapBox* phoneButton() const { return phone_; }
    TapBox* testLink() const { return test_; }
    // "期货商电话：" and the selected broker's telephone, every "/" spaced.
    static QString phoneText();

  private:
    TapBox* support_ = nullptr;
    TapBox* phone_ = nullptr;
    TapBox* test_ = nullptr;
};

// Shows the notice of `kind` at the centre of context's window: 0 the options conditions, 1 the
// trading right of 100,000 yuan, any other the one of 500,000 yuan.
BasePopupPanel* showFutuPermissionNotice(QWidget* context, int kind);

}  // namespace quillon
