#pragma once

#include <QWidget>
#include <string>

namespace quillon {

// Stands where a screen that is not built yet will go: the product name, the screen's name and
// the window's identity, so a screenshot tells which engine and screen it came from.
class PendingScreen : public QWidget {
  public:
    PendingScreen(std::string screen, std::string key, int index);
    const std::string& screen() const { return screen_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string screen_;
    std::string key_;
    int index_;
};

}  // namespace quillon
