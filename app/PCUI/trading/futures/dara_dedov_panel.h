#pragma once

#include <QWidget>
#include <map>
#include <optional>
#include <string>

#include "engine/async/stream.h"

class QCheckBox;
class QLineEdit;
class QMenu;

namespace quillon {

class BrokerBox;

// The futures broker login form: broker, fund account, trading password and "stay logged in";
// the login goes to the futures session after the risk notice has been confirmed once.
class DaraDedovPanel : public QWidget {
  public:
    explicit DaraDedovPanel(QWidget* parent = nullptr);

    void selectedFutu(const std::string& brokerId);
    void onPressLogin();
    // The simulated brokers' built-in password, a setting.
    static std::string simPassword();

    QLineEdit* accountField() const { return account_; }
    QLineEdit* passwordField() const { return password_; }
    bool noBrokerChosen() const { return noBrokerChosen_; }
    // The text the broker selector shows, and its icon (null while no broker is chosen).
    QString brokerText() const;
    QWidget* brokerIconWidget() const;
    // The broker menu under the selector, rebuilt at each opening.
    QMenu* openBrokerMenu();

  private:
    void login();
    void onSimAccount();
    void refresh();
    std::optional<std::string> selectedBroker() const;

    QLineEdit* account_ = nullptr;
    QLineEdit* password_ = nullptr;
    QCheckBox* stay_ = nullptr;
    BrokerBox* broker_ = nullptr;
    bool noBrokerChosen_ = false;
    std::map<std::string, bool> stayChoices_;
    engine::Subscription simApplied_;
};

}  // namespace quillon
