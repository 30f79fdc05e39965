#include "app/UI/Login/change_name.h"

#include <QVBoxLayout>

#include "app/DataBase/account/user_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Login/login_controls.h"
#include "app/UI/Login/profile_dialog.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"

namespace quillon {

ChangeName::ChangeName(QWidget* parent) : BasePopupPanel(parent) {
    setObjectName(QStringLiteral("changeName"));
    const S s;
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(UiScale::px(8));
    auto* note = loginText(s.changeNiceName(), Font::SMALL_FONT_SIZE(), SkinMgr::LightFont());
    note->setWordWrap(true);
    column->addWidget(note);
    _input = new LoginInput(s.inputNick());
    _input->setObjectName(QStringLiteral("nickInput"));
    _input->setOnEnter([this] { tapOk(); });
    column->addWidget(_input);
    buildProfileDialog(
        this, s.changeNickName(), body, kWidth, kHeight, [this] { tapCancel(); },
        [this] { tapOk(); });
}

ChangeName* ChangeName::open(QWidget* context) {
    auto* dialog = new ChangeName;
    openCentred(dialog, context);
    return dialog;
}

void ChangeName::tapOk() {
    const QString nick = _input->text();
    if (nick.isEmpty()) {
        GlobalDialogs::ShowError(S().errNickName().toStdString());
        return;
    }
    UserCenter::sendModiUserInfoRequest(nick.toStdString(), std::nullopt);
    tapCancel();
}

void ChangeName::tapCancel() {
    hide();
}

}  // namespace quillon
