#pragma once

#include <QWidget>
#include <functional>

#include "app/PCUI/shell/shell_widgets.h"
#include "app/UI/common/popups/popup_panel.h"
#include "engine/async/stream.h"

class QLineEdit;
class QMenu;
class QVBoxLayout;

namespace quillon {

// The edit menu of a field: copy only while its text shows (an obscured password cannot be taken
// out), cut and paste only while it is editable, select-all unless it is both obscured and
// read-only (then the menu is empty). It deletes itself on closing.
QMenu* fieldEditMenu(QLineEdit* field);

// The eye of a password field: the visibility mark while the password shows, the struck-through
// one while it is hidden. It takes no keyboard focus.
class PasswordEye : public TapWidget {
  public:
    PasswordEye(std::function<void()> tap, QWidget* parent);
    // An eye inside the field at its right end that shows and hides the field's text.
    static PasswordEye* attach(QLineEdit* field);
    void setOpen(bool open);
    bool open() const { return open_; }

  protected:
    void paintEvent(QPaintEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool open_ = false;
};

// The old password and the new one twice, with the eye that shows or hides all three; the page
// closes once the broker has confirmed a change.
class FutuPasswordForm : public QWidget {
  public:
    static constexpr int kMinLength = 8;

    QLineEdit* oldField() const { return old_; }
    QLineEdit* newField() const { return new_; }
    QLineEdit* confirmField() const { return confirm_; }
    bool passwordsShown() const { return shown_; }
    void togglePasswords();

  protected:
    explicit FutuPasswordForm(QWidget* parent);
    // The three fields and the OK button, below what the page put in column() first.
    void addPasswordFields();
    QVBoxLayout* column() const { return column_; }
    // The checks of the three fields in their order; false after showing the failed one's error.
    bool checkPasswords() const;
    // The loading overlay and the change, of the investor at the broker.
    void sendChange(std::optional<std::string> broker, std::optional<std::string> investor);
    virtual void onPressChange() = 0;

  private:
    QVBoxLayout* column_ = nullptr;
    QLineEdit* old_ = nullptr;
    QLineEdit* new_ = nullptr;
    QLineEdit* confirm_ = nullptr;
    PasswordEye* eye_ = nullptr;
    bool shown_ = false;
    engine::Subscription changed_;
};

// The trading password change of the logged-in futures account.
class FutuPasswordPage : public FutuPasswordForm {
  public:
    explicit FutuPasswordPage(QWidget* parent = nullptr);
    void onPressChange() override;
};

class FutuPasswordPanel : public PopupPanel {
  public:
    FutuPasswordPanel();
    QWidget* singleContainer(QWidget* context) override;
};

// The trading password change of a futures account that the broker asks for at login: the fund
// account (typed on the login form, editable), the old password and the new one twice.
class FutuPasswordPage2 : public FutuPasswordForm {
  public:
    explicit FutuPasswordPage2(QWidget* parent = nullptr);

    void onPressChange() override;
    QLineEdit* accountField() const { return account_; }

  private:
    QLineEdit* account_ = nullptr;
};

class FutuPasswordPanel2 : public PopupPanel {
  public:
    FutuPasswordPanel2();
    QWidget* singleContainer(QWidget* context) override;
};

}  // namespace quillon
