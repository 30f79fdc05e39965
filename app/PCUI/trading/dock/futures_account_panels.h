#pragma once

#include <QWidget>
#include <array>
#include <functional>
#include <vector>

#include "engine/async/stream.h"

class QLabel;
class QToolButton;

namespace quillon {

class BrokerIconSlot;

// The five account figures by index: 0 floating profit, 1 total amount, 2 available funds,
// 3 margin paid, 4 frozen total.
struct FuturesAccountFigures5 {
    static const std::array<const char*, 5>& titleKeys();
};

// The broker's name as the account panels show it: its display name and "期货".
QString futuresBrokerTitle();

// The eye button of the account panels: flips "showTradeData", which hides every amount.
QToolButton* makeEyeButton(QWidget* parent);
// The help button: opens the configuration's "HelpUrl" in the browser.
QToolButton* makeHelpButton(QWidget* parent);

// Runs a view's refresh once after a burst of notices: every quote posts new totals, the view
// shows the last of them when the window's loop next turns.
class CoalescedRefresh {
  public:
    CoalescedRefresh(QWidget* owner, std::function<void()> refresh)
        : owner_(owner), refresh_(std::move(refresh)) {}
    void schedule();
    // Runs a scheduled refresh now instead of at the next turn.
    void flush();

  private:
    QWidget* owner_;
    std::function<void()> refresh_;
    bool pending_ = false;
};

// The one-line account strip of the folded dock: broker, help, and the five figures in the
// order 0, 2, 3, 4, 1, the floating profit coloured by its sign.
class FuturesAccountFoldPanel final : public QWidget {
  public:
    explicit FuturesAccountFoldPanel(QWidget* parent = nullptr);
    void refresh();
    QLabel* value(int index) const { return values_[static_cast<std::size_t>(index)]; }

    BrokerIconSlot* brokerIcon() const { return icon_; }

  private:
    BrokerIconSlot* icon_ = nullptr;
    QLabel* broker_ = nullptr;
    QToolButton* eye_ = nullptr;
    std::array<QLabel*, 5> values_{};
    CoalescedRefresh pending_{this, [this] { refresh(); }};
    std::vector<engine::Subscription> observers_;
};

// The account card of the dock's fifth form tab: broker and risk rate over a card with the
// five figures and the update time of figures kept from the last session.
class FuturesAccountPanel final : public QWidget {
  public:
    // The card's gradient: blue for a simulated-broker account, red for a real one.
    static std::array<QColor, 2> getColors(bool simulated);
    // The colour of a risk level code: "2" red, "1" orange, else green.
    static QColor levelColor(const std::string& code);

    explicit FuturesAccountPanel(QWidget* parent = nullptr);
    void refresh();
    QLabel* value(int index) const { return values_[static_cast<std::size_t>(index)]; }
    QLabel* riskPercent() const { return riskPercent_; }
    QLabel* riskWord() const { return riskWord_; }
    BrokerIconSlot* brokerIcon() const { return icon_; }

  private:
    class Card;
    BrokerIconSlot* icon_ = nullptr;
    QLabel* broker_ = nullptr;
    QLabel* riskPercent_ = nullptr;
    QLabel* riskWord_ = nullptr;
    QLabel* tip_ = nullptr;
    QToolButton* eye_ = nullptr;
    Card* card_ = nullptr;
    std::array<QLabel*, 5> values_{};
    CoalescedRefresh pending_{this, [this] { refresh(); }};
    std::vector<engine::Subscription> observers_;
};

}  // namespace quillon
