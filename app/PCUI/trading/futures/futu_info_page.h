#pragma once

#include <QWidget>

#include "app/UI/common/popups/popup_panel.h"
#include "engine/async/stream.h"

namespace quillon {

// The logged-in futures account: its investor and broker codes (a tap copies them), the trading
// password change for a real broker's account, and the exit and switch of the account. It shows
// the values of the moment it was built.
class FutuInfoPage : public QWidget {
  public:
    static constexpr double kWidth = 420;
    static constexpr double kHeight = 245;

    explicit FutuInfoPage(QWidget* parent = nullptr);

    void cpInvestorID();
    void cpBrokerID();
    void changePwd();
    void exitAccount();
    void swiftAccount();
};

// The popup route of the account page; it closes when the futures account logs out.
class FutuInfoPanel : public PopupPanel {
  public:
    FutuInfoPanel();
    QWidget* singleContainer(QWidget* context) override;

  private:
    engine::Subscription logout_;
};

// Opens the account page on context's window.
void showFutuInfoPanel(QWidget* context);

}  // namespace quillon
