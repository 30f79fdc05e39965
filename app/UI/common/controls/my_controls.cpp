/*
 * Implements small layout and decoration widgets whose widths, paddings, offsets and spacings pass
 * through UiScale once, at construction, stay fractional in the members and are rounded only when
 * handed to Qt as geometry. The container adds padding and border around its child, applies the
 * constraints, then adds the margin; the same insets serve its size hints, its painting and the
 * child's placing. The wrap uses one routine both to measure and to place, and the positioned
 * widget recomputes its geometry whenever its parent is resized.
 */
#include "app/UI/common/controls/my_controls.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/box_shadow_effect.h"

namespace quillon {
namespace {

int whole(double length) {
    return static_cast<int>(std::lround(length));
}

QMargins wholeInsets(const QMarginsF& m) {
    return {whole(m.left()), whole(m.top()), whole(m.right()), whole(m.bottom())};
}

// An infinite limit means no limit; it has to be caught here because rounding infinity to an
// integer has no defined result.
int widgetLimit(double length) {
    return std::isinf(length) ? QWIDGETSIZE_MAX : whole(length);
}

// What a layout would give the widget: its hint within its own minimum and maximum.
QSize preferredSize(const QWidget* w) {
    QSize hint = w->sizeHint();
    // A widget without a layout may report (-1, -1); this turns the negative sides into 0.
    if (!hint.isValid()) hint = hint.expandedTo(QSize(0, 0));
    // The maximum is applied last: a hint of 50 with a minimum of 80 gives 80, and a hint of 200
    // with a maximum of 120 gives 120.
    return hint.expandedTo(w->minimumSizeHint())
        .expandedTo(w->minimumSize())
        .boundedTo(w->maximumSize());
}

// A zero-margin layout that makes `child` fill `host` inside the given insets.
void fillWith(QWidget* host, QWidget* child, const QMarginsF& insets = {}) {
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(wholeInsets(insets));
    layout->setSpacing(0);
    if (child) layout->addWidget(child);
}

}  // namespace

void paintBoxDecoration(QPainter& painter, const QRectF& box, const BoxDecoration& decoration) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A radius over half the shorter side is cut down: a 100 by 20 box with radius 30 gets 10,
    // fully round ends.
    const double radius = std::min({decoration.borderRadius, box.width() / 2, box.height() / 2});
    if (decoration.color) {
        QPainterPath path;
        path.addRoundedRect(box, radius, radius);
        painter.fillPath(path, *decoration.color);
    }
    if (decoration.border && decoration.border->width > 0) {
        // The border lies inside the box, as the toolkit draws it.
        const double w = decoration.border->width;
        // A pen is centred on its path, so the path moves in by half the width: a border of 2 on a
        // box starting at 0 runs along 1 and covers 0 to 2.
        const QRectF inner = box.adjusted(w / 2, w / 2, -w / 2, -w / 2);
        // Reduced by the same half width so the stroke's outer edge keeps the box's corner: radius
        // 8 with border 2 gives 7.
        const double r = std::max(0.0, radius - w / 2);
        painter.setPen(QPen(decoration.border->color, w));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(inner, r, r);
    }
    painter.restore();
}

QMarginsF scaledInsets(const QMarginsF& insets) {
    return insets * UiScale::factor();
}

// An unset length stays unset rather than becoming 0, since callers treat the two differently.
std::optional<double> scaledLength(std::optional<double> length) {
    if (!length) return std::nullopt;
    return UiScale::pxF(*length);
}

// Starts from the base, or from a default style at size 14 when not inheriting, and lets each
// field set here override it.
TextStyle MyTextStyle::resolve(const TextStyle& base) const {
    TextStyle style = inherit ? base : TextStyle{};
    if (!inherit) style.fontSize = 14;
    if (color) style.color = *color;
    if (fontSize) style.fontSize = *fontSize;
    if (fontWeight) style.fontWeight = *fontWeight;
    if (height) style.height = *height;
    // Unlike the other fields, the family is replaced even when inheriting, so the base's family
    // does not carry over.
    style.family = fontFamily;
    return style;
}

TextStyle MyTextStyle::resolve() const {
    return resolve(Font::Font_DefaultSize_NormalWeight());
}

// The label is returned without a parent, so the caller has to place it in one or delete it.
QLabel* MyTextStyle::label(const QString& text, const TextStyle& style) {
    auto* label = new QLabel(text);
    label->setFont(style.font());
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, style.color);
    label->setPalette(palette);
    return label;
}

double MyBorderRadius::circular(double radius) {
    return UiScale::pxF(radius);
}

// The stored values are already scaled; scaling them again would apply the factor twice. The same
// holds for MyBorder.
MyOffset::MyOffset(double dx, double dy) : QPointF(UiScale::pxF(dx), UiScale::pxF(dy)) {}

MyBorder::MyBorder(QColor color, double width) : BorderSide{color, UiScale::pxF(width)} {}

// An axis with a length is fixed to it; the other one follows the child through the layout.
MySizedBox::MySizedBox(Options options, QWidget* child, QWidget* parent)
    : QWidget(parent),
      width_(scaledLength(options.width)),
      height_(scaledLength(options.height)),
      child_(child) {
    if (width_) setFixedWidth(whole(*width_));
    if (height_) setFixedHeight(whole(*height_));
    fillWith(this, child);
}

MyContainer::MyContainer(Options options, QWidget* child, QWidget* parent)
    : QWidget(parent),
      alignment_(options.alignment),
      padding_(scaledInsets(options.padding.value_or(QMarginsF{}))),
      margin_(scaledInsets(options.margin.value_or(QMarginsF{}))),
      decoration_(options.decoration),
      width_(scaledLength(options.width)),
      height_(scaledLength(options.height)),
      constraints_(options.constraints) {
    if (!options.key.isEmpty()) setObjectName(options.key);
    // A decoration wins over a plain colour: the colour is used only when no decoration was given.
    if (!decoration_ && options.color) decoration_ = BoxDecoration{.color = options.color};
    if (decoration_ && decoration_->boxShadow) applyBoxShadow(this, *decoration_->boxShadow);
    const double mx = margin_.left() + margin_.right();
    const double my = margin_.top() + margin_.bottom();
    QSizePolicy policy = sizePolicy();
    if (width_) {
        policy.setHorizontalPolicy(QSizePolicy::Fixed);
        // With a width set, the child size passed in does not matter, but the constraints still
        // do: width 50, minimum 80 and margins of 5 on both sides give 80 + 10 = 90.
        setFixedWidth(whole(boxSizeFor({}).width() + mx));
    } else if (constraints_) {
        setMinimumWidth(whole(constraints_->minWidth + mx));
        // An infinite maximum is still infinite after the margin is added, and so ends up as Qt's
        // largest size.
        setMaximumWidth(widgetLimit(constraints_->maxWidth + mx));
    }
    if (height_) {
        policy.setVerticalPolicy(QSizePolicy::Fixed);
        setFixedHeight(whole(boxSizeFor({}).height() + my));
    } else if (constraints_) {
        setMinimumHeight(whole(constraints_->minHeight + my));
        setMaximumHeight(widgetLimit(constraints_->maxHeight + my));
    }
    setSizePolicy(policy);
    setChild(child);
}

void MyContainer::setChild(QWidget* child) {
    // The container owns its child and deletes the old one on a change. Without this check,
    // setting the same child again would delete it and then use it.
    if (child_ == child) return;
    delete child_.data();
    child_ = child;
    if (child_) {
        child_->setParent(this);
        // A widget given a new parent stays hidden inside an already visible one until it is
        // shown.
        child_->show();
    }
    // Tells the surrounding layout that the hint changed, then places the child at the present
    // size, as a resize may not follow.
    updateGeometry();
    layoutChild();
}

// The border takes up room as padding does: padding 10 with border 2 keeps the child 12 from the
// box's edge.
QMarginsF MyContainer::innerInsets() const {
    const double border = decoration_ && decoration_->border ? decoration_->border->width : 0;
    return padding_ + QMarginsF(border, border, border, border);
}

// Size of the decorated box, with padding and border but without the margin, which callers add. A
// set width or height replaces the child's size plus insets on that axis.
QSizeF MyContainer::boxSizeFor(QSizeF childSize) const {
    const QMarginsF in = innerInsets();
    double w = width_ ? *width_ : childSize.width() + in.left() + in.right();
    double h = height_ ? *height_ : childSize.height() + in.top() + in.bottom();
    if (constraints_) {
        // std::clamp needs its low bound not above its high one; when the maximum is smaller, the
        // minimum wins, so 80 and 60 give exactly 80.
        w = std::clamp(w, constraints_->minWidth,
                       std::max(constraints_->minWidth, constraints_->maxWidth));
        h = std::clamp(h, constraints_->minHeight,
                       std::max(constraints_->minHeight, constraints_->maxHeight));
    }
    return {w, h};
}

QSize MyContainer::sizeHint() const {
    const QSizeF box = boxSizeFor(child_ ? QSizeF(preferredSize(child_)) : QSizeF{});
    return {whole(box.width() + margin_.left() + margin_.right()),
            whole(box.height() + margin_.top() + margin_.bottom())};
}

// As sizeHint, but from the child's minimum, so a layout may shrink the container down to what the
// child can bear.
QSize MyContainer::minimumSizeHint() const {
    const QSizeF box = boxSizeFor(
        child_ ? QSizeF(child_->minimumSizeHint().expandedTo(child_->minimumSize())) : QSizeF{});
    return {whole(box.width() + margin_.left() + margin_.right()),
            whole(box.height() + margin_.top() + margin_.bottom())};
}

QRectF MyContainer::boxRect() const {
    return QRectF(rect()).marginsRemoved(margin_);
}

void MyContainer::layoutChild() {
    if (!child_) return;
    // Rounds outwards to whole pixels: an edge pair of 10.5 and 90.5 becomes 10 and 91.
    const QRect content = boxRect().marginsRemoved(innerInsets()).toAlignedRect();
    if (!alignment_) {
        child_->setGeometry(content);
        return;
    }
    // As in Qt's layouts, an alignment on one axis only leaves the other axis filled.
    QSize size = preferredSize(child_).boundedTo(content.size());
    if (!(*alignment_ & Qt::AlignHorizontal_Mask)) size.setWidth(content.width());
    if (!(*alignment_ & Qt::AlignVertical_Mask)) size.setHeight(content.height());
    // Left and right alignment swap sides in a right-to-left layout.
    child_->setGeometry(QStyle::alignedRect(layoutDirection(), *alignment_, size, content));
}

void MyContainer::paintEvent(QPaintEvent*) {
    if (!decoration_) return;
    QPainter painter(this);
    paintBoxDecoration(painter, boxRect(), *decoration_);
}

void MyContainer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layoutChild();
}

bool MyContainer::event(QEvent* event) {
    // A child whose size hint changed asks for a new layout.
    if (event->type() == QEvent::LayoutRequest) {
        // The container's own hint depends on the child's, so the request is passed on upwards.
        updateGeometry();
        layoutChild();
    }
    return QWidget::event(event);
}

MyPadding::MyPadding(QMarginsF padding, QWidget* child, QWidget* parent)
    : QWidget(parent), padding_(scaledInsets(padding)) {
    fillWith(this, child, padding_);
}

MyPositioned::MyPositioned(QWidget* child, Options options, QWidget* parent)
    : QWidget(parent),
      options_{scaledLength(options.left), scaledLength(options.top), scaledLength(options.right),
               scaledLength(options.bottom), scaledLength(options.height)},
      child_(child) {
    fillWith(this, child);
    // Right and bottom distances depend on the parent's size, so its resizes have to be watched.
    if (parent) parent->installEventFilter(this);
    place();
}

// On each axis two opposite distances stretch the widget, and one alone pins it at its preferred
// size. In a parent 300 wide, left 10 and right 20 give x = 10 and width 270; right 20 alone with
// a hint of 50 gives x = 230. Nothing set means position 0.
void MyPositioned::place() {
    QWidget* host = parentWidget();
    if (!host) return;
    const QSizeF area = host->size();
    const QSizeF hint = sizeHint();
    const auto& o = options_;
    double x = o.left.value_or(0);
    double w = hint.width();
    if (o.left && o.right) {
        w = area.width() - *o.left - *o.right;
    } else if (o.right) {
        x = area.width() - *o.right - w;
    }
    double y = o.top.value_or(0);
    double h = o.height.value_or(hint.height());
    // An explicit height beats stretching: with top, bottom and height all set, bottom has no
    // effect.
    if (!o.height && o.top && o.bottom) {
        h = area.height() - *o.top - *o.bottom;
    } else if (!o.top && o.bottom) {
        y = area.height() - *o.bottom - h;
    }
    // Distances that add up to more than the parent's size would give a negative length; it
    // becomes 0.
    setGeometry(whole(x), whole(y), std::max(0, whole(w)), std::max(0, whole(h)));
}

bool MyPositioned::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) place();
    return QWidget::eventFilter(watched, event);
}

MyWrap::MyWrap(std::vector<QWidget*> children, Options options, QWidget* parent)
    : QWidget(parent),
      direction_(options.direction),
      alignment_(options.alignment),
      crossAlignment_(options.crossAxisAlignment),
      spacing_(UiScale::pxF(options.spacing)),
      runSpacing_(UiScale::pxF(options.runSpacing)) {
    if (!options.key.isEmpty()) setObjectName(options.key);
    for (QWidget* child : children) {
        child->setParent(this);
        children_.emplace_back(child);
    }
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Only a horizontal wrap grows taller as it gets narrower, so only then does Qt ask for a
    // height for a width.
    policy.setHeightForWidth(direction_ == Qt::Horizontal);
    setSizePolicy(policy);
}

// Splits the children into runs no longer than `extent` along the main axis, then works out each
// run's position and returns the total size across. With `apply` false nothing moves, so hints and
// real placing follow the same rules.
int MyWrap::doLayout(int extent, bool apply) const {
    const bool horizontal = direction_ == Qt::Horizontal;
    auto mainOf = [horizontal](QSize s) { return horizontal ? s.width() : s.height(); };
    auto crossOf = [horizontal](QSize s) { return horizontal ? s.height() : s.width(); };
    struct Run {
        std::vector<std::pair<QWidget*, QSize>> items;
        double main = 0;
        int cross = 0;
    };
    // Starting with one empty run keeps back() valid; if no child takes part it stays empty and
    // the result is 0.
    std::vector<Run> runs(1);
    for (const auto& child : children_) {
        // isHidden() rather than isVisible(), which is false for every child until the window
        // itself is shown.
        if (!child || child->isHidden()) continue;
        const QSize size = preferredSize(child);
        Run* run = &runs.back();
        const double needed =
            run->items.empty() ? mainOf(size) : run->main + spacing_ + mainOf(size);
        // A run's first child is taken even if too long, so no empty run arises. With extent 100,
        // spacing 10 and children of 40, 40 and 30, the first two need 90 and stay together; the
        // third would need 130 and starts a new run.
        if (!run->items.empty() && needed > extent) {
            runs.emplace_back();
            run = &runs.back();
        }
        run->main += (run->items.empty() ? 0 : spacing_) + mainOf(size);
        run->cross = std::max(run->cross, crossOf(size));
        run->items.emplace_back(child.data(), size);
    }
    double crossPos = 0;
    for (std::size_t r = 0; r < runs.size(); ++r) {
        const Run& run = runs[r];
        if (run.items.empty()) continue;
        if (r > 0) crossPos += runSpacing_;
        // A single child longer than the extent would make this negative and shift the run
        // backwards.
        const double free = std::max(0.0, extent - run.main);
        const auto n = static_cast<double>(run.items.size());
        double lead = 0;
        double between = spacing_;
        // The run's length already includes the spacing, so free space is shared out on top of it.
        // Three children of 20 in 120 without spacing leave 60: spaceBetween puts 30 between them,
        // spaceAround 10 before and 20 between, spaceEvenly 15 everywhere.
        switch (alignment_) {
            case WrapAlignment::start:
                break;
            case WrapAlignment::end:
                lead = free;
                break;
            case WrapAlignment::center:
                lead = free / 2;
                break;
            case WrapAlignment::spaceBetween:
                // A lone child has no gap to widen; the check avoids dividing by zero and leaves
                // it at the start.
                between += n > 1 ? free / (n - 1) : 0;
                break;
            case WrapAlignment::spaceAround:
                lead = free / n / 2;
                between += free / n;
                break;
            case WrapAlignment::spaceEvenly:
                lead = free / (n + 1);
                between += free / (n + 1);
                break;
        }
        if (apply) {
            double mainPos = lead;
            for (const auto& [widget, size] : run.items) {
                double offset = 0;
                if (crossAlignment_ == WrapCrossAlignment::end) offset = run.cross - crossOf(size);
                if (crossAlignment_ == WrapCrossAlignment::center)
                    offset = (run.cross - crossOf(size)) / 2.0;
                // Only the final position is rounded; mainPos stays fractional, so rounding errors
                // do not add up along the run.
                const QPoint at = horizontal ? QPoint(whole(mainPos), whole(crossPos + offset))
                                             : QPoint(whole(crossPos + offset), whole(mainPos));
                widget->setGeometry(QRect(at, size));
                mainPos += mainOf(size) + between;
            }
        }
        crossPos += run.cross;
    }
    return whole(crossPos);
}

QSize MyWrap::sizeHint() const {
    // Everything in one run.
    const int extent = QWIDGETSIZE_MAX;
    // With practically unlimited room there is one run, so this is the largest child's size
    // across.
    const int cross = doLayout(extent, false);
    double main = 0;
    int count = 0;
    for (const auto& child : children_) {
        if (!child || child->isHidden()) continue;
        const QSize s = preferredSize(child);
        main += (count++ ? spacing_ : 0) + (direction_ == Qt::Horizontal ? s.width() : s.height());
    }
    return direction_ == Qt::Horizontal ? QSize(whole(main), cross) : QSize(cross, whole(main));
}

// Each axis is taken separately: children of 40 by 10 and 20 by 30 give 40 by 30. With no child to
// show, the invalid size tells Qt there is no minimum.
QSize MyWrap::minimumSizeHint() const {
    QSize widest;
    for (const auto& child : children_) {
        if (child && !child->isHidden()) widest = widest.expandedTo(preferredSize(child));
    }
    return widest;
}

int MyWrap::heightForWidth(int width) const {
    return doLayout(width, false);
}

void MyWrap::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The one call that moves the children; the hint methods only measure.
    doLayout(direction_ == Qt::Horizontal ? width() : height(), true);
}

}  // namespace quillon
