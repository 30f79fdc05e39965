#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <vector>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/UI/common/basics/once_per_turn.h"
#include "engine/async/stream.h"

class QHBoxLayout;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace quillon {

class TapBox;

// The card of one practice account: floating profit, funds, margin and leverage, the switch
// that hides the figures, and the button that asks for practice money (or opens the account).
class SimulatedAccountPanel : public QWidget {
  public:
    explicit SimulatedAccountPanel(StockAccountType type, QWidget* parent = nullptr);

    static QString getShowTitle(int index);
    std::string getShowData(int index) const;
    static bool isShowData();
    void rsetShowData();
    void getMoney();
    void rebuild();
    // The titles again in the current language.
    void relocalise() {
        stale_ = true;
        rebuild();
    }
    // The open-account confirmation for a type; a yes asks the server for the account.
    static void showOpenAccountDialog(StockAccountType type, QWidget* context);

    StockAccountType type() const { return type_; }

  private:
    StockAccountType type_;
    QWidget* body_ = nullptr;
    bool builtShown_ = true;
    bool stale_ = true;
    OncePerTurn refresh_{this, [this] { rebuild(); }};
    std::vector<engine::Subscription> observers_;
};

// The account tabs of the dock's left part, one card per tab.
class SimulatedFuncPanel : public QWidget {
  public:
    static constexpr double kWidth = 400;
    explicit SimulatedFuncPanel(QWidget* parent = nullptr);
    void updateBarSelect(int index);
    void languageCall();
    SimulatedAccountPanel* card(int index) const;
    int shownTab() const;

  private:
    std::vector<TapBox*> tabs_;
    QHBoxLayout* bar_ = nullptr;
    QStackedWidget* pages_ = nullptr;
    std::vector<engine::Subscription> observers_;
};

// The content tabs of the chosen account type and the table of the chosen tab.
class SimulatedContentPanel : public QWidget {
  public:
    struct Tab {
        const char* key;
        int tag;
    };
    static constexpr std::array<Tab, 5> kTabs{{{"recordOrderRecord", 2},
                                               {"nTransactionType_1", 4},
                                               {"recordPosition", 0},
                                               {"recordHistoricalTransaction", 1},
                                               {"DailyStatement_show_title_3", 3}}};

    explicit SimulatedContentPanel(QWidget* parent = nullptr);
    void callShowContainer(int index);
    void rebuild();
    QWidget* table() const { return table_; }

  private:
    QWidget* tabRow_ = nullptr;
    QPointer<QWidget> table_;
    QVBoxLayout* column_ = nullptr;
    std::vector<engine::Subscription> observers_;
};

// The simulated page of the bottom dock: the account tabs, a gap and the content host.
class SimulatedPage : public QWidget {
  public:
    explicit SimulatedPage(QWidget* parent = nullptr);
    SimulatedFuncPanel* funcPanel() const { return func_; }
    SimulatedContentPanel* contentPanel() const { return content_; }

  private:
    SimulatedFuncPanel* func_;
    SimulatedContentPanel* content_;
};

}  // namespace quillon
