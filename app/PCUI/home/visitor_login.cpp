#include "app/PCUI/home/visitor_login.h"

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/windows/multi_window_operate.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCUI/home/home_root.h"
#include "app/generated/own_texts.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/ports.h"

namespace quillon {

bool SetVisitorLogin() {
    if (!UserData::GetInstance().isVisitor()) return false;
    // A chart window has no login of its own: the main window opens it.
    if (!MultiWindow::IsMainWindow()) {
        GlobalDialogs::ShowInfo(Own().logInOnMainWindow().toStdString());
        MultiWindowOperate::EmitToMainWindow("showLogin");
        return true;
    }
    if (HomeRoot* root = engine::port<HomeRoot>()) root->showLoginPopup();
    return true;
}

}  // namespace quillon
