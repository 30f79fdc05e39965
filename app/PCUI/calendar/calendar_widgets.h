#pragma once

#include <QColor>
#include <QLabel>
#include <QWidget>
#include <functional>

class QPainter;

namespace quillon {

// A box the calendar paints itself, with a hover flag and a click.
class CalendarBox : public QWidget {
  public:
    using Paint = std::function<void(QPainter& painter, const QRect& rect, bool hovered)>;
    using Click = std::function<void(const QPoint& global, const QPoint& local)>;

    explicit CalendarBox(Paint paint, Click click = {}, QWidget* parent = nullptr);
    bool hovered() const { return hovered_; }
    void setOnHover(std::function<void(bool)> onHover) { onHover_ = std::move(onHover); }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    Paint paint_;
    Click click_;
    std::function<void(bool)> onHover_;
    bool hovered_ = false;
};

// A text in a colour at a base font size (scaled), optionally bold.
QLabel* calendarText(const QString& text, QColor color, double size, bool bold = false,
                     QWidget* parent = nullptr);
// A text button: the text centred in its colour, an optional border and fill.
CalendarBox* calendarButton(const QString& text, QColor color, std::function<void()> onTap,
                            QColor border = Qt::transparent, QColor fill = Qt::transparent,
                            QWidget* parent = nullptr);
// A line of the skin's line colour.
QWidget* calendarLine(QWidget* parent = nullptr, bool vertical = false);
// A country's flag from its picture address, `width` × `height` (scaled), through the disk
// cache; a grey box stands in while it loads and when it cannot be had.
QWidget* calendarFlag(const QString& flagUrl, double width, double height,
                      QWidget* parent = nullptr);
// The flag address of a country name on the image host.
QString calendarFlagUrl(const QString& country);
// The reminder bell, the pack's "img/remLock01.png" 14 × 14 (scaled) tinted `color`, at the left
// of a row `height` high.
void drawCalendarBell(QPainter& p, int height, const QColor& color);
// A font of the window's family at a base size.
QFont calendarFont(double size, bool bold = false);

}  // namespace quillon
