/*
 * Builds the bar with the about and layout buttons, a strip of chart tabs and, in the main window,
 * a right part with an advert, three count buttons and the user's picture. ChartManager owns the
 * order of the charts; the strip rebuilds its tabs from it after notices, and the tabs hand
 * clicks, hovers and drags back to the strip, which they find as their parent. TabGeometry works
 * out how far the tabs overlap, and the strip's place() applies it. The right part has no partial
 * update: a new advert or message count replaces all its widgets.
 */
#include "app/PCUI/shell/top_panel.h"

#include <fmt/format.h>
#include <QApplication>
#include <QEasingCurve>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QUrl>
#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/news/user_news_mgr.h"
#include "app/DataBase/quotes/quote_feed.h"
#include "app/DataBase/settings/guide_data.h"
#include "app/DataBase/trading/transaction_manager.h"
#include "app/DataBase/windows/dialog_mgr.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_cipher.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/controls/chart_mode.h"
#include "app/PCUI/home/add_stock_panel.h"
#include "app/PCUI/home/visitor_login.h"
#include "app/PCUI/shell/caption_panel.h"
#include "app/PCUI/shell/head_menu_panel.h"
#include "app/PCUI/shell/layout_panel.h"
#include "app/PCUI/shell/shell_screens.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/generated/l10n.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/bound.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

// Both sizes are unscaled; the code that uses them applies the UI scale.
constexpr double kPitch = 135;
constexpr double kButton = 44;

// A framed square button that paints a picture of the pack, or a glyph stroke without one.
class FramedButton : public TapWidget {
  public:
    FramedButton(std::string image, std::function<void()> press, QWidget* parent)
        : TapWidget(std::move(press), parent), image_(std::move(image)) {
        setFixedSize(UiScale::size(kButton, kButton));
        // Makes Qt repaint the button when the pointer enters or leaves, which the underMouse()
        // test in paintEvent relies on.
        setAttribute(Qt::WA_Hover);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(SkinMgr::TipFont(), 0.5));
        p.setBrush(underMouse() ? SkinMgr::PrimaryBg() : SkinMgr::Panel());
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        // Tinted anew on each paint, so the picture follows the skin's current colour.
        const QPixmap picture = tintedPicture(image_, SkinMgr::LightFont());
        const double side = UiScale::pxF(24);
        const QRectF box((width() - side) / 2, (height() - side) / 2, side, side);
        if (!picture.isNull()) {
            p.drawPixmap(box, picture, picture.rect());
            return;
        }
        p.setPen(QPen(SkinMgr::LightFont(), 1.5));
        // Without a picture the image name chooses the strokes: a plus for the add button, a frame
        // split by a vertical line for other names.
        if (image_ == "img/add.png") {
            p.drawLine(QPointF(box.center().x(), box.top() + 4),
                       QPointF(box.center().x(), box.bottom() - 4));
            p.drawLine(QPointF(box.left() + 4, box.center().y()),
                       QPointF(box.right() - 4, box.center().y()));
        } else {
            p.drawRect(box.adjusted(2, 2, -2, -2));
            p.drawLine(QPointF(box.center().x(), box.top() + 2),
                       QPointF(box.center().x(), box.bottom() - 2));
        }
    }

  private:
    std::string image_;
};

// The user's rise and fall colours, as the candles and the quote lists show them.
QColor riseFallColor(const StockInfo& stock) {
    const double change = stock.tShortQuote.fRiseFall;
    if (change > 0) return SkinMgr::KLineRedCustom();
    if (change < 0) return SkinMgr::KLineGreenCustom();
    // A change of exactly 0 keeps the ordinary text colour.
    return SkinMgr::Font();
}

// A picture of the pack in a rounded square, or an empty square without it; a tap runs the
// press.
class PictureButton : public TapWidget {
  public:
    PictureButton(std::string image, double radius, std::function<void()> press, QWidget* parent)
        : TapWidget(std::move(press), parent), image_(std::move(image)), radius_(radius) {
        setFixedSize(UiScale::size(kButton, kButton));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        // An empty name paints nothing at all, which lets the advert use this class as a bare tap
        // area around its own picture widget.
        if (image_.empty()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), UiScale::pxF(radius_), UiScale::pxF(radius_));
        p.setClipPath(clip);
        const QPixmap picture = GlobalDialogs::loadImage(image_);
        if (!picture.isNull()) {
            p.drawPixmap(QRectF(rect()), picture, picture.rect());
            return;
        }
        // Reached when a name is given but the pack has no such picture; the clip set above rounds
        // this fill too.
        p.fillRect(rect(), SkinMgr::Orange());
    }

  private:
    std::string image_;
    double radius_;
};

}  // namespace

// Takes unscaled distances and the scale s and returns real pixels. `width` is the whole window's,
// and `reserved` is the part of it the tabs must leave free.
TabGeometry TabGeometry::of(int n, double width, double reserved, double s) {
    TabGeometry g;
    // At scale 1 with 380 reserved, 8 tabs need 8 * 135 + 380 = 1460: a window 1400 wide
    // compresses them, one 1500 wide does not.
    g.compressed = n * kPitch * s + reserved * s >= width;
    g.pitch = kPitch * s;
    // The last tab shows its full width, so the remaining n - 1 pitches share what is left. A
    // single tab keeps the normal pitch, as n - 1 would be 0.
    if (g.compressed && n >= 2)
        g.pitch = (width - reserved * s - StockButton::kWidth * s - 2 * s) / (n - 1);
    // A window too narrow for its tabs would give a pitch of zero or less: the tabs then pile
    // up one pixel apart instead of dividing by nothing.
    g.pitch = std::max(1.0, g.pitch);
    return g;
}

// Gives the slot under x, or -1 when there are no tabs. With a pitch of 100 and 5 tabs, 250 gives
// slot 2, -10 is held to 0 and 900 is held to 4.
int TabGeometry::indexAt(double x, int n) const {
    if (n <= 0) return -1;
    const double slot = std::floor(x / std::max(1.0, pitch));
    return static_cast<int>(std::clamp(slot, 0.0, static_cast<double>(n - 1)));
}

StockButton::StockButton(KLineParse* chart, int index, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), chart_(chart), index_(index) {
    setObjectName(QStringLiteral("stockButton%1").arg(index));
    setFixedSize(UiScale::size(kWidth, kHeight));
    setAttribute(Qt::WA_Hover);
    addNotify(topics::kShortQuote, [this](StockInfo* stock) {
        // Quotes arrive for other instruments too; only the one this tab shows causes a repaint.
        if (chart_ && chart_->pStockInfo == stock) update();
    });
    addNotify(topics::kInverseKlineColor, [this] { update(); });
    // Makes sure the feed exists by now, as paintEvent asks it whether the prices are stale; the
    // two connection notices below repaint the tab when that may have changed.
    QuoteFeed::GetInstance();
    addNotify(topics::kNetDisconnect, [this](bool) { update(); });
    addNotify(topics::kNetConnectSuccess, [this] { update(); });
    initState();
    constract();
}

StockButton::~StockButton() {
    release();
}

void StockButton::getShortQuote(CodeSet& codes) {
    // Adds to the caller's set; a tab without a chart or an instrument leaves it as it is.
    if (chart_ && chart_->pStockInfo) codes.insert(chart_->pStockInfo->strCodeMarket);
}

// Called by the strip for each tab whenever positions change. The fields must be set before
// moveToSlide, which computes the x position from them; the y position is the strip's to set.
void StockButton::place(double left, bool compressed, double pitch, bool last) {
    left_ = left;
    compressed_ = compressed;
    pitch_ = pitch;
    last_ = last;
    // A tab pushed aside while the strip was compressed must return to its own slot once there is
    // room for all.
    if (!compressed_ && slide_) slide_->setValue(0);
    moveToSlide();
    update();
}

// Maps the controller's linear progress to an eased one that still runs from 0 to 1. Before the
// first slide there is no controller, and the tab counts as not moved.
double StockButton::slideValue() const {
    if (!slide_) return 0;
    // Fast out, slow in.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.4, 0), QPointF(0.2, 1), QPointF(1, 1));
    return curve.valueForProgress(slide_->value());
}

// The shift is the width by which this tab covers its left neighbour. For a tab 130 wide with a
// pitch of 90 and its left at 180, it is 40: fully aside the tab starts at 220, just where the
// neighbour that starts at 90 ends.
void StockButton::moveToSlide() {
    const double shift = std::max(0.0, width() - pitch_);
    move(static_cast<int>(std::lround(left_ + slideValue() * shift)), y());
}

// Moves the tab aside or back. The controller is made on the first use, so tabs that never slide
// have none; uncompressed tabs do not cover each other and stay put.
void StockButton::slide(bool aside) {
    if (!compressed_) return;
    if (!slide_) {
        slide_ = std::make_unique<AnimationController>(kSlideMs);
        slide_->addListener([this] { moveToSlide(); });
    }
    if (aside)
        slide_->forward();
    else
        slide_->reverse();
}

double StockButton::visibleWidth() const {
    // A hovered tab has its right neighbours pushed aside; the last one has none.
    if (!compressed_ || last_ || hovered_) return width();
    // With a pitch of 90 and a width of 130, 90 pixels count as visible; the lower limit of 1
    // keeps the result positive.
    return std::clamp(pitch_, 1.0, static_cast<double>(width()));
}

// Follows the visible width, not the widget's. It is drawn and tested only while the tab is
// hovered, when visibleWidth() gives the full width, so the mark then lies at the tab's own right
// end.
QRectF StockButton::closeMark() const {
    const double side = UiScale::pxF(16);
    return {visibleWidth() - side - 2, 2, side, side};
}

void StockButton::paintEvent(QPaintEvent*) {
    const StockInfo* stock = chart_ ? chart_->pStockInfo : nullptr;
    if (!stock) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The inset of a quarter pixel is half the frame's pen width, so the line is not cut at the
    // widget's edge.
    const QRectF box = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    // A stale price (the quote gateway away) loses its rise or fall colour.
    const QColor tone =
        QuoteFeed::GetInstance().stale() ? SkinMgr::LightFont() : riseFallColor(*stock);
    p.setPen(Qt::NoPen);
    // The opaque ground comes first because the shade above it is translucent and tabs may
    // overlap: without it a covered neighbour would show through.
    p.setBrush(SkinMgr::Panel());
    p.drawRoundedRect(box, 4, 4);
    QLinearGradient shade(box.topLeft(), box.bottomLeft());
    QColor top = tone;
    // The shade fades from an alpha of 38 out of 255 at the top to nothing at the bottom.
    top.setAlpha(38);
    QColor bottom = tone;
    bottom.setAlpha(0);
    shade.setColorAt(0, top);
    shade.setColorAt(1, bottom);
    p.setBrush(shade);
    p.drawRoundedRect(box, 4, 4);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(chart_->bSelect ? SkinMgr::Orange() : SkinMgr::DisableFont(), 0.5));
    p.drawRoundedRect(box, 4, 4);

    // The texts keep to the part a right neighbour leaves uncovered; the change in percent
    // comes first, the price takes what is left.
    const int pad = UiScale::px(8);
    const double visible = visibleWidth();
    const TextStyle& name = Font::Font_DefaultSize_NormalWeight();
    p.setFont(name.font());
    p.setPen(name.color);
    const double half = height() / 2.0;
    // The instrument's flag leads the first line.
    double nameLeft = pad;
    // The flag is optional; without one the name starts at the left padding.
    const QPixmap flag = ImageMgr::pixmap(stock->strFlag);
    if (!flag.isNull()) {
        const double side = UiScale::pxF(16);
        p.drawPixmap(QRectF(pad, (half - side) / 2 + 1, side, side), flag, QRectF(flag.rect()));
        nameLeft += side + UiScale::px(4);
    }
    // At scale 1 with 90 visible, padding 8 and a flag, the name starts at 8 + 16 + 4 = 28 and has
    // 90 - 8 - 28 = 54 pixels. The limit of 0 guards against a negative width when very little is
    // visible.
    const QRectF first(nameLeft, 2, std::max(0.0, visible - pad - nameLeft), half - 2);
    p.drawText(
        first, Qt::AlignLeft | Qt::AlignVCenter,
        p.fontMetrics().elidedText(
            QString::fromStdString(GlobalCipher::SplitUTF8StringForLength(stock->strName, 7)),
            Qt::ElideRight, static_cast<int>(first.width())));
    const TextStyle& small = Font::Font_SmallSize_NormalWeight();
    p.setFont(small.font());
    p.setPen(tone);
    const QRectF second(pad, half, std::max(0.0, visible - 2 * pad), half - 4);
    const QString percent = QString::fromStdString(stock->strPercent);
    p.drawText(second, Qt::AlignRight | Qt::AlignVCenter, percent);
    const int room = static_cast<int>(second.width()) - p.fontMetrics().horizontalAdvance(percent) -
                     UiScale::px(4);
    const QString price = QString::fromStdString(stock->strPrice);
    // A price that does not fit is left out whole, since a shortened number would read as another
    // price.
    if (p.fontMetrics().horizontalAdvance(price) <= room)
        p.drawText(second, Qt::AlignLeft | Qt::AlignVCenter, price);
    if (hovered_) {
        p.setPen(QPen(SkinMgr::Font(), 1));
        const QRectF mark = closeMark().adjusted(4, 4, -4, -4);
        p.drawLine(mark.topLeft(), mark.bottomRight());
        p.drawLine(mark.bottomLeft(), mark.topRight());
    }
}

StockListPanel* StockButton::strip() const {
    // Null when the parent is missing or of another type, so callers check the result before using
    // it.
    return dynamic_cast<StockListPanel*>(parentWidget());
}

void StockButton::mousePressEvent(QMouseEvent* event) {
    BasePopupPanel::mousePressEvent(event);
    if (event->button() != Qt::LeftButton) return;
    // Kept in global coordinates because the tab moves under the pointer during a drag, which
    // would shift a position measured within the tab.
    pressX_ = event->globalPosition().x();
    dragging_ = false;
}

// Turns pointer moves into a tab drag. The press position is set only by a left press, so moves
// without one are ignored.
void StockButton::mouseMoveEvent(QMouseEvent* event) {
    if (!pressX_ || !(event->buttons() & Qt::LeftButton)) return;
    StockListPanel* owner = strip();
    if (!owner || !chart_ || !chart_->pStockInfo) return;
    const double x = event->globalPosition().x();
    if (!dragging_) {
        // Small movements still count as a click: with a drag distance of 10, a press at 500 moved
        // to 506 does nothing yet, while 512 starts the drag.
        if (std::abs(x - *pressX_) < QApplication::startDragDistance()) return;
        dragging_ = true;
        // Starting from the press position means the first step passed on covers the distance
        // travelled before the drag began, 12 in that example.
        dragX_ = *pressX_;
        // The strip is given the point of the press, not the current one, as the pointer may
        // already be over another slot.
        const QPointF press = mapFromGlobal(QPointF(*pressX_, event->globalPosition().y()));
        owner->startTabDrag(mapTo(owner, press).x());
    }
    // Only the distance since the previous event is passed on; the strip adds the steps up.
    owner->moveTabDrag(x - dragX_);
    dragX_ = x;
}

void StockButton::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !chart_ || !chart_->pStockInfo) return;
    pressX_.reset();
    // The flag is cleared before the strip is called, because ending the drag may rebuild the
    // strip and retire this very tab. Returning here keeps a drag from also closing or selecting a
    // chart.
    if (std::exchange(dragging_, false)) {
        if (StockListPanel* owner = strip()) owner->endTabDrag();
        return;
    }
    // The close mark is tested before the selection, as it lies inside the tab's own area.
    if (hovered_ && closeMark().contains(event->position())) {
        // The registry posts "onCloseChart" itself, and nothing when it refuses.
        ChartManager::GetInstance().closeChart(chart_);
        return;
    }
    if (StockListPanel* owner = strip()) owner->selectTab(index_, false);
}

void StockButton::enterEvent(QEnterEvent* event) {
    hovered_ = true;
    update();
    // Lets the strip push the tabs to the right of this one aside; leaveEvent brings them back.
    if (StockListPanel* owner = strip()) owner->onHoverTab(index_, true);
    BasePopupPanel::enterEvent(event);
}

void StockButton::leaveEvent(QEvent* event) {
    hovered_ = false;
    update();
    if (StockListPanel* owner = strip()) owner->onHoverTab(index_, false);
    BasePopupPanel::leaveEvent(event);
}

StockListPanel::StockListPanel(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("stockListPanel");
    setMinimumHeight(UiScale::px(StockButton::kHeight));
    addButton_ = new FramedButton(
        "img/add.png", [this] { openAddStock(); }, this);
    addButton_->setObjectName("addStockButton");
    addButton_->setToolTip(S().addStock());
    GuideData::attach(kGuideTabStrip, this);
    // The charts change in the observers of the same notices: the strip redraws after them.
    const auto later = [this] { engine::singleShot(0, this, [this] { rebuild(); }); };
    // The topics are grouped by the type they carry, since one loop can only run over topics of
    // the same type. The callback ignores the payload and reads the charts from the registry
    // again.
    for (const Topic<StockInfo*>* topic :
         {&topics::kOpenStockInfo, &topics::kOpenStockInfoInSel, &topics::kUpdateCharts})
        addNotify(*topic, later);
    addNotify(topics::kSwitchStockInfo, [later](const topics::ChartStockSwitch&) { later(); });
    for (const Topic<KLineParse*>* topic :
         {&topics::kOpenStock, &topics::kCloseChart, &topics::kMaxChart})
        addNotify(*topic, later);
    addNotify(topics::kFinishSymbolList, later);
    addNotify(topics::kShortcutOpenAddStock, [this] { openAddStock(); });
    addNotify(topics::kShortcutOpenStockByStr, [this](const std::string& text) {
        // An empty text opens no panel, unlike the shortcut above, which opens one with an empty
        // search.
        if (!text.empty()) openAddStock(text);
    });
    addNotify(topics::kChartSwitch, [this](int k) { selectTab(k, true); });
    addNotify(topics::kChartSwitchMouse,
              [this](const topics::ChartSwitchMouse& m) { selectByWheel(m.amount); });
    // openAddStock refuses to open while this pointer is set, so it has to be cleared when the
    // panel goes away.
    addNotify(topics::kHideAddStock, [this] { addPanel_ = nullptr; });
    initState();
    rebuild();
    // The grid beside the bar fills the charts from the saved list as it is built, after this.
    later();
}

StockListPanel::~StockListPanel() = default;

std::vector<KLineParse*> StockListPanel::shownCharts() {
    std::vector<KLineParse*> shown;
    // Charts without an instrument get no tab, so a tab's index counts shown charts only and may
    // differ from the position in the registry.
    for (KLineParse* chart : ChartManager::GetInstance().charts())
        if (chart->pStockInfo) shown.push_back(chart);
    return shown;
}

// Brings the tabs in line with the registry. Charts are compared by pointer and order; one
// difference is enough to replace every tab.
void StockListPanel::rebuild() {
    const std::vector<KLineParse*> shown = shownCharts();
    std::vector<KLineParse*> current;
    for (const StockButton* tab : tabs_)
        current.push_back(tab->chart());
    // The same charts in the same order keep their tabs (and the hover on them): only the
    // selection frame and the texts may have changed.
    if (current == shown) {
        for (StockButton* tab : tabs_)
            tab->update();
        return;
    }
    for (StockButton* tab : tabs_) {
        tab->hide();
        // Old tabs live on until the event loop deletes them; without a name they cannot be found
        // in place of the new tab with the same index.
        tab->setObjectName({});
        // Deletion has to wait, because this can run inside a mouse handler of one of these tabs,
        // at the end of a drag.
        tab->deleteLater();
    }
    tabs_.clear();
    int index = 0;
    for (KLineParse* chart : shown) {
        auto* tab = new StockButton(chart, index++, this);
        // A child created after its parent was shown stays hidden until it is shown itself.
        tab->show();
        tabs_.push_back(tab);
    }
    place();
    // The tour's pictures follow the strip.
    GuideData::updateShowcase();
}

// Hovering tab 2 of 5 moves tabs 3 and 4 aside and so uncovers tab 2 whole. During a drag hovering
// is ignored, as the held tab and its slot decide the layout then.
void StockListPanel::onHoverTab(int index, bool entered) {
    if (!geometry_.compressed || dragged_) return;
    for (StockButton* tab : tabs_)
        if (tab->index() > index) tab->slide(entered);
}

void StockListPanel::resizeEvent(QResizeEvent* event) {
    BasePopupPanel::resizeEvent(event);
    place();
}

void StockListPanel::setAdvertShown(bool shown) {
    // An unchanged state returns at once, since only the reserved width in place() depends on it.
    if (advertShown_ == shown) return;
    advertShown_ = shown;
    place();
}

// Positions the tabs and the add button from the current window width, advert and drag state. It
// can be repeated at any time, as nothing accumulates in it.
void StockListPanel::place() {
    const double s = UiScale::factor();
    // The rest of the top bar: its buttons, and the advert while one shows.
    const double reserved = MultiWindow::IsMainWindow() ? (advertShown_ ? 540 : 380) : 140;
    const int n = static_cast<int>(tabs_.size());
    // This must come before dragTarget(), which divides by the pitch set here.
    geometry_ = TabGeometry::of(n, window()->width(), reserved, s);
    const int top = (height() - UiScale::px(StockButton::kHeight)) / 2;
    // While a tab is dragged the others close up around the slot it would take.
    std::vector<StockButton*> order = tabs_;
    StockButton* held = nullptr;
    // dragged_ names a chart, not a tab, so the held tab is looked up by its chart. With A, B, C,
    // D and B held over slot 2, B is taken out and put back at 2: A, C, B, D. tabs_ itself keeps
    // its order until the drop.
    if (const int target = dragTarget(); target >= 0) {
        const auto it = std::find_if(order.begin(), order.end(), [this](const StockButton* t) {
            return t->chart() == dragged_;
        });
        if (it != order.end()) {
            held = *it;
            order.erase(it);
            order.insert(order.begin() + target, held);
        }
    }
    for (int i = 0; i < n; ++i) {
        StockButton* tab = order[static_cast<std::size_t>(i)];
        // Sets only the height; the tab's own place() then moves it sideways and keeps this y.
        tab->move(tab->x(), top);
        // The held tab follows the pointer freely, while the others sit on whole slots.
        const double left = tab == held ? dragStartX_ + dragOffset_ : i * geometry_.pitch;
        tab->place(left, geometry_.compressed, geometry_.pitch, i == n - 1);
    }
    // Raised so that it passes over its neighbours, not under them.
    if (held) held->raise();
    const double used = n == 0 ? 0 : (n - 1) * geometry_.pitch + StockButton::kWidth * s;
    // The button follows the last tab, but goes no further right than the strip's end, where it
    // may cover tabs.
    const int x = std::min(static_cast<int>(used) + UiScale::px(4),
                           std::max(0, width() - addButton_->width()));
    addButton_->move(x, (height() - addButton_->height()) / 2);
}

void StockListPanel::openAddStock(const std::string& search) {
    // One panel at a time; an open one keeps what the user typed in it.
    if (addPanel_) return;
    auto* panel = new AddStockPanel(AddStockPanelType::addStock, search);
    addPanel_ = panel;
    const double scale = UiScale::factor();
    // The panel opens 120 to the left of the button and 52 below its top, both scaled. For a
    // button at x = 60 at scale 1 that gives -60, which the next step holds at the window's left
    // edge.
    QPoint anchor = addButton_->mapTo(window(), QPoint(0, 0)) +
                    QPoint(static_cast<int>(-120 * scale), static_cast<int>(52 * scale));
    anchor.setX(std::max(0, anchor.x()));
    panel->show(window(), anchor, AddStockPanel::kWidth, AddStockPanel::kHeight);
}

// Opens the chart of a tab. `byTop` picks the topic that is posted; without it the quote panel is
// told to close first, and the trading side follows only when the chart is a single one.
void StockListPanel::selectTab(int index, bool byTop) {
    // The index can come from a shortcut notice, so it may point past the tabs there are.
    if (index < 0 || index >= static_cast<int>(tabs_.size())) return;
    KLineParse* chart = tabs_[static_cast<std::size_t>(index)]->chart();
    if (!byTop) post(topics::kCloseQuotePanel);
    post(byTop ? topics::kOpenStockByTop : topics::kOpenStock, chart);
    if (byTop || isSingleChart(*chart)) TransactionManager::selectFutuStockInfo(chart->pStockInfo);
}

// Gives the slot nearest to the held tab's left edge, or -1 without a drag. With a pitch of 100, a
// start at 100 and an offset of 160, 2.6 rounds to slot 3, so the slot changes once the tab is
// more than halfway there.
int StockListPanel::dragTarget() const {
    if (!dragged_ || tabs_.empty()) return -1;
    const int n = static_cast<int>(tabs_.size());
    const double slot = std::round((dragStartX_ + dragOffset_) / std::max(1.0, geometry_.pitch));
    return static_cast<int>(std::clamp(slot, 0.0, static_cast<double>(n - 1)));
}

void StockListPanel::startTabDrag(double x) {
    const int n = static_cast<int>(tabs_.size());
    const int b = geometry_.indexAt(x, n);
    if (b < 0) return;
    dragged_ = tabs_[static_cast<std::size_t>(b)]->chart();
    // Starts from the slot's left edge, not from the pointer, so the held tab does not jump when
    // the drag begins.
    dragStartX_ = b * geometry_.pitch;
    dragOffset_ = 0;
    place();
}

void StockListPanel::moveTabDrag(double dx) {
    if (!dragged_) return;
    // Steps of 12 and then 5 leave the tab 17 pixels from its start.
    dragOffset_ += dx;
    place();
}

void StockListPanel::endTabDrag() {
    if (!dragged_) return;
    // Read first, because dragTarget() returns -1 once dragged_ is cleared; and dragged_ is
    // cleared before the rebuild so that no tab is held any longer.
    const int target = dragTarget();
    KLineParse* chart = std::exchange(dragged_, nullptr);
    dragStartX_ = 0;
    // The registry's order is the tabs' order and the saved list's.
    ChartManager::GetInstance().moveShownChart(chart, target);
    rebuild();
    // Needed even after the rebuild: when the order did not change, rebuild() returns without
    // placing anything, and the dropped tab would stay where the pointer left it.
    place();
}

// Treats the tabs as a ring of 130 units each and rounds to the nearest one. With 5 tabs, 130 from
// tab 4 gives 650, which wraps to tab 0; -130 from tab 0 becomes 520, tab 4; 60 from tab 1 gives
// 190 and stays on tab 1.
int StockListPanel::wheelTarget(double amount, int current, int n) {
    constexpr double kTab = 130;
    if (n <= 0) return 0;
    const double span = kTab * n;
    double p = std::fmod(amount + current * kTab, span);
    if (p < 0) p += span;
    // Rounding can reach n itself: 590 / 130 is about 4.5 and rounds to 5, which the remainder
    // turns into tab 0.
    return static_cast<int>(std::lround(p / kTab)) % n;
}

void StockListPanel::selectByWheel(double amount) {
    const int n = static_cast<int>(tabs_.size());
    if (n == 0) return;
    const KLineParse* selected = ChartManager::GetInstance().getSelectChart();
    // When the selected chart has no tab, the wheel counts from the first one.
    int current = 0;
    for (int i = 0; i < n; ++i) {
        if (tabs_[static_cast<std::size_t>(i)]->chart() == selected) {
            current = i;
            break;
        }
    }
    const int target = wheelTarget(amount, current, n);
    if (target == current) return;
    LogUtils::i(fmt::format("chart: the wheel selects tab {}", target));
    selectTab(target, false);
}

// One of the alert, message and service buttons: its picture over its label, and a badge for a
// count above 0 (a number below 10, a dot from 10 on).
class TopPanel::CountButton : public TapWidget {
  public:
    // The count is fixed for the button's life; a new count comes with a new button from
    // buildRight.
    CountButton(std::string image, QString label, int count, std::function<void()> press,
                QWidget* parent)
        : TapWidget(std::move(press), parent),
          image_(std::move(image)),
          label_(std::move(label)),
          count_(count) {
        setFixedSize(UiScale::size(kButton, 43));
        setAttribute(Qt::WA_Hover);
    }
    int count() const { return count_; }
    // The badge box: a 16 px circle with the number, or an 8 px dot; empty without a badge.
    QRect badgeRect() const {
        if (count_ <= 0) return {};
        // In a button 44 wide, a count of 3 puts a circle of 16 at x = 44 - 5 - 16 = 23, and a
        // count of 12 a dot of 8 at x = 31.
        const int side = count_ < 10 ? 16 : 8;
        return {width() - 5 - side, 2, side, side};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (underMouse()) {
            p.setPen(Qt::NoPen);
            p.setBrush(SkinMgr::PrimaryBg());
            p.drawRoundedRect(QRectF(rect()), 4, 4);
        }
        const QPixmap picture = tintedPicture(image_, SkinMgr::LightFont());
        const double w = UiScale::pxF(20);
        const QRectF box((width() - w) / 2, UiScale::pxF(4), w, w);
        if (!picture.isNull()) {
            p.drawPixmap(box, picture, picture.rect());
        } else {
            p.setPen(QPen(SkinMgr::LightFont(), 1.2));
            p.drawEllipse(box.adjusted(3, 3, -3, -3));
        }
        p.setFont(Font::LightFont_SmallSize_NormalWeight().font());
        p.setPen(SkinMgr::LightFont());
        p.drawText(QRectF(0, box.bottom() + 2, width(), height() - box.bottom() - 2),
                   Qt::AlignHCenter | Qt::AlignTop, label_);
        const QRect badge = badgeRect();
        if (badge.isEmpty()) return;
        p.setPen(Qt::NoPen);
        p.setBrush(SkinMgr::Red());
        p.drawEllipse(badge);
        if (count_ >= 10) return;
        p.setPen(Qt::white);
        p.setFont(Font::LightFont_SmallSize_NormalWeight().font());
        p.drawText(badge, Qt::AlignCenter, QString::number(count_));
    }

  private:
    std::string image_;
    QString label_;
    int count_;
};

// The user's picture in a circle of radius 20 in a 45 square, the default picture for a visitor,
// without an address or after a failed load; a red dot while feedback is unread.
class TopPanel::Avatar : public TapWidget {
  public:
    // Starts loading the picture at once. buildRight makes a new avatar each time, so the load is
    // tried again with every rebuild until one fails.
    Avatar(TopPanel& bar, QWidget* parent)
        : TapWidget([&bar] { bar.openUserMenu(); }, parent), bar_(bar) {
        setFixedSize(UiScale::size(45, 45));
        const UserData& user = UserData::GetInstance();
        const std::string url = user.getHeadUrl();
        if (!user.isVisitor() && !url.empty() && !failed()) {
            // The bar may replace this avatar while the load is still running; the guarded pointer
            // lets the late answer be dropped.
            QPointer<Avatar> self = this;
            const bool asked =
                MyImage::fetch(url, [self](int status, std::vector<std::uint8_t> body) {
                    if (!self) return;
                    QPixmap picture;
                    // A status other than 200 and a body that is no readable picture count alike
                    // as a failure.
                    if (status != 200 ||
                        !picture.loadFromData(body.data(), static_cast<uint>(body.size()))) {
                        AvatarState::GetInstance().failed = true;
                        self->update();
                        return;
                    }
                    self->picture_ = picture;
                    self->update();
                });
            // A load that was not even started is treated as failed as well.
            if (!asked) AvatarState::GetInstance().failed = true;
        }
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const double r = UiScale::pxF(20);
        const QRectF circle(width() / 2.0 - r, height() / 2.0 - r, 2 * r, 2 * r);
        QPainterPath clip;
        clip.addEllipse(circle);
        p.save();
        p.setClipPath(clip);
        QPixmap picture =
            picture_.isNull() || failed() ? GlobalDialogs::loadImage("img/actor.png") : picture_;
        if (!picture.isNull()) {
            p.drawPixmap(circle, picture, picture.rect());
        } else {
            p.fillRect(circle, SkinMgr::PrimaryBg());
        }
        p.restore();
        // Drawn after the clip is restored, since the dot sits in the square's upper right corner,
        // partly outside the circle.
        if (!bar_.feedbackUnread()) return;
        p.setPen(Qt::NoPen);
        p.setBrush(SkinMgr::Red());
        p.drawEllipse(QRectF(width() - 16, 0, 16, 16));
    }

  private:
    // A failed load keeps the default picture for the life of the window's bars.
    struct AvatarState : engine::Singleton<AvatarState> {
        bool failed = false;
    };
    static bool failed() { return AvatarState::GetInstance().failed; }

    TopPanel& bar_;
    QPixmap picture_;
};

TopPanel::TopPanel(QWidget* parent, HomeActions actions)
    : BasePopupPanel(parent), BasePageState(this), actions_(std::move(actions)) {
    setObjectName("topPanel");
    setFixedHeight(static_cast<int>(std::lround(Height())));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(UiScale::px(8), 0, 0, 0);
    row->setSpacing(0);
    auto* about = new PictureButton(
        "img/btnEdit_sel.png", 6, [this] { openAbout(); }, this);
    about->setObjectName("aboutButton");
    row->addWidget(about);
    row->addSpacing(16);
    layoutButton_ = new FramedButton(
        "img/ic_layout.png", [this] { openLayoutChooser(); }, this);
    layoutButton_->setObjectName("layoutButton");
    layoutButton_->setToolTip(S().layout());
    // The guide's first picture points at it, once the guide is loaded.
    GuideData::attach(kGuideTopBar, layoutButton_);
    row->addWidget(layoutButton_);
    row->addSpacing(4);
    stockList_ = new StockListPanel(this);
    // The strip is the only stretching item, so it takes the width the buttons leave.
    row->addWidget(stockList_, 1);
    row->addSpacing(4);
    // In other windows right_, avatar_ and the count buttons are not created here, so the methods
    // that use them have to allow for that.
    if (MultiWindow::IsMainWindow()) {
        right_ = new QWidget(this);
        right_->setObjectName("topRight");
        row->addWidget(right_);
        addNotify(topics::kUpdateDotNum, [this] {
            QPointer<TopPanel> self = this;
            // After the current frame, if the bar is still there.
            engine::singleShot(0, this, [self] {
                if (!self) return;
                // Slot 1 is the message button, following the order of kButtons in buildRight.
                self->counts_[1] = UserNewsMgr::GetInstance().getAllRedDotNum();
                self->buildRight();
            });
        });
        addNotify(topics::kShowWarnList, [this] { openWarnList(); });
        addNotify(topics::kFeedbackUnread, [this](bool unread) { feedbackUnread_ = unread; });
        addNotify(topics::kGetAd, [this](const AdItem& item) {
            if (item.place == DisplayType::ql_home_tr) showAdvert(item);
        });
        addNotify(topics::kExpireAd, [this](DisplayType place) {
            if (place == DisplayType::ql_home_tr) showAdvert(std::nullopt);
        });
        // Asked for only after the advert's observers are registered, so that an answer posted
        // during the call would reach them.
        AdData::GetInstance().getSingleAdUnread(DisplayType::ql_home_tr);
        buildRight();
    }
    initState();
}

// Decides how a tap on the advert is handled. Text without "http" in it is taken as the name of a
// notice; otherwise the strict parse must give an http or https scheme. An ftp address with "http"
// in its path is therefore refused.
TopPanel::AdTarget TopPanel::adTarget(const std::string& url) {
    if (url.find("http") == std::string::npos) return AdTarget::notice;
    const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    if (address.isValid() && (scheme == "http" || scheme == "https")) return AdTarget::browser;
    return AdTarget::refused;
}

void TopPanel::showAdvert(const std::optional<AdItem>& item) {
    ad_ = item;
    buildRight();
    // An advert that is present but not marked to be shown takes no room from the tabs.
    if (stockList_) stockList_->setAdvertShown(ad_ && ad_->bShow);
}

void TopPanel::onAdTap() {
    if (!ad_) return;
    switch (adTarget(ad_->url)) {
        case AdTarget::browser:
            engine::leaveUnawaited(GlobalProcesses::launchURL(ad_->url), "launchURL");
            break;
        case AdTarget::notice:
            DialogMgr::getInstance().showDialogInQueue(ad_->url, "NotifyPanel");
            break;
        case AdTarget::refused:
            LogUtils::e("top bar: the advert's address is neither http nor https: " + ad_->url);
            break;
    }
    // Runs for each of the three outcomes, including an address that was refused.
    AdData::GetInstance().clickAd(DisplayType::ql_home_tr);
}

// Replaces the whole right part from ad_ and counts_, the state that outlives its widgets.
void TopPanel::buildRight() {
    if (!right_) return;
    // A widget holds one layout at a time, so the old one must go before a new one can be
    // installed. Deleting it leaves the widgets themselves alone.
    delete right_->layout();
    for (QObject* child : right_->children()) {
        if (!child->isWidgetType()) continue;
        auto* old = static_cast<QWidget*>(child);
        old->hide();
        old->setObjectName({});
        // Deferred deletion leaves the child list unchanged while the loop walks it, and lets a
        // button whose tap led here finish its event.
        old->deleteLater();
    }
    // These pointers refer to widgets that are on their way out and must not be used again.
    buttons_.clear();
    advert_ = nullptr;
    auto* row = new QHBoxLayout(right_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    if (ad_ && ad_->bShow) {
        auto* holder = new PictureButton(
            {}, 0, [this] { onAdTap(); }, right_);
        holder->setObjectName("topAdvert");
        auto* picture = new MyCachedNetworkImage(ad_->image, {.height = kButton}, holder);
        // Presses pass through the picture to the holder, which has the tap.
        picture->setAttribute(Qt::WA_TransparentForMouseEvents);
        // 44 (scaled) high and as wide as the picture's proportions make it, also when the
        // picture arrives after the bar was built: the holder takes the picture's size.
        auto* fit = new QHBoxLayout(holder);
        fit->setContentsMargins(0, 0, 0, 0);
        // Overrides the fixed square that PictureButton gives itself.
        fit->setSizeConstraint(QLayout::SetFixedSize);
        fit->addWidget(picture);
        advert_ = holder;
        row->addWidget(holder);
    }
    row->addSpacing(10);
    // The position in this array ties together the press, the entry of counts_, the object name
    // and the index badgeRect() takes, so all of them must change together.
    static constexpr std::array<std::pair<const char*, const char*>, 3> kButtons{{
        {"img/top_warning.png", "graphical28"},
        {"img/top_message.png", "transactionNews"},
        {"img/top_help.png", "service"},
    }};
    const std::array<std::function<void()>, 3> presses{
        [this] { openWarnList(); }, [this] { openNotifyList(); }, [this] { openCustomer(); }};
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        auto* button = new CountButton(kButtons[i].first, S().messageByName(kButtons[i].second),
                                       counts_[i], presses[i], right_);
        button->setObjectName(QStringLiteral("topButton%1").arg(i));
        buttons_.push_back(button);
        row->addWidget(button);
    }
    row->addSpacing(10);
    auto* avatar = new Avatar(*this, right_);
    avatar->setObjectName("topAvatar");
    // Kept as the anchor for the user menu and the alert and message lists.
    avatar_ = avatar;
    row->addWidget(avatar);
    row->addSpacing(12);
}

// The box is in the button's own coordinates; an index without a button gives an empty one.
QRect TopPanel::badgeRect(int i) const {
    if (i < 0 || i >= static_cast<int>(buttons_.size())) return {};
    return buttons_[static_cast<std::size_t>(i)]->badgeRect();
}

void TopPanel::openAbout() {
    if (ShellScreens* screens = shellScreens()) screens->openAbout(window());
}

void TopPanel::openUserMenu() {
    const double s = UiScale::factor();
    // Popups are placed in window coordinates, so the avatar's corner is mapped to the window
    // first.
    const QPoint corner = avatar_->mapTo(window(), QPoint(0, 0));
    auto* menu = new HeadMenuPanel(actions_);
    menu->show(window(), QPointF(corner.x(), corner.y() + 56 * s), HeadMenuPanel::popupWidth(), 1);
}

void TopPanel::openWarnList() {
    // A true result ends the request here and no list opens.
    if (SetVisitorLogin()) return;
    // The fallback place is the window's right edge under both bars; with an avatar, the list
    // opens below that instead.
    QPointF at(window()->width(), Height() + CaptionPanel::Height());
    if (MultiWindow::IsMainWindow() && avatar_)
        at = QPointF(avatar_->mapTo(window(), QPoint(0, 0))) + QPointF(0, 56);
    if (ShellScreens* screens = shellScreens()) screens->openWarnList(window(), at);
}

void TopPanel::openNotifyList() {
    // Without an avatar there is no anchor and nothing opens.
    if (!avatar_) return;
    const QPointF at = QPointF(avatar_->mapTo(window(), QPoint(0, 0))) + QPointF(0, 56);
    if (ShellScreens* screens = shellScreens()) screens->openNotifyList(window(), at);
}

void TopPanel::openCustomer() {
    if (ShellScreens* screens = shellScreens()) screens->openCustomer(window());
}

double TopPanel::Height() {
    // Not rounded here; the constructor rounds it to whole pixels for the widget's own height.
    return kHeight * UiScale::factor();
}

void TopPanel::openLayoutChooser() {
    const double s = UiScale::factor();
    const QPoint corner = layoutButton_->mapTo(window(), QPoint(0, 0));
    auto* chooser = new LayoutPanel();
    chooser->show(window(), QPointF(corner.x() - 8 * s, corner.y() + 56 * s));
}

void TopPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(SkinMgr::Panel());
    // Straight upper corners under the caption bar, curved lower ones.
    const QRectF box(rect());
    p.drawRoundedRect(box, 4, 4);
    // Covers the upper half again, which fills in the two rounded upper corners; with no pen set,
    // no line shows where the shapes meet.
    p.drawRect(QRectF(box.left(), box.top(), box.width(), box.height() / 2));
}

}  // namespace quillon
