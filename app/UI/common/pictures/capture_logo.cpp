/*
 * Paints a tinted picture over its parent while a boolean event stream says so. Stream values
 * reach setShown, which fits, shows and raises the layer or hides it; the parent's resize events
 * keep its size matched, and paintEvent asks logoRect for the target.
 */
#include "app/UI/common/pictures/capture_logo.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>
#include <optional>

#include "app/NetModule/events/event_dispatch.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/pictures/image_mgr.h"

namespace quillon {

CaptureLogo::CaptureLogo(EventCode code, Placement place, QWidget* parent)
    : QWidget(parent), place_(std::move(place)) {
    setObjectName("captureLogo");
    setAttribute(Qt::WA_TransparentForMouseEvents);
    hide();
    if (parent) {
        setGeometry(parent->rect());
        parent->installEventFilter(this);
    }
    events_ = EventDispatch::GetInstance().getStream<bool>(code).listen(
        [this](const std::optional<bool>& shown) { setShown(shown.value_or(false)); });
}

CaptureLogo::~CaptureLogo() = default;

void CaptureLogo::setShown(bool shown) {
    if (!shown) {
        hide();
        return;
    }
    if (parentWidget()) setGeometry(parentWidget()->rect());
    show();
    // Siblings added since the last showing would otherwise cover it.
    raise();
}

QRectF CaptureLogo::logoRect() const {
    const QPixmap picture = ImageMgr::pixmap(kImage);
    // Without a placement the rectangle is empty, and paintEvent then draws nothing.
    return place_ ? place_(QSizeF(size()), QSizeF(picture.size())) : QRectF();
}

bool CaptureLogo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void CaptureLogo::paintEvent(QPaintEvent*) {
    QPixmap picture = ImageMgr::pixmap(kImage);
    const QRectF at = logoRect();
    if (picture.isNull() || at.isEmpty()) return;
    {
        QPainter tint(&picture);
        // SourceIn keeps the picture's alpha and replaces its colours with the fill; painting on
        // the local copy leaves the shared picture untouched.
        tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
        tint.fillRect(picture.rect(), SkinMgr::LightFont());
    }
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawPixmap(at, picture, QRectF(picture.rect()));
}

}  // namespace quillon
