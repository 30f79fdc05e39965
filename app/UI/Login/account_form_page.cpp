#include "app/UI/Login/account_form_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <nlohmann/json.hpp>

#include "app/DataBase/account/login_services.h"
#include "app/DataBase/account/user_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/Login/account_form_rules.h"
#include "app/UI/Login/area_code_field.h"
#include "app/UI/Login/area_page.h"
#include "app/UI/Login/login_controls.h"
#include "app/UI/Login/verify_countdown.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_material_button.h"

namespace quillon {
namespace {

constexpr QRgb kMessageRed = 0xFFD94C58;

template <class Json>
std::optional<AccountFormResult> resultOf(const Json& value) {
    if (!value.is_object()) return std::nullopt;
    AccountFormResult result;
    if (const auto flag = value.find("flag"); flag != value.end() && flag->is_number_integer())
        result.flag = flag->template get<std::int64_t>();
    if (const auto msg = value.find("msg"); msg != value.end() && msg->is_string())
        result.msg = msg->template get<std::string>();
    return result;
}

}  // namespace

std::optional<AccountFormResult> AccountFormResult::from(const nlohmann::ordered_json& data) {
    return resultOf(data);
}

AccountFormPage::AccountFormPage(const AccountFormLook& look, AccountFormVariant variant,
                                 QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      _variant(variant),
      _dropFocusOnGetVerify(look.dropFocusOnGetVerify),
      _areaItem(AreaData::GetInstance().defaultArea()) {
    _countdown = new VerifyCountdown(this, [this] { refresh(); });
    build(look);
    addNotify(topics::kAreaChange, [this](const AreaItem& area) { onChangeArea(area); });
    addNotify(look.resultNotice, [this](const topics::Json& data) {
        if (const std::optional<AccountFormResult> result = AccountFormResult::from(data))
            onResult(*result);
    });
    refresh();
    initState();
}

void AccountFormPage::build(const AccountFormLook& look) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, SkinMgr::Panel());
    setPalette(palette);

    auto* column = new QVBoxLayout(this);
    const int inset = UiScale::px(30);
    column->setContentsMargins(inset, inset, inset, inset);
    column->setSpacing(UiScale::px(12));

    column->addWidget(
        loginText(QString::fromUtf8(look.title), Font::FONT_SIZE_24(), SkinMgr::Font()));
    auto* promptRow = new QHBoxLayout;
    promptRow->setSpacing(0);
    promptRow->addWidget(loginText(QString::fromUtf8(look.loginPrompt), Font::SMALL_FONT_SIZE(),
                                   SkinMgr::LightFont()));
    promptRow->addWidget(
        new LoginLink(QStringLiteral("登录"), Font::SMALL_FONT_SIZE(), [this] { onPressLogin(); }));
    promptRow->addStretch();
    column->addLayout(promptRow);

    if (_variant == AccountFormVariant::Full) {
        _message = loginText({}, Font::SMALL_FONT_SIZE(), QColor::fromRgba(kMessageRed));
        _message->setObjectName(QStringLiteral("formMessage"));
        _message->setMinimumHeight(UiScale::px(16));
        column->addWidget(_message);
    }

    auto* phoneRow = new QHBoxLayout;
    phoneRow->setSpacing(UiScale::px(16));
    _areaField = new AreaCodeField([this] { onPressSelArea(); });
    phoneRow->addWidget(_areaField);
    _phone = new LoginInput(QStringLiteral("请输入手机号码"));
    _phone->setObjectName(QStringLiteral("phoneInput"));
    if (look.phoneClearGlyph) {
        auto* clear = new LoginGlyphButton(LoginGlyph::Clear, 14, [this] { onPressCleanAct(); });
        clear->setObjectName(QStringLiteral("clearPhone"));
        clear->setColor(SkinMgr::MinorFont());
        _phone->addTrailing(clear);
    }
    phoneRow->addWidget(_phone, 1);
    column->addLayout(phoneRow);

    _password = new LoginInput(QString::fromUtf8(look.passwordHint));
    _password->setObjectName(QStringLiteral("passwordInput"));
    _eye = new LoginGlyphButton(LoginGlyph::EyeClosed, 16, [this] { onTogglePassword(); });
    _eye->setObjectName(QStringLiteral("passwordEye"));
    _password->addTrailing(_eye);
    column->addWidget(_password);

    _code = new LoginInput(QStringLiteral("请输入验证码"));
    _code->setObjectName(QStringLiteral("codeInput"));
    auto* linkBox = new QWidget;
    linkBox->setFixedSize(UiScale::size(150, 24));
    auto* linkRow = new QHBoxLayout(linkBox);
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkRow->addStretch();
    _verifyLink = new LoginLink({}, Font::DEFAULT_FONT_SIZE(), [this] { onPressGetVerify(); });
    _verifyLink->setObjectName(QStringLiteral("verifyLink"));
    linkRow->addWidget(_verifyLink);
    _code->addTrailing(linkBox);
    column->addWidget(_code);

    column->addSpacing(UiScale::px(8));
    column->addWidget(loginButton(
        QString::fromUtf8(look.submitText), Font::BIG_FONT_SIZE(), SkinMgr::Orange(), Qt::white, 0,
        44, [this] { onPressRegister(); }, "submitButton"));
    column->addStretch();

    for (LoginInput* input : {_phone, _password, _code}) {
        input->setOnEnter([this] { submitForm(); });
        // Only the message line's own variant clears it on an edit.
        if (_variant == AccountFormVariant::Full) {
            connect(input, &QLineEdit::textEdited, this, [this] {
                if (!_strMsg.isEmpty()) showError({});
            });
        }
    }
}

void AccountFormPage::refresh() {
    _areaField->setArea(_areaItem);
    _password->setSecret(!_bShowPsw);
    _eye->setGlyph(_bShowPsw ? LoginGlyph::EyeOpen : LoginGlyph::EyeClosed);
    _verifyLink->setText(_countdown->strVerify());
    _verifyLink->setActive(_countdown->bCanGetVerify());
    if (_message) {
        QPalette palette = _message->palette();
        palette.setColor(QPalette::WindowText,
                         _msgIsSuccess ? SkinMgr::Green() : QColor::fromRgba(kMessageRed));
        _message->setPalette(palette);
        _message->setText(_strMsg);
    }
}

bool AccountFormPage::bCanGetVerify() const {
    return _countdown->bCanGetVerify();
}

QString AccountFormPage::strVerify() const {
    return _countdown->strVerify();
}

int AccountFormPage::iCountDown() const {
    return _countdown->iCountDown();
}

void AccountFormPage::showError(const std::string& text) {
    showMessage(text, false);
}

void AccountFormPage::showSuccess(const std::string& text) {
    showMessage(text, true);
}

void AccountFormPage::showMessage(const std::string& text, bool success) {
    if (_variant == AccountFormVariant::Popup) {
        if (success)
            GlobalDialogs::ShowInfo(text);
        else
            GlobalDialogs::ShowError(text);
        return;
    }
    _strMsg = QString::fromStdString(text);
    _msgIsSuccess = success;
    refresh();
}

void AccountFormPage::onPressGetVerify() {
    if (_dropFocusOnGetVerify) {
        if (QWidget* focused = focusWidget()) focused->clearFocus();
    }
    if (!_countdown->bCanGetVerify()) return;
    if (!AccountFormRules::isDigits(_phone->text())) {
        showError(AccountFormRules::kBadPhone);
        return;
    }
    _countdown->start();
    UserCenter::SendSMS(_phone->text().toStdString(), _areaItem.strCode);
}

void AccountFormPage::onPressSelArea() {
    const int below = _variant == AccountFormVariant::Full ? 54 : 30;
    const QPoint corner = _areaField->mapTo(window(), QPoint(0, 0));
    AreaPage::open(this, corner + QPoint(0, UiScale::px(below)));
}

void AccountFormPage::onChangeArea(const AreaItem& area) {
    _areaItem = area;
    refresh();
}

void AccountFormPage::onPressCleanAct() {
    _phone->clear();
}

void AccountFormPage::onPressRegister() {
    if (QWidget* focused = focusWidget()) focused->clearFocus();
    submitForm();
}

void AccountFormPage::onPressLogin() {
    post(topics::kShowLoginPage);
}

void AccountFormPage::onTogglePassword() {
    _bShowPsw = !_bShowPsw;
    refresh();
}

void AccountFormPage::submitForm() {
    const QString phone = _phone->text();
    const QString password =
        QString::fromStdString(passwordAsSent(_password->text().toStdString()));
    const QString code = _code->text();
    if (const std::optional<std::string> error =
            AccountFormRules::firstError(phone, password, code)) {
        showError(*error);
        return;
    }
    send(phone, password, code, _areaItem.strCode);
}

}  // namespace quillon
