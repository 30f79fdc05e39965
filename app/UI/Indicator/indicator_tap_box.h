#pragma once

#include <QColor>
#include <QSize>
#include <QString>
#include <QWidget>
#include <functional>

#include "app/UI/common/controls/click_tracker.h"

class QPainter;
class QRectF;

namespace quillon {

// The small pressable boxes of the indicator pages: a box that paints itself and taps on a
// release inside it after a press.
class IndicatorTapBox : public QWidget {
  public:
    using Paint = std::function<void(QPainter& painter, const QRectF& rect, bool hovered)>;

    IndicatorTapBox(QSize size, Paint paint, std::function<void()> onTap,
                    QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    Paint paint_;
    std::function<void()> onTap_;
    ClickTracker click_;
};

// A 16 px glyph of the icon font (scaled) in the light font colour at the left of a box.
IndicatorTapBox* indicatorGlyphButton(char32_t glyph, QSize box, std::function<void()> onTap,
                                      QWidget* parent = nullptr);

// A filled button with its text in the default font, at 80 % opacity under the pointer.
IndicatorTapBox* indicatorTextButton(const QString& text, QSize size, QColor fill, QColor textColor,
                                     std::function<void()> onTap);

}  // namespace quillon
