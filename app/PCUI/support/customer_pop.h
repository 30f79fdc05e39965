#pragma once

#include <QPointer>
#include <memory>
#include <string>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class UiTimer;

// The hover pop-up with the cooperation WeChat id: a card and, to its right, a transparent strip
// that lies over the support panel's cooperation row, so the pointer can pass from the row to the
// card without leaving the pop-up. It stays while the pointer is over either.
class Cooperation : public BasePopupPanel, public BasePageState {
  public:
    explicit Cooperation(QWidget* parent = nullptr);
    ~Cooperation() override;
    bool hovered = false;
    QWidget* card() const { return card_; }
    QWidget* strip() const { return strip_; }
    // Every second, hides the pop-up once the pointer is off it. The check is the pop-up's own,
    // so it goes on after the support panel has closed and ends with the pop-up.
    void startHoverCheck();
    bool hoverCheckRunning() const;

  protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* card_ = nullptr;
    QWidget* strip_ = nullptr;
    std::unique_ptr<UiTimer> hoverCheck_;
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
};

}  // namespace quillon
