/*
 * Builds a toast completely in its constructor: box, optional picture, label, placement and the
 * fade sequence, which starts at once. The form picks colours, padding, font and position, and
 * place() is run again whenever the host changes size. The animations drive the opacity effect on
 * the box, and the end of the sequence schedules the widget's deletion, so a caller needs no
 * further step after creating it.
 */
#include "app/PCUI/overlay_toast.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QSequentialAnimationGroup>
#include <QVBoxLayout>

#include "app/PCData/font.h"

namespace quillon {
namespace {

// A box with a rounded background.
class ToastBox : public QWidget {
  public:
    ToastBox(QWidget* parent, QColor color, int radius)
        : QWidget(parent), color_(color), radius_(radius) {}

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(color_);
        painter.drawRoundedRect(rect(), radius_, radius_);
    }

  private:
    QColor color_;
    int radius_;
};

// Stand-in picture when the image pack has no such image: a white ring.
QPixmap placeholderIcon(int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::white, std::max(2, size / 12)));
    // The inset of 3 leaves room for the half of the stroke that falls outside the ellipse; a size
    // of 40 gives a pen of 3, so 1.5 on each side.
    painter.drawEllipse(QRectF(pixmap.rect()).adjusted(3, 3, -3, -3));
    return pixmap;
}

}  // namespace

OverlayToast::OverlayToast(QWidget* host, const QString& text, Form form,
                           std::optional<QPixmap> icon)
    : OverlayLayer(host), form_(form) {
    setObjectName(QStringLiteral("overlayToast"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    const bool plain = form == Form::plain;
    // fromRgba keeps the alpha byte, which the QColor constructor taking a QRgb ignores. The plain
    // form is opaque; 0xB3 is 179 of 255, about 70 percent.
    box_ = new ToastBox(this, QColor::fromRgba(plain ? 0xFF33383E : 0xB3000000),
                        scaledPx(plain ? 10 : 4));
    auto* layout = new QVBoxLayout(box_);
    layout->setSpacing(scaledPx(8));
    if (plain) {
        layout->setContentsMargins(scaledPx(10), scaledPx(10), scaledPx(10), scaledPx(10));
    } else if (icon) {
        layout->setContentsMargins(scaledPx(12), scaledPx(9), scaledPx(12), scaledPx(9));
        auto* image = new QLabel(box_);
        image->setObjectName(QStringLiteral("toastIcon"));
        const int side = scaledPx(40);
        image->setFixedSize(side, side);
        // A null pixmap means that a picture was asked for but could not be had, so the ring takes
        // its place. With no icon at all this branch is skipped and the text gets even padding
        // instead.
        image->setPixmap(icon->isNull() ? placeholderIcon(side)
                                        : icon->scaled(side, side, Qt::KeepAspectRatio,
                                                       Qt::SmoothTransformation));
        layout->addWidget(image, 0, Qt::AlignHCenter);
    } else {
        layout->setContentsMargins(scaledPx(16), scaledPx(16), scaledPx(16), scaledPx(16));
    }
    label_ = new QLabel(text, box_);
    label_->setObjectName(QStringLiteral("toastText"));
    label_->setAlignment(Qt::AlignCenter);
    label_->setWordWrap(true);
    QFont font = Font::White_DefaultSize_NormalWeight().font();
    if (plain) {
        font.setPixelSize(scaledPx(15));
        font.setWeight(QFont::Normal);
    }
    label_->setFont(font);
    label_->setStyleSheet(QStringLiteral("color: #ffffff; background: transparent;"));
    layout->addWidget(label_, 0, Qt::AlignHCenter);

    opacity_ = new QGraphicsOpacityEffect(box_);
    // The box is transparent before show() is called, so it cannot flash at full strength ahead of
    // the fade.
    opacity_->setOpacity(0.0);
    box_->setGraphicsEffect(opacity_);
    place();
    show();
    raise();

    auto* fadeIn = new QPropertyAnimation(opacity_, "opacity");
    fadeIn->setDuration(kFadeMs);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    auto* fadeOut = new QPropertyAnimation(opacity_, "opacity");
    fadeOut->setDuration(kFadeMs);
    fadeOut->setStartValue(1.0);
    fadeOut->setEndValue(0.0);
    // The group runs its parts one after another, 250 + 2300 + 250 = 2800 ms in all. It owns the
    // animations added to it and is itself a child of the toast, so everything goes together.
    // deleteLater puts the deletion off until control is back in the event loop, after the
    // finished signal has been handled.
    auto* run = new QSequentialAnimationGroup(this);
    run->addAnimation(fadeIn);
    run->addPause(kStayMs);
    run->addAnimation(fadeOut);
    connect(run, &QAbstractAnimation::finished, this, &QObject::deleteLater);
    run->start();
}

QString OverlayToast::text() const {
    return label_->text();
}

void OverlayToast::place() {
    const int margin = form_ == Form::plain ? scaledPx(50) : scaledPx(16);
    // The label wraps within this limit, so it has to be set before the box is measured. For a
    // host 800 wide at scale 1 the plain form allows 800 - 200 = 600 and the centred one 800 - 64
    // = 736; the floor of 1 keeps the limit positive on a very narrow host.
    label_->setMaximumWidth(std::max(1, width() - 4 * margin));
    box_->adjustSize();
    const QSize size = box_->sizeHint();
    box_->resize(size);
    if (form_ == Form::plain)
        box_->move((width() - size.width()) / 2, height() - scaledPx(100) - size.height());
    else
        box_->move((width() - size.width()) / 2, (height() - size.height()) / 2);
}

}  // namespace quillon
