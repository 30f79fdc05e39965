/*
 * Draws a row of equal-width segments and turns a mouse release into a choice. Painting and hit
 * testing both divide the current width by the number of labels, so what is drawn and what is hit
 * agree at any width. The choice is kept as label text, and paintEvent compares it with each label
 * to find the marked segment. A release finds its index, stores that label, asks for a repaint and
 * then reports the index.
 */
#include "app/PCUI/trading/analysis/segment_label_btn.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"

namespace quillon {
namespace {

constexpr QRgb kOrange = 0xFFFE7241;

// A rectangle with only the chosen corners round.
QPainterPath segmentPath(const QRectF& r, double radius, bool left, bool right) {
    QPainterPath path;
    const double lr = left ? radius : 0;
    const double rr = right ? radius : 0;
    path.moveTo(r.left() + lr, r.top());
    path.lineTo(r.right() - rr, r.top());
    // Qt measures arc angles counter-clockwise from three o'clock, so starting at 90 with a sweep
    // of -90 runs clockwise from the top to the right side. With radius 0 the arc is skipped and
    // the two lines meet in a square corner.
    if (rr > 0) path.arcTo(QRectF(r.right() - 2 * rr, r.top(), 2 * rr, 2 * rr), 90, -90);
    path.lineTo(r.right(), r.bottom() - rr);
    if (rr > 0) path.arcTo(QRectF(r.right() - 2 * rr, r.bottom() - 2 * rr, 2 * rr, 2 * rr), 0, -90);
    path.lineTo(r.left() + lr, r.bottom());
    if (lr > 0) path.arcTo(QRectF(r.left(), r.bottom() - 2 * lr, 2 * lr, 2 * lr), 270, -90);
    path.lineTo(r.left(), r.top() + lr);
    if (lr > 0) path.arcTo(QRectF(r.left(), r.top(), 2 * lr, 2 * lr), 180, -90);
    path.closeSubpath();
    return path;
}

}  // namespace

SegmentLabelButtons::SegmentLabelButtons(Look look, std::vector<QString> labels, QString chosen,
                                         std::function<void(int)> onChoose, QWidget* parent)
    : QWidget(parent),
      look_(look),
      labels_(std::move(labels)),
      chosen_(std::move(chosen)),
      onChoose_(std::move(onChoose)) {
    setFixedHeight(UiScale::px(look_ == Look::Panel ? 32 : 26));
    setCursor(Qt::PointingHandCursor);
}

// With three labels on a width of 300 each segment is 100 wide: x 250 gives 2 and x 300 is already
// outside. The min keeps a rounded-up quotient from reaching the label count.
int SegmentLabelButtons::segmentAt(double x) const {
    if (labels_.empty() || x < 0 || x >= width()) return -1;
    const double each = static_cast<double>(width()) / static_cast<double>(labels_.size());
    return std::min(static_cast<int>(x / each), static_cast<int>(labels_.size()) - 1);
}

void SegmentLabelButtons::paintEvent(QPaintEvent*) {
    if (labels_.empty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    const double each = static_cast<double>(width()) / static_cast<double>(labels_.size());
    const double radius = UiScale::pxF(look_ == Look::Panel ? 4 : 3);
    QFont font(Font::DEFAULT_FONT_NAME());
    for (std::size_t i = 0; i < labels_.size(); ++i) {
        const bool on = labels_[i] == chosen_;
        // The half-pixel inset puts a 1-pixel outline on whole pixels. With segments 100 wide, the
        // second cell runs from 100.5 to 199.5.
        const QRectF cell(each * static_cast<double>(i) + 0.5, 0.5, each - 1, height() - 1);
        const QPainterPath path = segmentPath(cell, radius, i == 0, i + 1 == labels_.size());
        QColor fill;
        QColor text;
        QColor border = Qt::transparent;
        if (look_ == Look::Panel) {
            fill = on ? SkinMgr::MinorBg() : SkinMgr::PrimaryBg();
            text = on ? SkinMgr::Font() : SkinMgr::LightFont();
        } else {
            fill = on ? QColor::fromRgba(kOrange) : QColor(Qt::transparent);
            border = on ? QColor::fromRgba(kOrange) : SkinMgr::Line();
            text = on ? QColor(Qt::white) : SkinMgr::Font();
        }
        // The Panel look leaves the border transparent, so its segments are filled without an
        // outline.
        p.setPen(border == Qt::transparent ? QPen(Qt::NoPen) : QPen(border, 1));
        p.setBrush(fill);
        p.drawPath(path);
        // One line, shrinking down to 12 px when it does not fit.
        double size = UiScale::pxF(14);
        // The font object serves the whole loop, so each label starts again from the full size
        // instead of inheriting its neighbour's shrunken one.
        font.setPixelSize(static_cast<int>(size));
        while (size > UiScale::pxF(12) &&
               QFontMetricsF(font).horizontalAdvance(labels_[i]) > cell.width() - 4) {
            size -= 1;
            font.setPixelSize(static_cast<int>(size));
        }
        p.setFont(font);
        p.setPen(text);
        p.drawText(cell, Qt::AlignCenter, labels_[i]);
    }
}

void SegmentLabelButtons::mouseReleaseEvent(QMouseEvent* event) {
    const int index = segmentAt(event->position().x());
    if (index < 0) return;
    chosen_ = labels_[static_cast<std::size_t>(index)];
    update();
    // The callback comes last, so chosen() already returns the new label inside it.
    if (onChoose_) onChoose_(index);
}

}  // namespace quillon
