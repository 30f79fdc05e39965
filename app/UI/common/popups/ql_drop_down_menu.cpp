/*
 * Draws a one-line selector box and shows its choices as a list in a route pushed on the window's
 * navigator. A click on the box runs _open, which measures the box in window coordinates and gives
 * the route its own copies of the items and the callback. The route builds the rows and a page
 * around them, and the page uncovers the list as the route's animation runs. A picked row goes
 * through select, which pops the route and then calls the owner. The box's plain pointer to the
 * open route blocks a second list until the push completes.
 */
#include "app/UI/common/popups/ql_drop_down_menu.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/PCData/font.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/controls/my_controls.h"
#include "app/UI/common/controls/my_scrollbar.h"
#include "app/UI/common/pictures/icon_glyphs.h"

namespace quillon {
namespace {

constexpr double kBoxHeight = 32;
constexpr double kMargin = 1;
constexpr double kBorderWidth = 0.5;
constexpr double kGap = 8;
constexpr double kArrowSize = 20;
constexpr double kRowHeight = 32;
constexpr double kMinFontSize = 12;

// The default size, shrunk in steps of 1 (never below 12) until the text fits on one line.
double fitFontSize(const QString& text, double width) {
    // With a default of 13.5 the sizes tried are 13.5 and 12.5; the next step is held at 12 and
    // returned without measuring. Text may therefore still be too wide at the returned size.
    double size = Font::DEFAULT_FONT_SIZE();
    while (size > kMinFontSize) {
        const QFontMetricsF metrics(MyTextStyle{.fontSize = size}.font());
        if (metrics.horizontalAdvance(text) <= width) break;
        size = std::max(kMinFontSize, size - 1);
    }
    return size;
}

void paintFittedText(QPainter& painter, const QRectF& box, const QString& text,
                     Qt::Alignment alignment) {
    const double size = fitFontSize(text, box.width());
    const QFont font = MyTextStyle{.fontSize = size}.font();
    painter.setFont(font);
    painter.setPen(SkinMgr::Font());
    // Text that is too wide even at the smallest size ends in an ellipsis here; text that fits
    // passes through unchanged.
    const QString shown =
        QFontMetricsF(font).elidedText(text, Qt::ElideRight, std::max(0.0, box.width()));
    painter.drawText(box, alignment | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}

// The arrow of the toolkit's drop-down button: a small downward triangle.
void paintArrow(QPainter& painter, const QRectF& box, const QColor& color) {
    // The corners lie on a grid of 24 units. In a box 24 wide at the origin they are (7, 10), (17,
    // 10) and (12, 15). The box's height is not used, so callers pass a square.
    const double w = box.width();
    QPolygonF triangle{{box.left() + w * 7 / 24, box.top() + w * 10 / 24},
                       {box.left() + w * 17 / 24, box.top() + w * 10 / 24},
                       {box.left() + w * 12 / 24, box.top() + w * 15 / 24}};
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPolygon(triangle);
}

// One row of the list: the item centred, the minor background under the pointer.
class DropDownRow : public QWidget {
  public:
    DropDownRow(QString text, std::function<void()> onTap)
        : _text(std::move(text)), _onTap(std::move(onTap)) {
        setFixedHeight(static_cast<int>(std::lround(UiScale::pxF(kRowHeight))));
        setCursor(Qt::PointingHandCursor);
    }
    bool hovering() const { return _hovering; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (_hovering) painter.fillRect(rect(), SkinMgr::MinorBg());
        paintFittedText(painter, rect(), _text, Qt::AlignHCenter);
    }
    void enterEvent(QEnterEvent*) override {
        _hovering = true;
        update();
    }
    void leaveEvent(QEvent*) override {
        _hovering = false;
        update();
    }
    void mousePressEvent(QMouseEvent* event) override { _click.press(event); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The handler pops the route this row belongs to, so it stays the last thing done with the
        // row.
        if (_click.release(event, rect())) _onTap();
    }

  private:
    QString _text;
    std::function<void()> _onTap;
    ClickTracker _click;
    bool _hovering = false;
};

// The page of the list route: the panel with room for its shadow, revealed from the top down as
// the route's animation runs.
class DropDownPage : public QWidget {
  public:
    DropDownPage(QWidget* parent, QWidget* panel, int margin, std::shared_ptr<Animation> animation,
                 _DropDownMenuRoute* route)
        : QWidget(parent),
          _panel(panel),
          _margin(margin),
          _animation(std::move(animation)),
          _route(route) {
        setAttribute(Qt::WA_NoSystemBackground);
        // The page has no layout, so the panel is placed and sized by hand from its size hint. The
        // page is larger by the margin on each side, because a child's shadow is clipped to its
        // parent.
        _panel->setParent(this);
        _panel->move(margin, margin);
        const QSize inner = _panel->sizeHint();
        _panel->resize(inner);
        resize(inner + QSize(2 * margin, 2 * margin));
        if (_animation) _listenerId = _animation->addListener([this] { _reveal(); });
        _reveal();
    }
    ~DropDownPage() override {
        // The listener captures this page, and the animation is shared and may outlive it.
        if (_animation) _animation->removeListener(_listenerId);
    }

  protected:
    void mousePressEvent(QMouseEvent* event) override {
        // Accepting the press keeps it from travelling on to the parent widget. The isCurrent test
        // matters because maybePop acts on the top route, which could be another one.
        event->accept();
        // The shadow's room is outside the list.
        if (!_panel->geometry().contains(event->position().toPoint()) && _route->navigator() &&
            _route->isCurrent())
            _route->navigator()->maybePop();
    }

  private:
    void _reveal() {
        const double t = _animation ? std::clamp(_animation->value(), 0.0, 1.0) : 1.0;
        if (t >= 1.0) {
            clearMask();
            return;
        }
        // For a panel 200 high with a margin of 20, t = 0.25 gives h = 50 and shows the page's top
        // 70 pixels. At h = 0 the mask is one pixel outside the page, since Qt takes an empty
        // region as no mask at all. The shadow below the panel appears when the mask is cleared at
        // the end.
        const int h = static_cast<int>(std::ceil(_panel->height() * t));
        setMask(h > 0 ? QRegion(0, 0, width(), _margin + h) : QRegion(-1, -1, 1, 1));
    }
    QWidget* _panel;
    int _margin;
    std::shared_ptr<Animation> _animation;
    _DropDownMenuRoute* _route;
    int _listenerId = 0;
};

// Used both for the room inside the page and for the page's offset in pageGeometry; the two must
// agree or the list shifts away from the button.
int shadowMargin() {
    return SkinMgr::shadowSBlurRadius() + 4;
}

}  // namespace

QPointF _DropDownMenuRouteLayout::getPositionForChild(QSizeF, QSizeF) const {
    return {left, buttonRect.bottom() + 1};
}

_DropDownMenuRoute::_DropDownMenuRoute(QRectF buttonRect, double left, double listHeight,
                                       QStringList items, std::optional<QColor> tBgColor,
                                       std::function<void(int)> onSelected)
    : _buttonRect(buttonRect),
      _left(left),
      _listHeight(std::max(0.0, listHeight)),
      _items(std::move(items)),
      _tBgColor(tBgColor),
      _onSelected(std::move(onSelected)) {}

QWidget* _DropDownMenuRoute::buildPage(QWidget* parent, std::shared_ptr<Animation> animation,
                                       std::shared_ptr<Animation>) {
    auto* rows = new QWidget;
    auto* column = new QVBoxLayout(rows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Each row captures its index in the route's own copy of the items. A setItems call on the box
    // while the list is open leaves these rows and their indexes as they were.
    for (int i = 0; i < _items.size(); ++i)
        column->addWidget(new DropDownRow(_items[i], [this, i] { select(i); }));
    // Takes up the spare height when the rows are shorter than the list, so they stay together at
    // the top.
    column->addStretch();
    QScrollArea* scroll = transparentScrollArea(rows);
    // The thin thumb over the rows, so a short list scrolls without a bar taking their room.
    auto* list = new MyScrollbar(scroll);
    // Sizes given to the panel are design units: the button's width goes back through the scale,
    // so the list is exactly as wide as the button.
    QWidget* panel =
        BaseControl::singleBg(list, {.color = _tBgColor.value_or(SkinMgr::Panel()),
                                     .height = _listHeight,
                                     .isBigShadow = false,
                                     .width = _buttonRect.width() / UiScale::factor()});
    _panel = panel;
    return new DropDownPage(parent, panel, shadowMargin(), std::move(animation), this);
}

QRect _DropDownMenuRoute::pageGeometry(QSize area, QWidget* page) const {
    const _DropDownMenuRouteLayout layout{_buttonRect, _left};
    const QPointF at = layout.getPositionForChild(QSizeF(area), QSizeF(page->size()));
    // The page starts one margin above and left of the wanted corner, which puts the panel itself
    // on it. For a button with left 100 and bottom 240 and a margin of 12, the page goes to (88,
    // 229) and the panel to (100, 241).
    const int m = shadowMargin();
    return {QPoint(static_cast<int>(std::lround(at.x())) - m,
                   static_cast<int>(std::lround(at.y())) - m),
            page->size()};
}

void _DropDownMenuRoute::select(int index) {
    // The route may end while its owner reacts; keep what the owner needs.
    std::function<void(int)> onSelected = _onSelected;
    // Pops only while this route is on top, since pop would otherwise close a different one.
    if (navigator() && isCurrent()) navigator()->pop();
    if (onSelected) onSelected(index);
}

QlDropDownMenu::QlDropDownMenu(QColor bgColor, std::function<void(int)> onChanged,
                               double listHeight, int selectedIndex, QStringList items,
                               QColor borderColor, Options options, QWidget* parent)
    : QWidget(parent),
      _bgColor(bgColor),
      _onChanged(std::move(onChanged)),
      _listHeight(listHeight),
      _selectedIndex(selectedIndex),
      _items(std::move(items)),
      _borderColor(borderColor),
      _options(options) {
    setFixedHeight(static_cast<int>(std::lround(UiScale::pxF(kBoxHeight + 2 * kMargin))));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (_options.bTouch) setCursor(Qt::PointingHandCursor);
    setSelectedIndex(selectedIndex);
}

QlDropDownMenu::~QlDropDownMenu() {
    // Only compared on the navigator's stack, never used: gone already is fine.
    if (_route && _navigator) _navigator->removeRoute(_route);
}

void QlDropDownMenu::setSelectedIndex(int index) {
    _selectedIndex = index;
    if (index >= 0 && index < _items.size()) _shownText = _items[index];
    update();
}

void QlDropDownMenu::setItems(QStringList items, int selectedIndex) {
    // The items are replaced first, because setSelectedIndex looks the text up in them.
    _items = std::move(items);
    setSelectedIndex(selectedIndex);
}

_DropDownMenuRoute* QlDropDownMenu::route() const {
    return _route;
}

QRectF QlDropDownMenu::boxRect() const {
    const double m = UiScale::pxF(kMargin);
    return QRectF(rect()).adjusted(m, m, -m, -m);
}

QRectF QlDropDownMenu::_textRect() const {
    const QRectF box = boxRect();
    const double gap = UiScale::pxF(kGap);
    const double arrow = _options.bTouch ? UiScale::pxF(kArrowSize) : 0;
    // At a scale of 1, a box 200 wide leaves 164 for the text with the arrow and 184 without it. A
    // very narrow box gives a width of 0, not a negative one.
    return {box.left() + gap, box.top(), std::max(0.0, box.width() - 2 * gap - arrow),
            box.height()};
}

double QlDropDownMenu::shownFontSize() const {
    return fitFontSize(_shownText, _textRect().width());
}

QSize QlDropDownMenu::sizeHint() const {
    const QFontMetricsF metrics(MyTextStyle{.fontSize = Font::DEFAULT_FONT_SIZE()}.font());
    // Adds back what boxRect and _textRect take off, so at this width the text fits at the default
    // size. Rounding up avoids losing a fraction of a pixel and shrinking the font.
    const double w = metrics.horizontalAdvance(_shownText) + UiScale::pxF(2 * kGap + 2 * kMargin) +
                     (_options.bTouch ? UiScale::pxF(kArrowSize) : 0);
    return {static_cast<int>(std::ceil(w)), height()};
}

void QlDropDownMenu::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBoxDecoration(painter, boxRect(),
                       {.color = _bgColor,
                        .border = BorderSide{_borderColor, kBorderWidth},
                        .borderRadius = _options.fCircular.value_or(0)});
    paintFittedText(painter, _textRect(), _shownText, Qt::AlignLeft);
    if (!_options.bTouch) return;
    const double arrow = UiScale::pxF(kArrowSize);
    const QRectF box = boxRect();
    // The arrow's left edge is where _textRect ends, so the text cannot run under it.
    paintArrow(painter,
               QRectF(box.right() - UiScale::pxF(kGap) - arrow, box.center().y() - arrow / 2, arrow,
                      arrow),
               SkinMgr::LightFont());
}

void QlDropDownMenu::mousePressEvent(QMouseEvent* event) {
    if (!_click.press(event)) QWidget::mousePressEvent(event);
}

void QlDropDownMenu::mouseReleaseEvent(QMouseEvent* event) {
    if (_click.release(event, rect())) _open();
}

void QlDropDownMenu::_open() {
    // _route stays set until the push completes, so clicks before then open nothing more.
    if (!_options.bTouch || _route) return;
    Navigator* navigator = Navigator::of(this);
    if (navigator == nullptr) {
        LogUtils::e("QlDropDownMenu: no window for the list");
        return;
    }
    const QRectF button(QPointF(mapTo(window(), QPoint(0, 0))), QSizeF(size()));
    auto route = std::make_unique<_DropDownMenuRoute>(button, button.left(), _listHeight, _items,
                                                      _options.tBgColor, _onChanged);
    // The pointer is taken before the move empties the unique_ptr, and stored before the
    // completion is attached, so that even an immediate completion clears it last.
    _route = route.get();
    _navigator = navigator;
    std::weak_ptr<bool> alive = _alive;
    navigator->push(std::move(route)).then([this, alive](const auto&) {
        if (!alive.expired()) _route = nullptr;
    });
}

}  // namespace quillon
