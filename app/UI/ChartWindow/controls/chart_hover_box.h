#pragma once

#include <QWidget>
#include <functional>

class QPainter;

namespace quillon {

// A box that knows whether the pointer is over it and calls its tap on a left release inside;
// the rows and buttons of the chart's menus and pickers paint themselves on it.
class ChartHoverBox : public QWidget {
  public:
    explicit ChartHoverBox(std::function<void()> onTap = {}, QWidget* parent = nullptr);

    bool hovering() const { return hovering_; }
    void setOnTap(std::function<void()> onTap) { onTap_ = std::move(onTap); }

  protected:
    // The pointer entered (true) or left (false); the box has repainted.
    virtual void onHover(bool /*in*/) {}
    // The rounded highlight under the pointer, in the primary background; nothing otherwise.
    void paintHoverBackground(QPainter& p) const;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::function<void()> onTap_;
    bool hovering_ = false;
};

}  // namespace quillon
