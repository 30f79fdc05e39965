/*
 * Shows a box with the current colour and opens a palette of swatches to change it. A tap pushes a
 * _SelectColorRoute onto the window's Navigator, anchored to the box. The route's panel holds a
 * SwatchGrid that paints and hit-tests the same rectangles from swatchRects. A chosen index goes
 * from the grid through the route's select to the button's _picked, which stores it, repaints and
 * reports it. Colours are handled as indexes into one fixed palette throughout.
 */
#include "app/UI/common/buttons/select_color_button.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>
#include <utility>

#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/controls/my_controls.h"

namespace quillon {
namespace {

constexpr double kBoxHeight = 32;
constexpr double kSwatch = 16;
constexpr double kSwatchRadius = 1;
constexpr double kBorderWidth = 0.5;
constexpr double kBoxRadius = 4;
constexpr double kInnerMargin = 16;
constexpr double kCell = 24;
constexpr double kSpacing = 12;
constexpr double kCellRadius = 1.71;
// Half the palette's width at 100 %: the palette is centred under the box at that scale only.
constexpr double kHalfPalette = 136;

// The swatch grid of the palette: each cell a click target in its colour.
class SwatchGrid : public QWidget {
  public:
    explicit SwatchGrid(_SelectColorRoute* route) : _route(route) {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_NoSystemBackground);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const auto rects = _route->swatchRects();
        // The swatch rectangles are in the parent's coordinates, so the grid's own offset is taken
        // off for painting and added to the mouse position for hit-testing. The two must stay
        // opposite, or clicks would miss the colours drawn.
        const QPoint origin = mapTo(parentWidget(), QPoint(0, 0));
        for (std::size_t i = 0; i < rects.size(); ++i)
            paintBoxDecoration(
                painter, rects[i].translated(-origin),
                {.color = SelectColorButton::palette()[i], .borderRadius = kCellRadius});
    }
    // Accepted everywhere, also in the gaps between swatches, so that the press does not go on to
    // the parent.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() != Qt::LeftButton) return;
        const QPointF at = event->position() + QPointF(mapTo(parentWidget(), QPoint(0, 0)));
        const auto rects = _route->swatchRects();
        // The swatch under the release decides, wherever the press was; a release in a gap selects
        // nothing and leaves the palette open.
        for (std::size_t i = 0; i < rects.size(); ++i) {
            if (rects[i].contains(at)) {
                _route->select(static_cast<int>(i));
                return;
            }
        }
    }

  private:
    _SelectColorRoute* _route;
};

}  // namespace

// Built once on first use and then shared, so the returned reference stays valid. The order
// matters, because callers store and report positions in this array.
const std::array<QColor, 12>& SelectColorButton::palette() {
    static const std::array<QColor, 12> colors = [] {
        const std::array<QRgb, 12> argb{0xFFEA4654, 0xFFFE7241, 0xFFFFB419, 0xFF47C890,
                                        0xFF1DBEDC, 0xFF4777F4, 0xFF9B7EE1, 0xFFF2F2F2,
                                        0xFFE73486, 0xFFC29D94, 0xFFA2A811, 0xFF0123FF};
        std::array<QColor, 12> out;
        for (std::size_t i = 0; i < argb.size(); ++i)
            out[i] = QColor::fromRgba(argb[i]);
        return out;
    }();
    return colors;
}

// Compares 8-bit channels including alpha. A colour outside the palette gives 0, the same answer
// as the first swatch, so the result alone does not tell whether the colour was found.
int SelectColorButton::indexOf(const QColor& color) {
    const auto& colors = palette();
    for (std::size_t i = 0; i < colors.size(); ++i)
        if (colors[i].rgba() == color.rgba()) return static_cast<int>(i);
    return 0;
}

_SelectColorRoute::_SelectColorRoute(QRectF anchor, std::function<void(int)> onSelect)
    : AnchoredPanelRoute(anchor), _onSelect(std::move(onSelect)) {}

QWidget* _SelectColorRoute::buildPanel() {
    return BaseControl::singleBg(
        new SwatchGrid(this),
        {.color = SkinMgr::Panel(), .height = kHeight, .isBigShadow = true, .width = kWidth});
}

std::vector<QRectF> _SelectColorRoute::swatchRects() const {
    // Square cells of at most 24, 12 apart both ways, flowing in the panel's inner width: seven
    // fit in the first row at every scale.
    const double inner = UiScale::pxF(kWidth - 2 * kInnerMargin);
    const double cell = UiScale::pxF(kCell);
    const double gap = UiScale::pxF(kSpacing);
    // At 100 % the palette is 272 wide and 240 inside the margins, so (240 + 12) / (24 + 12) is
    // exactly 7. The small addend keeps a rounding error at other scales from turning 7 into 6,
    // and max keeps the divisor below from being 0.
    const int perRow =
        std::max(1, static_cast<int>(std::floor((inner + gap) / (cell + gap) + 1e-9)));
    std::vector<QRectF> rects;
    const double origin = UiScale::pxF(kInnerMargin);
    for (int i = 0; i < static_cast<int>(SelectColorButton::palette().size()); ++i) {
        const int row = i / perRow;
        const int col = i % perRow;
        // With seven in a row, index 9 is row 1, column 2; at 100 % its corner is at 16 + 2 x 36 =
        // 88 across and 16 + 36 = 52 down.
        rects.emplace_back(origin + col * (cell + gap), origin + row * (cell + gap), cell, cell);
    }
    return rects;
}

// Reports the choice while the route is still open, and only then closes it.
void _SelectColorRoute::select(int index) {
    if (_onSelect) _onSelect(index);
    close();
}

// The start index is clamped to the palette, so -1 becomes 0 and 20 becomes 11, and shownColor can
// index without a check.
SelectColorButton::SelectColorButton(std::function<void(QColor, int)> onChanged, int initialIndex,
                                     double width, QWidget* parent)
    : QWidget(parent),
      _onChanged(std::move(onChanged)),
      _selectTag(std::clamp(initialIndex, 0, static_cast<int>(palette().size()) - 1)),
      _width(width) {
    setFixedSize(static_cast<int>(std::lround(UiScale::pxF(_width))),
                 static_cast<int>(std::lround(UiScale::pxF(kBoxHeight))));
    setCursor(Qt::PointingHandCursor);
}

QColor SelectColorButton::shownColor() const {
    return palette()[_selectTag];
}

// The size is fixed in the constructor, so the current size is also the hint.
QSize SelectColorButton::sizeHint() const {
    return size();
}

// Works in window coordinates and moves only the left edge: a box at 300 with a width of 60 has
// its centre at 330, so the anchor starts at 330 - 136 = 194. Its size stays that of the box.
QRectF SelectColorButton::anchorRect() const {
    const QRectF box(QPointF(mapTo(window(), QPoint(0, 0))), QSizeF(size()));
    return {box.left() + box.width() / 2 - kHalfPalette, box.top(), box.width(), box.height()};
}

void SelectColorButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    paintBoxDecoration(
        painter, rect(),
        {.border = BorderSide{SkinMgr::OutLine(), kBorderWidth}, .borderRadius = kBoxRadius});
    const double side = UiScale::pxF(kSwatch);
    const QRectF swatch(QRectF(rect()).center() - QPointF(side / 2, side / 2), QSizeF(side, side));
    paintBoxDecoration(painter, swatch, {.color = shownColor(), .borderRadius = kSwatchRadius});
}

void SelectColorButton::mousePressEvent(QMouseEvent* event) {
    if (!_click.press(event)) QWidget::mousePressEvent(event);
}

void SelectColorButton::mouseReleaseEvent(QMouseEvent* event) {
    if (_click.release(event, rect())) onTap();
}

void SelectColorButton::onTap() {
    // A palette is already open, so a second tap does not push another one.
    if (_route) return;
    Navigator* navigator = Navigator::of(this);
    if (navigator == nullptr) {
        LogUtils::e("SelectColorButton: no window for the palette");
        return;
    }
    // The palette belongs to the navigator and may outlast this button, so both callbacks check
    // the weak pointer before they touch this.
    std::weak_ptr<bool> alive = _alive;
    auto route = std::make_unique<_SelectColorRoute>(anchorRect(), [this, alive](int index) {
        if (!alive.expired()) _picked(index);
    });
    // Only a plain pointer is kept, taken before ownership moves to the navigator. It serves as
    // the open marker that the guard above tests.
    _route = route.get();
    // Runs when the route finishes, with or without a choice, and lets the next tap open a palette
    // again.
    navigator->push(std::move(route)).then([this, alive](const auto&) {
        if (!alive.expired()) _route = nullptr;
    });
}

void SelectColorButton::_picked(int index) {
    // Guards the palette lookup below against an index out of range; such a pick is dropped
    // without a report.
    if (index < 0 || index >= static_cast<int>(palette().size())) return;
    if (index != _selectTag) {
        _selectTag = index;
        update();
    }
    // Picking the colour already shown skips the repaint but is still reported.
    if (_onChanged) _onChanged(palette()[index], index);
}

}  // namespace quillon
