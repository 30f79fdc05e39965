#include "app/UI/Login/change_password.h"

#include <QVBoxLayout>

#include "app/DataBase/account/login_services.h"
#include "app/DataBase/account/user_center.h"
#include "app/PCData/global_dialogs.h"
#include "app/UI/Login/login_controls.h"
#include "app/UI/Login/profile_dialog.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {

ChangePassword::ChangePassword(QWidget* parent) : BasePopupPanel(parent) {
    setObjectName(QStringLiteral("changePassword"));
    const S s;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(UiScale::px(6));
    const QString hints[] = {s.futures_tips_50(), s.inputNewPwd(), s.futures_tips_52()};
    const char* names[] = {"pwdO", "pwdN", "pwdD"};
    for (int i = 0; i < 3; ++i) {
        auto* input = new LoginInput(hints[i]);
        input->setObjectName(QString::fromLatin1(names[i]));
        input->setSecret(true);
        auto* eye = new LoginGlyphButton(LoginGlyph::EyeClosed, 16, [this, i] { toggleShown(i); });
        eye->setObjectName(QString::fromLatin1(names[i]) + QStringLiteral("Eye"));
        input->addTrailing(eye);
        input->setOnEnter([this] { save(); });
        column->addWidget(input);
        _inputs[static_cast<std::size_t>(i)] = input;
    }
    buildProfileDialog(
        this, s.changePassword(), body, kWidth, kHeight, [this] { tapCancel(); },
        [this] { save(); });
}

ChangePassword* ChangePassword::open(QWidget* context) {
    auto* dialog = new ChangePassword;
    openCentred(dialog, context);
    return dialog;
}

std::optional<std::string> ChangePassword::firstProblem(const QString& old, const QString& fresh,
                                                        const QString& again) {
    const S s;
    if (old.isEmpty()) return s.futures_tips_50().toStdString();
    if (fresh.isEmpty()) return s.inputNewPwd().toStdString();
    if (again.isEmpty()) return s.futures_tips_52().toStdString();
    if (fresh != again) return s.changePWDTips_1().toStdString();
    if (fresh.size() < 6) return Own().passwordTooShort().toStdString();
    return std::nullopt;
}

void ChangePassword::toggleShown(int input) {
    const auto i = static_cast<std::size_t>(input);
    _shown[i] = !_shown[i];
    _inputs[i]->setSecret(!_shown[i]);
    if (auto* eye = _inputs[i]->findChild<LoginGlyphButton*>())
        eye->setGlyph(_shown[i] ? LoginGlyph::EyeOpen : LoginGlyph::EyeClosed);
}

void ChangePassword::save() {
    // Checked and sent as the login sends a password: a space typed at either end of the new
    // one would otherwise be stored, and no login could ever send it.
    const auto sent = [](const LoginInput* input) {
        return QString::fromStdString(passwordAsSent(input->text().toStdString()));
    };
    const QString old = sent(pwdO()), fresh = sent(pwdN()), again = sent(pwdD());
    if (const auto problem = firstProblem(old, fresh, again)) {
        GlobalDialogs::ShowWarning(*problem);
        return;
    }
    UserCenter::SendModifyOldPWD(old.toStdString(), fresh.toStdString());
    tapCancel();
}

void ChangePassword::tapCancel() {
    hide();
}

}  // namespace quillon
