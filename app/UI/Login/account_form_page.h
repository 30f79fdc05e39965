#pragma once

#include <QString>
#include <QWidget>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/account/area_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QLabel;

namespace quillon {

class AreaCodeField;
class LoginGlyphButton;
class LoginInput;
class LoginLink;
class VerifyCountdown;

// Where a form shows: in place of the full login page's form, with a message line, or inside
// the popup login page, with reminders.
enum class AccountFormVariant { Full, Popup };

// What tells the registration and password-reset forms apart.
struct AccountFormLook {
    // The texts, read in the window's language when the form is built.
    QString (*title)();
    QString (*loginPrompt)();
    QString (*passwordHint)();
    QString (*submitText)();
    // A clear glyph at the phone input's end.
    bool phoneClearGlyph = false;
    // Asking for a code first takes the keyboard focus away.
    bool dropFocusOnGetVerify = false;
    // The notification that carries the outcome.
    Topic<nlohmann::ordered_json> resultNotice;
};

// The outcome notice's data: {"flag", "msg"}, either member possibly missing.
struct AccountFormResult {
    std::optional<std::int64_t> flag;
    std::optional<std::string> msg;

    static std::optional<AccountFormResult> from(const nlohmann::ordered_json& data);
};

// The phone, area, password and SMS-code form the registration and password-reset pages share:
// the area picker, the verification-code link with its countdown, the password's visibility,
// the checks and the message line (the full variant) or reminders (the popup variant). Each
// showing starts afresh; leaving the page stops the countdown.
class AccountFormPage : public BasePopupPanel, public BasePageState {
    Q_OBJECT

  public:
    AccountFormVariant variant() const { return _variant; }
    LoginInput* phoneController() const { return _phone; }
    LoginInput* pswController() const { return _password; }
    LoginInput* codeController() const { return _code; }
    AreaCodeField* areaField() const { return _areaField; }
    LoginLink* verifyLink() const { return _verifyLink; }
    LoginGlyphButton* eyeGlyph() const { return _eye; }
    const AreaItem& areaItem() const { return _areaItem; }
    // The full variant's message line.
    const QString& strMsg() const { return _strMsg; }
    bool bShowPsw() const { return _bShowPsw; }
    bool bCanGetVerify() const;
    QString strVerify() const;
    int iCountDown() const;
    VerifyCountdown& verifyCountdown() const { return *_countdown; }

    void onPressGetVerify();
    void onPressSelArea();
    void onChangeArea(const AreaItem& area);
    void onPressCleanAct();
    void onPressRegister();
    void onPressLogin();
    void onTogglePassword();
    // Checks the texts (the password as the login sends it: without blanks around it) and, when
    // they pass, sends the form.
    void submitForm();
    virtual void showError(const std::string& text);
    // A finished registration or reset: the message line in the success colour, or an info
    // reminder.
    void showSuccess(const std::string& text);

  protected:
    AccountFormPage(const AccountFormLook& look, AccountFormVariant variant, QWidget* parent);

    virtual void send(const QString& phone, const QString& password, const QString& code,
                      const std::string& countryCode) = 0;
    virtual void onResult(const AccountFormResult& result) = 0;

  private:
    void build(const AccountFormLook& look);
    void refresh();
    void showMessage(const std::string& text, bool success);

    const AccountFormVariant _variant;
    const bool _dropFocusOnGetVerify;
    AreaItem _areaItem;
    QString _strMsg;
    bool _msgIsSuccess = false;
    bool _bShowPsw = false;
    VerifyCountdown* _countdown = nullptr;
    AreaCodeField* _areaField = nullptr;
    LoginInput* _phone = nullptr;
    LoginInput* _password = nullptr;
    LoginInput* _code = nullptr;
    LoginGlyphButton* _eye = nullptr;
    LoginLink* _verifyLink = nullptr;
    QLabel* _message = nullptr;
};

}  // namespace quillon
