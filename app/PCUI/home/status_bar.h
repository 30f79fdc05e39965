#pragma once

#include <QWidget>

namespace quillon {

// The status bar's place under the work area, 28 × the UI scale high; the bar's own contents
// (index ticker, clock, tools) come with the bottom dock.
class StatusBar : public QWidget {
  public:
    static constexpr double kHeight = 28;
    explicit StatusBar(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

}  // namespace quillon
