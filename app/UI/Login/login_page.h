#pragma once

#include <QWidget>
#include <functional>
#include <string>

#include "app/DataBase/account/login_page_state.h"
#include "app/UI/Login/login_page_ex.h"

class QLabel;

namespace quillon {

// The popup's controller: the full page's, with its own login check (no check for empty
// fields), progress as the loading overlay, failures as error reminders, and an accepted
// login that remembers the account and closes the popup instead of entering the home page.
// Every login it starts ends with the loading overlay dismissed, whatever the outcome.
class _LoginPageState : public LoginPageState {
    Q_OBJECT

  public:
    explicit _LoginPageState(QObject* parent = nullptr) : LoginPageState(parent) {}

    void checkLogin(Completion done = {}) override;
    // Runs once an accepted login has been remembered.
    void setOnSignedIn(std::function<void()> signedIn) { _signedIn = std::move(signedIn); }

  protected:
    // The box is this popup's only: "privacyPolicy" stays as it was.
    bool storesAgreement() const override { return false; }
    // It is opened for a visitor, whose stored account is the visitor's: logging that in again
    // behind the overlay would only hide the form.
    bool startsAutomaticLogin() const override { return false; }
    void showLogining() override;
    void showError(const std::string& text) override;
    void onLoginFail(const std::string& text) override;
    void onFinishSymbolList() override;

  private:
    std::function<void()> _signedIn;
};

// The popup login page of the home page: a card in the window's overlay with the login form,
// or in its place the small registration or password-reset view. It closes itself once a
// login has been accepted; a pointer release outside the card closes it too.
class LoginPage : public LoginPageEx {
    Q_OBJECT

  public:
    static constexpr double kWidth = 372;
    // On a small window the card is built smaller, down to this share of its size.
    static constexpr double kMinScale = 0.6;
    // Room kept between the card and the window's edges.
    static constexpr int kFitMargin = 16;

    explicit LoginPage(QWidget* parent = nullptr);

    // The popup over the window of `context`, centred, scaled down to fit a small window.
    static LoginPage* open(QWidget* context);
    // The share of its natural size a card of `card` gets in `window`: 1 when it fits,
    // else the largest that fits (proportions kept), never below kMinScale.
    static double fitScale(QSize window, QSize card);
    // The share of the window's UI scale this card was built at.
    double cardScale() const { return _cardScale; }

    _LoginPageState& popupState() const { return *_popupState; }
    // The area row: "+code CODE(name)" and a drop-down glyph.
    QLabel* areaLabel() const { return _areaLabel; }
    QWidget* areaRow() const { return _popupAreaRow; }

  protected:
    void buildPage() override;
    QWidget* areaAnchor() const override { return _popupAreaRow; }
    QPoint accountListOffset() const override;
    RegisterPageEx* makeRegisterPage() override;
    ModifyPwdPageEx* makeModifyPwdPage() override;
    void refreshArea() override;

  private:
    _LoginPageState* _popupState = nullptr;
    QLabel* _areaLabel = nullptr;
    double _cardScale = 1.0;
};

}  // namespace quillon
