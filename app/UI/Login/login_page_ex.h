#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "app/DataBase/account/login_page_state.h"
#include "app/UI/Login/modify_pwd_page.h"
#include "app/UI/Login/proxy_page.h"
#include "app/UI/Login/register_page.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "engine/core/bound.h"

class QLabel;
class QStackedLayout;

namespace quillon {

class AreaCodeField;
class LoginGlyphButton;
class LoginInput;
class LoginLink;
class LoginTexts;
class MyMaterialButton;
class RoundCheckBox;

// The main window's full login page: a picture on the left, on the right the login form or, in
// its place, the registration, password-reset or proxy page or the logging-in view. It owns
// one login controller and renders its state after every change. The window is resized to the
// login size, with the day skin and the interface scale 1.0, whenever the page reaches a
// screen of another pixel ratio.
class LoginPageEx : public BasePopupPanel, public BasePageState {
    Q_OBJECT

  public:
    static constexpr double kLoginWidth = 744;
    static constexpr double kLoginHeight = 502;
    static constexpr double kLoginRatio = 1.4820717131474104;

    // The slide puzzle over the current window, for the composition root to install.
    static std::shared_ptr<SlideVerification> slideVerification();

    // `message` shows in the error line when the page opens; `autoDone` gets the outcome of
    // the automatic login (not started when "autoLogin" is off or nothing is stored).
    explicit LoginPageEx(std::optional<std::string> message = std::nullopt,
                         LoginPageState::Completion autoDone = {}, QWidget* parent = nullptr);
    ~LoginPageEx() override;

    // A login page exists in this window.
    static bool isShow();
    // The product name of the footer, by platform.
    static std::string getTitle();
    // The size of the "+code" label of the area field.
    static double getFontSize(std::int64_t phoneCode);
    // The login window's frame, in device pixels, on a screen's visible area.
    static Rect loginFrame(const Rect& visible, double scaleFactor);

    LoginPageState& state() const { return *_state; }
    LoginInput* accountInput() const { return _account; }
    LoginInput* passwordInput() const { return _password; }
    MyMaterialButton* loginButton() const { return _loginButton; }
    LoginGlyphButton* eyeGlyph() const { return _eye; }
    LoginGlyphButton* accountDropDown() const { return _accountDropDown; }
    // The full page's area field; the popup has its own.
    AreaCodeField* areaField() const { return _areaField; }
    QLabel* errorLabel() const { return _error; }
    RoundCheckBox* autoLoginBox() const { return _autoLoginBox; }
    RoundCheckBox* agreeBox() const { return _agreeBox; }
    // The form, the logging-in view or the page shown in the form's place.
    QWidget* currentView() const;
    QWidget* formView() const { return _form; }
    QWidget* loggingInView() const { return _loggingInView; }
    RegisterPageEx* registerPage() const { return _register; }
    ModifyPwdPageEx* modifyPwdPage() const { return _modifyPwd; }
    ProxyPage* proxyPage() const { return _proxy; }
    bool resizing() const { return _resizing; }

    void onPressSelArea();
    void onShowAccount();
    // Takes the keyboard focus away and runs the controller's login check.
    void onPressLogin();
    void changeSize();
    void setDisableResize(bool disable);

  protected:
    enum class Variant { Full, Popup };

    // The popup's constructor: the controller comes with setUp.
    LoginPageEx(Variant variant, QWidget* parent);
    // Builds the page around its controller (parented to the page) and starts it.
    void setUp(LoginPageState* state, std::optional<std::string> message,
               LoginPageState::Completion autoDone);
    Variant variant() const { return _variant; }
    // The widget an area picker or the account list is placed from.
    virtual QWidget* areaAnchor() const;
    virtual QPoint accountListOffset() const;
    // The agreement box was clicked.
    void onToggleAgreed(bool agreed);
    // The pages shown in the form's place.
    virtual RegisterPageEx* makeRegisterPage();
    virtual ModifyPwdPageEx* makeModifyPwdPage();
    // The popup's own area row.
    virtual void refreshArea() {}

    void rebuild() override;
    // Every text of the page in the window's language.
    void languageCall() override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    // Lays the page out around the views; run once by setUp.
    virtual void buildPage();
    // The form and the views shown in its place, one at a time.
    QWidget* buildViews();
    // The popup's area row, put above the account field when given.
    QWidget* _popupAreaRow = nullptr;

  private:
    QWidget* buildForm();
    QWidget* buildLeftHalf();
    QWidget* buildRightHalf();
    QWidget* buildLoggingIn();
    QWidget* buildAgreement();
    void showSubPages();
    void onSetIconWidth();
    void onFocusChange(QWidget* now);
    void checkPixelRatio();

    const Variant _variant;
    LoginPageState* _state = nullptr;
    double _pixelRatio = 0;
    bool _resizing = false;
    double _captionButtonsWidth = 0;
    std::unique_ptr<LoginTexts> _texts;

    QStackedLayout* _stack = nullptr;
    QWidget* _form = nullptr;
    QWidget* _loggingInView = nullptr;
    QLabel* _loggingInAccount = nullptr;
    QWidget* _captionRow = nullptr;
    AreaCodeField* _areaField = nullptr;
    LoginInput* _account = nullptr;
    LoginInput* _password = nullptr;
    LoginGlyphButton* _eye = nullptr;
    LoginGlyphButton* _accountDropDown = nullptr;
    QLabel* _error = nullptr;
    MyMaterialButton* _loginButton = nullptr;
    RoundCheckBox* _autoLoginBox = nullptr;
    RoundCheckBox* _agreeBox = nullptr;
    QPointer<RegisterPageEx> _register;
    QPointer<ModifyPwdPageEx> _modifyPwd;
    QPointer<ProxyPage> _proxy;
    // Last, so it ends first: the base destructors move the focus.
    engine::Subscription _focusWatch;
};

}  // namespace quillon
