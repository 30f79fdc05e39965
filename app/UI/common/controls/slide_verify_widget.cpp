/*
 * Runs a slider puzzle from mouse press to result. The inner card paints everything and turns
 * mouse events into _dragStart(), _dragUpdate() and _dragEnd() on the panel, in that order. The
 * panel keeps the offset in design units, and the card reads it back to draw the piece and the
 * thumb at the same shift. On release the offset is compared with the target of the current
 * puzzle, whose index is shared between panels. A miss moves on to the next puzzle; a hit runs the
 * caller's action.
 */
#include "app/UI/common/controls/slide_verify_widget.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <utility>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/my_controls.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

constexpr double kPadding = 10;
constexpr double kCardRadius = 8;
constexpr double kRefreshInset = 5;
constexpr double kRefreshSize = 24;
constexpr double kArrowSize = 24;
constexpr char32_t kRefreshGlyph = 0xE5AD;
// A press that moves less than this is a tap, not a drag.
constexpr double kDragSlop = 2;

// The puzzle in use, shared by every slide panel of the window.
struct SlideVerifyPuzzle : engine::Singleton<SlideVerifyPuzzle> {
    // Starts at -1 so that the first nextRes() lands on puzzle 0.
    int iResIndex = -1;
};

// Scales to the given height and keeps the proportions: a 600 × 320 picture at height 160 is drawn
// 300 wide. The source rectangle is in the pixmap's own pixels, so it uses rect() and not the
// device-independent size.
void drawPicture(QPainter& painter, const std::string& name, QPointF at, double height) {
    const QPixmap picture = ImageMgr::pixmap(name);
    if (picture.isNull()) return;
    const QSizeF size = picture.deviceIndependentSize();
    const double width = size.height() > 0 ? size.width() * height / size.height() : 0;
    painter.drawPixmap(QRectF(at, QSizeF(width, height)), picture, QRectF(picture.rect()));
}

// The right-pointing arrow on the thumb.
void drawArrow(QPainter& painter, const QRectF& box, const QColor& color) {
    // The arrow is laid out on a 24 × 24 grid, and u is one grid step. In a box of 48, u is 2 and
    // the line is 4 thick.
    const double u = box.width() / 24;
    QPen pen(color, 2 * u, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    const QPointF o = box.topLeft();
    painter.drawLine(o + QPointF(5 * u, 12 * u), o + QPointF(19 * u, 12 * u));
    painter.drawPolyline(QPolygonF(
        {o + QPointF(13 * u, 6 * u), o + QPointF(19 * u, 12 * u), o + QPointF(13 * u, 18 * u)}));
}

}  // namespace

// The card: puzzle area over the track. Horizontal drags anywhere on it move the slider.
class SlideVerifyWidget::Card : public QWidget {
  public:
    explicit Card(SlideVerifyWidget* panel) : _panel(panel) {
        // The final 2 leaves 1 for the border on each side: 300 + 20 + 2 = 322 wide, 160 + 32 + 20
        // + 2 = 214 high.
        const double w = kTrackWidth + 2 * kPadding + 2;
        const double h = kPictureHeight + kThumb + 2 * kPadding + 2;
        setFixedSize(UiScale::px(w), UiScale::px(h));
    }
    // In the card's coordinates.
    QRectF puzzleRect() const {
        const double inset = UiScale::pxF(kPadding) + 1;
        return {inset, inset, UiScale::pxF(kTrackWidth), UiScale::pxF(kPictureHeight)};
    }
    QRectF trackRect() const {
        // The track shares the picture's left edge and begins where it ends, so one offset keeps
        // the thumb right under the piece.
        const QRectF puzzle = puzzleRect();
        return {puzzle.left(), puzzle.bottom(), UiScale::pxF(kTrackWidth), UiScale::pxF(kThumb)};
    }
    QRectF refreshRect() const {
        const QRectF puzzle = puzzleRect();
        const double size = UiScale::pxF(kRefreshSize);
        const double inset = UiScale::pxF(kRefreshInset);
        return {puzzle.right() - inset - size, puzzle.top() + inset, size, size};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        paintBoxDecoration(painter, rect(),
                           {.color = SkinMgr::Bg(),
                            .border = BorderSide{SkinMgr::Line(), 1},
                            .borderRadius = kCardRadius});
        const QRectF puzzle = puzzleRect();
        const double offset = UiScale::pxF(_panel->_offset);
        const double height = UiScale::pxF(kPictureHeight);
        painter.save();
        // The clip keeps both pictures inside the puzzle area whatever their proportions. It is
        // undone before the track is drawn, which lies outside it.
        painter.setClipRect(puzzle);
        drawPicture(painter, _panel->_bgName, puzzle.topLeft(), height);
        drawPicture(painter, _panel->_pieceName, puzzle.topLeft() + QPointF(offset, 0), height);
        painter.restore();
        IconGlyphs::paint(painter, kRefreshGlyph, refreshRect(), Qt::white);

        const QRectF track = trackRect();
        paintBoxDecoration(painter, track,
                           {.color = SkinMgr::Bg(), .border = BorderSide{SkinMgr::Orange(), 1}});
        const double filled = UiScale::pxF(_panel->filledWidth());
        if (filled > 0)
            painter.fillRect(QRectF(track.topLeft(), QSizeF(filled, track.height())),
                             SkinMgr::OrangeBg());
        const TextStyle hint =
            MyTextStyle{.color = SkinMgr::Font(), .fontSize = Font::DEFAULT_FONT_SIZE()}.resolve();
        painter.setFont(hint.font());
        painter.setPen(hint.color);
        painter.drawText(track, Qt::AlignCenter, QString::fromUtf8(kHint));
        // Drawn after the fill and the hint, so the thumb covers both.
        const QRectF thumb(track.left() + offset, track.top(), UiScale::pxF(kThumb),
                           UiScale::pxF(kThumb));
        painter.fillRect(thumb, SkinMgr::Orange());
        const double arrow = UiScale::pxF(kArrowSize);
        drawArrow(painter,
                  QRectF(thumb.center() - QPointF(arrow / 2, arrow / 2), QSizeF(arrow, arrow)),
                  Qt::white);
    }
    void mousePressEvent(QMouseEvent* event) override {
        // Accepting every button keeps the event from passing on to the widgets behind the card.
        event->accept();
        if (event->button() != Qt::LeftButton) return;
        // Window coordinates: the pointer's place in the window, fractions kept.
        _press = event->scenePosition();
        _dragging = false;
        _onRefresh = refreshRect().contains(event->position());
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        event->accept();
        if (!_press) return;
        const double x = event->scenePosition().x();
        // Only sideways movement counts. The drag then starts from the press point, not from here,
        // so the first 2 pixels are not lost.
        if (!_dragging && std::abs(x - _press->x()) >= kDragSlop) {
            _dragging = true;
            _panel->_dragStart(_press->x());
        }
        if (_dragging) _panel->_dragUpdate(x);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() != Qt::LeftButton || !_press) return;
        // The card's state is cleared before the panel is called, because a solved puzzle may
        // destroy the panel and this card with it. Nothing here may touch a member after
        // _dragEnd().
        _press.reset();
        if (_dragging) {
            _dragging = false;
            _panel->_dragEnd();
        } else if (_onRefresh && refreshRect().contains(event->position())) {
            _panel->refresh();
        }
    }

  private:
    SlideVerifyWidget* _panel;
    // Set from a left press until its release; moves without it are ignored.
    std::optional<QPointF> _press;
    bool _dragging = false;
    bool _onRefresh = false;
};

SlideVerifyWidget::SlideVerifyWidget(std::function<void()> onSuccess, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), _onSuccess(std::move(onSuccess)) {
    _card = new Card(this);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_card);
    // Creating a panel moves the shared index on and so picks its puzzle.
    nextRes();
    initState();
}

int SlideVerifyWidget::iResIndex() {
    return SlideVerifyPuzzle::GetInstance().iResIndex;
}

QRectF SlideVerifyWidget::refreshRect() const {
    // The card works in its own coordinates; adding its position in the panel converts them.
    return _card->refreshRect().translated(_card->mapTo(this, QPoint(0, 0)));
}

QRectF SlideVerifyWidget::trackRect() const {
    return _card->trackRect().translated(_card->mapTo(this, QPoint(0, 0)));
}

void SlideVerifyWidget::nextRes() {
    int& index = SlideVerifyPuzzle::GetInstance().iResIndex;
    // Runs -1, 0, 1, 2, 0. The length of kTargets sets the number of puzzles, so a new target also
    // needs a background and a piece picture with its index.
    index = (index + 1) % static_cast<int>(kTargets.size());
    const std::string n = std::to_string(index);
    _bgName = "img/verifyBg" + n + ".jpg";
    _pieceName = "img/verify" + n + ".png";
}

void SlideVerifyWidget::refresh() {
    _offset = 0;
    nextRes();
    _card->update();
}

void SlideVerifyWidget::_dragStart(double globalX) {
    _dragStartX = globalX;
}

void SlideVerifyWidget::_dragUpdate(double globalX) {
    // The pointer moves in window pixels; the slider counts design units.
    _offset = std::clamp((globalX - _dragStartX) / UiScale::factor(), 0.0, kMaxOffset);
    _card->update();
}

void SlideVerifyWidget::_dragEnd() {
    const int index = std::clamp(iResIndex(), 0, static_cast<int>(kTargets.size()) - 1);
    const double d = std::abs(_offset - kTargets[static_cast<std::size_t>(index)]);
    // A distance of exactly 10 still passes: for puzzle 1, with target 230, offsets from 220 to
    // 240 are accepted.
    if (d > kTolerance) {
        refresh();
        return;
    }
    if (!_onSuccess) return;
    // The caller's action may take the panel away itself.
    QPointer<SlideVerifyWidget> self(this);
    // The copy keeps the action alive while it runs, even if it deletes the panel and _onSuccess
    // with it.
    std::function<void()> success = _onSuccess;
    success();
    if (self) hide();
}

}  // namespace quillon
