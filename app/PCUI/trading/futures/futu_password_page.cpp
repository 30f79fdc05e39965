#include "app/PCUI/trading/futures/futu_password_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include "app/DataBase/trading/futures/futures_cache.h"
#include "app/DataBase/trading/futures_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

constexpr int kSubmitTimeoutSeconds = 2;
constexpr char32_t kShownGlyph = 0xE5BC;
constexpr char32_t kHiddenGlyph = 0xE5BD;

QLineEdit* labelled(QVBoxLayout* column, const QString& label, const QString& hint, bool password,
                    QWidget* parent) {
    column->addWidget(styledLabel(label, Font::Font_DefaultSize_NormalWeight(), parent));
    auto* edit = new QLineEdit(parent);
    edit->setPlaceholderText(hint);
    edit->setFixedHeight(UiScale::px(32));
    if (password) {
        edit->setEchoMode(QLineEdit::Password);
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        QObject::connect(edit, &QWidget::customContextMenuRequested, edit,
                         [edit](QPoint at) { fieldEditMenu(edit)->popup(edit->mapToGlobal(at)); });
    }
    column->addWidget(edit);
    column->addSpacing(UiScale::px(24));
    return edit;
}

// A popup's page on the framed panel background.
QWidget* onPanelGround(QWidget* page, QWidget* context) {
    auto* ground = new PanelGround(context, PanelGround::Edge::rounded);
    auto* layout = new QVBoxLayout(ground);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(page);
    return ground;
}

}  // namespace

PasswordEye::PasswordEye(std::function<void()> tap, QWidget* parent)
    : TapWidget(std::move(tap), parent) {
    setObjectName("futuPwdEye");
    setFixedSize(UiScale::size(24, 32));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
}

PasswordEye* PasswordEye::attach(QLineEdit* field) {
    auto* eye = new PasswordEye({}, field);
    eye->setOnTap([field, eye] {
        const bool shown = field->echoMode() != QLineEdit::Normal;
        field->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
        eye->setOpen(shown);
    });
    QMargins margins = field->textMargins();
    margins.setRight(eye->width());
    field->setTextMargins(margins);
    field->installEventFilter(eye);
    eye->move(field->width() - eye->width(), (field->height() - eye->height()) / 2);
    return eye;
}

bool PasswordEye::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        const QWidget* field = parentWidget();
        move(field->width() - width(), (field->height() - height()) / 2);
    }
    return TapWidget::eventFilter(watched, event);
}

void PasswordEye::setOpen(bool open) {
    open_ = open;
    update();
}

void PasswordEye::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRectF box(QPointF(0, 0), QSizeF(UiScale::pxF(18), UiScale::pxF(18)));
    IconGlyphs::paint(p, open_ ? kShownGlyph : kHiddenGlyph,
                      box.translated(QRectF(rect()).center() - box.center()), SkinMgr::LightFont());
}

QMenu* fieldEditMenu(QLineEdit* field) {
    QMenu* menu = field->createStandardContextMenu();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const bool shown = field->echoMode() == QLineEdit::Normal;
    const bool editable = !field->isReadOnly();
    // The standard actions are known by the shortcut their text names.
    auto is = [](const QAction* action, QKeySequence::StandardKey key) {
        return QKeySequence(action->text().section('\t', 1)) == QKeySequence(key);
    };
    for (QAction* action : menu->actions()) {
        const bool kept = (is(action, QKeySequence::Copy) && shown) ||
                          (is(action, QKeySequence::Cut) && shown && editable) ||
                          (is(action, QKeySequence::Paste) && editable) ||
                          (is(action, QKeySequence::SelectAll) && (shown || editable));
        if (!kept) menu->removeAction(action);
    }
    return menu;
}

FutuPasswordForm::FutuPasswordForm(QWidget* parent) : QWidget(parent) {
    column_ = new QVBoxLayout(this);
    column_->setSpacing(UiScale::px(6));
    changed_ = observe(topics::kSendHandleFutuPasswordUpdate, [this] {
        GlobalDialogs::HideLoading();
        if (Navigator* navigator = Navigator::of(this); navigator && navigator->canPop())
            navigator->pop();
    });
}

void FutuPasswordForm::addPasswordFields() {
    old_ = labelled(column_, S().informaionPO(), S().futures_tips_50(), true, this);
    old_->setObjectName("futuPwdOld");
    new_ = labelled(column_, S().futures_tips_123(), S().inputNewPwd(), true, this);
    new_->setObjectName("futuPwdNew");
    confirm_ = labelled(column_, S().confirmPassword(), S().futures_tips_52(), true, this);
    confirm_->setObjectName("futuPwdConfirm");
    // The eye sits at the confirmation field's right end.
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    column_->insertLayout(column_->indexOf(confirm_), row);
    column_->removeWidget(confirm_);
    row->addWidget(confirm_, 1);
    eye_ = new PasswordEye([this] { togglePasswords(); }, this);
    row->addWidget(eye_);
    auto* ok = new TapBox(
        S().ok(),
        {.fill = SkinMgr::Orange(), .textColor = QColor(Qt::white), .radius = 2, .fontSize = 16},
        [this] { onPressChange(); }, this);
    ok->setObjectName("futuPwdOk");
    ok->setFixedHeight(UiScale::px(40));
    column_->addWidget(ok);
}

void FutuPasswordForm::togglePasswords() {
    shown_ = !shown_;
    eye_->setOpen(shown_);
    for (QLineEdit* field : {old_, new_, confirm_})
        field->setEchoMode(shown_ ? QLineEdit::Normal : QLineEdit::Password);
}

bool FutuPasswordForm::checkPasswords() const {
    QString error;
    if (old_->text().isEmpty())
        error = S().changePWDTips_0();
    else if (new_->text() != confirm_->text())
        error = S().changePWDTips_1();
    else if (new_->text().size() < kMinLength)
        error = S().changePWDTips_2();
    if (error.isEmpty()) return true;
    GlobalDialogs::ShowError(error.toStdString());
    return false;
}

void FutuPasswordForm::sendChange(std::optional<std::string> broker,
                                  std::optional<std::string> investor) {
    GlobalDialogs::ShowLoadingTime(S().submitting().toStdString(), kSubmitTimeoutSeconds);
    FuturesManager::GetInstance().sendFutuPasswordUpdate(old_->text().toStdString(),
                                                         new_->text().toStdString(),
                                                         std::move(broker), std::move(investor));
}

FutuPasswordPage::FutuPasswordPage(QWidget* parent) : FutuPasswordForm(parent) {
    setObjectName("futuPasswordPage");
    column()->setContentsMargins(UiScale::margins(20, 20, 20, 16));
    addPasswordFields();
}

void FutuPasswordPage::onPressChange() {
    // The logged-in account's broker and investor.
    if (checkPasswords()) sendChange(std::nullopt, std::nullopt);
}

FutuPasswordPanel::FutuPasswordPanel()
    : PopupPanel({.settings = QStringLiteral("FutuPasswordPanel")}) {}

QWidget* FutuPasswordPanel::singleContainer(QWidget* context) {
    QWidget* ground = onPanelGround(new FutuPasswordPage, context);
    ground->setFixedSize(UiScale::size(400, 350));
    return ground;
}

FutuPasswordPage2::FutuPasswordPage2(QWidget* parent) : FutuPasswordForm(parent) {
    setObjectName("futuPasswordPage2");
    column()->setContentsMargins(UiScale::margins(20, 20, 20, 16));
    account_ = labelled(column(), S().futures_tips_83(), S().futures_tips_74(), false, this);
    account_->setObjectName("futuPwdAccount");
    addPasswordFields();
    // The account typed on the login form, once.
    FuturesManager& manager = FuturesManager::GetInstance();
    if (!manager.tempInvestorID.empty())
        account_->setText(QString::fromStdString(std::exchange(manager.tempInvestorID, {})));
}

void FutuPasswordPage2::onPressChange() {
    if (account_->text().isEmpty())
        return GlobalDialogs::ShowError(S().futures_tips_74().toStdString());
    if (checkPasswords())
        sendChange(FuturesCache::GetInstance().getSelBrokerID2(), account_->text().toStdString());
}

FutuPasswordPanel2::FutuPasswordPanel2()
    : PopupPanel({.settings = QStringLiteral("FutuPasswordPanel2")}) {}

QWidget* FutuPasswordPanel2::singleContainer(QWidget* context) {
    QWidget* ground = onPanelGround(new FutuPasswordPage2, context);
    ground->setFixedWidth(UiScale::px(480));
    return ground;
}

}  // namespace quillon
