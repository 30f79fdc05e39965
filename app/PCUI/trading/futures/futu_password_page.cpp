#include "app/PCUI/trading/futures/futu_password_page.h"

#include <QLineEdit>
#include <QVBoxLayout>

#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

QLineEdit* labelled(QVBoxLayout* column, const QString& label, const QString& hint, bool password,
                    QWidget* parent) {
    column->addWidget(styledLabel(label, Font::Font_DefaultSize_NormalWeight(), parent));
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(hint);
    edit->setFixedHeight(UiScale::px(32));
    if (password) edit->setEchoMode(QLineEdit::Password);
    column->addWidget(edit);
    column->addSpacing(UiScale::px(24));
    return edit;
}

}  // namespace

FutuPasswordPage2::FutuPasswordPage2(QWidget* parent) : QWidget(parent) {
    setObjectName("futuPasswordPage2");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(UiScale::margins(20, 20, 20, 16));
    column->setSpacing(UiScale::px(6));
    account_ = labelled(column, S().futures_tips_83(), S().futures_tips_74(), false, this);
    account_->setObjectName("futuPwdAccount");
    old_ = labelled(column, S().informaionPO(), S().futures_tips_50(), true, this);
    old_->setObjectName("futuPwdOld");
    new_ = labelled(column, S().futures_tips_123(), S().inputNewPwd(), true, this);
    new_->setObjectName("futuPwdNew");
    confirm_ = labelled(column, S().confirmPassword(), S().futures_tips_52(), true, this);
    confirm_->setObjectName("futuPwdConfirm");
    auto* ok = new TapBox(
        S().ok(),
        {.fill = SkinMgr::Orange(), .textColor = QColor(Qt::white), .radius = 2, .fontSize = 16},
        [this] { onPressChange(); }, this);
    ok->setObjectName("futuPwdOk");
    ok->setFixedHeight(UiScale::px(40));
    column->addWidget(ok);
    // The account typed on the login form, once.
    FuturesManager& manager = FuturesManager::GetInstance();
    if (!manager.tempInvestorID.empty())
        account_->setText(QString::fromStdString(std::exchange(manager.tempInvestorID, {})));
    changed_ = observe(topics::kSendHandleFutuPasswordUpdate, [this] {
        GlobalDialogs::HideLoading();
        if (Navigator* navigator = Navigator::of(this); navigator && navigator->canPop())
            navigator->pop();
    });
}

void FutuPasswordPage2::onPressChange() {
    if (account_->text().isEmpty())
        return GlobalDialogs::ShowError(S().futures_tips_74().toStdString());
    if (old_->text().isEmpty())
        return GlobalDialogs::ShowError(S().changePWDTips_0().toStdString());
    if (new_->text() != confirm_->text())
        return GlobalDialogs::ShowError(S().changePWDTips_1().toStdString());
    if (new_->text().size() < kMinLength)
        return GlobalDialogs::ShowError(S().changePWDTips_2().toStdString());
    GlobalDialogs::ShowLoadingTime(S().submitting().toStdString(), 2);
    FuturesManager::GetInstance().sendFutuPasswordUpdate(
        old_->text().toStdString(), new_->text().toStdString(),
        FuturesCache::GetInstance().getSelBrokerID2(), account_->text().toStdString());
}

FutuPasswordPanel2::FutuPasswordPanel2()
    : PopupPanel({.settings = QStringLiteral("FutuPasswordPanel2")}) {}

QWidget* FutuPasswordPanel2::singleContainer(QWidget* context) {
    auto* ground = new PanelGround(context, true);
    auto* layout = new QVBoxLayout(ground);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new FutuPasswordPage2(ground));
    ground->setFixedWidth(UiScale::px(480));
    return ground;
}

}  // namespace quillon
