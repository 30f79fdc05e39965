/*
 * Paints a whole placeholder window in one paintEvent: a gradient, four candles and three centred
 * lines of text, all placed relative to a point 40 above the middle. At the minimum height of 320
 * that point is at 120 and the last line ends at 274, so everything still fits.
 */
#include "app/PCUI/pending_screen.h"

#include <QLinearGradient>
#include <QPainter>

namespace quillon {

PendingScreen::PendingScreen(std::string screen, std::string key, int index)
    : screen_(std::move(screen)), key_(std::move(key)), index_(index) {
    // Reads the member, because the parameter of almost the same name has already been moved from.
    setObjectName(QString::fromStdString(screen_));
    setMinimumSize(480, 320);
}

void PendingScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient bg(rect().topLeft(), rect().bottomLeft());
    bg.setColorAt(0, QColor(0x1b, 0x1f, 0x2a));
    bg.setColorAt(1, QColor(0x10, 0x13, 0x1a));
    p.fillRect(rect(), bg);

    // A small candle motif, so the window reads as a market terminal at a glance.
    const QPointF centre(width() / 2.0, height() / 2.0 - 40);
    // Values are offsets from the centre, and y grows downwards, so a smaller number is a higher
    // price. The first candle has a wick from -30 to 34 and a body from -10 to 20; its close lies
    // above its open, so it counts as rising and is drawn red.
    const struct {
        double dx, top, bottom, open, close;
    } candles[] = {{-36, -30, 34, 20, -10},
                   {-12, -44, 20, -20, 8},
                   {12, -20, 40, 24, -6},
                   {36, -52, 10, -4, -40}};
    for (const auto& c : candles) {
        const bool up = c.close < c.open;
        const QColor colour = up ? QColor(0xf2, 0x4b, 0x4b) : QColor(0x2e, 0xbd, 0x85);
        p.setPen(QPen(colour, 2));
        p.drawLine(QPointF(centre.x() + c.dx, centre.y() + c.top),
                   QPointF(centre.x() + c.dx, centre.y() + c.bottom));
        p.fillRect(QRectF(centre.x() + c.dx - 7, centre.y() + std::min(c.open, c.close), 14,
                          std::abs(c.open - c.close)),
                   colour);
    }

    QFont title = font();
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(QColor(0xe8, 0xea, 0xee));
    p.drawText(QRectF(0, centre.y() + 60, width(), 40), Qt::AlignCenter, QStringLiteral("Quillon"));

    // Starts again from the widget's font, so the title's bold weight does not carry over.
    QFont line = font();
    line.setPixelSize(14);
    p.setFont(line);
    p.setPen(QColor(0x8a, 0x93, 0xa6));
    p.drawText(QRectF(0, centre.y() + 104, width(), 24), Qt::AlignCenter,
               QStringLiteral("行情分析与交易终端 · %1 #%2")
                   .arg(QString::fromStdString(key_))
                   .arg(index_));
    p.setPen(QColor(0x5c, 0x64, 0x78));
    p.drawText(QRectF(0, centre.y() + 130, width(), 24), Qt::AlignCenter,
               QString::fromStdString(screen_));
}

}  // namespace quillon
