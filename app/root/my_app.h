#pragma once

#include <QWidget>
#include <string>

#include "engine/async/stream.h"

namespace quillon {

// The root view of every window: the theme, the page layers and the first screen, chosen by
// the window's kind.
class MyApp : public QWidget {
  public:
    // Sets up the window's texts in the system's language (until the stored language setting
    // is applied) and follows the window's theme-change stream from the start.
    MyApp();

    int themeIndex() const { return themeIndex_; }
    // Rebuilds the view for another theme; the screens stay as they are.
    void setThemeIndex(int index);
    QWidget* home() const { return home_; }
    // Replaces the current screen (the login page giving way to the home page).
    void showScreen(QWidget* screen);

    // The first screen of the running window: the login page in the main window on a
    // desktop system, the connect page on the others; each further window kind its own root.
    static std::string homeScreenName();

  protected:
    // A change of the system's preferred languages loads the locale they resolve to.
    void changeEvent(QEvent* event) override;

  private:
    QWidget* buildHome(const std::string& name);
    // The login road's hooks of the main window shell.
    void installHomeHooks();

    int themeIndex_ = 1;
    QWidget* home_ = nullptr;  // owned as a child
    engine::Subscription themeSubscription_;
};

}  // namespace quillon
