#pragma once

#include <QWidget>

#include "app/UI/common/popups/popup_panel.h"
#include "engine/async/stream.h"

class QLineEdit;

namespace quillon {

// The trading password change of a futures account that the broker asks for at login: the fund
// account (typed on the login form, editable), the old password and the new one twice. It
// closes once the broker has confirmed the change.
class FutuPasswordPage2 : public QWidget {
  public:
    static constexpr int kMinLength = 8;

    explicit FutuPasswordPage2(QWidget* parent = nullptr);

    void onPressChange();
    QLineEdit* accountField() const { return account_; }
    QLineEdit* oldField() const { return old_; }
    QLineEdit* newField() const { return new_; }
    QLineEdit* confirmField() const { return confirm_; }

  private:
    QLineEdit* account_ = nullptr;
    QLineEdit* old_ = nullptr;
    QLineEdit* new_ = nullptr;
    QLineEdit* confirm_ = nullptr;
    engine::Subscription changed_;
};

class FutuPasswordPanel2 : public PopupPanel {
  public:
    FutuPasswordPanel2();
    QWidget* singleContainer(QWidget* context) override;
};

}  // namespace quillon
