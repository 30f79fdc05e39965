#pragma once

#include <QGraphicsEffect>
#include <QPointF>

namespace quillon {

// Draws its widget faded and moved, for entry animations. Unlike moving the widget itself, the
// move is not clipped by the widget's own rectangle, and it leaves the layout alone.
class EntryEffect : public QGraphicsEffect {
    Q_OBJECT

  public:
    explicit EntryEffect(QObject* parent = nullptr) : QGraphicsEffect(parent) {}

    void setState(double opacity, QPointF offset);
    double opacity() const { return opacity_; }
    QPointF offset() const { return offset_; }
    QRectF boundingRectFor(const QRectF& rect) const override;

  protected:
    void draw(QPainter* painter) override;

  private:
    double opacity_ = 1;
    QPointF offset_;
};

}  // namespace quillon
