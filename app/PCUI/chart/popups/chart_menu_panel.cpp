/*
 * Shows the chart's context menu and carries out what is chosen in it. buildRows() fills vtData_
 * with each row's text, check mark, sub-items and action; the constructor makes one Row widget per
 * entry and placeRows() positions the column whenever the panel is resized. Entering a row makes
 * it pOpenItem_ and rebuilds the sub-list beside it, and a tap passes through onTapRow() or
 * onTapSubItem() to the stored action with the sub-item's index. vtData_ must not change once the
 * rows exist, because pOpenItem_ points into it. Dialogs and trading are reached through ports,
 * and a missing port is logged.
 */
#include "app/PCUI/chart/popups/chart_menu_panel.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/alerts/warn_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/chart_panel.h"
#include "app/PCUI/chart/popups/chart_jump_time.h"
#include "app/PCUI/chart/popups/chart_menu_ports.h"
#include "app/PCUI/home/add_stock_panel.h"
#include "app/PCUI/home/visitor_login.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/ChartWindow/controls/chart_hover_box.h"
#include "app/UI/ChartWindow/overlay_manager.h"
#include "app/UI/DrawTool/draw_tool_manager.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

constexpr char32_t kCheckOn = 0xE535;
constexpr char32_t kCheckOff = 0xE537;
constexpr char32_t kSubArrow = 0xE52E;
constexpr double kCheckSize = 16;
constexpr double kGap = 6;

// An exact comparison with the market code, so case and spelling have to match. It only decides
// how the order row is labelled.
bool isDomesticFutures(const StockInfo& stock) {
    static constexpr std::array<std::string_view, 6> kMarkets = {"CF",  "CZC", "DCE",
                                                                 "INE", "SHF", "GFEX"};
    return std::find(kMarkets.begin(), kMarkets.end(), stock.strMarket) != kMarkets.end();
}

// Looks a port up and logs when there is none, so callers just skip their work on null. The text
// names the feature for the log and has no other use.
template <class P>
P* menuPort(const char* what) {
    P* port = engine::PortRegistry::current().optional<P>();
    if (!port) LogUtils::e(std::string("chart menu: nothing offers ") + what);
    return port;
}

// The check mark of a row or sub-item: orange when on, tip-coloured when off.
void paintCheck(QPainter& p, const QRectF& box, bool on) {
    // The caller has already found that the mark exists; here on only chooses between the two
    // glyphs.
    IconGlyphs::paint(p, on ? kCheckOn : kCheckOff, box,
                      on ? SkinMgr::Orange() : SkinMgr::TipFont());
}

// The room a row's parts other than its text take: the check mark's inset, the mark, the gap
// and, at the far end, the arrow with the same inset.
double rowPadding() {
    // 12 + 16 + 6 + 16 + 12 = 62 design units. Row::paintEvent() subtracts the same parts, so a
    // change of an inset has to be made in both places or long texts are cut.
    return UiScale::pxF(12 + kCheckSize + kGap + kCheckSize + 12);
}

// The room of a sub-item's parts other than its text: the inset, the mark with its gap when it
// has one, and the end margin.
double subPadding(const Menu& item) {
    // bCheck is an optional, so the test asks whether there is a mark and not whether it is on: 42
    // units with one, 20 without. SubItem::paintEvent() uses the same parts.
    return UiScale::pxF(12 + (item.bCheck ? kCheckSize + kGap : 0) + 8);
}

// 180 at the scale, or wider where a text of the window's language needs more, so that no text
// is cut.
int fittedWidth(double widestNeed) {
    // At scale 1 a text of 130 needs 130 + 62 = 192 and gets 193, while one of 100 stays at 180.
    // The extra pixel keeps the text's width, cast to int when painting, from falling below what
    // was measured.
    return std::max(UiScale::px(ChartMenuPanel::kRowWidth),
                    static_cast<int>(std::ceil(widestNeed)) + 1);
}

int textAdvance(const QString& text) {
    // Measures with the font that the rows paint with; another font here would make the fitted
    // widths wrong.
    return QFontMetrics(Font::Font_DefaultSize_NormalWeight().font()).horizontalAdvance(text);
}

// The column of rows: the panel colour inside a 1-pixel frame, rows 1 pixel in from it.
class MenuFrame final : public QWidget {
  public:
    MenuFrame(QWidget* parent, int rows, int width) : QWidget(parent) {
        // The 2 extra pixels are the frame's two sides, which the layouts of both columns leave
        // free with margins of 1. They are not scaled.
        setFixedSize(width + 2, UiScale::px(ChartMenuPanel::kRowHeight * rows) + 2);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.fillRect(rect(), SkinMgr::Panel());
        p.setPen(QPen(SkinMgr::MinorBg(), 1));
        p.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
};

}  // namespace

// One row: check mark, text and, with sub-items, the arrow; the primary background under the
// pointer.
class ChartMenuPanel::Row : public ChartHoverBox {
  public:
    Row(ChartMenuPanel* menu, int index, int width)
        : ChartHoverBox([menu, index] { menu->onTapRow(index); }), menu_(menu), index_(index) {
        setObjectName(QStringLiteral("chartMenuRow%1").arg(index));
        setFixedSize(width, UiScale::px(kRowHeight));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const ChartMenuItemData& data = menu_->vtData_[static_cast<std::size_t>(index_)];
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Compares addresses, not texts, so the data has to be read by reference from vtData_. A
        // row without sub-items is not marked as open even when it is pOpenItem_.
        const bool open = menu_->pOpenItem_ == &data && !data.vtMenu.empty();
        p.fillRect(rect(), hovering() || open ? SkinMgr::PrimaryBg() : SkinMgr::Panel());
        const double check = UiScale::pxF(kCheckSize);
        const double left = UiScale::pxF(12);
        const QRectF checkBox(left, (height() - check) / 2, check, check);
        if (data.bCheck) paintCheck(p, checkBox, *data.bCheck);
        // The mark's place is kept free in rows without one, so all row texts start at the same
        // left edge.
        const double textLeft = checkBox.right() + UiScale::pxF(kGap);
        const TextStyle& style = Font::Font_DefaultSize_NormalWeight();
        p.setFont(style.font());
        p.setPen(style.color);
        const QRectF text(textLeft, 0, width() - textLeft - check - left, height());
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(data.strLabel, Qt::ElideRight,
                                              static_cast<int>(text.width())));
        if (!data.vtMenu.empty())
            IconGlyphs::paint(p, kSubArrow,
                              QRectF(width() - left - check, (height() - check) / 2, check, check),
                              SkinMgr::LightFont());
    }
    void onHover(bool in) override {
        // Only entering acts. Leaving keeps the sub-list open, so the pointer can cross from the
        // row to it; it goes when another row is entered.
        if (in) menu_->onShowChartMenuItem(index_);
    }

  private:
    ChartMenuPanel* menu_;
    int index_;
};

// One sub-item of the open row: its check mark when it has one, then its text, greyed when it
// cannot be chosen.
class ChartMenuPanel::SubItem : public QWidget {
  public:
    // Holds its own copy of the item, so it does not depend on the menu's data while it waits for
    // deletion.
    SubItem(ChartMenuPanel* menu, Menu item, int index, int width)
        : menu_(menu), item_(std::move(item)), index_(index) {
        setObjectName(QStringLiteral("chartMenuSubItem%1").arg(index));
        setFixedSize(width, UiScale::px(kRowHeight));
        if (item_.bEnable) setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.fillRect(rect(), hover_ ? SkinMgr::PrimaryBg() : SkinMgr::Panel());
        double left = UiScale::pxF(12);
        if (item_.bCheck) {
            const double check = UiScale::pxF(kCheckSize);
            paintCheck(p, QRectF(left, (height() - check) / 2, check, check), *item_.bCheck);
            // Unlike in the rows, the text moves right only when there is a mark; subPadding()
            // counts the same way.
            left += check + UiScale::pxF(kGap);
        }
        const TextStyle& style = Font::Font_DefaultSize_NormalWeight();
        p.setFont(style.font());
        p.setPen(item_.bEnable ? style.color : SkinMgr::DisableFont());
        const QRectF text(left, 0, width() - left - UiScale::pxF(8), height());
        p.drawText(text, Qt::AlignVCenter | Qt::AlignLeft,
                   p.fontMetrics().elidedText(item_.strLabel, Qt::ElideRight,
                                              static_cast<int>(text.width())));
    }
    void enterEvent(QEnterEvent*) override {
        hover_ = true;
        update();
    }
    void leaveEvent(QEvent*) override {
        hover_ = false;
        update();
    }
    // Accepting the press and the release keeps them from going on to the panel. A tap on a greyed
    // item is swallowed too and leaves the menu open.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && item_.bEnable)
            menu_->onTapSubItem(index_);
    }

  private:
    ChartMenuPanel* menu_;
    Menu item_;
    int index_;
    bool hover_ = false;
};

// Too low, the menu moves up until its bottom meets the window's; too far right, it flips to the
// left of the anchor. In a window of 1000 x 800 with the anchor at (900, 700), a menu 180 wide and
// 302 high lands at (720, 498). The width is taken in design units and multiplied by the scale
// here. The result may be negative in a small window; keptInside() corrects that.
QPointF ChartMenuPanel::menuCorner(QPointF anchor, QSizeF window, int rows, double scale,
                                   double width) {
    const double h = (kRowHeight * rows + 2) * scale;
    const double w = width * scale;
    const double top = anchor.y() + h > window.height() ? window.height() - h : anchor.y();
    const double left = anchor.x() + w > window.width() ? anchor.x() - w : anchor.x();
    return {left, top};
}

// Opens to the right of the menu when menu and sub-list fit there from the anchor, otherwise to
// its left. With widths of 180 and 200 in a window of 1000, an anchor at x 500 ends at 880 and
// stays right; one at 700 would end at 1080, so the list goes to menu.x - 200. A menu that flipped
// left fails this test too, so both open towards the same side. The top is that of the open row.
QPointF ChartMenuPanel::subListCorner(QPointF anchor, QPointF menu, QSizeF window, int row,
                                      double scale, double menuWidth, double subWidth) {
    const double rows = menuWidth * scale;
    const double sub = subWidth * scale;
    const double left = anchor.x() + rows + sub > window.width() ? menu.x() - sub : menu.x() + rows;
    return {left, menu.y() + kRowHeight * row * scale};
}

ChartMenuPanel::ChartMenuPanel(KLineParse& chart, QPointF anchor, QWidget* context)
    : BasePopupPanel(nullptr),
      BasePageState(this),
      pKLineParse(&chart),
      ptAnchor(anchor),
      context_(context) {
    setObjectName(QStringLiteral("chartMenuPanel"));
    // Comes first because the number of rows and the widest text decide the column's size. The Row
    // widgets read vtData_ by index, so their order is the order of the entries.
    buildRows();
    double widest = 0;
    for (const ChartMenuItemData& row : vtData_)
        widest = std::max(widest, textAdvance(row.strLabel) + rowPadding());
    // In pixels, as the texts are measured at the UI scale. The corner functions expect design
    // units, hence the divisions by the scale where they are called.
    rowWidth_ = fittedWidth(widest);
    column_ = new MenuFrame(this, static_cast<int>(vtData_.size()), rowWidth_);
    column_->setObjectName(QStringLiteral("chartMenuColumn"));
    auto* rowsLayout = new QVBoxLayout(column_);
    rowsLayout->setContentsMargins(1, 1, 1, 1);
    rowsLayout->setSpacing(0);
    for (std::size_t i = 0; i < vtData_.size(); ++i) {
        auto* row = new Row(this, static_cast<int>(i), rowWidth_);
        rows_.push_back(row);
        rowsLayout->addWidget(row);
    }
    initState();
}

ChartMenuPanel::~ChartMenuPanel() = default;

QSize ChartMenuPanel::sizeHint() const {
    // The panel spans the window; its rows sit where the pointer asked for them.
    const QWidget* win = context_ ? context_->window() : nullptr;
    // The fixed size only serves a menu that was given no context widget.
    return win ? win->size() : QSize(800, 600);
}

QWidget* ChartMenuPanel::rowWidget(int i) const {
    return i >= 0 && i < static_cast<int>(rows_.size()) ? rows_[static_cast<std::size_t>(i)]
                                                        : nullptr;
}

QWidget* ChartMenuPanel::subItemWidget(int i) const {
    return i >= 0 && i < static_cast<int>(subItems_.size()) ? subItems_[static_cast<std::size_t>(i)]
                                                            : nullptr;
}

QSizeF ChartMenuPanel::windowSize() const {
    const QWidget* win = context_ ? context_->window() : window();
    return QSizeF(win->size());
}

// Goes through global coordinates, since the panel need not start at the window's corner. The
// anchor, fLeft_ and fTop_ are in window coordinates, while child widgets are moved in the
// panel's.
QPointF ChartMenuPanel::toLocal(QPointF windowPos) const {
    const QWidget* win = context_ ? context_->window() : window();
    return mapFromGlobal(win->mapToGlobal(windowPos));
}

void ChartMenuPanel::resizeEvent(QResizeEvent* event) {
    BasePopupPanel::resizeEvent(event);
    placeRows();
}

// Turns a window position into a panel position and shifts it so that a box of this size stays
// within the allowed area. The column and the sub-list both go through it.
QPoint ChartMenuPanel::keptInside(QPointF windowPos, QSize size) const {
    QPoint local = toLocal(windowPos).toPoint();
    // The rows stay on the layer the panel floats in, which may cover less than the window.
    const QWidget* area = parentWidget();
    // Without a parent there is no area to stay in, so the position is only converted.
    if (!area) return local;
    QRect inside(mapFrom(area, QPoint(0, 0)), area->size());
    // Nor do they go below the chart grid: the status bar under it is no place for them.
    for (const QWidget* w = context_; w; w = w->parentWidget()) {
        if (w->objectName() != QStringLiteral("chartPanelMaster")) continue;
        const int bottom = mapFromGlobal(w->mapToGlobal(QPoint(0, w->height()))).y();
        // The grid's lower edge counts only if the box fits above it; in a grid too low for that,
        // the whole layer stays available. QRect::bottom() is the last row inside, hence the - 1.
        if (bottom - inside.top() >= size.height()) inside.setBottom(bottom - 1);
        break;
    }
    // The far edge is applied first and the near edge last, so a box larger than the area keeps
    // its top left corner visible. With an area of x 0 to 999 and a width of 182, a position of
    // 900 becomes 999 + 1 - 182 = 818.
    local.setX(std::max(inside.left(), std::min(local.x(), inside.right() + 1 - size.width())));
    local.setY(std::max(inside.top(), std::min(local.y(), inside.bottom() + 1 - size.height())));
    return local;
}

// Runs on each resize, which is also how the menu gets its first place once it has a size. The
// sub-list hangs on the column's position, so it is rebuilt last.
void ChartMenuPanel::placeRows() {
    const double scale = GlobalStartup::sGlobalScale();
    const QPointF corner = menuCorner(ptAnchor, windowSize(), static_cast<int>(vtData_.size()),
                                      scale, rowWidth_ / scale);
    const QPoint local = keptInside(corner, column_->size());
    // The shift made by keptInside() is added back in window coordinates, so that fLeft_ and fTop_
    // tell where the column really is: a corner at y 640 that was pushed up by 30 is stored as
    // 610. The sub-list and the overlay picker are placed from these values.
    const QPointF moved = QPointF(local) - toLocal(corner);
    fLeft_ = corner.x() + moved.x();
    fTop_ = corner.y() + moved.y();
    column_->move(local);
    column_->raise();
    buildSubList();
}

void ChartMenuPanel::mouseReleaseEvent(QMouseEvent* event) {
    event->accept();
    const QPoint at = event->position().toPoint();
    // A release in the column or in a visible sub-list keeps the menu; anywhere else on the panel,
    // which spans the window, it closes the menu.
    const bool inside = column_->geometry().contains(at) ||
                        (subList_ && subList_->isVisible() && subList_->geometry().contains(at));
    if (!inside) hide();
}

void ChartMenuPanel::onShowChartMenuItem(int row) {
    if (row < 0 || row >= static_cast<int>(vtData_.size())) {
        LogUtils::e("chart menu: a sub-list asked for a row it does not hold");
        return;
    }
    // Set for rows without sub-items as well: buildSubList() then removes the previous list and
    // builds none.
    pOpenItem_ = &vtData_[static_cast<std::size_t>(row)];
    // All rows are repainted, because the one that was open before has to lose its background too.
    for (QWidget* r : rows_)
        r->update();
    buildSubList();
}

void ChartMenuPanel::buildSubList() {
    if (subList_) {
        // deleteLater() leaves the widget in place until control returns to the event loop, so it
        // is hidden at once. Clearing subItems_ below drops the pointers to its children.
        subList_->hide();
        subList_->deleteLater();
        subList_ = nullptr;
    }
    subItems_.clear();
    if (!pOpenItem_ || pOpenItem_->vtMenu.empty()) return;
    // The row's index follows from its address, which holds because pOpenItem_ always points into
    // vtData_.
    const int b = static_cast<int>(pOpenItem_ - vtData_.data());
    const int m = static_cast<int>(pOpenItem_->vtMenu.size());
    double widest = 0;
    for (const Menu& item : pOpenItem_->vtMenu)
        widest = std::max(widest, textAdvance(item.strLabel) + subPadding(item));
    const int width = fittedWidth(widest);
    subList_ = new MenuFrame(this, m, width);
    subList_->setObjectName(QStringLiteral("chartMenuSubList"));
    auto* layout = new QVBoxLayout(subList_);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    for (int i = 0; i < m; ++i) {
        auto* item = new SubItem(this, pOpenItem_->vtMenu[static_cast<std::size_t>(i)], i, width);
        subItems_.push_back(item);
        layout->addWidget(item);
    }
    const double scale = GlobalStartup::sGlobalScale();
    const QPointF corner = subListCorner(ptAnchor, QPointF(fLeft_, fTop_), windowSize(), b, scale,
                                         rowWidth_ / scale, width / scale);
    subList_->move(keptInside(corner, subList_->size()));
    // A child created after its parent became visible stays hidden until it is shown, and raise()
    // puts it above the column.
    subList_->show();
    subList_->raise();
}

void ChartMenuPanel::onTapRow(int row) {
    if (row < 0 || row >= static_cast<int>(vtData_.size())) return;
    const ChartMenuItemData& data = vtData_[static_cast<std::size_t>(row)];
    // A row with sub-items has no action of its own to run on a tap. Where isApp() is true the tap
    // opens the sub-list; otherwise entering the row has already done so, and the menu stays open.
    if (!data.vtMenu.empty()) {
        if (PlatformData::isApp()) onShowChartMenuItem(row);
        return;
    }
    const auto action = data.onSelect;
    // A plain row's action gets 0, which those actions ignore, and runs before the menu hides.
    if (action) action(0);
    hide();
}

void ChartMenuPanel::onTapSubItem(int sub) {
    if (!pOpenItem_ || sub < 0 || sub >= static_cast<int>(pOpenItem_->vtMenu.size())) return;
    // SubItem filters greyed items as well; the test is repeated for callers that come here
    // directly.
    if (!pOpenItem_->vtMenu[static_cast<std::size_t>(sub)].bEnable) return;
    const auto action = pOpenItem_->onSelect;
    // Here the menu hides first and the copied action runs after it. The actions capture the
    // panel, so it has to outlive hide() until the action returns.
    hide();
    if (action) action(sub);
}

// ---- Rows ----

void ChartMenuPanel::buildRows() {
    KLineParse& chart = *pKLineParse;
    StockInfo* stock = chart.pStockInfo;
    const bool visitor = UserData::GetInstance().isVisitor();
    bool orders = false;
    // The order rows need an instrument, a user who is not a visitor and a trading port that
    // accepts this instrument. No port is asked for, or logged as missing, in the other cases.
    if (stock && !visitor) {
        if (auto* trade = menuPort<ChartTradeActions>("the order buttons"))
            orders = trade->judgeTransaction(*stock);
    }
    SettingData& settings = SettingData::GetInstance();
    const S s;
    // An empty check means that the row has no mark, which differs from false, a mark that is off.
    // Check marks are read while the menu is built and are not followed afterwards.
    const auto add = [this](QString label, std::function<void(int)> action,
                            std::optional<bool> check = std::nullopt, std::vector<Menu> sub = {}) {
        vtData_.push_back({std::move(label), std::move(sub), std::move(action), check});
    };
    if (Config::GetInstance().getBool("isInnerUse"))
        add(Own().chartLongImageData(), [this](int) { innerUseExport(); });
    if (orders) {
        // Markets outside the list keep the demo label. For those in it, the port's kind of
        // account chooses between the simulated and the plain trade label.
        QString label = s.DemoTrade();
        if (isDomesticFutures(*stock)) {
            auto* trade = engine::PortRegistry::current().find<ChartTradeActions>();
            label = trade && trade->isSimulatedFutures() ? s.sim_trad() : s.trade();
        }
        add(label, [this](int) { quickOrder(); });
        add(
            s.hideData(), [this](int) { flipSetting("bShowRTrade"); }, settings.bShowRTrade.get());
    }
    add(
        s.clickAddFavorites(),
        [this](int) {
            // The instrument is read again at the tap and may be null by then, so the value seen
            // while building is not captured.
            if (pKLineParse->pStockInfo)
                FavoritesData::GetInstance().switchFavorite(*pKLineParse->pStockInfo);
        },
        stock ? FavoritesData::GetInstance().isAtFavorites(*stock) : false);
    // The position in this list is the index that overlay() receives, so the order here and the
    // tests there have to change together; the same goes for alert(), chartStyle() and linkage().
    add(s.superimposVariety(), [this](int i) { overlay(i); }, std::nullopt,
        {{s.superimOfByPrice()}, {s.superimOfByTrend()}, {s.deleteAllSuperim()}});
    add(s.refresh(), [this](int) { pKLineParse->refreshEx(); });
    add(s.graphical28(), [this](int i) { alert(i); }, std::nullopt,
        {{s.addEarlyWarning()}, {s.earlyWarningList()}});
    // Pasting is greyed until a style has been copied. The flag is shared by the menus of all
    // charts, so a style copied from one chart can be pasted in another.
    const bool copied = CopiedChartStyle::GetInstance().bCopyChartStyle;
    add(s.chartStyle(), [this](int i) { chartStyle(i); }, std::nullopt,
        {{s.copyLayout()}, {s.enterLayout(), copied}, {s.saveChartStyle()}, {s.applyChartStyle()}});
    add(s.linkage(), [this](int i) { linkage(i); }, std::nullopt,
        {{s.windowLinkage(), true, settings.windowLinkage.get()},
         {s.scaleLinkage(), true, settings.scaleLinkage.get()},
         {s.cycleLinkage(), true, settings.cycleLinkage.get()}});
    add(
        s.trackingCross(), [this](int) { trackingCross(); }, settings.showCross.get());
    const ChartViewport* view = ChartViewport::of(chart);
    // A chart without a viewport shows the mark as on; autoScale() then does nothing.
    add(
        s.autoZoomView(), [this](int) { autoScale(); }, view ? view->bAutoScale : true);
    if (!visitor) {
        add(
            s.showTradeLight(), [this](int) { flipSetting("showLongShort"); },
            settings.showLongShort.get());
        add(
            s.showTradePoint(), [this](int) { flipSetting("showTradePoint"); },
            settings.showTradePoint.get());
    }
    add(s.customKlineColor(), [this](int) { customColors(); });
    add(s.gotoDate(), [this](int) { gotoDate(); });
    add(s.graphical29(), [this](int) { forecast(); });
    add(s.contractInformation(), [this](int) { contractInfo(); });
}

// ---- Actions ----

void ChartMenuPanel::innerUseExport() {
    // The same export as "onGetIndicatorData", for this menu's own chart.
    ChartPanel::exportPicture(*pKLineParse);
}

void ChartMenuPanel::quickOrder() {
    StockInfo* stock = pKLineParse->pStockInfo;
    if (!stock) return;
    // The instrument and the port are both looked up again at the tap, and either one missing ends
    // the action quietly or with a log line.
    if (auto* trade = menuPort<ChartTradeActions>("the quick order"))
        trade->fastOrder2(*stock, context_);
}

// Finds the setting by its key and inverts it. The key is plain text that the compiler cannot
// check, so a misspelt one shows up only as this log line.
void ChartMenuPanel::flipSetting(const char* key) {
    if (SettingItem* item = SettingItem::getSettingItemByKey(key)) {
        item->contrary();
    } else {
        LogUtils::e(std::string("chart menu: no setting ") + key);
    }
}

void ChartMenuPanel::overlay(int index) {
    OverlayManagerBase* overlays = pKLineParse->managers.overlay.get();
    // Every index other than 0 and 1 removes all overlays, which the third sub-item uses. A chart
    // with another kind of manager, or none, is passed over silently here but logged for the other
    // two.
    if (index != 0 && index != 1) {
        if (auto* manager = dynamic_cast<OverlayManager*>(overlays)) manager->deleteAllOverlay();
        return;
    }
    auto* manager = dynamic_cast<OverlayManager*>(overlays);
    if (!manager) {
        LogUtils::e("chart menu: the chart takes no overlays");
        return;
    }
    // Tested before the picker opens: with kMaxOverlays already on the chart the user gets the
    // warning and no list to choose from.
    if (static_cast<int>(manager->overlayCharts().size()) >= kMaxOverlays) {
        GlobalDialogs::ShowWarning(Own().chartOverlayLimit().toStdString());
        return;
    }
    manager->updatePaint();
    const OverlayType type = index == 0 ? OverlayType::Price : OverlayType::Trend;
    KLineParse* chart = pKLineParse;
    // The callback captures the chart and the type and not the menu, which hides long before an
    // instrument is picked. The manager is looked up again at that time, and a null choice adds
    // nothing.
    auto* picker = new AddStockPanel(AddStockPanelType::addStock, {}, [chart, type](StockInfo* s) {
        if (auto* m = dynamic_cast<OverlayManager*>(chart->managers.overlay.get()); m && s)
            m->addOverlay(s, type);
    });
    QWidget* host = context_ ? context_ : this;
    picker->show(host, QPointF(fLeft_, fTop_), AddStockPanel::kWidth, AddStockPanel::kHeight);
    // A picker that show() did not float is deleted here, as it would otherwise be left behind
    // unseen.
    if (!picker->isFloating()) delete picker;
}

void ChartMenuPanel::alert(int index) {
    // Showing the list needs neither a login nor an instrument, so it leaves before the tests that
    // adding an alert goes through.
    if (index != 0) {
        post(topics::kShowWarnList);
        return;
    }
    if (SetVisitorLogin()) return;
    // The limit is reached at exactly kMaxWarns entries; one fewer still lets the form open.
    if (WarnData::GetInstance().list().size() >= kMaxWarns) {
        GlobalDialogs::ShowInfo(S().overwarning().toStdString());
        return;
    }
    StockInfo* stock = pKLineParse->pStockInfo;
    if (!stock) return;
    if (auto* dialogs = menuPort<ChartMenuDialogs>("the alert form"))
        dialogs->openAddWarn(*stock, context_);
}

void ChartMenuPanel::chartStyle(int index) {
    CopiedChartStyle& copied = CopiedChartStyle::GetInstance();
    switch (index) {
        case 0:
            // The style is put in the shared CopiedChartStyle together with the flag that enables
            // pasting, so it outlasts this menu.
            copied.bCopyChartStyle = true;
            copied.chartInfo = pKLineParse->copyChartStyle();
            GlobalDialogs::ShowInfo(Own().chartStyleCopied().toStdString());
            break;
        case 1:
            // The flag is tested again although the sub-item is greyed without it, so that an
            // empty style is not applied on a direct call.
            if (copied.bCopyChartStyle) pKLineParse->pasteChartStyle(copied.chartInfo);
            break;
        case 2:
            if (auto* dialogs = menuPort<ChartStyleDialogs>("the style save dialog"))
                dialogs->openSaveStyle(*pKLineParse, context_);
            break;
        default:
            if (auto* dialogs = menuPort<ChartStyleDialogs>("the style apply dialog"))
                dialogs->openApplyStyle(*pKLineParse, context_);
            break;
    }
}

void ChartMenuPanel::linkage(int index) {
    // In the order of the linkage sub-items in buildRows(): index 1 flips scaleLinkage. Other
    // indexes are ignored.
    static constexpr std::array<const char*, 3> kKeys = {"windowLinkage", "scaleLinkage",
                                                         "cycleLinkage"};
    if (index >= 0 && index < static_cast<int>(kKeys.size()))
        flipSetting(kKeys[static_cast<std::size_t>(index)]);
}

void ChartMenuPanel::trackingCross() {
    SettingData& settings = SettingData::GetInstance();
    settings.showCross = !settings.showCross.get();
    // The value is assigned directly and not through contrary(), so the change is announced
    // explicitly afterwards, once the new value is in place.
    SettingNotify::notifyAll(settings.showCross);
}

void ChartMenuPanel::autoScale() {
    ChartViewport* view = ChartViewport::of(*pKLineParse);
    // Only switches automatic scaling on. When it is already on, a tap on the row leaves it so.
    if (view && !view->bAutoScale) view->setAutoScale();
}

void ChartMenuPanel::customColors() {
    if (auto* dialogs = menuPort<ChartMenuDialogs>("the K-line colour panel"))
        dialogs->openKLineColorPanel(context_);
}

void ChartMenuPanel::gotoDate() {
    // Falls back on the menu itself as the context, since ChartJumpTime::open() needs a widget to
    // find the window's navigator.
    ChartJumpTime::open(*pKLineParse, context_ ? context_ : this);
}

void ChartMenuPanel::forecast() {
    // The cast gives null both for a chart without a drawing manager and for one of another class;
    // either case is logged and nothing is drawn.
    if (auto* drawings = dynamic_cast<DrawToolManager*>(pKLineParse->managers.drawing.get())) {
        drawings->createByType(DrawingType::eDrawingType_forecast);
    } else {
        LogUtils::e("chart menu: the chart has no drawing manager");
    }
}

void ChartMenuPanel::contractInfo() {
    StockInfo* stock = pKLineParse->pStockInfo;
    // Without an instrument there is nothing to describe, so the port is not looked up.
    if (!stock) return;
    if (auto* dialogs = menuPort<ChartMenuDialogs>("the contract information"))
        dialogs->openContractInfo(*stock, context_);
}

}  // namespace quillon
