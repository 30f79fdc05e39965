#pragma once

#include <QGraphicsEffect>
#include <QPointF>

class QWidget;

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

// One frame of an entry animation on `widget` (which carries no other effect): drawn through an
// EntryEffect with this opacity and offset, or plainly once `settled`.
//
// Qt repaints a widget whose effect changed without the opaque widgets inside it, taking them to
// cover themselves: they would keep an older, fainter frame and let the screen underneath show
// through. So each change replaces the effect, since removing one repaints the widget's whole
// area, opaque children too.
void setEntryFrame(QWidget* widget, double opacity, QPointF offset, bool settled);

}  // namespace quillon
