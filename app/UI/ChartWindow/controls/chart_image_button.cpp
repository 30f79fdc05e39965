/*
 * Draws one tinted picture in a fixed square and calls back when a left press and its release both
 * land on it. Entering and leaving flip a flag that paintEvent reads for the background and the
 * tint, so those handlers only have to request a repaint. The press handler records whether the
 * left button went down, and the release handler uses up that record.
 */
#include "app/UI/ChartWindow/controls/chart_image_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/image_mgr.h"

namespace quillon {

ChartImageButton::ChartImageButton(std::string image, double box, double picture,
                                   std::function<void()> onTap, QWidget* parent)
    : QWidget(parent), image_(std::move(image)), picture_(picture), onTap_(std::move(onTap)) {
    setFixedSize(UiScale::size(box, box));
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
}

void ChartImageButton::setImage(std::string image) {
    if (image == image_) return;
    image_ = std::move(image);
    update();
}

void ChartImageButton::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (hovering_) {
        p.setPen(Qt::NoPen);
        p.setBrush(SkinMgr::MinorBg());
        p.drawRoundedRect(QRectF(rect()), 2, 2);
    }
    QPixmap picture = ImageMgr::pixmap(image_);
    if (picture.isNull()) return;
    {
        // SourceIn keeps the picture's alpha and replaces its colour. Painting detaches this local
        // pixmap, so other holders of the same image data stay untinted. The block ends the
        // painter before the pixmap is drawn.
        QPainter tint(&picture);
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(picture.rect(), hovering_ ? SkinMgr::Font() : SkinMgr::LightFont());
    }
    const double side = UiScale::pxF(picture_);
    // Centres the picture: at scale 1, a 24 box with a 16 picture starts at (24 - 16) / 2 = 4.
    const QRectF target(QPointF(width() - side, height() - side) / 2, QSizeF(side, side));
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(target, picture, QRectF(picture.rect()));
}

void ChartImageButton::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    hovering_ = true;
    update();
}

void ChartImageButton::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hovering_ = false;
    update();
}

void ChartImageButton::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
    event->accept();
}

void ChartImageButton::mouseReleaseEvent(QMouseEvent* event) {
    const bool tap = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->pos());
    pressed_ = false;
    event->accept();
    if (tap && onTap_) onTap_();
}

}  // namespace quillon
