#pragma once

#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/UI/common/popups/popup_panel.h"
#include "engine/core/engine.h"

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace quillon {

class UiTimer;

// The coin exchange page's address: the configured "coinPay" with the signed-in user's token
// appended, and "&night=1" in the dark skin.
std::string coinPayUrl();
// Opens it in the browser, only over https; the address never reaches the log, since it holds
// the token.
void openCoinPay();

// The earning and spending rules of reward coins, with the link to the exchange page.
class CoinGetPage : public QWidget {
  public:
    static constexpr double kWidth = 408;
    static constexpr double kHeight = 630;
    explicit CoinGetPage(PopupPanel* host, QWidget* parent = nullptr);
    // The link of the spending entry.
    void onPress();
    // The number icon of rule n (from 1), by skin.
    static std::string numberIcon(int n);
};

class CoinGetPop : public PopupPanel {
  public:
    CoinGetPop();
    QWidget* singleContainer(QWidget* context) override;
};

// One coin record.
struct HistoryData {
    std::string des;
    std::string time;
    std::int64_t coinNum = 0;
};

// The user's coin records in three tabs (all, obtained, used), loaded page by page as the list
// reaches its end, under the balance and the totals. Each tab has at most one page request out;
// its reply is kept for the tab and page it was asked for, and the tab's page moves on only when
// a page arrived.
class CoinHistoryPage : public QWidget {
  public:
    static constexpr double kWidth = 408;
    static constexpr double kHeight = 630;
    static constexpr int kTabs = 3;
    static constexpr const char* kRecordKey = "CoinRecord";

    explicit CoinHistoryPage(PopupPanel* host, QWidget* parent = nullptr);
    ~CoinHistoryPage() override;

    // The address of a tab's page.
    static std::string pageUrl(int tab, std::int64_t page);
    // "+5", "-20", "0".
    static QString amountText(std::int64_t num);

    void getCoinHistory();
    void onPress(int tab);
    void onCoinDataCallback(int tab, std::int64_t page, int status, const std::string& body);

    int currentTab() const { return current_; }
    const std::vector<HistoryData>& rows(int tab) const {
        return tabs_[static_cast<std::size_t>(tab)].rows;
    }
    std::int64_t nextPage(int tab) const { return tabs_[static_cast<std::size_t>(tab)].nextPage; }
    bool complete(int tab) const { return tabs_[static_cast<std::size_t>(tab)].complete; }
    bool loading(int tab) const { return tabs_[static_cast<std::size_t>(tab)].loading; }
    QScrollArea* list() const { return scroll_; }
    QLabel* balanceLabel() const { return balance_; }

  private:
    struct Tab {
        std::vector<HistoryData> rows;
        std::int64_t nextPage = 1;
        bool complete = false;
        bool loading = false;
    };
    void rebuild();
    void rebuildRows();
    void onScrolled();

    std::array<Tab, kTabs> tabs_;
    int current_ = 0;
    QScrollArea* scroll_ = nullptr;
    QVBoxLayout* rowsLayout_ = nullptr;
    QLabel* balance_ = nullptr;
    QLabel* totals_ = nullptr;
    std::array<QWidget*, kTabs> tabButtons_{};
    engine::Subscription coins_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class CoinHistoryPop : public PopupPanel {
  public:
    CoinHistoryPop();
    QWidget* singleContainer(QWidget* context) override;
};

// The coin centre: balance, this week's check-ins, the links to the rules and records, the
// exchange button and the trading tasks. Opening it checks the user in for the day, once.
class CoinHomePage : public QWidget {
  public:
    static constexpr double kWidth = 408;
    static constexpr double kHeight = 630;
    static constexpr int kTasks = 7;
    static constexpr std::array<int, kTasks> kRewardIds = {19, 20, 21, 24, 23, 25, 22};
    static constexpr std::chrono::milliseconds kExchangeLock{2000};
    static constexpr const char* kTradeDaysKey = "coinTast";

    explicit CoinHomePage(PopupPanel* host, QWidget* parent = nullptr);
    ~CoinHomePage() override;

    void updateSignIn();
    void onGetCoin(const nlohmann::ordered_json& award);
    void updateRewardStatu(const nlohmann::ordered_json& states);
    void updateCheck(int status, const std::string& body);
    void onGetGood();
    void onPressRule();
    void onPressDetail();
    // A task's action by its key ("openAccount", "openMoney", "openOrder").
    void runAction(const std::string& op);

    // A task's text: "%d" of task 4 holds the week's trade days.
    QString taskText(int position) const;
    bool taskDone(int position) const { return done_[static_cast<std::size_t>(position)]; }
    std::int64_t weekTradeDays() const { return weekTradeDays_; }
    int checkinsSent() const { return checkinsSent_; }
    bool exchangeLocked() const { return exchangeLock_; }

  private:
    void rebuild();

    PopupPanel* host_;
    std::array<bool, kTasks> done_{};
    std::int64_t weekTradeDays_ = 0;
    int checkinsSent_ = 0;
    bool exchangeLock_ = false;
    std::unique_ptr<UiTimer> lockTimer_;
    QVBoxLayout* body_ = nullptr;
    QWidget* content_ = nullptr;
    std::vector<engine::Subscription> observers_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

class CoinHomePop : public PopupPanel {
  public:
    CoinHomePop();
    QWidget* singleContainer(QWidget* context) override;
};

// The account-opening QR code over the coin centre.
class OpenAccountPop : public PopupPanel {
  public:
    OpenAccountPop();
    QWidget* singleContainer(QWidget* context) override;
};

// Pushes the coin centre on the window of `context`.
void showCoinHome(QWidget* context);

}  // namespace quillon
