#pragma once

#include <functional>

#include "app/UI/Login/account_form_page.h"

namespace quillon {

// Registration with a phone number, its area, a password and the SMS code, shown in place of
// the full login page's form; the outcome arrives as "register" {"flag", "msg"}, 1 for success.
// The page stays where it is either way: registering does not log in.
class RegisterPageEx : public AccountFormPage {
    Q_OBJECT

  public:
    explicit RegisterPageEx(QWidget* parent = nullptr);

  protected:
    RegisterPageEx(AccountFormVariant variant, QWidget* parent);
    void send(const QString& phone, const QString& password, const QString& code,
              const std::string& countryCode) override;
    void onResult(const AccountFormResult& result) override;
};

// The registration page inside the popup login page: reminders instead of the message line, a
// loading overlay while the answer is awaited, and the phone and area handed to the host after
// a success.
class RegisterPage : public RegisterPageEx {
    Q_OBJECT

  public:
    using Registered = std::function<void(const QString& phone, const AreaItem& area)>;

    explicit RegisterPage(QWidget* parent = nullptr);
    void setOnRegistered(Registered registered) { _registered = std::move(registered); }

  protected:
    void send(const QString& phone, const QString& password, const QString& code,
              const std::string& countryCode) override;
    void onResult(const AccountFormResult& result) override;

  private:
    Registered _registered;
};

}  // namespace quillon
