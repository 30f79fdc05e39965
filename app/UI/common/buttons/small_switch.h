#pragma once

#include <QWidget>
#include <functional>

namespace quillon {

// A painted on/off switch at 0.6 of its usual 52 × 32 (scaled): an accent track with the knob
// at the right while on, a grey one with the knob at the left while off. It holds no value of
// its own: it reads its owner's at every paint, and a tap asks the owner to flip it.
class SmallSwitch : public QWidget {
  public:
    SmallSwitch(std::function<bool()> isOn, std::function<void()> onTap, QWidget* parent = nullptr);

    bool isOn() const { return isOn_(); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    std::function<bool()> isOn_;
    std::function<void()> onTap_;
};

}  // namespace quillon
