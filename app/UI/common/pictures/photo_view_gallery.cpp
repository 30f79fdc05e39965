/*
 * Lays zoomable pictures side by side and turns between them by drag, swipe, key or call. One
 * number, _position, is the scroll distance in pixels; pages are placed from it, and the current
 * page is the one nearest to it. Drags and the turn animation both write it through _setPosition,
 * which also resets the page left behind and reports the new one. The gallery handles the mouse
 * and asks the current view at each left press whether the drag pans the picture or moves the
 * pages; within a view, zoom, pan and resize end in _layout.
 */
#include "app/UI/common/pictures/photo_view_gallery.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "app/UI/common/pictures/my_image.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

constexpr double kWheelStep = 1.1;
constexpr double kTapSlop = 4;
constexpr int kTurnMs = 300;
// Past either end a drag moves the pages at this fraction of the pointer, then bounces back.
constexpr double kOverscrollResistance = 0.4;
// Pixels per millisecond that turn the page whatever the distance.
constexpr double kFlingVelocity = 0.6;

}  // namespace

// Contained takes the smaller ratio, covered the larger. A 400 by 200 picture in an 800 by 600
// view has ratios 2 and 3, so covered with factor 1.5 gives 4.5. With either size empty the factor
// alone is the scale, which avoids dividing by zero.
double PhotoViewComputedScale::resolve(QSizeF picture, QSizeF view) const {
    if (picture.isEmpty() || view.isEmpty()) return factor;
    const double sx = view.width() / picture.width();
    const double sy = view.height() / picture.height();
    return (kind == Kind::contained ? std::min(sx, sy) : std::max(sx, sy)) * factor;
}

PhotoView::PhotoView(PhotoViewGalleryPageOptions options, PhotoViewScaleStateController* scaleState,
                     QWidget* parent)
    : QWidget(parent), _options(std::move(options)), _scaleState(scaleState) {
    _picture = _options.imageProvider;
    _options.imageProvider = nullptr;
    if (_picture) {
        _picture->setParent(this);
        // The view sizes the picture itself.
        _picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        // setParent hides a widget, so it has to be shown again.
        _picture->show();
    }
}

QSizeF PhotoView::_pictureSize() const {
    if (!_picture || _picture->picture().isNull()) return {};
    return _picture->picture().deviceIndependentSize();
}

double PhotoView::minScale() const {
    return _options.minScale.resolve(_pictureSize(), QSizeF(size()));
}

double PhotoView::maxScale() const {
    // Never below the minimum, because std::clamp needs an ordered range.
    return std::max(minScale(), _options.maxScale.resolve(_pictureSize(), QSizeF(size())));
}

double PhotoView::initialScale() const {
    return std::clamp(_options.initialScale.resolve(_pictureSize(), QSizeF(size())), minScale(),
                      maxScale());
}

QRectF PhotoView::pictureRect() const {
    const QSizeF shown = _pictureSize() * scale();
    const QPointF centre = QRectF(rect()).center() + _offset;
    return {centre - QPointF(shown.width() / 2, shown.height() / 2), shown};
}

void PhotoView::_clampOffset() {
    // A picture larger than the view may move until its edge meets the view's edge.
    const QSizeF shown = _pictureSize() * scale();
    // A picture 1000 wide in a view 800 wide may move 100 either way; one that fits gets 0 and
    // stays centred.
    const double mx = std::max(0.0, (shown.width() - width()) / 2);
    const double my = std::max(0.0, (shown.height() - height()) / 2);
    _offset = {std::clamp(_offset.x(), -mx, mx), std::clamp(_offset.y(), -my, my)};
}

void PhotoView::_layout() {
    // Clamping comes first, since pictureRect uses the offset.
    _clampOffset();
    if (_picture) _picture->setGeometry(pictureRect().toAlignedRect());
    if (_scaleState) _scaleState->setZoomed(isZoomed());
}

void PhotoView::zoomBy(double factor, QPointF about) {
    const double before = scale();
    const double after = std::clamp(before * factor, minScale(), maxScale());
    if (after == before) return;
    // The point under the pointer stays where it is.
    const QPointF centre = QRectF(rect()).center() + _offset;
    const QPointF fromCentre = about - centre;
    // Going from scale 1 to 2 with the pointer 50 right of the centre adds -50: the centre moves
    // 50 left, and the point, now 100 from it, is still under the pointer. _layout may then clamp
    // the offset, so near an edge the point can shift.
    _offset += fromCentre - fromCentre * (after / before);
    _scale = after;
    _layout();
}

void PhotoView::resetScale() {
    _scale.reset();
    _offset = {};
    _layout();
}

void PhotoView::panBy(QPointF delta) {
    _offset += delta;
    _layout();
}

void PhotoView::tapUp() {
    if (_options.onTapUp) _options.onTapUp();
}

void PhotoView::tapDown() {
    if (_options.onTapDown) _options.onTapDown();
}

void PhotoView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The scales follow the view; a zoom past them is taken back to the nearest bound.
    if (_scale) _scale = std::clamp(*_scale, minScale(), maxScale());
    _layout();
}

void PhotoView::wheelEvent(QWheelEvent* event) {
    // One wheel notch is 120 units, so a notch up multiplies the scale by 1.1 and a notch down
    // divides it. A purely horizontal scroll has 0 here and is passed on.
    const double steps = event->angleDelta().y() / 120.0;
    if (steps == 0) return QWidget::wheelEvent(event);
    event->accept();
    zoomBy(std::pow(kWheelStep, steps), event->position());
}

bool PhotoView::event(QEvent* event) {
    // The picture arrived (its size hint changed): lay it out at the initial scale.
    if (event->type() == QEvent::LayoutRequest) {
        _scale.reset();
        _offset = {};
        _layout();
    }
    return QWidget::event(event);
}

PhotoViewGallery::PhotoViewGallery(int itemCount, PageBuilder builder, int initialPage,
                                   std::function<void(int)> onPageChanged,
                                   PhotoViewScaleStateController* scaleState, QWidget* parent)
    : QWidget(parent), _onPageChanged(std::move(onPageChanged)) {
    setFocusPolicy(Qt::StrongFocus);
    for (int i = 0; i < itemCount; ++i) {
        auto* page = new PhotoView(builder(i), scaleState, this);
        _pages.push_back(page);
    }
    // An empty gallery keeps 0 here, and page(0) then returns null.
    _current = itemCount > 0 ? std::clamp(initialPage, 0, itemCount - 1) : 0;
    _turn.setDuration(kTurnMs);
    _turn.setEasingCurve(QEasingCurve::OutCubic);
    engine::connectBound(&_turn, &QVariantAnimation::valueChanged, this,
                         [this](const QVariant& v) { _setPosition(v.toDouble()); });
}

PhotoView* PhotoViewGallery::page(int index) const {
    if (index < 0 || index >= itemCount()) return nullptr;
    return _pages[static_cast<std::size_t>(index)];
}

void PhotoViewGallery::_placePages() {
    for (int i = 0; i < itemCount(); ++i)
        _pages[static_cast<std::size_t>(i)]->setGeometry(
            static_cast<int>(std::lround(i * width() - _position)), 0, width(), height());
}

void PhotoViewGallery::_setPosition(double position) {
    _position = position;
    _placePages();
    if (width() <= 0 || itemCount() == 0) return;
    // At width 800 and position 1300 the quotient is 1.625, so page 2 becomes current before a
    // turn has ended. A turn across several pages can therefore report those between.
    const int nearest =
        std::clamp(static_cast<int>(std::lround(_position / width())), 0, itemCount() - 1);
    if (nearest != _current) {
        if (PhotoView* left = page(_current)) left->resetScale();
        _current = nearest;
        if (_onPageChanged) _onPageChanged(_current);
    }
}

void PhotoViewGallery::animateToPage(int index) {
    if (itemCount() == 0) return;
    index = std::clamp(index, 0, itemCount() - 1);
    _turn.stop();
    // Starting from the present position lets a new turn take over from an interrupted one without
    // a jump.
    _turn.setStartValue(_position);
    _turn.setEndValue(static_cast<double>(index * width()));
    _turn.start();
}

void PhotoViewGallery::jumpToPage(int index) {
    if (itemCount() == 0) return;
    _turn.stop();
    _setPosition(std::clamp(index, 0, itemCount() - 1) * static_cast<double>(width()));
}

// The velocity is the pointer's, so negative means towards the next page. At width 800 and
// position 880 a slow release rounds 1.1 back to page 1, while -0.8 rounds it up to page 2;
// animateToPage limits a target past the ends.
void PhotoViewGallery::_settle(double velocity) {
    if (width() <= 0) return;
    const double exact = _position / width();
    int target = static_cast<int>(std::lround(exact));
    // A quick swipe turns the page even when it moved less than half of it.
    if (velocity < -kFlingVelocity) target = static_cast<int>(std::ceil(exact));
    if (velocity > kFlingVelocity) target = static_cast<int>(std::floor(exact));
    animateToPage(target);
}

void PhotoViewGallery::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _turn.stop();
    // The position is in pixels, so it must be rebuilt from the page number when the width
    // changes.
    _position = _current * static_cast<double>(width());
    _placePages();
}

void PhotoViewGallery::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return QWidget::mousePressEvent(event);
    event->accept();
    _turn.stop();
    _press = event->position();
    _last = event->position();
    _lastTime = static_cast<qint64>(event->timestamp());
    _velocity = 0;
    _dragging = false;
    PhotoView* shown = page(_current);
    // Fixed for the whole gesture, so a drag cannot change from panning to paging midway.
    _panning = shown && shown->consumesDrag();
    if (shown) shown->tapDown();
}

void PhotoViewGallery::mouseMoveEvent(QMouseEvent* event) {
    if (!_press) return QWidget::mouseMoveEvent(event);
    event->accept();
    const QPointF delta = event->position() - _last;
    const qint64 now = static_cast<qint64>(event->timestamp());
    // Events with equal timestamps keep the earlier velocity, which avoids a division by zero.
    if (now > _lastTime) _velocity = delta.x() / static_cast<double>(now - _lastTime);
    _last = event->position();
    _lastTime = now;
    if (!_dragging && (event->position() - *_press).manhattanLength() < kTapSlop) return;
    _dragging = true;
    if (_panning) {
        if (PhotoView* shown = page(_current)) shown->panBy(delta);
        return;
    }
    double dx = -delta.x();
    const double end = std::max(0, itemCount() - 1) * static_cast<double>(width());
    // At position 0 a pointer move of 50 to the right shifts the pages by only 20.
    if (_position + dx < 0 || _position + dx > end) dx *= kOverscrollResistance;
    _setPosition(_position + dx);
}

void PhotoViewGallery::mouseReleaseEvent(QMouseEvent* event) {
    if (!_press || event->button() != Qt::LeftButton) return QWidget::mouseReleaseEvent(event);
    event->accept();
    _press.reset();
    if (!_dragging) {
        if (PhotoView* shown = page(_current)) shown->tapUp();
        return;
    }
    _dragging = false;
    if (!_panning) _settle(_velocity);
}

void PhotoViewGallery::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Left) {
        animateToPage(_current - 1);
    } else if (event->key() == Qt::Key_Right) {
        animateToPage(_current + 1);
    } else {
        QWidget::keyPressEvent(event);
    }
}

}  // namespace quillon
