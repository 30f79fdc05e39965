#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "engine/async/stream.h"

namespace quillon {

class Navigator;
class RemindPanel;
class RouteRecorder;

// The root view of every window: the theme, the page layers and the first screen, chosen by
// the window's kind.
class MyApp : public QWidget {
  public:
    // Sets up the window's texts in the system's language (until the stored language setting
    // is applied) and follows the window's theme-change stream from the start.
    MyApp();
    ~MyApp() override;

    int themeIndex() const { return themeIndex_; }
    // Applies the theme's palette to the window; the screens stay as they are.
    void setThemeIndex(int index);
    QWidget* home() const { return home_; }
    // Replaces the current screen (the login page giving way to the home page).
    void showScreen(QWidget* screen);

    // The first screen of the running window: the login page in the main window on a
    // desktop system, the connect page on the others; each further window kind its own root.
    static std::string homeScreenName();

    // The window's reminder stack; mounted in the overlay after the first frame.
    RemindPanel* remindPanel() const;

  protected:
    // A change of the system's preferred languages loads the locale they resolve to.
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    QWidget* buildHome(const std::string& name);
    void applyTheme();
    void installRemindPanel();

    int themeIndex_ = 1;
    QWidget* home_ = nullptr;  // owned as a child
    engine::Subscription themeSubscription_;
    // Complete types stay out of this header.
    QPointer<QWidget> remindPanel_;
    QPointer<QObject> navigator_;
    std::unique_ptr<RouteRecorder> recorder_;
    bool windowServices_ = false;
};

}  // namespace quillon
