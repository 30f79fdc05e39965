/*
 * Paints a single plain line from a cached QStaticText and leaves everything else to QLabel. Each
 * paint first checks that the content qualifies, lays the text out again only if the text or font
 * differs from the last one prepared, then places it by margin, indent and alignment.
 */
#include "app/UI/common/controls/figure_label.h"

#include <QPainter>
#include <QStyle>
#include <cmath>

namespace quillon {

bool FigureLabel::plainLine() const {
    if (wordWrap() || !pixmap().isNull() || movie() || text().isEmpty()) return false;
    if (text().contains(QLatin1Char('\n'))) return false;
    const Qt::TextFormat format = textFormat();
    if (format == Qt::RichText || format == Qt::MarkdownText) return false;
    // Text in an automatic format counts as plain only when Qt finds no sign of markup in it.
    return format == Qt::PlainText || !Qt::mightBeRichText(text());
}

void FigureLabel::paintEvent(QPaintEvent* event) {
    if (!plainLine()) return QLabel::paintEvent(event);
    QPainter painter(this);
    drawFrame(&painter);
    if (preparedText_ != text() || preparedFont_ != font()) {
        preparedText_ = text();
        preparedFont_ = font();
        prepared_.setText(preparedText_);
        prepared_.setTextFormat(Qt::PlainText);
        prepared_.setPerformanceHint(QStaticText::AggressiveCaching);
        prepared_.prepare(QTransform(), preparedFont_);
    }
    // The same box as QLabel's: the contents less the margin and, on the aligned side, the
    // indent.
    QRect box = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
    // Resolves left and right for a right-to-left layout, so the tests below deal with sides of
    // the screen.
    const Qt::Alignment align =
        QStyle::visualAlignment(layoutDirection(), QFlag(static_cast<int>(alignment())));
    if (indent() > 0) {
        if (align & Qt::AlignLeft) box.setLeft(box.left() + indent());
        if (align & Qt::AlignRight) box.setRight(box.right() - indent());
        if (align & Qt::AlignTop) box.setTop(box.top() + indent());
        if (align & Qt::AlignBottom) box.setBottom(box.bottom() - indent());
    }
    const QSizeF size = prepared_.size();
    // The laid-out line's own height: a fallback font (Chinese in a Latin font) makes it taller.
    const double height = size.height();
    double x = box.left();
    // QRect::right() is left + width - 1, hence the + 1: a box 100 wide from 0 and text 30 wide
    // give x = 99 + 1 - 30 = 70.
    if (align & Qt::AlignRight)
        x = box.right() + 1 - size.width();
    else if (align & Qt::AlignHCenter)
        x = box.left() + (box.width() - size.width()) / 2;
    double y = box.top();
    if (align & Qt::AlignBottom)
        y = box.bottom() + 1 - height;
    else if (align & Qt::AlignVCenter)
        y = box.top() + (box.height() - height) / 2;
    const QPalette::ColorGroup group = isEnabled() ? QPalette::Active : QPalette::Disabled;
    painter.setPen(palette().color(group, foregroundRole()));
    painter.setFont(preparedFont_);
    painter.setClipRect(box);
    // Centring can give half pixels; flooring starts the text on a whole one, 10.5 becoming 10.
    painter.drawStaticText(QPointF(std::floor(x), std::floor(y)), prepared_);
}

}  // namespace quillon
