#pragma once

#include <QWidget>
#include <string>

namespace quillon::runner {

// What a window shows until the application's root view takes over: the product name and the
// window's identity, so a screenshot tells which engine it came from.
class PlaceholderRoot : public QWidget {
  public:
    PlaceholderRoot(std::string key, int index);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    std::string key_;
    int index_;
};

}  // namespace quillon::runner
