#pragma once

#include "app/UI/Login/account_form_page.h"

namespace quillon {

// Setting a new password with the account's phone number, its area and an SMS code, shown in
// place of the full login page's form; the outcome arrives as "modifyPwd" {"flag", "msg"}, 200
// for success (the user centre has already shown its toast for a failure). The page stays
// where it is either way.
class ModifyPwdPageEx : public AccountFormPage {
    Q_OBJECT

  public:
    static constexpr std::int64_t kSuccess = 200;

    explicit ModifyPwdPageEx(QWidget* parent = nullptr);

  protected:
    ModifyPwdPageEx(AccountFormVariant variant, QWidget* parent);
    void send(const QString& phone, const QString& password, const QString& code,
              const std::string& countryCode) override;
    void onResult(const AccountFormResult& result) override;
};

// The reset page inside the popup login page: the outcome as reminders.
class ModifyPwdPage : public ModifyPwdPageEx {
    Q_OBJECT

  public:
    explicit ModifyPwdPage(QWidget* parent = nullptr);

  protected:
    void onResult(const AccountFormResult& result) override;
};

}  // namespace quillon
