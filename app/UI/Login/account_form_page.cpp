#include "app/UI/Login/account_form_page.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <algorithm>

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
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"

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

    QLabel* title = loginText(look.title(), Font::FONT_SIZE_24(), SkinMgr::Font());
    title->setWordWrap(true);
    column->addWidget(title);
    auto* promptRow = new LoginFlow;
    QLabel* prompt = loginText(look.loginPrompt(), Font::SMALL_FONT_SIZE(), SkinMgr::LightFont());
    prompt->setWordWrap(true);
    promptRow->addWidget(prompt);
    auto* login = new LoginLink(S().Login(), Font::SMALL_FONT_SIZE(), [this] { onPressLogin(); });
    login->setObjectName(QStringLiteral("loginLink"));
    promptRow->addWidget(login);
    column->addLayout(promptRow);

    if (_variant == AccountFormVariant::Full) {
        _message = loginText({}, Font::SMALL_FONT_SIZE(), QColor::fromRgba(kMessageRed));
        _message->setObjectName(QStringLiteral("formMessage"));
        _message->setMinimumHeight(UiScale::px(16));
        _message->setWordWrap(true);
        column->addWidget(_message);
    }

    auto* phoneRow = new QHBoxLayout;
    phoneRow->setSpacing(UiScale::px(16));
    _areaField = new AreaCodeField([this] { onPressSelArea(); });
    phoneRow->addWidget(_areaField);
    _phone = new LoginInput(S().phoneNo());
    _phone->setObjectName(QStringLiteral("phoneInput"));
    if (look.phoneClearGlyph) {
        auto* clear = new LoginGlyphButton(LoginGlyph::Clear, 14, [this] { onPressCleanAct(); });
        clear->setObjectName(QStringLiteral("clearPhone"));
        clear->setColor(SkinMgr::MinorFont());
        _phone->addTrailing(clear);
    }
    phoneRow->addWidget(_phone, 1);
    column->addLayout(phoneRow);

    _password = new LoginInput(look.passwordHint());
    _password->setObjectName(QStringLiteral("passwordInput"));
    _eye = new LoginGlyphButton(LoginGlyph::EyeClosed, 16, [this] { onTogglePassword(); });
    _eye->setObjectName(QStringLiteral("passwordEye"));
    _password->addTrailing(_eye);
    column->addWidget(_password);

    _code = new LoginInput(S().verificationCode());
    _code->setObjectName(QStringLiteral("codeInput"));
    auto* linkBox = new QWidget;
    auto* linkRow = new QHBoxLayout(linkBox);
    linkRow->setContentsMargins(0, 0, 0, 0);
    linkRow->addStretch();
    _verifyLink = new LoginLink({}, Font::DEFAULT_FONT_SIZE(), [this] { onPressGetVerify(); });
    _verifyLink->setObjectName(QStringLiteral("verifyLink"));
    linkRow->addWidget(_verifyLink);
    // As wide as the link's longest text, so that the hint keeps the rest of the field.
    const QFontMetrics metrics(_verifyLink->font());
    const int linkWidth =
        std::max(metrics.horizontalAdvance(Own().verifyCodeGet()),
                 metrics.horizontalAdvance(intl::formatText(
                     Own().verifyCodeResend(), {QString::number(VerifyCountdown::kSeconds - 1)})));
    linkBox->setFixedSize(linkWidth + UiScale::px(4), UiScale::px(24));
    _code->addTrailing(linkBox);
    column->addWidget(_code);

    column->addSpacing(UiScale::px(8));
    column->addWidget(loginButton(
        look.submitText(), Font::BIG_FONT_SIZE(), SkinMgr::Orange(), Qt::white, 0, 44,
        [this] { onPressRegister(); }, "submitButton"));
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
        showError(Own().accountFormBadPhone().toStdString());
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
