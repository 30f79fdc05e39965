/*
 * Draws the colour and line style pop-up and turns clicks on it into changes of the selected
 * drawing. Board paints at the rectangles that swatchRect() and styleRect() return and tests
 * clicks against the same ones, so the picture and the click areas stay together. A click ends in
 * onSelectColor() or onSelectStyle(), which saves the history, updates the panel's own fields,
 * passes the choice to the manager, has the history checked and calls changed(). Board keeps no
 * copy of the choice but reads it from its owner at each paint.
 */
#include "app/UI/DrawTool/bar/kline_horizontal_sel_color.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <utility>

#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/DrawTool/draw_tool_base.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/my_controls.h"

namespace quillon {
namespace {

constexpr double kSwatch = 24;
constexpr double kSwatchGap = 26;
constexpr double kRowGap = 16;
constexpr int kPerRow = 7;
constexpr double kBoxWidth = 38;
constexpr double kBoxHeight = 32;
constexpr double kBoxGap = 9;
constexpr double kDash = 4;
constexpr QRgb kChosen = 0xFFFE7241;

// Unscaled width between the margins: 356 - 2 * 16 = 324. The upper swatch row fills it exactly (7
// * 24 + 6 * 26 = 324), so a larger swatch, gap or margin would push that row past the board's
// edges.
double inner() {
    return KLineHorizontalSelColor::kWidth - 2 * KLineHorizontalSelColor::kMargin;
}

}  // namespace

// The swatches and style boxes, painted; a release over the one pressed chooses it.
class KLineHorizontalSelColor::Board : public QWidget {
  public:
    explicit Board(KLineHorizontalSelColor& owner) : owner_(owner) {
        const double s = UiScale::factor();
        setFixedSize(qRound(inner() * s),
                     qRound((KLineHorizontalSelColor::kHeight - 2 * kMargin) * s));
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < DrawToolBase::kPaletteSize; ++i) {
            const QRectF r = owner_.swatchRect(i);
            p.setPen(Qt::NoPen);
            p.setBrush(DrawToolBase::palette()[static_cast<std::size_t>(i)]);
            p.drawRoundedRect(r, 2, 2);
            if (i != owner_.iColorIndex()) continue;
            // The light swatch needs a dark mark to be seen.
            p.setPen(QPen(i == 7 ? QColor(0x1B, 0x1D, 0x26) : Qt::white, 2 * UiScale::factor()));
            p.setBrush(Qt::NoBrush);
            const QPointF c = r.center();
            // One unit on a 24-unit grid, so the tick keeps its proportions in a swatch that
            // swatchRect() has already scaled.
            const double u = r.width() / 24;
            p.drawPolyline(QPolygonF(
                {c + QPointF(-6 * u, 0), c + QPointF(-2 * u, 4 * u), c + QPointF(6 * u, -4 * u)}));
        }
        for (int n = 0; n < kStyles; ++n) {
            const QRectF r = owner_.styleRect(n);
            const bool lit = owner_.isStyleHighlighted(n);
            const QColor line = lit ? QColor::fromRgba(kChosen) : SkinMgr::Font();
            p.setPen(QPen(lit ? QColor::fromRgba(kChosen) : SkinMgr::TipFont(), lit ? 1 : 0.5));
            p.setBrush(Qt::NoBrush);
            // The pen is centred on the path, so insetting by half a pixel keeps a one-pixel
            // outline inside the box.
            p.drawRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 2, 2);
            const double s = UiScale::factor();
            const double left = r.left() + 7 * s;
            const double width = r.width() - 14 * s;
            p.setPen(Qt::NoPen);
            p.setBrush(line);
            if (n == 0) {
                // Five short dashes spread over the box.
                const double step = (width - kDash * s) / 4;
                // At factor 1 the line is 38 - 14 = 24 wide and the step (24 - 4) / 4 = 5: dashes
                // start at 0, 5, 10, 15 and 20, and the last ends flush at 24.
                for (int d = 0; d < 5; ++d)
                    p.drawRect(QRectF(left + d * step, r.center().y() - s / 2, kDash * s, s));
            } else {
                p.drawRect(QRectF(left, r.center().y() - n * s / 2, width, n * s));
            }
        }
    }
    void mousePressEvent(QMouseEvent* e) override {
        e->accept();
        pressed_ = hit(e->position());
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        e->accept();
        const int at = hit(e->position());
        // Cleared on every release, so a press counts once. The test for at < 0 is needed as well,
        // since a press and a release that both miss would match at -1.
        const int pressed = std::exchange(pressed_, -1);
        if (at < 0 || at != pressed) return;
        if (at < DrawToolBase::kPaletteSize)
            owner_.onSelectColor(at);
        else
            owner_.onSelectStyle(at - DrawToolBase::kPaletteSize);
    }

  private:
    // Swatches are 0 to 11, the style boxes follow them; -1 for none.
    int hit(QPointF at) const {
        for (int i = 0; i < DrawToolBase::kPaletteSize; ++i)
            if (owner_.swatchRect(i).contains(at)) return i;
        for (int n = 0; n < kStyles; ++n)
            if (owner_.styleRect(n).contains(at)) return DrawToolBase::kPaletteSize + n;
        return -1;
    }

    KLineHorizontalSelColor& owner_;
    int pressed_ = -1;
};

KLineHorizontalSelColor::KLineHorizontalSelColor(DrawToolManager& manager, int colorIndex,
                                                 double lineWidth, QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      manager_(manager),
      iColorIndex_(colorIndex),
      fLineWidth_(lineWidth),
      dotted_(manager.selectTool ? manager.selectTool->isDotted
                                 : DrawToolBase::defaults().lineDotted) {
    // The choice fields are set in the initialiser list, before Board exists, because its painting
    // reads them through the owner.
    board_ = new Board(*this);
    auto* frame = singleBg(new MyPadding(QMarginsF(kMargin, kMargin, kMargin, kMargin), board_),
                           {.bShowTitleLine = false, .height = kHeight, .width = kWidth});
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(frame);
    initState();
    adjustSize();
}

// Centres each row by itself. Row 0 holds seven swatches and starts at 0; row 1 holds the other
// five, 5 * 24 + 4 * 26 = 224 wide, so swatch 7 lies at (324 - 224) / 2 = 50, 24 + 16 = 40 down.
// The scale factor is applied last.
QRectF KLineHorizontalSelColor::swatchRect(int index) const {
    const double s = UiScale::factor();
    const int row = index / kPerRow;
    const int inRow = row == 0 ? kPerRow : DrawToolBase::kPaletteSize - kPerRow;
    const int col = index % kPerRow;
    const double rowWidth = inRow * kSwatch + (inRow - 1) * kSwatchGap;
    const double left = (inner() - rowWidth) / 2 + col * (kSwatch + kSwatchGap);
    const double top = row * (kSwatch + kRowGap);
    return {left * s, top * s, kSwatch * s, kSwatch * s};
}

// The six boxes take 6 * 38 + 5 * 9 = 273, so box 0 starts at 25.5. The top is measured from the
// lower margin: 152 - 32 - 32 = 88.
QRectF KLineHorizontalSelColor::styleRect(int box) const {
    const double s = UiScale::factor();
    const double rowWidth = kStyles * kBoxWidth + (kStyles - 1) * kBoxGap;
    const double left = (inner() - rowWidth) / 2 + box * (kBoxWidth + kBoxGap);
    const double top = kHeight - 2 * kMargin - kBoxHeight;
    return {left * s, top * s, kBoxWidth * s, kBoxHeight * s};
}

// Dotted wins over any width, so one box is lit at most. The width is compared exactly: 1.5 lights
// no box.
bool KLineHorizontalSelColor::isStyleHighlighted(int box) const {
    if (box == 0) return dotted_;
    return !dotted_ && static_cast<double>(box) == fLineWidth_;
}

void KLineHorizontalSelColor::onSelectColor(int index) {
    if (index == iColorIndex_ || index < 0 || index >= DrawToolBase::kPaletteSize) return;
    // The history is saved before the manager changes the drawing and checked after it; the order
    // must stay.
    manager_.saveSelHistory();
    iColorIndex_ = index;
    manager_.setSelectToolColor(index);
    // A colour the drawing already had is no undo step.
    manager_.checkHistoryChange();
    changed();
}

void KLineHorizontalSelColor::onSelectStyle(int box) {
    if (box < 0 || box >= kStyles) return;
    manager_.saveSelHistory();
    if (box >= 1) {
        dotted_ = false;
        fLineWidth_ = box;
        manager_.setSelectToolLineDotted(false);
        manager_.setSelectToolLineWeight(box);
    } else {
        // fLineWidth_ is left alone and sent along, so dotting a line of width 3 keeps the 3.
        dotted_ = true;
        manager_.setSelectToolLineDotted(true);
        manager_.setSelectToolLineWeight(fLineWidth_);
    }
    manager_.checkHistoryChange();
    changed();
}

// Last step of both choices: listeners to the topic hear of the change first, then the board
// repaints with the new mark.
void KLineHorizontalSelColor::changed() {
    post(topics::kUpdateDrawToolBar, &manager_);
    board_->update();
}

}  // namespace quillon
