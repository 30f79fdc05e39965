#pragma once

#include <QDateTime>
#include <QWidget>
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/stream.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace quillon {

// Whether now lies in the broker's deposit and withdrawal hours: deposits 08:45-15:30 and
// 20:30 to 02:30 of the next day, withdrawals 09:03-15:30, both ends included, on trading days.
// A trading day's night session runs past midnight: from 00:00 to 02:30 the day before
// decides. The hours are the exchanges' (China Standard Time), whatever the computer's zone.
struct TransferHours {
    bool depositOpen = false;
    bool withdrawOpen = false;
    static TransferHours at(const QDateTime& now, bool tradeDay, bool dayBeforeTradeDay = false);
};

// The transfer tab of the futures dock: a deposit and a withdrawal page, each with an amount, a
// fund password and, for banks that need it, a bank password; the registered bank account to
// use; the state of the transfer hours; and the transfer button.
class FuturesDiscrepancyPanel final : public QWidget {
  public:
    explicit FuturesDiscrepancyPanel(QWidget* parent = nullptr);
    ~FuturesDiscrepancyPanel() override;

    void updateBarSelect(int index);
    void selectBank(int index);
    // The "转账" button: the key of the toast that refused it, or null when it was sent.
    const char* transferCall();
    void resetTimerShow();
    void resetTimerShowAt(const QDateTime& now);
    // A transfer succeeded: every input empties.
    void onUpdate();
    // The fund-password change in place of the pages, until it is done or cancelled.
    void changePassword();
    void closePasswordPage();
    // Its OK: the key of the toast that refused it, or null when the change was sent.
    const char* submitPassword();
    bool passwordPageShown() const;
    QLineEdit* passwordInput(int index) const {
        return passwords_[static_cast<std::size_t>(index)];
    }

    int tabIndex() const { return tabIndex_; }
    bool needBankPassword() const { return needBankPassword_; }
    const std::string& bankAccount() const { return bankAccount_; }
    QLineEdit* amountInput(int page) const;
    QLineEdit* fundPasswordInput(int page) const;
    QLineEdit* bankPasswordInput(int page) const;
    QLabel* hoursLabel(int page) const;
    QComboBox* bankChoice() const { return bankChoice_; }
    // The "出入金规则" button: opens the broker's transfer rules in the browser.
    QWidget* rulesButton() const { return rules_; }
    // The tip that the bank password is not kept, shown while a bank password is asked.
    QWidget* bankTip() const { return bankTip_; }
    QPushButton* transferButton() const { return transfer_; }

  private:
    struct Page {
        QWidget* widget = nullptr;
        QLineEdit* amount = nullptr;
        QLineEdit* fundPassword = nullptr;
        QLineEdit* bankPassword = nullptr;
        QLabel* bankLabel = nullptr;
        QLabel* hours = nullptr;
    };
    Page makePage(int index);
    QWidget* makePasswordPage();
    const char* requestMoney(int index);
    void refreshPages();
    void refreshBanks();

    std::array<Page, 2> pages_;
    QStackedWidget* modes_ = nullptr;
    std::array<QLineEdit*, 3> passwords_{};
    std::array<QPushButton*, 2> tabs_{};
    QStackedWidget* stack_ = nullptr;
    QComboBox* bankChoice_ = nullptr;
    QWidget* rules_ = nullptr;
    QWidget* bankTip_ = nullptr;
    QLabel* accountLabel_ = nullptr;
    QPushButton* transfer_ = nullptr;
    QTimer* hoursTimer_ = nullptr;
    int tabIndex_ = 0;
    bool needBankPassword_ = true;
    bool simulated_ = false;
    TransferHours hours_;
    std::vector<std::string> bankAccounts_;
    std::string bankAccount_;
    std::vector<engine::Subscription> observers_;
};

}  // namespace quillon
