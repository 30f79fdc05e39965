/*
 * Runs a guided tour over a window, one highlighted control at a time. ShowCaseWidget keeps the
 * list of keys and the current index; when the active key changes, the registered Showcase steps
 * compare it with their own key and put up or take down a Layer in the window's overlay. The Layer
 * paints the blurred, dimmed window with a hole over the target and carries the ToolTipWidget
 * bubble. A tap on the Layer goes through nextIfAny() to completed(), which advances the index and
 * notifies the steps again. Resizes of the target or the window lead to refresh(), which queues a
 * single rebuild of the Layer.
 */
#include "app/UI/common/tour/show_case_widget.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/PCData/log_utils.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/motion/motion_controller.h"
#include "app/UI/common/routes/overlay.h"
#include "engine/core/bound.h"

namespace quillon {

// Blurs in two one-dimensional passes, rows and then columns, which gives the same result as a
// square kernel at far lower cost. The kernel is cut off at three sigma: a sigma of 1 gives radius
// 3 and 7 weights per pixel and pass. A null image or a sigma of 0 or less returns the source as
// it is.
QImage blurImage(const QImage& source, double sigma) {
    if (sigma <= 0 || source.isNull()) return source;
    const int radius = std::max(1, static_cast<int>(std::ceil(sigma * 3)));
    std::vector<double> kernel(static_cast<std::size_t>(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += kernel[static_cast<std::size_t>(i + radius)] =
            std::exp(-(i * i) / (2 * sigma * sigma));
    // The weights are scaled to add up to 1, so an area of one colour keeps its brightness.
    for (double& k : kernel)
        k /= sum;
    // Premultiplied colour keeps the hidden colour of transparent pixels from bleeding into their
    // neighbours.
    QImage in = source.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage out(in.size(), in.format());
    out.setDevicePixelRatio(source.devicePixelRatio());
    const int w = in.width();
    const int h = in.height();
    auto pass = [&](const QImage& from, QImage& to, bool horizontal) {
        for (int y = 0; y < h; ++y) {
            auto* line = reinterpret_cast<QRgb*>(to.scanLine(y));
            for (int x = 0; x < w; ++x) {
                double a = 0, r = 0, g = 0, b = 0;
                for (int i = -radius; i <= radius; ++i) {
                    // Beyond the border the edge pixel is repeated. Treating the outside as empty
                    // would fade the picture towards its edges.
                    const int sx = horizontal ? std::clamp(x + i, 0, w - 1) : x;
                    const int sy = horizontal ? y : std::clamp(y + i, 0, h - 1);
                    const QRgb p = reinterpret_cast<const QRgb*>(from.constScanLine(sy))[sx];
                    const double k = kernel[static_cast<std::size_t>(i + radius)];
                    a += qAlpha(p) * k, r += qRed(p) * k, g += qGreen(p) * k, b += qBlue(p) * k;
                }
                line[x] = qRgba(int(std::lround(r)), int(std::lround(g)), int(std::lround(b)),
                                int(std::lround(a)));
            }
        }
    };
    QImage middle(in.size(), in.format());
    pass(in, middle, true);
    pass(middle, out, false);
    return out;
}

// The window-wide layer of an active step: the blurred, dimmed window with the hole, taps that
// complete the step, and the bubble on top.
class Showcase::Layer : public QWidget {
  public:
    Layer(Showcase* step, ToolTipWidget::Options tip) : step_(step) {
        // The hole is simply left unpainted, so nothing may fill the background before paintEvent
        // runs.
        setAttribute(Qt::WA_NoSystemBackground);
        tooltip_ = new ToolTipWidget(std::move(tip), this);
    }
    ToolTipWidget* tooltip() const { return tooltip_; }
    const RRectClipper& clipper() const { return clipper_; }

    // Brings geometry, hole, backdrop and bubble in line with the current layout. It can be called
    // repeatedly: the first call with a blur takes the backdrop at once, later ones only restart
    // the wait for a new one.
    void rebuild() {
        QWidget* window = step_->window();
        // The layer covers the window from its origin, so the target's window coordinates can be
        // used as the layer's own.
        setGeometry(QRect(QPoint(0, 0), window->size()));
        const GetPosition position(step_);
        // The overlay padding goes to the clipper alone. It widens the hole without moving the
        // bubble, which is placed from the unpadded position.
        clipper_ = {
            .isCircle = false, .padding = step_->options_.overlayPadding, .area = position.rect()};
        ShowCaseWidget* host = step_->host_;
        blur_ = host ? host->blurValue() : 0;
        if (blur_ == 0) {
            backdrop_ = {};
            settle_->stop();
        } else if (backdrop_.isNull()) {
            blurBackdrop();
        } else {
            // While the window is being resized or laid out the last blur is stretched over it;
            // the window is blurred again once it keeps its layout for a moment.
            settle_->start(Showcase::kResizeSettle, false, [this] { blurBackdrop(); });
        }
        tooltip_->place(position, QSizeF(window->size()));
        update();
    }
    int backdropBlurs() const { return backdropBlurs_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // The clip leaves out the hole, so neither backdrop nor dimming touches the target. The
        // image is drawn into the full rectangle because it may be scaled down or date from an
        // earlier window size.
        painter.setClipPath(clipper_.getClip(QSizeF(size())));
        if (!backdrop_.isNull()) painter.drawImage(QRectF(rect()), backdrop_);
        painter.fillRect(rect(), step_->dimColor());
    }
    void mousePressEvent(QMouseEvent* event) override {
        // A release counts as a tap only if the left press also landed on this layer.
        pressed_ = event->button() == Qt::LeftButton;
        event->accept();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        // The dimmed window, the hole and the band around the target all complete the step.
        if (pressed_ && event->button() == Qt::LeftButton) {
            pressed_ = false;
            // Completing the step makes showOverlay() drop the entry that holds this layer, so
            // nextIfAny() comes last and no member is used after it.
            QPointer<Showcase> step = step_;
            if (step) step->nextIfAny();
        }
    }
    // Accepting the event stops the wheel from scrolling the window beneath.
    void wheelEvent(QWheelEvent* event) override { event->accept(); }

  private:
    // What lies under the layer, blurred. A light blur hardly needs every device pixel: the grab
    // is scaled down until the blur spans about one pixel, which also spares a HiDPI window most
    // of the work.
    void blurBackdrop() {
        settle_->stop();
        QWidget* window = step_->window();
        // The layer hides itself for the grab, or its own dimming and bubble would end up in the
        // backdrop. It is shown again only if it was visible, so the first blur, taken before
        // show(), does not reveal it early.
        const bool shown = isVisible();
        hide();
        const QPixmap under = window->grab();
        if (shown) show();
        // The blur value is in logical pixels and the grab in device pixels. A blur of 3 at ratio
        // 2 gives sigma 6 and shrink 6, leaving a sigma of 1 on a picture a sixth as wide and
        // high. A sigma below 1 keeps the full size, as shrink never falls under 1.
        const double sigma = blur_ * under.devicePixelRatio();
        const int shrink = std::max(1, static_cast<int>(std::floor(sigma)));
        QImage image = under.toImage();
        if (shrink > 1)
            image = image.scaled(image.size() / shrink, Qt::IgnoreAspectRatio,
                                 Qt::SmoothTransformation);
        backdrop_ = blurImage(image, sigma / shrink);
        ++backdropBlurs_;
        update();
    }

    Showcase* step_;
    ToolTipWidget* tooltip_;
    RRectClipper clipper_;
    QImage backdrop_;
    double blur_ = 0;
    int backdropBlurs_ = 0;
    std::unique_ptr<UiTimer> settle_ = UiTimers::create(this);
    bool pressed_ = false;
};

ShowCaseWidget::ShowCaseWidget(QWidget* content, Options options, QWidget* parent)
    : QWidget(parent), content_(content), options_(std::move(options)) {
    // A layout, so the content's size limits reach the window as they would without the host.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (content_) layout->addWidget(content_);
}

ShowCaseWidget::~ShowCaseWidget() = default;

// The search starts at the context itself, so a host passed in finds itself.
ShowCaseWidget* ShowCaseWidget::of(QWidget* context) {
    for (QWidget* w = context; w; w = w->parentWidget())
        if (auto* host = dynamic_cast<ShowCaseWidget*>(w)) return host;
    LogUtils::e(
        "ShowCaseWidget: no tour host above this control; wrap the window's content in "
        "a ShowCaseWidget");
    return nullptr;
}

// Walks up like of() but without the log line. The nearest host decides, even if it runs no tour
// and an outer one does.
std::optional<QString> ShowCaseWidget::activeTargetWidget(QWidget* context) {
    for (QWidget* w = context; w; w = w->parentWidget())
        if (auto* host = dynamic_cast<ShowCaseWidget*>(w)) return host->activeKey();
    return std::nullopt;
}

std::optional<QString> ShowCaseWidget::activeKey() const {
    if (!keys_ || !index_ || *index_ >= static_cast<int>(keys_->size())) return std::nullopt;
    return (*keys_)[static_cast<std::size_t>(*index_)];
}

void ShowCaseWidget::startShowCase(std::vector<QString> keys) {
    if (keys.empty()) {
        LogUtils::e("ShowCaseWidget: a tour without steps is not started");
        return;
    }
    // A running tour is replaced. If the new list begins with the key that is active now,
    // notifySteps() sees no change and the layer on show stays up.
    const auto before = activeKey();
    keys_ = std::move(keys);
    index_ = 0;
    notifySteps(before);
}

void ShowCaseWidget::completed(const QString& key) {
    // A late tap for a step that is no longer active ends here, so it cannot skip the next one.
    if (!keys_ || !index_ || activeKey() != key) return;
    const auto before = activeKey();
    const int done = *index_;
    // The callback runs before the index moves, so activeKey() still names the finished step
    // inside it.
    if (options_.onComplete) options_.onComplete(done, key);
    index_ = done + 1;
    // With two keys, finishing index 1 gives 2, which is past the end. Keys and index are cleared
    // together, activeKey() becomes empty and the last step takes its layer down.
    if (*index_ >= static_cast<int>(keys_->size())) {
        keys_.reset();
        index_.reset();
    }
    notifySteps(before);
}

// Steps hear of the active key only when it changed.
void ShowCaseWidget::notifySteps(const std::optional<QString>& before) {
    if (activeKey() == before) return;
    std::erase_if(steps_, [](const QPointer<Showcase>& s) { return s.isNull(); });
    // The loop runs over a copy because attach() appends to steps_, and growth during the loop
    // would invalidate its iterators. The pointers are tested again since a step may be destroyed
    // along the way.
    const auto steps = steps_;
    for (const QPointer<Showcase>& step : steps)
        if (step) step->showOverlay();
}

ToolTipWidget::ToolTipWidget(Options options, QWidget* parent)
    : QWidget(parent), options_(std::move(options)) {
    setAttribute(Qt::WA_NoSystemBackground);
    bob_ = std::make_unique<MotionController>(this, options_.animationDuration);
    // Each tick of the controller moves the widget. Ticks before place() have no effect, as
    // follow() returns while the resting box is empty.
    bob_->addListener([this] { follow(); });
    if (!options_.animationDisabled) {
        // There and back for ever.
        bob_->addStatusListener([this](AnimationStatus status) {
            if (status == AnimationStatus::completed) bob_->reverse();
            if (status == AnimationStatus::dismissed) bob_->forward();
        });
        bob_->forward();
    }
}

ToolTipWidget::~ToolTipWidget() = default;

// Measures the description as one unwrapped line. Rounding the width up keeps a fraction of a
// pixel from forcing a line break.
QSizeF ToolTipWidget::textSize() const {
    const QFontMetricsF metrics(options_.descriptionStyle.font());
    const QRectF line = metrics.boundingRect(options_.description);
    return {std::ceil(metrics.horizontalAdvance(options_.description)), std::ceil(line.height())};
}

// With the arrow up the share runs from 0 to 0.1, with the arrow down from -0.1 to 0.1. A widget
// 60 px high thus moves between 0 and 6 px, or between -6 and 6 px.
double ToolTipWidget::slide() const {
    const double f = arrowUp_ ? 0 : -1;
    const double t = QEasingCurve(QEasingCurve::InOutCubic).valueForProgress(bob_->value());
    return f / 10 + (0.1 - f / 10) * t;
}

void ToolTipWidget::place(const GetPosition& position, QSizeF screen) {
    const QSizeF text = textSize();
    placement_ = {
        .center = position.getCenter(),
        .top = position.getTop(),
        .bottom = position.getBottom(),
        .anchor = QPointF(position.getCenter(), (position.getTop() + position.getBottom()) / 2),
        .screen = screen,
        .textWidth = text.width(),
        .horizontalPadding = options_.contentPadding.left() + options_.contentPadding.right()};
    // Set before anything else is worked out, because the height, the resting box and slide() all
    // depend on the side the arrow is on.
    arrowUp_ = placement_.arrowUp();
    const double w = placement_.tooltipWidth();
    // The text wraps when the bubble is held to the window's width.
    const double textWidth = w - options_.contentPadding.left() - options_.contentPadding.right();
    const QFontMetricsF metrics(options_.descriptionStyle.font());
    const QRectF wrapped = metrics.boundingRect(
        QRectF(0, 0, textWidth, 1e6), Qt::TextWordWrap | Qt::AlignHCenter, options_.description);
    // The height comes from the wrapped text, so a bubble held to a narrow window grows downwards
    // instead of cutting off lines.
    bubbleHeight_ = std::ceil(wrapped.height()) + options_.contentPadding.top() +
                    options_.contentPadding.bottom();
    // The widget is higher than its bubble: it adds the arrow, less the 1 px by which the two
    // overlap, and an empty strip beyond the arrow's tip, 13 px above or 18 px below.
    const double outer = arrowUp_ ? 13 : 18;
    const double height = outer + TooltipPlacement::kArrowHeight - 1 + bubbleHeight_;
    // The placement fixes either the left or the right distance. For a target centred at 1600 in a
    // 1920 px window, a right distance of 301.9 and a width of 181 give a left edge of 1437.1.
    double left = placement_.left().value_or(screen.width() - placement_.right().value_or(0) - w);
    // contentY() is the widget's top edge when it sits below the target and its bottom edge when
    // it sits above, hence the height taken off.
    const double top = placement_.contentY() - (arrowUp_ ? 0 : height);
    resting_ = {left, top, w, height};
    follow();
}

void ToolTipWidget::follow() {
    if (resting_.isEmpty()) return;
    // The offset is applied to the resting box, not to the current geometry, so the movement never
    // adds up. Rounding outwards keeps edges at fractional positions from being cut off.
    setGeometry(resting_.translated(0, slide() * resting_.height()).toAlignedRect());
    update();
}

QRectF ToolTipWidget::bubbleRect() const {
    const double w = resting_.width();
    if (arrowUp_) return {0, 13 + TooltipPlacement::kArrowHeight - 1, w, bubbleHeight_};
    return {0, 0, w, bubbleHeight_};
}

QRectF ToolTipWidget::arrowRect() const {
    const QRectF bubble = bubbleRect();
    // The inset counts from whichever edge the placement fixed, so it is mirrored for the right
    // edge. With a width of 181, an inset of 9.1 and an arrow 18 px wide, x is 153.9, which puts
    // the tip at 162.9.
    const double x = placement_.left() ? placement_.arrowInset()
                                       : resting_.width() - placement_.arrowInset() -
                                             TooltipPlacement::kArrowWidth;
    const double y =
        arrowUp_ ? bubble.top() - TooltipPlacement::kArrowHeight + 1 : bubble.bottom() - 1;
    return {x, y, TooltipPlacement::kArrowWidth, TooltipPlacement::kArrowHeight};
}

QPainterPath ToolTipWidget::trianglePath(QSizeF size, bool arrowUp) {
    const double w = size.width();
    const double h = size.height();
    QPainterPath path;
    if (arrowUp) {
        path.moveTo(0, h);
        path.lineTo(w / 2, 0);
        path.lineTo(w, h);
    } else {
        path.moveTo(0, 0);
        path.lineTo(w, 0);
        path.lineTo(w / 2, h);
    }
    path.closeSubpath();
    return path;
}

void ToolTipWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(options_.tooltipColor);
    const QRectF bubble = bubbleRect();
    painter.drawRoundedRect(bubble, kRadius, kRadius);
    if (options_.showArrow) {
        const QRectF arrow = arrowRect();
        painter.drawPath(trianglePath(arrow.size(), arrowUp_).translated(arrow.topLeft()));
    }
    painter.setFont(options_.descriptionStyle.font());
    painter.setPen(options_.descriptionStyle.color);
    // Uses the same padding and word wrap as the measurement in place(), so the text fits the
    // height worked out there.
    painter.drawText(bubble.marginsRemoved(options_.contentPadding),
                     Qt::AlignCenter | Qt::TextWordWrap, options_.description);
}

void ToolTipWidget::mousePressEvent(QMouseEvent* event) {
    // An ignored press would pass to the parent layer, which would take it as the start of a tap
    // and complete the step.
    event->accept();
}

void ToolTipWidget::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    // Taps on the arrow or the empty strip are swallowed too, but only those inside the bubble
    // reach the callback.
    if (bubbleRect().contains(event->position()) && options_.onTooltipTap) options_.onTooltipTap();
}

Showcase::Showcase(QString key, QWidget* child, Options options, QWidget* parent)
    : QWidget(parent), key_(std::move(key)), child_(child), options_(std::move(options)) {
    // The child must not be null. Changing a widget's parent hides it, so it has to be shown
    // again.
    child_->setParent(this);
    child_->show();
}

Showcase::~Showcase() {
    if (QWidget* w = window(); w && w != this) w->removeEventFilter(this);
    // Dropped here by hand because layer_ is declared after entry_ and would be destroyed first,
    // while the entry's callback reads layer_.
    entry_.reset();
}

QWidget* Showcase::overlayLayer() const {
    return layer_;
}

// The count belongs to the current layer, so it starts again from 0 each time the step becomes
// active.
int Showcase::backdropBlurs() const {
    return layer_ ? layer_->backdropBlurs() : 0;
}

ToolTipWidget* Showcase::tooltip() const {
    return layer_ ? layer_->tooltip() : nullptr;
}

// The opacity replaces the colour's own alpha and does not multiply it: 0.75 gives an alpha of
// about 191 out of 255.
QColor Showcase::dimColor() const {
    QColor c = options_.overlayColor;
    c.setAlphaF(static_cast<float>(options_.overlayOpacity));
    return c;
}

void Showcase::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    child_->setGeometry(rect());
    refresh();
}

void Showcase::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    attach();
}

// The host is found when the step first shows; a tour started before that shows the step then.
void Showcase::attach() {
    // Registration happens once per host, although showEvent may come many times. Without a host
    // the step stays inactive and looks again the next time it is shown.
    if (!host_) {
        host_ = ShowCaseWidget::of(this);
        if (!host_) return;
        host_->steps_.push_back(this);
        window()->installEventFilter(this);
    }
    showOverlay();
}

bool Showcase::eventFilter(QObject* watched, QEvent* event) {
    // The window can change size while the target keeps its own, and the layer still has to cover
    // it. The event is only observed and goes on to the window.
    if (watched == window() && event->type() == QEvent::Resize) refresh();
    return QWidget::eventFilter(watched, event);
}

void Showcase::showOverlay() {
    const bool active = host_ && ShowCaseWidget::activeTargetWidget(this) == key_;
    // With nothing changed a rebuild is enough. The second test catches an active step whose layer
    // has been destroyed elsewhere, so that a new one is made.
    if (active == active_ && (active == (layer_ != nullptr))) return refresh();
    active_ = active;
    if (!active_) {
        // The entry hides its layer and deletes it once the tap that ended the step is over.
        layer_ = nullptr;
        entry_.reset();
        return;
    }
    ToolTipWidget::Options tip{.description = options_.description,
                               .descriptionStyle = options_.descriptionStyle,
                               .tooltipColor = options_.tooltipColor,
                               .showArrow = options_.showArrow,
                               .contentPadding = options_.contentPadding,
                               .animationDuration = options_.animationDuration,
                               .animationDisabled = options_.animationDisabled,
                               .onTooltipTap = [] {}};
    auto* layer = new Layer(this, std::move(tip));
    layer_ = layer;
    entry_ = std::make_unique<OverlayEntry>(layer, [this] {
        if (layer_) layer_->rebuild();
    });
    // Geometry, hole and first backdrop are set before show(), so the layer's first paint is
    // already complete.
    Overlay::of(this)->insertOnTop(entry_.get());
    layer->rebuild();
    layer->show();
}

// The overlay follows the target's layout one turn of the event loop later.
void Showcase::refresh() {
    if (!layer_ || refreshQueued_) return;
    // Several resizes in one turn of the event loop lead to one rebuild. The flag is cleared
    // before rebuilding so that a change during the rebuild can queue another, and the layer is
    // tested again because the step may have ended in between.
    refreshQueued_ = true;
    engine::singleShot(0, this, [this] {
        refreshQueued_ = false;
        if (layer_) layer_->rebuild();
    });
}

void Showcase::nextIfAny() {
    if (ShowCaseWidget* host = ShowCaseWidget::of(this)) host->completed(key_);
}

}  // namespace quillon
