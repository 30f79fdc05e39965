#include "app/UI/common/images/photo_view.h"

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUuid>
#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/transfer_control.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/images/material_icons.h"
#include "app/UI/common/images/photo_view_core.h"
#include "app/UI/common/motion/motion_controller.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "engine/core/bound.h"
#include "engine/core/ports.h"

namespace quillon {

PhotoViewDefaultLoading::PhotoViewDefaultLoading(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
}

void PhotoViewDefaultLoading::setProgress(std::optional<ImageChunkEvent> progress) {
    progress_ = progress;
    update();
}

double PhotoViewDefaultLoading::value() const {
    if (!progress_ || !progress_->expectedTotalBytes || *progress_->expectedTotalBytes <= 0)
        return 0;
    return std::clamp(static_cast<double>(progress_->cumulativeBytesLoaded) /
                          static_cast<double>(*progress_->expectedTotalBytes),
                      0.0, 1.0);
}

void PhotoViewDefaultLoading::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double stroke = 2;
    const QRectF box(QRectF(rect()).center() - QPointF(kSize / 2, kSize / 2), QSizeF(kSize, kSize));
    const QRectF ring = box.adjusted(stroke, stroke, -stroke, -stroke);
    // A grey track shows on the browser's black and on light grounds alike.
    painter.setPen(QPen(QColor(0x9E, 0x9E, 0x9E, 0x60), stroke));
    painter.drawEllipse(ring);
    painter.setPen(QPen(QColor(0xFE, 0x72, 0x41), stroke, Qt::SolidLine, Qt::FlatCap));
    painter.drawArc(ring, 90 * 16, static_cast<int>(-value() * 360 * 16));
}

void PhotoViewDefaultLoading::mousePressEvent(QMouseEvent* event) {
    // A picture still loading answers no gesture.
    event->accept();
}

PhotoViewDefaultError::PhotoViewDefaultError(std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent), onRetry_(std::move(onRetry)) {
    setAttribute(Qt::WA_NoSystemBackground);
    setCursor(Qt::PointingHandCursor);
}

void PhotoViewDefaultError::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF box(QRectF(rect()).center() - QPointF(kIconSize / 2, kIconSize / 2),
                     QSizeF(kIconSize, kIconSize));
    paintMaterialIcon(painter, MaterialIcon::brokenImage, box, QColor::fromRgba(kColor));
}

void PhotoViewDefaultError::mousePressEvent(QMouseEvent* event) {
    event->accept();
    pressed_ = event->button() == Qt::LeftButton;
}

void PhotoViewDefaultError::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (!pressed_ || !rect().contains(event->position().toPoint())) return;
    pressed_ = false;
    if (onRetry_) onRetry_();
}

ImageWrapper::ImageWrapper(QString source, PhotoViewController* controller,
                           PhotoViewScaleStateController* scaleStateController,
                           PhotoViewScale maxScale, std::function<void()> onTap,
                           std::function<void()> onLongPress, QWidget* parent)
    : QWidget(parent),
      source_(std::move(source)),
      controller_(controller),
      scaleState_(scaleStateController),
      maxScale_(maxScale),
      onTap_(std::move(onTap)),
      onLongPress_(std::move(onLongPress)),
      timeout_(UiTimers::create(this)) {
    getImage();
}

ImageWrapper::~ImageWrapper() {
    stopImageStream();
}

void ImageWrapper::mousePressEvent(QMouseEvent* event) {
    event->accept();
}

void ImageWrapper::stopImageStream() {
    ++load_;
    timeout_->stop();
    if (cancel_) cancel_->cancel();
    cancel_.reset();
}

void ImageWrapper::retry() {
    stopImageStream();
    loading_ = true;
    progress_.reset();
    error_.clear();
    build();
    getImage();
}

void ImageWrapper::getImage() {
    const int load = ++load_;
    if (!source_.startsWith(QStringLiteral("http"))) {
        const std::string name = source_.toStdString();
        QPixmap picture = ImageMgr::isContain(name) ? ImageMgr::pixmap(name)
                                                    : QPixmap(QStringLiteral(":/") + source_);
        if (picture.isNull()) return onError(QStringLiteral("no picture ") + source_);
        return onFrame(std::move(picture));
    }
    HttpTransport* http = engine::PortRegistry::current().find<HttpTransport>();
    if (!http) return onError(QStringLiteral("no HTTP client for ") + source_);
    build();
    cancel_ = std::make_unique<CancelToken>();
    const QString file = QDir::temp().filePath(QStringLiteral("quillon-photo-") +
                                               QUuid::createUuid().toString(QUuid::WithoutBraces));
    QPointer<ImageWrapper> guard(this);
    timeout_->start(kLoadTimeout, false,
                    [this] { onError(QStringLiteral("timed out: ") + source_); });
    // Progress may come from the transfer's thread; it is handed to this window's thread.
    auto progress = [guard, load](std::int64_t received, std::int64_t total) {
        if (!guard) return;
        QMetaObject::invokeMethod(
            guard.data(),
            [guard, load, received, total] {
                if (!guard || guard->load_ != load) return;
                guard->onChunk({received, total >= 0 ? std::optional(total) : std::nullopt});
            },
            Qt::QueuedConnection);
    };
    http->download(source_.toStdString(), file.toStdString(), progress, *cancel_)
        .then([guard, load, file](const engine::Result<engine::Unit>& done) {
            QFile saved(file);
            QPixmap picture;
            if (done.ok() && saved.open(QIODevice::ReadOnly)) picture.loadFromData(saved.readAll());
            saved.close();
            QFile::remove(file);
            if (!guard || guard->load_ != load) return;
            if (picture.isNull())
                return guard->onError(QStringLiteral("cannot load ") + guard->source_);
            guard->onFrame(std::move(picture));
        });
}

void ImageWrapper::onChunk(ImageChunkEvent chunk) {
    progress_ = chunk;
    if (loadingView_) loadingView_->setProgress(chunk);
}

void ImageWrapper::onFrame(QPixmap picture) {
    timeout_->stop();
    picture_ = std::move(picture);
    loading_ = false;
    progress_.reset();
    error_.clear();
    build();
}

void ImageWrapper::onError(QString error) {
    LogUtils::e("image view: " + error.toStdString());
    stopImageStream();
    loading_ = false;
    error_ = error.isEmpty() ? QStringLiteral("failed") : error;
    build();
}

ScaleBoundaries ImageWrapper::boundaries() const {
    return {.minScaleDescription = PhotoViewComputedScale::contained,
            .maxScaleDescription = maxScale_,
            .initialScaleDescription = PhotoViewComputedScale::contained,
            .outerSize = QSizeF(size()),
            .childSize = picture_.deviceIndependentSize()};
}

void ImageWrapper::build() {
    QWidget* shown = nullptr;
    if (loading_) {
        if (!loadingView_) loadingView_ = new PhotoViewDefaultLoading(this);
        loadingView_->setProgress(progress_);
        shown = loadingView_;
    } else if (!error_.isEmpty()) {
        if (!errorView_) errorView_ = new PhotoViewDefaultError([this] { retry(); }, this);
        shown = errorView_;
    } else {
        if (!core_) {
            core_ = new PhotoViewCore(picture_, controller_, scaleState_, boundaries(), onTap_,
                                      onLongPress_, this);
        }
        shown = core_;
    }
    for (QWidget* view :
         {static_cast<QWidget*>(loadingView_.data()), static_cast<QWidget*>(errorView_.data()),
          static_cast<QWidget*>(core_.data())}) {
        if (view && view != shown) view->deleteLater();
    }
    if (shown != loadingView_) loadingView_ = nullptr;
    if (shown != errorView_) errorView_ = nullptr;
    if (shown != core_) core_ = nullptr;
    shown->setGeometry(rect());
    shown->show();
}

void ImageWrapper::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    for (QWidget* view :
         {static_cast<QWidget*>(loadingView_.data()), static_cast<QWidget*>(errorView_.data()),
          static_cast<QWidget*>(core_.data())})
        if (view) view->setGeometry(rect());
    if (core_) core_->setBoundaries(boundaries());
}

PhotoView::PhotoView(Options options, QWidget* parent)
    : QWidget(parent),
      options_(std::move(options)),
      controller_(std::make_unique<PhotoViewController>(this)),
      scaleState_(std::make_unique<PhotoViewScaleStateController>(this)) {
    scaleStateListener_ =
        scaleState_->outputScaleStateStream().listen([this](const PhotoViewScaleState&) {
            if (options_.scaleStateChangedCallback)
                options_.scaleStateChangedCallback(scaleState_->scaleState());
        });
    wrapper_ = new ImageWrapper(options_.source, controller_.get(), scaleState_.get(),
                                options_.maxScale, options_.onTap, options_.onLongPress, this);
}

PhotoView::~PhotoView() {
    // The wrapper and its core go before the controllers they read.
    delete wrapper_;
    controller_->dispose();
    scaleState_->dispose();
}

PhotoViewCore* PhotoView::core() const {
    return wrapper_ ? wrapper_->core() : nullptr;
}

void PhotoView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    wrapper_->setGeometry(rect());
}

PhotoViewGallery::PhotoViewGallery(int itemCount, PageBuilder builder, int initialPage,
                                   std::function<void(int)> onPageChanged, QWidget* parent)
    : QWidget(parent),
      itemCount_(std::max(0, itemCount)),
      builder_(std::move(builder)),
      onPageChanged_(std::move(onPageChanged)),
      current_(itemCount_ > 0 ? std::clamp(initialPage, 0, itemCount_ - 1) : 0),
      turn_(std::make_unique<MotionController>(this, kTurn)) {
    setFocusPolicy(Qt::StrongFocus);
    turn_->addListener([this] {
        const auto [from, to] = turnTween_;
        setPosition(from + (to - from) * turn_->value());
    });
}

PhotoViewGallery::~PhotoViewGallery() = default;

PhotoView* PhotoViewGallery::page(int index) const {
    auto it = pages_.find(index);
    return it == pages_.end() ? nullptr : it->second;
}

bool PhotoViewGallery::isSettling() const {
    return turn_->isAnimating();
}

// The pages that show any part of themselves exist; the others are dropped.
void PhotoViewGallery::syncPages() {
    const int w = width();
    if (w <= 0 || itemCount_ == 0) return;
    const double exact = position_ / w;
    const int first = std::clamp(static_cast<int>(std::floor(exact + 1e-9)), 0, itemCount_ - 1);
    const int last = std::clamp(static_cast<int>(std::ceil(exact - 1e-9)), 0, itemCount_ - 1);
    for (auto it = pages_.begin(); it != pages_.end();) {
        if (it->first < first || it->first > last) {
            // A drag across a whole page drops the page that holds the pointer while its own
            // mouse move is being handled: it goes once that event is over.
            it->second->hide();
            it->second->deleteLater();
            it = pages_.erase(it);
        } else {
            ++it;
        }
    }
    for (int i = first; i <= last; ++i) {
        if (pages_.count(i)) continue;
        ++builderCalls_;
        PhotoViewGalleryPageOptions options = builder_(i);
        auto* view = new PhotoView({.source = options.source,
                                    .maxScale = options.maxScale,
                                    .onTap = options.onTap,
                                    .onLongPress = options.onLongPress,
                                    // The zoom of a page touches neither paging nor the owner.
                                    .scaleStateChangedCallback = [](PhotoViewScaleState) {}},
                                   this);
        pages_[i] = view;
        watch(view);
        view->show();
    }
    for (auto& [i, view] : pages_)
        view->setGeometry(static_cast<int>(std::lround(i * w - position_)), 0, w, height());
}

void PhotoViewGallery::watch(QWidget* widget) {
    widget->installEventFilter(this);
    for (QWidget* inner : widget->findChildren<QWidget*>())
        inner->installEventFilter(this);
}

void PhotoViewGallery::setPosition(double position) {
    position_ = position;
    syncPages();
    if (width() <= 0 || itemCount_ == 0) return;
    const int nearest =
        std::clamp(static_cast<int>(std::lround(position_ / width())), 0, itemCount_ - 1);
    if (nearest != current_) {
        current_ = nearest;
        if (onPageChanged_) onPageChanged_(current_);
    }
}

void PhotoViewGallery::jumpToPage(int index) {
    if (itemCount_ == 0) return;
    turn_->stop();
    setPosition(std::clamp(index, 0, itemCount_ - 1) * static_cast<double>(width()));
}

void PhotoViewGallery::animateToPage(int index) {
    if (itemCount_ == 0) return;
    const double target = std::clamp(index, 0, itemCount_ - 1) * static_cast<double>(width());
    turnTween_ = {position_, target};
    turn_->setValue(0);
    turn_->animateTo(1, kTurn, QEasingCurve::OutCubic);
}

void PhotoViewGallery::settle(double velocity) {
    if (width() <= 0) return;
    const double exact = position_ / width();
    int target = static_cast<int>(std::lround(exact));
    // A quick swipe turns to the next page whatever the distance.
    if (velocity < -kFlingVelocity) target = static_cast<int>(std::ceil(exact));
    if (velocity > kFlingVelocity) target = static_cast<int>(std::floor(exact));
    animateToPage(target);
}

void PhotoViewGallery::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    turn_->stop();
    position_ = current_ * static_cast<double>(width());
    syncPages();
}

bool PhotoViewGallery::pointerPress(QPointF global, quint64 time) {
    turn_->stop();
    press_ = global;
    last_ = global;
    lastTime_ = time;
    velocity_ = 0;
    decided_ = false;
    paging_ = false;
    return false;
}

bool PhotoViewGallery::pointerMove(QPointF global, quint64 time, QWidget* from) {
    if (!press_) return false;
    const QPointF delta = global - last_;
    if (time > lastTime_) velocity_ = delta.x() * 1000.0 / static_cast<double>(time - lastTime_);
    last_ = global;
    lastTime_ = time;
    if (!decided_) {
        const QPointF moved = global - *press_;
        if (std::hypot(moved.x(), moved.y()) < kSlop) return false;
        decided_ = true;
        // Mostly sideways turns the page; otherwise the picture keeps the drag.
        paging_ = std::abs(moved.x()) > std::abs(moved.y());
        if (!paging_) return false;
        for (QWidget* w = from; w && w != this; w = w->parentWidget())
            if (auto* core = dynamic_cast<PhotoViewCore*>(w)) core->cancelPointer();
    }
    if (!paging_) return false;
    double dx = -delta.x();
    const double end = std::max(0, itemCount_ - 1) * static_cast<double>(width());
    if (position_ + dx < 0 || position_ + dx > end) dx *= kOverscrollResistance;
    setPosition(position_ + dx);
    return true;
}

bool PhotoViewGallery::pointerRelease(QPointF, quint64) {
    if (!press_) return false;
    press_.reset();
    if (!paging_) return false;
    paging_ = false;
    settle(velocity_);
    return true;
}

bool PhotoViewGallery::eventFilter(QObject* watched, QEvent* event) {
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
        case QEvent::ChildAdded:
            if (auto* child = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child()))
                watch(child);
            return false;
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton)
                pointerPress(mouse->globalPosition(), mouse->timestamp());
            return false;
        }
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            return pointerMove(mouse->globalPosition(), mouse->timestamp(), widget);
        }
        case QEvent::MouseButtonRelease: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() != Qt::LeftButton) return false;
            return pointerRelease(mouse->globalPosition(), mouse->timestamp());
        }
        default:
            return false;
    }
}

void PhotoViewGallery::mousePressEvent(QMouseEvent* event) {
    event->accept();
    pointerPress(event->globalPosition(), event->timestamp());
}

void PhotoViewGallery::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    pointerMove(event->globalPosition(), event->timestamp(), this);
}

void PhotoViewGallery::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    pointerRelease(event->globalPosition(), event->timestamp());
}

void PhotoViewGallery::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Left) {
        animateToPage(current_ - 1);
    } else if (event->key() == Qt::Key_Right) {
        animateToPage(current_ + 1);
    } else {
        QWidget::keyPressEvent(event);
    }
}

}  // namespace quillon
