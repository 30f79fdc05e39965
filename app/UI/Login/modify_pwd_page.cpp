#include "app/UI/Login/modify_pwd_page.h"

#include "app/DataBase/account/user_center.h"
#include "app/PCData/global_dialogs.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

const AccountFormLook kLook{
    .title = [] { return S().changePassword(); },
    .loginPrompt = [] { return Own().resetRemembered(); },
    .passwordHint = [] { return Own().resetNewPasswordHint(); },
    .submitText = [] { return Own().resetSubmit(); },
    .phoneClearGlyph = true,
    .dropFocusOnGetVerify = false,
    .resultNotice = topics::kModifyPwd,
};

}  // namespace

ModifyPwdPageEx::ModifyPwdPageEx(QWidget* parent)
    : ModifyPwdPageEx(AccountFormVariant::Full, parent) {}

ModifyPwdPageEx::ModifyPwdPageEx(AccountFormVariant variant, QWidget* parent)
    : AccountFormPage(kLook, variant, parent) {
    setObjectName(QStringLiteral("modifyPwdPage"));
}

void ModifyPwdPageEx::send(const QString& phone, const QString& password, const QString& code,
                           const std::string& countryCode) {
    UserCenter::SendModifyPWD(phone.toStdString(), code.toStdString(), password.toStdString(),
                              countryCode);
}

void ModifyPwdPageEx::onResult(const AccountFormResult& result) {
    if (!result.flag) return;
    if (*result.flag == kSuccess) {
        showSuccess(S().resetComplete().toStdString());
        return;
    }
    if (result.msg) showError(*result.msg);
}

ModifyPwdPage::ModifyPwdPage(QWidget* parent)
    : ModifyPwdPageEx(AccountFormVariant::Popup, parent) {}

void ModifyPwdPage::onResult(const AccountFormResult& result) {
    if (result.flag == kSuccess) {
        GlobalDialogs::ShowInfo(S().resetComplete().toStdString());
        return;
    }
    ModifyPwdPageEx::onResult(result);
}

}  // namespace quillon
