#include "app/UI/Login/register_page.h"

#include "app/NetModule/handle_msg.h"
#include "app/PCData/global_dialogs.h"
#include "app/UI/Login/login_controls.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

const AccountFormLook kLook{
    .title = [] { return S().login_tab_1(); },
    .loginPrompt = [] { return Own().registerHaveAccount(); },
    .passwordHint = [] { return Own().loginPasswordHint(); },
    .submitText = [] { return Own().registerSubmit(); },
    .phoneClearGlyph = false,
    .dropFocusOnGetVerify = true,
    .resultNotice = topics::kRegister,
};

}  // namespace

RegisterPageEx::RegisterPageEx(QWidget* parent)
    : RegisterPageEx(AccountFormVariant::Full, parent) {}

RegisterPageEx::RegisterPageEx(AccountFormVariant variant, QWidget* parent)
    : AccountFormPage(kLook, variant, parent) {
    setObjectName(QStringLiteral("registerPage"));
}

void RegisterPageEx::send(const QString& phone, const QString& password, const QString& code,
                          const std::string& countryCode) {
    HandleMsg::GetInstance().requestRegister(phone.toStdString(), password.toStdString(),
                                             code.toStdString(), countryCode);
}

void RegisterPageEx::onResult(const AccountFormResult& result) {
    if (result.flag == 1) {
        showSuccess(S().registrationSuccess().toStdString());
        return;
    }
    showError(HandleMsg::getLoginErrMsg(result.msg.value_or(std::string())));
}

RegisterPage::RegisterPage(QWidget* parent) : RegisterPageEx(AccountFormVariant::Popup, parent) {}

void RegisterPage::send(const QString& phone, const QString& password, const QString& code,
                        const std::string& countryCode) {
    RegisterPageEx::send(phone, password, code, countryCode);
    GlobalDialogs::ShowLoading({}, /*dismissOnTap=*/true);
}

void RegisterPage::onResult(const AccountFormResult& result) {
    GlobalDialogs::HideLoading();
    if (result.flag != 1) return;
    GlobalDialogs::ShowInfo(S().registrationSuccess().toStdString());
    if (_registered) _registered(phoneController()->text(), areaItem());
}

}  // namespace quillon
