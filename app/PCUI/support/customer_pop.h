#pragma once

#include <QPointer>
#include <memory>
#include <string>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class UiTimer;

// The hover pop-up with the cooperation WeChat id; it stays while the pointer is over it.
class Cooperation : public BasePopupPanel, public BasePageState {
  public:
    explicit Cooperation(QWidget* parent = nullptr);
    bool hovered = false;

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
};

// The support pop-up: the WeChat code, the service number (copied on a tap), the QQ chat, the
// call-back request and, on desktops, the cooperation entry. Contacts come from the
// configuration, so the server can change them.
class CustomerPop : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 286;
    static constexpr const char* kServiceKey = "CallbackService";
    static constexpr const char* kDefaultService = "https://service.quillon.example";

    explicit CustomerPop(QWidget* parent = nullptr);
    static CustomerPop* open(QWidget* context);

    static void tapPhone();
    static void tapQQ();
    // Asks for a call back to the signed-in user's number. The number travels only in the
    // scrambled body, never in the address or a log line.
    static void tapCustomer();
    // The body of the call-back request for a number and key.
    static std::string callbackBody(const std::string& phone, const std::string& key);

    void hoverCooperation(bool inside);
    Cooperation* cooperation() const { return cooperation_; }

  private:
    QPointer<Cooperation> cooperation_;
    QPointer<QWidget> cooperationRow_;
    std::unique_ptr<UiTimer> hoverCheck_;
};

}  // namespace quillon
