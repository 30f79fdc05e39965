/*
 * Builds the popup card with the login form and runs the login that starts from it. open() builds
 * a page, compares its size hint with the window and, where the card is too large, builds it again
 * under a smaller UI scale, which the page keeps for the sub views it makes later. The controller
 * lets a login through after two gates, the agreement box and then the failure count. When the
 * symbol list is ready for a signed-in user, it records the account, finishes the login and runs
 * the callback that hides the card.
 */
#include "app/UI/Login/login_page.h"

#include <algorithm>

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "app/DataBase/account/login_services.h"
#include "app/DataBase/account/user_data.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/UI/Login/login_controls.h"
#include "app/UI/Login/modify_pwd_page.h"
#include "app/UI/Login/proxy_page.h"
#include "app/UI/Login/register_page.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// The read-only area row of the popup: a tap opens the picker; it never takes the focus.
class AreaRow : public QWidget {
  public:
    explicit AreaRow(std::function<void()> onPress) : _onPress(std::move(onPress)) {
        setObjectName(QStringLiteral("areaField"));
        setFixedHeight(UiScale::px(32));
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::NoFocus);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(QRect(0, height() - 1, width(), 1), SkinMgr::OutLine());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Accepted before the test, so that even a release that does nothing here goes no further
        // up the parents. Sliding off the row before letting go cancels the tap.
        event->accept();
        if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
            return;
        if (_onPress) _onPress();
        // The row itself takes no focus, so a tap would otherwise leave the caret in the input
        // that had it.
        if (QWidget* focused = window()->focusWidget()) focused->clearFocus();
    }

  private:
    std::function<void()> _onPress;
};

}  // namespace

// ---- Controller ----

void _LoginPageState::checkLogin(Completion done) {
    // Whatever ends this login, the overlay goes with it.
    Completion wrapped = [done = std::move(done)](const LoginResult& result) {
        // The overlay goes before the completion runs, so nothing the completion shows is covered
        // by it. The default argument is an empty function, hence the test.
        GlobalDialogs::HideLoading();
        if (done) done(result);
    };
    // Checked first, so without the agreement neither the puzzle nor doLogin() is reached.
    if (!agreed()) {
        const std::string refusal = S().loginTips_7().toStdString();
        showError(refusal);
        wrapped({LoginOutcome::rejected, refusal, {}});
        return;
    }
    // The comparison is strict: a count equal to the limit already asks for the verification.
    if (UserData::GetInstance().getLoginFailTime() < kFailuresBeforeVerification) {
        doLogin(std::move(wrapped));
        return;
    }
    // Without a registered verification the login is refused, not let through; the result carries
    // no text and the reason goes to the log.
    SlideVerification* verify = engine::port<SlideVerification>();
    if (!verify) {
        LogUtils::e("login: the slide verification is not available");
        wrapped({LoginOutcome::rejected, {}, {}});
        return;
    }
    // The puzzle may be solved after the popup is gone; the pointer is null by then and no login
    // starts.
    QPointer<_LoginPageState> self(this);
    verify->openSlideVerify([self, wrapped = std::move(wrapped)] {
        if (self) self->doLogin(wrapped);
    });
}

void _LoginPageState::showLogining() {
    GlobalDialogs::ShowLoading(Own().loginInProgress().toStdString());
}

void _LoginPageState::showError(const std::string& text) {
    GlobalDialogs::ShowError(text);
}

void _LoginPageState::onLoginFail(const std::string&) {
    // The network base has shown the service's reason already.
    GlobalDialogs::HideLoading();
}

void _LoginPageState::onFinishSymbolList() {
    // A catalogue refresh for the visitor still signed in is not this login's.
    if (UserData::GetInstance().isVisitor()) return;
    GlobalDialogs::HideLoading();
    // Recorded before finish() and before the callback, so whoever reacts to either finds the
    // account already stored.
    recordAccount();
    finish({LoginOutcome::enteredHome, {}, {}});
    if (_signedIn) _signedIn();
}

// ---- Page ----

LoginPage::LoginPage(QWidget* parent) : LoginPageEx(Variant::Popup, parent) {
    _popupState = new _LoginPageState(this);
    _popupState->setOnSignedIn([this] { hide(); });
    // setUp() calls the virtual buildPage(). From this constructor that is the popup's version;
    // from the base constructor it would be the full page's.
    setUp(_popupState, std::nullopt, {});
}

// With a margin of 16 on each side, a 372 x 500 card in a 400 x 432 window gets min(368 / 372, 400
// / 500) = 0.8. A height of 300 would give 0.536, which is raised to 0.6. An empty card returns 1
// before the division.
double LoginPage::fitScale(QSize window, QSize card) {
    if (card.isEmpty()) return 1.0;
    const double room = 2.0 * kFitMargin;
    const double fit =
        std::min((window.width() - room) / card.width(), (window.height() - room) / card.height());
    return std::clamp(fit, kMinScale, 1.0);
}

LoginPage* LoginPage::open(QWidget* context) {
    auto* page = new LoginPage;
    QWidget* window = context ? context->window() : nullptr;
    // Every size of the card follows the UI scale: a card that does not fit is built again
    // at the scale that makes it fit.
    if (const double fit = window ? fitScale(window->size(), page->sizeHint()) : 1.0; fit < 1.0) {
        delete page;
        GlobalStartup::ScopedScale smaller(GlobalStartup::sGlobalScale() * fit);
        page = new LoginPage;
        // Kept because the sub views are built on demand, after `smaller` has gone out of scope.
        page->_cardScale = fit;
    }
    const QPointF centre =
        window ? QPointF(window->width() / 2.0, window->height() / 2.0) : QPointF();
    page->show(context, centre, 0, 0, kCenter);
    return page;
}

void LoginPage::buildPage() {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);

    // The row has to exist before buildViews() runs: buildForm() puts `_popupAreaRow` into its
    // column only if it is already set.
    auto* area = new AreaRow([this] { onPressSelArea(); });
    auto* row = new QHBoxLayout(area);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(UiScale::px(4));
    _areaLabel = loginText({}, Font::DEFAULT_FONT_SIZE(), SkinMgr::Font());
    _areaLabel->setObjectName(QStringLiteral("areaLabel"));
    row->addWidget(_areaLabel);
    row->addStretch();
    row->addWidget(new LoginGlyphButton(LoginGlyph::DropDown, 12));
    _popupAreaRow = area;

    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("loginCard"));
    card->setFixedWidth(UiScale::px(kWidth));
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(buildViews(), 0, 0);
    auto* title = MyImage::asset(
        SkinMgr::s_iSkinIndex() != 0 ? "img/loginTitle.png" : "img/loginTitle_day.png",
        {.width = 150});
    title->setObjectName(QStringLiteral("loginTitle"));
    // The title lies over the form in the same grid cell, so presses must pass through it to what
    // is beneath.
    title->setAttribute(Qt::WA_TransparentForMouseEvents);
    grid->addWidget(title, 0, 0, Qt::AlignTop | Qt::AlignRight);
    outer->addWidget(singleBg(card, {.bShowTitleLine = false, .fRadius = 26}));
}

// Counted from the top-left corner of the area row, which onShowAccount() takes as its origin.
QPoint LoginPage::accountListOffset() const {
    return QPoint(UiScale::px(90), UiScale::px(90));
}

RegisterPageEx* LoginPage::makeRegisterPage() {
    // The small views take the card's scale.
    GlobalStartup::ScopedScale scale(GlobalStartup::sGlobalScale() * _cardScale);
    auto* page = new RegisterPage;
    // The card's rounded ground shows through.
    page->setAutoFillBackground(false);
    QPointer<LoginPage> self(this);
    page->setOnRegistered([self](const QString& phone, const AreaItem& area) {
        if (!self) return;
        // Back to the form, ready to log in with the new account.
        self->state().setAreaItem(area);
        self->state().onSelectAccount(phone.toStdString());
        self->state().onShowLogin();
    });
    return page;
}

ModifyPwdPageEx* LoginPage::makeModifyPwdPage() {
    // Applied afresh because this runs from showSubPages(), long after open() returned. A card
    // that fitted has a factor of 1.0 and changes nothing.
    GlobalStartup::ScopedScale scale(GlobalStartup::sGlobalScale() * _cardScale);
    auto* page = new ModifyPwdPage;
    page->setAutoFillBackground(false);
    return page;
}

void LoginPage::refreshArea() {
    if (!_areaLabel) return;
    const AreaItem& area = state().areaItem();
    // Code 86 with "CN" and "China" reads "+86 CN(China)". Both strings go into one arg() call, so
    // a percent sign in the first cannot be taken for a place of the second.
    _areaLabel->setText(
        QStringLiteral("+%1 %2(%3)")
            .arg(area.iPhoneCode)
            .arg(QString::fromStdString(area.strCode), QString::fromStdString(area.strName)));
}

}  // namespace quillon
