/*
 * Lays out, paints and drives a row of controls for the drawing the manager has selected.
 * layoutRow builds placed_ from that selection in unscaled row units; painting, hit tests and
 * tooltips read it back multiplied by the UI scale and fit_. A press and release on the same slot
 * reaches activate, which calls the slot's handler. Handlers such as onPressLock change the
 * drawing through the manager and then rebuild the row. The selected drawing is looked up anew
 * each time, as it can go away between two events.
 */
#include "app/UI/DrawTool/bar/draw_tool_bar.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <utility>

#include "app/NetModule/events/topics.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/DrawTool/bar/kline_horizontal_sel_color.h"
#include "app/UI/DrawTool/dialogs/drawing_setting.h"
#include "app/UI/DrawTool/draw_tool_base.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/my_icon.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

using Slot = DrawToolBar::Slot;

// Sizes in row units, before the UI scale and the fit are applied.
constexpr double kGlyph = 20;
constexpr double kPad = 4;
constexpr double kFinishPad = 8;
constexpr double kFinishHeight = 22;
constexpr double kFinishFont = 12;
constexpr QRgb kOrange = 0xFFFE7241;

// The left offset of the picker from the button, and how far above the button it opens.
constexpr double kPickerLeft = 46;
constexpr double kPickerGap = 10;

// The pixel size is in row units too, and the painter's scale enlarges it. layoutRow measures with
// this same font, so the finish button's width agrees with the text painted in it.
QFont finishFont() {
    QFont font(QStringLiteral("HanSans"));
    font.setPixelSize(static_cast<int>(kFinishFont));
    return font;
}

}  // namespace

DrawToolBar::DrawToolBar(DrawToolManager& manager, QPointF startPos, QRectF bounds, ToCell toCell,
                         Moved moved, QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      manager_(manager),
      startPos_(startPos),
      bounds_(bounds),
      toCell_(std::move(toCell)),
      moved_(std::move(moved)) {
    setMouseTracking(true);
    // The message carries the manager it comes from; one from another manager is ignored.
    addNotify(topics::kUpdateDrawToolBar, [this](DrawToolManagerBase* const& from) {
        if (from != &manager_) return;
        // After the frame that caused it, as the change may still be on its way.
        engine::singleShot(0, this, [this] { rebuild(); });
    });
    // Sizes the widget first, as the position worked out below needs width() and height().
    layoutRow();
    if (bounds_.contains(startPos_)) {
        valueListener_ = startPos_;
    } else {
        // A start outside the bounds would sit where dragging cannot keep it: near the bounds'
        // bottom-left corner instead, inside them.
        const double w = width();
        const double h = height();
        // With bounds from 0 to 1000 and a bar 300 wide, x is 85; with bounds only 350 wide the
        // limit is 350 - 300 - 1 = 49. std::max keeps the upper limit from falling below the lower
        // one when the bar is larger than the bounds, which std::clamp does not allow.
        const double x = std::clamp(bounds_.left() + 85, bounds_.left(),
                                    std::max(bounds_.left(), bounds_.right() - w - 1));
        const double y = std::clamp(bounds_.bottom() - h - 10, bounds_.top(),
                                    std::max(bounds_.top(), bounds_.bottom() - h));
        valueListener_ = {x, y};
    }
    // valueListener_ keeps the fractional position; only the widget is rounded to whole pixels.
    move(valueListener_.toPoint());
    initState();
}

DrawToolBar::~DrawToolBar() {
    // picker_ is a QPointer and turns null when the picker is deleted, so only one that still
    // exists is removed here.
    if (picker_) picker_->removeOverlay();
}

// Null when nothing is selected, which callers check before using the result.
DrawToolBase* DrawToolBar::selected() const {
    return manager_.selectTool;
}

// ---- Layout ----

void DrawToolBar::layoutRow() {
    placed_.clear();
    const DrawToolBase* tool = selected();
    // Without a selection the row is empty and the widget has no size. paintEvent and rebuild
    // recognise this state by an empty placed_.
    if (!tool) {
        fit_ = 1;
        setFixedSize(0, 0);
        update();
        return;
    }
    double x = 0;
    // Centres a slot in the row's height and moves x on by the slot's width only; the gaps are
    // added between the calls. A button 28 high in the row of 32 starts at y = 2.
    const auto add = [&](Slot slot, double w, double h) {
        placed_.push_back({slot, QRectF(x, (kHeight - h) / 2, w, h)});
        x += w;
    };
    add(Slot::handle, kHandle, kHeight);
    x += kPad;
    add(Slot::color, kColorWidth, kButton);
    for (const Slot slot : {Slot::lock, Slot::visible, Slot::remove}) {
        x += kGap;
        add(slot, kButton, kButton);
    }
    // Only these two drawing types get the setting slot. For others the slots after it sit 30
    // units further left, a button and a gap.
    const bool levels = tool->drawingType == DrawingType::eDrawingType_fibRetracement ||
                        tool->drawingType == DrawingType::eDrawingType_percentage;
    if (levels) {
        x += kGap;
        add(Slot::setting, kButton, kButton);
    }
    x += kGap;
    add(Slot::recover, kButton, kButton);
    // finishText has a text for these same two bar types. A type added here needs one there as
    // well, or its button stays blank.
    if (tool->barType == DrawToolBarType::Complete || tool->barType == DrawToolBarType::End) {
        x += kPad;
        const QFontMetricsF metrics(finishFont());
        add(Slot::finish, std::ceil(metrics.horizontalAdvance(finishText())) + 2 * kFinishPad,
            kFinishHeight);
    }
    x += kPad;
    const double s = UiScale::factor();
    const double natural = x * s;
    // The fit shrinks the whole row, its height included. A row with neither setting nor finish is
    // 216 units long: at scale 1 in bounds 108 wide, fit_ is 0.5 and the widget becomes 108 x 16.
    // Bounds without a width leave the fit at 1, as it would otherwise scale the bar to nothing.
    fit_ = bounds_.width() > 0 && natural > bounds_.width() ? bounds_.width() / natural : 1;
    const double k = s * fit_;
    setFixedSize(static_cast<int>(std::ceil(x * k)), static_cast<int>(std::ceil(kHeight * k)));
    update();
}

void DrawToolBar::rebuild() {
    layoutRow();
    // Puts the bar back at its stored position after the size may have changed, so a rebuild does
    // not undo a drag.
    move(valueListener_.toPoint());
    if (!placed_.empty()) QWidget::show();
}

// The finish button is as wide as its text, so a new language can change the length of the row and
// with it the fit.
void DrawToolBar::languageCall() {
    layoutRow();
}

std::vector<Slot> DrawToolBar::shownSlots() const {
    std::vector<Slot> out;
    for (const Placed& p : placed_)
        out.push_back(p.slot);
    return out;
}

// The slot's place in widget coordinates, or none when the row does not hold it. The factor has to
// stay the one paintEvent scales by, or clicks would land beside the painted buttons.
std::optional<QRectF> DrawToolBar::slotRect(Slot slot) const {
    const double k = UiScale::factor() * fit_;
    for (const Placed& p : placed_)
        if (p.slot == slot) return QRectF(p.rect.topLeft() * k, p.rect.size() * k);
    return std::nullopt;
}

// A point in a gap between two slots gives none. The rectangle is always there to dereference, as
// the slot comes from placed_ itself.
std::optional<Slot> DrawToolBar::slotAt(QPointF pos) const {
    for (const Placed& p : placed_)
        if (slotRect(p.slot)->contains(pos)) return p.slot;
    return std::nullopt;
}

// ---- What the row shows ----

QString DrawToolBar::tooltipOf(Slot slot) const {
    const DrawToolBase* tool = selected();
    if (!tool) return {};
    switch (slot) {
        case Slot::handle:
            // An empty text makes event() hide the tooltip, so the handle shows none.
            return {};
        case Slot::color:
            return S().colorThickness();
        case Slot::lock:
            // The text names what a press will do, while glyphOf shows the present state: a locked
            // drawing has the locked glyph and the tooltip for unlocking.
            return tool->isLock ? S().unlock() : S().lock();
        case Slot::visible:
            return tool->isVisible ? S().hide() : S().show();
        case Slot::remove:
            return S().delete_();
        case Slot::setting:
            return S().setting();
        case Slot::recover:
            return S().recover();
        case Slot::finish:
            return finishText();
    }
    return {};
}

std::optional<char32_t> DrawToolBar::glyphOf(Slot slot) const {
    const DrawToolBase* tool = selected();
    if (!tool) return std::nullopt;
    switch (slot) {
        case Slot::handle:
            return kGripGlyph;
        case Slot::lock:
            return tool->isLock ? kLockedGlyph : kUnlockedGlyph;
        case Slot::visible:
            return tool->isVisible ? kVisibleGlyph : kHiddenGlyph;
        case Slot::remove:
            return kDeleteGlyph;
        case Slot::setting:
            return kSettingGlyph;
        case Slot::recover:
            return kRecoverGlyph;
        // These two have no single glyph: paintColorButton draws the one and paintEvent writes the
        // other's text.
        case Slot::color:
        case Slot::finish:
            return std::nullopt;
    }
    return std::nullopt;
}

QString DrawToolBar::finishText() const {
    const DrawToolBase* tool = selected();
    if (!tool) return {};
    if (tool->barType == DrawToolBarType::End) return S().end();
    if (tool->barType == DrawToolBarType::Complete) return S().forecastOK();
    return {};
}

int DrawToolBar::previewColorIndex() const {
    const DrawToolBase* tool = selected();
    // A negative index stands for no selection or a colour outside the palette. The default colour
    // then takes over, clamped to 0 to 11.
    const int own = tool ? DrawToolBase::paletteIndex(tool->color) : -1;
    return own >= 0 ? own : std::clamp(DrawToolBase::defaults().colorIndex, 0, 11);
}

double DrawToolBar::previewWeight() const {
    const DrawToolBase* tool = selected();
    // A weight of zero or less counts as not set and gives way to the default.
    return tool && tool->lineWeight > 0 ? tool->lineWeight : DrawToolBase::defaults().lineWeight;
}

bool DrawToolBar::previewDotted() const {
    return DrawToolBase::defaults().lineDotted;
}

// ---- Painting ----

void DrawToolBar::paintGlyph(QPainter& p, const QRectF& box, char32_t glyph, double size,
                             const QColor& color) const {
    // Device pixels per row unit: a UI scale of 1.5 with a fit of 1 on a screen of ratio 2 gives
    // 3, so a glyph of 20 units covers 60 pixels. The target stays in row units, because the
    // painter is already scaled.
    const double ratio = UiScale::factor() * fit_ * devicePixelRatioF();
    const QPixmap pixmap = MyIcon::pixmap(glyph, color, size, ratio);
    const QRectF target(box.center() - QPointF(size, size) / 2, QSizeF(size, size));
    p.drawPixmap(target, pixmap, QRectF(pixmap.rect()));
}

void DrawToolBar::paintColorButton(QPainter& p, const QRectF& box) const {
    const QColor colour = DrawToolBase::paletteColor(previewColorIndex());
    // From the left: 4 units of space, 20 of colour, 4 of space, a line sample of 20 and 12 for
    // the drop glyph, which makes 60 of the slot's 64.
    const double left = box.left() + 4;
    const double mid = box.center().y();
    p.setPen(Qt::NoPen);
    p.setBrush(colour);
    p.drawRoundedRect(QRectF(left, mid - 10, 20, 20), 3, 3);
    const double lineLeft = left + 20 + 4;
    if (previewDotted()) {
        // Five 2 x 1 dashes over 20 units.
        for (int i = 0; i < 5; ++i)
            p.drawRect(QRectF(lineLeft + i * 4.5, mid - 0.5, 2, 1));
    } else {
        // The sample is as thick as the line weight, but no thinner than 0.5 and no taller than
        // the colour square beside it.
        const double h = std::clamp(previewWeight(), 0.5, 20.0);
        p.drawRect(QRectF(lineLeft, mid - h / 2, 20, h));
    }
    const bool hot = hovered_ == Slot::color;
    paintGlyph(p, QRectF(lineLeft + 20, mid - 6, 12, 12), kDropGlyph, 10,
               hot ? SkinMgr::Font() : SkinMgr::LightFont());
}

void DrawToolBar::paintEvent(QPaintEvent*) {
    if (placed_.empty()) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double k = UiScale::factor() * fit_;
    p.scale(k, k);
    // Taken from the widget's size and not from the slots, so the background also covers the part
    // of a pixel that layoutRow rounded up.
    const QRectF whole(0, 0, width() / k, height() / k);
    p.setPen(Qt::NoPen);
    p.setBrush(SkinMgr::PrimaryBg());
    p.drawRoundedRect(whole, 2, 2);
    for (const Placed& placed : placed_) {
        const QRectF& r = placed.rect;
        const bool hot = hovered_ == placed.slot;
        const QColor glyphColor = hot ? SkinMgr::Font() : SkinMgr::LightFont();
        switch (placed.slot) {
            case Slot::handle:
                paintGlyph(p, r, kGripGlyph, 22, SkinMgr::LightFont());
                // A pen of width 0 is cosmetic in Qt: the separator stays one pixel wide at any
                // scale.
                p.setPen(QPen(SkinMgr::OutLine(), 0));
                p.drawLine(QPointF(r.right() - 0.5, r.top() + 6),
                           QPointF(r.right() - 0.5, r.bottom() - 6));
                break;
            case Slot::color:
                if (hot) {
                    // The handle, painted before this slot, leaves its pen set; without the reset
                    // the filled shape would get an outline.
                    p.setPen(Qt::NoPen);
                    p.setBrush(SkinMgr::MinorBg());
                    p.drawRoundedRect(r, 2, 2);
                }
                paintColorButton(p, r);
                break;
            case Slot::finish: {
                p.setPen(Qt::NoPen);
                p.setBrush(QColor::fromRgba(kOrange));
                p.drawRoundedRect(r, 2, 2);
                p.setFont(finishFont());
                p.setPen(Qt::white);
                p.drawText(r, Qt::AlignCenter, finishText());
                break;
            }
            default:
                if (const auto glyph = glyphOf(placed.slot))
                    paintGlyph(p, r, *glyph, kGlyph, glyphColor);
                break;
        }
    }
}

// ---- Pointer ----

void DrawToolBar::mousePressEvent(QMouseEvent* event) {
    // Accepted for other buttons too, which keeps the press from passing on to the parent widget.
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    pressed_ = slotAt(event->position());
    dragging_ = pressed_ == Slot::handle;
}

void DrawToolBar::mouseMoveEvent(QMouseEvent* event) {
    event->accept();
    if (dragging_ && (event->buttons() & Qt::LeftButton)) {
        // The global position is needed here, as the bar moves under the pointer and would shift a
        // local one with every step.
        singleMove(event->globalPosition());
        return;
    }
    const auto at = slotAt(event->position());
    // Cursor and painting change only when the pointer enters another slot, not on each move.
    if (at != hovered_) {
        hovered_ = at;
        setCursor(!at                  ? Qt::ArrowCursor
                  : at == Slot::handle ? Qt::SizeAllCursor
                                       : Qt::PointingHandCursor);
        update();
    }
}

void DrawToolBar::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    if (event->button() != Qt::LeftButton) return;
    // Press and drag are both cleared before a handler runs, so no state is left for the next
    // click. The end of a drag does not count as a click.
    const auto pressed = std::exchange(pressed_, std::nullopt);
    if (std::exchange(dragging_, false)) return;
    const auto at = slotAt(event->position());
    // Sliding off a button before letting go cancels the click.
    if (at && at == pressed) activate(*at);
}

void DrawToolBar::leaveEvent(QEvent* event) {
    hovered_.reset();
    update();
    BasePopupPanel::leaveEvent(event);
}

bool DrawToolBar::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(event);
        const auto at = slotAt(help->pos());
        // A text that is not empty implies that `at` is set, so the dereference below holds. The
        // rectangle given to showText makes Qt hide the tooltip once the pointer leaves the slot.
        const QString text = at ? tooltipOf(*at) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this, slotRect(*at)->toAlignedRect());
        return true;
    }
    return BasePopupPanel::event(event);
}

void DrawToolBar::activate(Slot slot) {
    switch (slot) {
        case Slot::handle:
            break;
        case Slot::color:
            onPressColor();
            break;
        case Slot::lock:
            onPressLock();
            break;
        case Slot::visible:
            onPressVisible();
            break;
        // These end the selection, on which the cell drops this bar: not from inside the
        // bar's own pointer event.
        case Slot::remove:
            engine::singleShot(0, this, [this] { onPressDelete(); });
            break;
        case Slot::setting:
            onShowSetting();
            break;
        case Slot::recover:
            onPressRecover();
            break;
        case Slot::finish:
            engine::singleShot(0, this, [this] { onPressFinish(); });
            break;
    }
}

void DrawToolBar::singleMove(QPointF globalPos) {
    // Without a converter the pointer is mapped to the parent's coordinates.
    const QPointF p = toCell_ ? toCell_(globalPos) : QPointF(mapToParent(mapFromGlobal(globalPos)));
    const double w = width();
    const double h = height();
    const QRectF& b = bounds_;
    double x = p.x();
    // In bounds from 0 to 500, a bar 216 wide dragged to 400 would end at 616, so x becomes 500 -
    // 216 - 1 = 283. The spare pixel is the same as in the constructor's limit; the bottom edge
    // has none.
    if (p.x() + w > b.right())
        x = b.right() - w - 1;
    else if (p.x() < b.left())
        x = b.left();
    double y = p.y();
    if (p.y() < b.top())
        y = b.top();
    else if (p.y() + h > b.bottom())
        y = b.bottom() - h;
    // The listener gets the corner after it was held to the bounds. valueListener_ has to follow,
    // as rebuild moves the bar back to it.
    if (moved_) moved_({x, y});
    valueListener_ = {x, y};
    move(valueListener_.toPoint());
}

// ---- Handlers ----

void DrawToolBar::onPressColor() {
    DrawToolBase* tool = selected();
    // One picker at a time: picker_ turns null by itself when the picker is deleted, and only then
    // can a new one open.
    if (!tool || picker_) return;
    auto* picker = new KLineHorizontalSelColor(manager_, previewColorIndex(), previewWeight());
    picker_ = picker;
    // The bar follows what was chosen once the picker has gone.
    connect(picker, &QObject::destroyed, this, [this] { rebuild(); });
    const double s = UiScale::factor();
    const QRectF button = slotRect(Slot::color).value_or(QRectF());
    // The picker is placed in window coordinates, to the left of the colour button and above it by
    // its own height and the gap. At a UI scale of 1.5 it sits 69 pixels to the left with a gap of
    // 15. The offset follows the UI scale only, not fit_.
    const QPointF corner = mapTo(window(), button.topLeft().toPoint());
    picker->show(this, corner - QPointF(kPickerLeft * s,
                                        (KLineHorizontalSelColor::kHeight + kPickerGap) * s));
}

void DrawToolBar::onPressLock() {
    DrawToolBase* tool = selected();
    if (!tool) return;
    // Saved before the change, so that onPressRecover has the earlier state to go back to.
    manager_.saveSelHistory();
    manager_.setSelectToolIsLock(!tool->isLock);
    rebuild();
}

void DrawToolBar::onPressVisible() {
    DrawToolBase* tool = selected();
    if (!tool) return;
    manager_.saveSelHistory();
    manager_.setSelectToolVisible(!tool->isVisible);
    rebuild();
}

void DrawToolBar::onPressDelete() {
    // activate delays this call, so the selection may have ended since the click.
    if (!selected()) return;
    // The cell drops the bar when the manager's toolbar stream turns false.
    manager_.setSelectToolDelete();
}

void DrawToolBar::onShowSetting() {
    DrawToolBase* tool = selected();
    if (!tool) return;
    // A drawing still in progress gets a message and no dialog.
    if (!tool->isFinished()) {
        GlobalDialogs::ShowInfo(Own().drawFinishFirst().toStdString());
        return;
    }
    openDrawingSetting(this, manager_, *tool);
}

void DrawToolBar::onPressRecover() {
    if (!selected()) return;
    manager_.recoverSelHistory();
    rebuild();
}

void DrawToolBar::onPressFinish() {
    DrawToolBase* tool = selected();
    if (!tool) return;
    // Both the id and the guarded pointer are taken before finish(), since afterwards neither the
    // drawing nor this bar is certain to exist.
    const std::int64_t id = tool->id;
    QPointer<DrawToolBar> self(this);
    // Finishing may end the selection (the cell then drops this bar) or drop a drawing that
    // has too few points.
    tool->finish();
    // Looks the drawing up again by its id instead of using `tool`. One that was dropped is not
    // found, and one still unfinished is not stored.
    for (auto& each : manager_.drawTools)
        if (each->id == id && each->isFinished()) manager_.storeDrawing(*each);
    manager_.repaint();
    if (self) rebuild();
}

}  // namespace quillon
