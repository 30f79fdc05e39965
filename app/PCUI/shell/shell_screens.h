#pragma once

#include <QPointF>
#include <string>

class QWidget;

namespace quillon {

// The screens the top bar and the user menu open that belong to other parts of the terminal
// (about, profile, ranking, feedback, coins, notices, price alerts, support), and the coin
// figures they show. The window's composition root installs it once those screens exist; until
// then the items stay visible and do nothing (a Debug build says so once).
class ShellScreens {
  public:
    static constexpr const char* kPortName = "ShellScreens";
    virtual ~ShellScreens() = default;

    virtual void openAbout(QWidget* context) = 0;
    // Pop-ups at a point of the window of `context`.
    virtual void openUserInfo(QWidget* context, QPointF at) = 0;
    virtual void openRanking(QWidget* context, QPointF at) = 0;
    virtual void openFeedback(QWidget* context, QPointF at) = 0;
    virtual void openNotifyList(QWidget* context, QPointF at) = 0;
    virtual void openWarnList(QWidget* context, QPointF at) = 0;
    virtual void openCustomer(QWidget* context) = 0;
    virtual void openCoinHome(QWidget* context) = 0;
    // The remaining reward-coin balance.
    virtual long long coinBalance() = 0;
    // Refreshes the day's check-in record.
    virtual void getCheckInInfo() = 0;
};

// The window's ShellScreens, or null (said once in Debug builds).
ShellScreens* shellScreens();

}  // namespace quillon
