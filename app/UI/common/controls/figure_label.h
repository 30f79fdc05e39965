#pragma once

#include <QLabel>
#include <QStaticText>

namespace quillon {

// A one-line plain-text label that lays its text out once per text and font: figures that
// tick (funds, profits) repaint many times a second, and a QLabel shapes its text on every
// paint. Rich text, pictures and wrapped text fall back to QLabel's own painting.
class FigureLabel : public QLabel {
  public:
    using QLabel::QLabel;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool plainLine() const;

    QStaticText prepared_;
    QString preparedText_;
    QFont preparedFont_;
};

}  // namespace quillon
