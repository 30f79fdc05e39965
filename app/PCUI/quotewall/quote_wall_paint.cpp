/*
 * Supplies the quote wall's font, an instrument's colour and a label that runs a callback when
 * tapped, its colour swapped by tint as the pointer enters and leaves.
 */
#include "app/PCUI/quotewall/quote_wall_paint.h"

#include <QMouseEvent>
#include <cmath>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/PCData/skin_mgr.h"

namespace quillon {

QFont wallFont(double size, int weight) {
    QFont font(QStringLiteral("HanSans"));
    // At least 1, because Qt refuses a pixel size of 0 or less; 12.6 rounds to 13.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(size))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QColor riseFallColor(const StockInfo* stock) {
    return stock ? stock->tColor : SkinMgr::Font();
}

TapLabel::TapLabel(const QString& text, std::function<void()> onTap, QWidget* parent)
    : QLabel(text, parent), onTap_(std::move(onTap)) {
    setTextFormat(Qt::PlainText);
    setCursor(Qt::PointingHandCursor);
    tint(SkinMgr::Font());
}

void TapLabel::tint(const QColor& color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, color);
    setPalette(palette);
}

void TapLabel::enterEvent(QEnterEvent* event) {
    QLabel::enterEvent(event);
    tint(SkinMgr::LightFont());
}

void TapLabel::leaveEvent(QEvent* event) {
    QLabel::leaveEvent(event);
    tint(SkinMgr::Font());
}

void TapLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Letting go outside the label cancels the tap, and an empty callback is skipped, since
    // calling it would throw.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_)
        onTap_();
}

}  // namespace quillon
