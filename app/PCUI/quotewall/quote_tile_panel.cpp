/*
 * Shows the stocks of the current category or search as tiles in a scroll area and flashes a tile
 * when a quote for it arrives. QuoteTilePanel picks the list, works out a rectangle per stock in
 * layoutFor and hands the result to QuoteTileCanvas, which paints the tiles, finds the one clicked
 * and names the visible codes for quotes. Topics about the category, the market data or a search
 * make the panel reload and lay out again. QuoteSubclassPanel is a separate popup that writes the
 * chosen subclass into the shared model and then posts the topic the tile panel reloads on.
 */
#include "app/PCUI/quotewall/quote_tile_panel.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/global_market_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/quotewall/quote_wall_paint.h"
#include "app/PCUI/quotewall/quote_wall_texts.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/controls/no_data_widget.h"

namespace quillon {
namespace {

GlobalMarketData& model() {
    return GlobalMarketData::GetInstance();
}

// Length of one half of a flash: it rises for 500 ms and falls for another 500, so a whole flash
// lasts 1000.
constexpr qint64 kFadeMs = 500;
constexpr double kGap = 8;

QColor withAlpha(QColor color, int alpha) {
    color.setAlpha(alpha);
    return color;
}

}  // namespace

QuoteTileCanvas::QuoteTileCanvas(QWidget* parent) : QWidget(parent) {
    setObjectName("quoteTileCanvas");
    setCursor(Qt::PointingHandCursor);
    // The start times of the flashes are readings of this clock, so restarting it would upset the
    // age of those under way.
    clock_.start();
    observers_.push_back(
        observe(topics::kShortQuote, this, [this](StockInfo* stock) { onShortQuote(stock); }));
    constract();
}

QuoteTileCanvas::~QuoteTileCanvas() {
    // The timer is made on the first flash, so it may still be null here.
    if (frames_) frames_->stop();
}

// Replaces the whole set of tiles. The scroll area does not resize its widget, so the fixed size
// set here is what its scroll bars work from. Flashes are keyed by stock and not by place, so they
// run on across a new layout.
void QuoteTileCanvas::setPlaces(std::vector<TilePlace> places, QSizeF extent) {
    places_ = std::move(places);
    extent_ = extent;
    setFixedSize(extent_.toSize());
    update();
}

// The canvas sits in the scroll area's viewport, so mapping the viewport's origin into the canvas
// gives the scroll position: scrolled down by 300, the view starts at y 300. The returned pointers
// lead into places_ and hold until the next setPlaces.
std::vector<const TilePlace*> QuoteTileCanvas::shownTiles() const {
    QRectF view = rect();
    if (auto* area = qobject_cast<QWidget*>(parentWidget()))
        view = QRectF(mapFrom(area, QPoint(0, 0)), area->size());
    std::vector<const TilePlace*> shown;
    for (const TilePlace& place : places_)
        if (place.rect.intersects(view)) shown.push_back(&place);
    return shown;
}

// Names just the tiles in view, so tiles scrolled out of sight add no codes.
void QuoteTileCanvas::getShortQuote(CodeSet& codes) {
    for (const TilePlace* place : shownTiles())
        codes.insert(place->stock->strCodeMarket);
}

// A quote for a stock without a tile is ignored. A tile scrolled out of view still starts its
// flash, as the lookup goes through all places.
void QuoteTileCanvas::onShortQuote(StockInfo* stock) {
    const auto shown = std::find_if(places_.begin(), places_.end(),
                                    [stock](const TilePlace& t) { return t.stock == stock; });
    if (shown == places_.end()) return;
    const qint64 now = clock_.elapsed();
    // try_emplace leaves an existing flash untouched and says whether a new one was added. A
    // second quote 300 ms after the start changes nothing, while one after 700 ms starts again
    // from zero.
    auto [it, fresh] = flashes_.try_emplace(stock, Flash{now});
    if (!fresh) {
        const qint64 age = now - it->second.start;
        // During the fade-in the flash goes on; during the fade-out a new one starts.
        if (age >= kFadeMs) it->second = {now};
    }
    // One timer of about 60 frames a second drives all flashes together, and it is started only
    // when idle, so overlapping flashes do not restart it.
    if (!frames_) frames_ = UiTimers::create(this);
    if (!frames_->isActive())
        frames_->start(std::chrono::milliseconds(16), true, [this] { animate(); });
    update(shown->rect.toAlignedRect());
}

void QuoteTileCanvas::animate() {
    const qint64 at = clock_.elapsed();
    // Finished flashes go before the repaint, so the last frame is drawn without them and the
    // timer can then stop. Flashes of stocks that have left the layout run out here too.
    std::erase_if(flashes_, [at](const auto& f) { return at - f.second.start >= 2 * kFadeMs; });
    update();
    if (flashes_.empty()) frames_->stop();
}

// Strength from 0 to 1 as a triangle over time: 0.5 at 250 ms, 1 at 500, 0.5 again at 750 and 0 at
// 1000. The lower bound covers a paint that comes after the end but before animate has removed the
// flash.
double QuoteTileCanvas::flashOf(const StockInfo* stock) const {
    const auto it = flashes_.find(stock);
    if (it == flashes_.end()) return 0;
    const double age = static_cast<double>(clock_.elapsed() - it->second.start);
    if (age < kFadeMs) return age / kFadeMs;
    return std::max(0.0, 1 - (age - kFadeMs) / kFadeMs);
}

void QuoteTileCanvas::paintTile(QPainter& p, const TilePlace& place) {
    const StockInfo& s = *place.stock;
    const QRectF r = place.rect;
    const QColor rise = s.tColor;
    QPainterPath shape;
    // The inset is half the pen width of 0.5, which keeps the outline inside the tile's rectangle.
    shape.addRoundedRect(r.adjusted(0.25, 0.25, -0.25, -0.25), 8, 8);
    p.fillPath(shape, SkinMgr::PrimaryBg());
    // An enlarged tile is tinted from the top down, a normal one from the right edge to the left.
    QLinearGradient tint = place.max ? QLinearGradient(r.topLeft(), r.bottomLeft())
                                     : QLinearGradient(r.topRight(), r.topLeft());
    tint.setColorAt(0, withAlpha(rise, 38));
    tint.setColorAt(1, withAlpha(rise, 0));
    p.fillPath(shape, tint);
    p.setPen(QPen(SkinMgr::OutLine(), 0.5));
    p.drawPath(shape);
    const double k = UiScale::factor();
    auto text = [&](const QString& t, double size, const QColor& color, QRectF box, int align,
                    const QString& family = QStringLiteral("HanSans")) {
        QFont font = wallFont(size);
        font.setFamily(family);
        p.setFont(font);
        p.setPen(color);
        p.drawText(box, align, t);
    };
    if (!place.max) {
        const QRectF in = r.adjusted(12 * k, 0, -12 * k, 0);
        text(qs(cutName(s.strName, 12)), Font::DEFAULT_FONT_SIZE(), SkinMgr::Font(),
             QRectF(in.left(), r.top() + 12 * k, in.width(), 20 * k), Qt::AlignLeft | Qt::AlignTop);
        text(qs(s.strCode), Font::SMALLER_FONT_SIZE(), SkinMgr::TipFont(),
             QRectF(in.left(), r.top() + 32 * k, in.width(), 16 * k), Qt::AlignLeft | Qt::AlignTop);
        // The price and the change share this one box, drawn to its left and right ends.
        const QRectF bottom(in.left(), r.bottom() - 10 * k - 20 * k, in.width(), 20 * k);
        text(qs(s.strPrice), Font::BIG_FONT_SIZE(), SkinMgr::Font(), bottom,
             Qt::AlignLeft | Qt::AlignBottom);
        text(qs(s.strRiseFall), Font::BIG_FONT_SIZE(), SkinMgr::Font(), bottom,
             Qt::AlignRight | Qt::AlignBottom);
        text(qs(s.strPercent), Font::FONT_SIZE_20(), rise,
             QRectF(in.left(), r.top() + 10 * k, in.width(), 26 * k), Qt::AlignRight | Qt::AlignTop,
             QStringLiteral("PangMenZhengDaoBiaoTiTi"));
    } else {
        // The glow is a band 223 wide that ends 15 before the right edge; it is clear at both ends
        // and full in the middle.
        const QRectF band(r.right() - 15 * k - 223 * k, r.top() + 12 * k, 223 * k, 62 * k);
        QLinearGradient glow(band.topLeft(), band.topRight());
        glow.setColorAt(0, withAlpha(rise, 0));
        glow.setColorAt(0.5, rise);
        glow.setColorAt(1, withAlpha(rise, 0));
        p.fillRect(band, glow);
        const QRectF in = r.adjusted(16 * k, 0, -10 * k, 0);
        text(qs(cutName(s.strName, 9)), Font::BIG_FONT_SIZE(), SkinMgr::Font(),
             QRectF(in.left(), r.top() + 21 * k, in.width(), 22 * k), Qt::AlignLeft | Qt::AlignTop);
        text(qs(s.strCode), Font::BIG_FONT_SIZE(), SkinMgr::TipFont(),
             QRectF(in.left(), r.top() + 47 * k, in.width(), 22 * k), Qt::AlignLeft | Qt::AlignTop);
        text(qs(s.strPrice), Font::MAX_FONT_SIZE(), SkinMgr::Font(),
             QRectF(in.left(), r.bottom() - 16 * k - 24 * k, in.width(), 24 * k),
             Qt::AlignLeft | Qt::AlignBottom);
        text(qs(s.strRiseFall), Font::MAX_FONT_SIZE(), SkinMgr::Font(),
             QRectF(in.left(), r.bottom() - 20 * k - 24 * k, in.width(), 24 * k),
             Qt::AlignRight | Qt::AlignBottom);
        // The box starts 16 in and is 76 narrower than the tile, so the text ends 60 before the
        // right edge, within the glow and 45 short of its end.
        text(qs(s.strPercent), Font::FONT_SIZE_36(), QColor::fromRgba(0xFFD9D9D9),
             QRectF(in.left(), r.top() + 24 * k, r.width() - 16 * k - 60 * k, 44 * k),
             Qt::AlignRight | Qt::AlignTop, QStringLiteral("PangMenZhengDaoBiaoTiTi"));
    }
    // Drawn last, so the flash lies over the texts. The right edge reaches an alpha of 80 at full
    // strength and 40 at half, and the left edge stays clear.
    if (const double flash = flashOf(place.stock); flash > 0) {
        QLinearGradient overlay(r.topLeft(), r.topRight());
        overlay.setColorAt(0, withAlpha(rise, 0));
        overlay.setColorAt(1, withAlpha(rise, static_cast<int>(80 * flash)));
        p.fillPath(shape, overlay);
    }
}

void QuoteTileCanvas::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(event->rect(), SkinMgr::Panel());
    // Tiles outside the area to be repainted are skipped, so an update for a single tile does not
    // draw the whole grid.
    for (const TilePlace& place : places_)
        if (place.rect.intersects(QRectF(event->rect()))) paintTile(p, place);
}

// Opens the clicked stock before closing the wall, and returns without using the places again. A
// click in a gap between tiles does nothing.
void QuoteTileCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (const TilePlace& place : places_) {
        if (!place.rect.contains(event->position())) continue;
        post(topics::kOpenStockInfo, place.stock);
        post(topics::kCloseQuotePanel);
        return;
    }
}

// ---------------------------------------------------------------------------------------------

QuoteTilePanel::QuoteTilePanel(topics::QuoteWallList list, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), w_(UiScale::pxF(222)), h_(UiScale::pxF(88)) {
    setObjectName("quoteTilePanel");
    // Whether a list was passed counts, not whether it has entries: an empty search result is
    // still a search.
    bSearch = list.has_value();
    vtStockInfo = list ? *list : model().getStockInfoList();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // The canvas sets its own size in setPlaces; a resizable widget would be stretched to the
    // viewport instead.
    scroll_->setWidgetResizable(false);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll_->viewport()->setAutoFillBackground(false);
    scroll_->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;border:none}"));
    canvas_ = new QuoteTileCanvas;
    scroll_->setWidget(canvas_);
    // The grid follows the view's width.
    scroll_->viewport()->installEventFilter(this);
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, canvas_,
            [this] { canvas_->update(); });
    column->addWidget(scroll_, 1);
    // The placeholder shares the column with the scroll area, and rebuild shows one of the two at
    // a time.
    placeholder_ = new QWidget(this);
    auto* centre = new QVBoxLayout(placeholder_);
    column->addWidget(placeholder_, 1);
    addNotify(topics::kSwitchQuoteWall, [this] { onSwitch(); });
    addNotify(topics::kSwitchQuoteWallSubclass, [this] { onSwitch(); });
    addNotify(topics::kGetGlobalMarketData, [this] { onSwitch(); });
    addNotify(topics::kQuoteWallSearch, [this](const topics::QuoteWallList& l) { onSearch(l); });
    initState();
    (void)centre;
    rebuild();
}

void QuoteTilePanel::onSwitch() {
    vtStockInfo = model().getStockInfoList();
    rebuild();
}

void QuoteTilePanel::onSearch(const topics::QuoteWallList& list) {
    bSearch = list.has_value();
    vtStockInfo = list ? *list : model().getStockInfoList();
    rebuild();
}

std::vector<TilePlace> QuoteTilePanel::layoutFor(double width, QSizeF* extent) const {
    std::vector<TilePlace> places;
    const GlobalMarketData& m = model();
    // rebuild uses the same test to decide which list has to be filled, so the two conditions
    // change together.
    if (m.iCurType == 1 && !bSearch) {
        // One column per server group, 452 wide; enlarged tiles take a line of their own.
        const double columnWidth = UiScale::pxF(452);
        double x = 0;
        double bottom = 0;
        for (const auto& group : m.vtGlobalStock) {
            double y = kGap;
            double lineX = 0;
            for (const GlobalStockItem& item : group) {
                // An enlarged tile first closes a half-filled line. At a scale of 1, a normal tile
                // at y 8 followed by an enlarged one puts the latter at 8 + 88 + 8 = 104, and the
                // next tile at 104 + 130 + 8 = 242.
                if (item.max.value_or(false)) {
                    if (lineX > 0) y += h_ + kGap;
                    lineX = 0;
                    places.push_back(
                        {item.stockInfo, QRectF(x, y, columnWidth, UiScale::pxF(130)), true});
                    y += UiScale::pxF(130) + kGap;
                    continue;
                }
                // Normal tiles go in pairs, with lineX switching between 0 and the second place.
                // At a scale of 1 a pair fills the column exactly: 222 + 8 + 222 = 452.
                places.push_back({item.stockInfo, QRectF(x + lineX, y, w_, h_), false});
                if (lineX > 0) {
                    lineX = 0;
                    y += h_ + kGap;
                } else {
                    lineX = w_ + kGap;
                }
            }
            // A group that ends on a single tile still has to count that line's height.
            if (lineX > 0) y += h_ + kGap;
            bottom = std::max(bottom, y);
            // This leaves x one gap beyond the last column, which the extent takes off again:
            // three columns at a scale of 1 give 1380 - 8 = 1372.
            x += columnWidth + kGap;
        }
        *extent = QSizeF(std::max(x - kGap, width), bottom);
        return places;
    }
    const TileGrid grid = tileGrid(width, w_);
    // Keeps the shape of the base tile, 222 by 88: a tile widened to 333 becomes 132 high.
    const double tileHeight = grid.tileWidth / (w_ / h_);
    for (std::size_t i = 0; i < vtStockInfo.size(); ++i) {
        // Fills the rows from left to right: with 5 columns, index 7 lands in row 1, column 2.
        const int row = static_cast<int>(i) / grid.columns;
        const int col = static_cast<int>(i) % grid.columns;
        places.push_back({vtStockInfo[i],
                          QRectF(col * (grid.tileWidth + grid.gap),
                                 kGap + row * (tileHeight + kGap), grid.tileWidth, tileHeight),
                          false});
    }
    // Rounds up so that a part-filled last row counts: 11 tiles in 5 columns give (11 + 4) / 5 = 3
    // rows.
    const int rows = (static_cast<int>(vtStockInfo.size()) + grid.columns - 1) / grid.columns;
    *extent = QSizeF(width, kGap + rows * (tileHeight + kGap));
    return places;
}

// The width passed on is the viewport's less 1, but at least 1, so layoutFor gets a positive width
// even before the viewport has a real size.
void QuoteTilePanel::place() {
    QSizeF extent;
    // The available width: the window less the left toolbar and 28; here the view's own width.
    const double width = std::max(1.0, static_cast<double>(scroll_->viewport()->width()) - 1);
    canvas_->setPlaces(layoutFor(width, &extent), extent);
}

void QuoteTilePanel::rebuild() {
    // The bar tests this pointer when it is constructed, so clearing it here lets the next wall
    // open without the preset.
    model().initStockInfo = nullptr;
    const bool grouped = model().iCurType == 1 && !bSearch;
    // The grouped layout draws from vtGlobalStock and not from vtStockInfo, so that is the list to
    // test there.
    const bool empty = grouped ? model().vtGlobalStock.empty() : vtStockInfo.empty();
    scroll_->setVisible(!empty);
    placeholder_->setVisible(empty);
    if (empty) {
        auto* layout = placeholder_->layout();
        // Clears the previous placeholder, or repeated empty rebuilds would pile them up. Deleting
        // a layout item does not delete its widget, so both are deleted.
        while (QLayoutItem* item = layout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // An empty search is a final answer, whereas an empty category is taken to be still
        // loading until a topic brings the panel back here.
        if (bSearch)
            layout->addWidget(NoDataWidget::noDataUI());
        else
            layout->addWidget(new LoadingIndicator);
        layout->setAlignment(Qt::AlignCenter);
        return;
    }
    place();
}

void QuoteTilePanel::resizeEvent(QResizeEvent* event) {
    BasePopupPanel::resizeEvent(event);
    // isHidden tells what rebuild set on the area itself, whether or not the window is on screen
    // yet; isVisible would be false until then.
    if (!scroll_->isHidden()) place();
}

// The viewport can change width while the panel does not, as when the vertical scroll bar appears.
// The comparison with the width that place works with avoids a further layout when the canvas
// already has it. The event is then passed on to the base class.
bool QuoteTilePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == scroll_->viewport() && event->type() == QEvent::Resize && !scroll_->isHidden() &&
        canvas_->width() != scroll_->viewport()->width() - 1)
        place();
    return BasePopupPanel::eventFilter(watched, event);
}

// ---------------------------------------------------------------------------------------------

QuoteSubclassPanel::QuoteSubclassPanel(std::vector<std::string> names, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("quoteSubclassPanel");
    // Without tracking, move events would come only while a button is pressed and the hover colour
    // would not follow the mouse.
    setMouseTracking(true);
    // kAll takes index 0, so the given names start at index 1 and the box is sized for one entry
    // more than was passed.
    entries_.push_back(GlobalMarketData::kAll);
    entries_.insert(entries_.end(), names.begin(), names.end());
    const SubclassBox box = subclassBox(static_cast<int>(entries_.size()));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    body_ = new QWidget(this);
    // The body only reserves the area; the panel paints the cells and handles the mouse itself, so
    // events have to pass through the body.
    body_->setAttribute(Qt::WA_TransparentForMouseEvents);
    body_->setFixedSize(UiScale::size(box.width, box.height));
    layout->addWidget(body_);
    initState();
}

// Fills columns of ten from top to bottom: at a scale of 1, index 13 is in column 1, row 3, at x
// 108 and y 84 from the body's corner.
QRectF QuoteSubclassPanel::cellRect(int index) const {
    const double w = UiScale::pxF(108);
    const double h = UiScale::pxF(28);
    const QPointF origin = body_->geometry().topLeft();
    return {origin.x() + (index / 10) * w, origin.y() + (index % 10) * h, w, h};
}

// Gives -1 outside the cells. On an edge shared by two cells the lower index wins, as QRectF
// counts its edges as inside.
int QuoteSubclassPanel::indexAt(QPointF at) const {
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i)
        if (cellRect(i).contains(at)) return i;
    return -1;
}

void QuoteSubclassPanel::choose(int index) {
    if (index < 0 || index >= static_cast<int>(entries_.size())) return;
    // The model is set before the topic goes out, because onSwitch fetches its list from the
    // model.
    model().strCurSubclass = entries_[static_cast<std::size_t>(index)];
    post(topics::kSwitchQuoteWallSubclass);
    hide();
}

void QuoteSubclassPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(body_->geometry(), SkinMgr::Panel());
    p.setFont(wallFont(UiScale::pxF(12)));
    for (int i = 0; i < static_cast<int>(entries_.size()); ++i) {
        const QRectF cell = cellRect(i);
        const bool current = entries_[static_cast<std::size_t>(i)] == model().strCurSubclass;
        // The current entry keeps its own colour under the mouse, as it is tested before the
        // hover.
        if (current)
            p.fillRect(cell, SkinMgr::Orange());
        else if (i == hover_)
            p.fillRect(cell, SkinMgr::MinorBg());
        p.setPen(current ? QColor(Qt::white) : SkinMgr::Font());
        p.drawText(cell, Qt::AlignCenter, shownWallName(entries_[static_cast<std::size_t>(i)]));
    }
}

void QuoteSubclassPanel::mouseMoveEvent(QMouseEvent* event) {
    const int at = indexAt(event->position());
    // Repaints only when the cell changes; moving off the cells gives -1, which clears the
    // highlight.
    if (at != hover_) {
        hover_ = at;
        update();
    }
}

void QuoteSubclassPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        const int at = indexAt(event->position());
        // A release on a cell ends here, and one outside the cells is left to the base class.
        if (at >= 0) return choose(at);
    }
    BasePopupPanel::mouseReleaseEvent(event);
}

}  // namespace quillon
