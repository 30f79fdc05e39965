#pragma once

#include <QWidget>
#include <string>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

// Which page the futures account panel shows.
enum class NFuturesAccountMaster_Tag {
    NFuturesAccountMaster_LoginAccount,
    NFuturesAccountMaster_AccountTips
};

// "NFuturesAccountMaster_Tag." followed by the value's name.
std::string toString(NFuturesAccountMaster_Tag tag);

// The futures broker's login form, from the futures account screens once they exist.
class FuturesLoginForm {
  public:
    static constexpr const char* kPortName = "FuturesLoginForm";
    virtual ~FuturesLoginForm() = default;
    virtual QWidget* loginForm(QWidget* parent) = 0;
};

// The futures account panel of the centre host: the account-opening page, or the broker's login
// form; it closes itself once the futures login succeeds.
class FutuOpenPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr int kCloseDelayMs = 1;

    explicit FutuOpenPanel(NFuturesAccountMaster_Tag tag, QWidget* parent = nullptr);

    NFuturesAccountMaster_Tag tag() const { return tag_; }
    // Asks the centre host to close the panel.
    void hide();
    void rebuild() override;
    // The "already have an account" button: the login form takes the page's place.
    void showLogin();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* openContent();
    QWidget* loginContent();
    QWidget* closeButton(QWidget* parent);
    void onLoginSuccess();

    NFuturesAccountMaster_Tag tag_;
    QWidget* content_ = nullptr;
    // Escape closes it from its first show on.
    bool escapeTaken_ = false;
};

}  // namespace quillon
