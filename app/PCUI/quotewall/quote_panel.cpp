/*
 * Runs the category bar of the quote wall and swaps the tile or table view below it. The bar
 * writes the chosen category and list into the shared GlobalMarketData before it posts a topic,
 * since the tile view reads the model back on hearing it. Search results travel in the topics as
 * an optional list: a value, even an empty one, means a search is on, and nullopt means there is
 * none. The style switch flips a stored setting and posts such a list, upon which QuotePanel drops
 * its view and builds one for the new setting.
 */
#include "app/PCUI/quotewall/quote_panel.h"

#include <algorithm>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QVBoxLayout>

#include <fmt/format.h>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/quotes/global_market_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/quotewall/quote_edit_head_panel.h"
#include "app/PCUI/quotewall/quote_list_panel.h"
#include "app/PCUI/quotewall/quote_tile_panel.h"
#include "app/PCUI/quotewall/quote_wall_paint.h"
#include "app/PCUI/quotewall/quote_wall_texts.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/small_switch.h"
#include "app/UI/common/controls/horizontal_data_table.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

GlobalMarketData& model() {
    return GlobalMarketData::GetInstance();
}

}  // namespace

// ---------------------------------------------------------------------------------------------

QuoteEntryRow::QuoteEntryRow(bool tabs, std::function<void(int, QPoint)> onTap, QWidget* parent)
    : QWidget(parent), tabs_(tabs), onTap_(std::move(onTap)) {
    setCursor(Qt::PointingHandCursor);
}

void QuoteEntryRow::setEntries(std::vector<Entry> entries) {
    entries_ = std::move(entries);
    // The rectangles are rebuilt before the geometry and paint requests, because sizeHint and
    // entryRect read them and they must match the new texts.
    layoutEntries();
    updateGeometry();
    update();
}

// Widths are measured in bold for tabs too, although a tab that is not current is painted in
// normal weight, so making a tab current does not shift its neighbours.
void QuoteEntryRow::layoutEntries() {
    rects_.clear();
    const QFontMetricsF metrics(
        wallFont(tabs_ ? Font::BIG_FONT_SIZE() : Font::DEFAULT_FONT_SIZE(), QFont::Bold));
    const double pad = UiScale::pxF(tabs_ ? 16 : 12);
    const double mark = UiScale::pxF(8);
    double x = tabs_ ? UiScale::pxF(8) : UiScale::pxF(12);
    // At a scale of 1, a strip text 50 wide with a drop-down mark takes 12 to 70, and the next
    // entry starts at 82. The height of 1 is a filler that entryRect replaces.
    for (const Entry& entry : entries_) {
        const double width = metrics.horizontalAdvance(entry.text) + (entry.dropDown ? mark : 0);
        rects_.emplace_back(x, 0, width, 1);
        x += width + pad;
    }
}

// An index out of range gives an empty rectangle, which contains no point. The height is read from
// the widget on each call, so a resize needs no new layout.
QRectF QuoteEntryRow::entryRect(int i) const {
    if (i < 0 || i >= static_cast<int>(rects_.size())) return {};
    const QRectF r = rects_[static_cast<std::size_t>(i)];
    return {r.x(), 0, r.width(), static_cast<double>(height())};
}

// The width ends 12 past the last entry and is 0 without entries. fitSearch relies on it to learn
// how much room the tabs need.
QSize QuoteEntryRow::sizeHint() const {
    const double right = rects_.empty() ? 0 : rects_.back().right() + UiScale::pxF(12);
    return {static_cast<int>(right), UiScale::px(tabs_ ? 36 : 32)};
}

void QuoteEntryRow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& entry = entries_[i];
        const QRectF box = entryRect(static_cast<int>(i));
        const QColor color = entry.current ? SkinMgr::Orange() : SkinMgr::Font();
        if (tabs_) {
            p.setFont(wallFont(Font::BIG_FONT_SIZE(), entry.current ? 700 : QFont::Normal));
            p.setPen(color);
            p.drawText(box, Qt::AlignCenter, entry.text);
            if (entry.current)
                p.fillRect(QRectF(box.left(), box.bottom() - UiScale::pxF(2), box.width(),
                                  UiScale::pxF(2)),
                           SkinMgr::Orange());
            continue;
        }
        p.setFont(wallFont(Font::DEFAULT_FONT_SIZE(), QFont::Bold));
        p.setPen(color);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, entry.text);
        if (!entry.dropDown) continue;
        // The small drop-down mark right after the text.
        const double size = UiScale::pxF(6);
        // The layout set aside 8 for the mark and the triangle is 6 wide, which leaves a gap of 2
        // after the text.
        const double x = box.right() - size;
        const double y = box.center().y() - size / 4;
        QPainterPath mark;
        mark.moveTo(x, y);
        mark.lineTo(x + size, y);
        mark.lineTo(x + size / 2, y + size / 2);
        mark.closeSubpath();
        p.fillPath(mark, entry.current ? SkinMgr::Orange() : SkinMgr::LightFont());
    }
}

// The callback gets the entry's top left corner in window coordinates, so that a popup can be
// placed under it. The loop ends at the first hit, because the callback may call setEntries and
// replace the entries being walked. A tap between two entries does nothing.
void QuoteEntryRow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const QRectF box = entryRect(static_cast<int>(i));
        if (box.contains(event->position()))
            return onTap_(static_cast<int>(i), mapTo(window(), box.topLeft().toPoint()));
    }
}

// ---------------------------------------------------------------------------------------------

double QuotePanelBottom::fHeight1() {
    // QuoteEntryRow::sizeHint repeats this 36 for tabs and the 32 below for the strip, so a change
    // here belongs there too.
    return UiScale::pxF(36);
}

double QuotePanelBottom::fHeight2() {
    return UiScale::pxF(32);
}

QuotePanelBottom::QuotePanelBottom(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("quotePanelBottom");
    GlobalMarketData& m = model();
    addNotify(topics::kSwitchQuoteWallSubclass, [this] { rebuild(); });
    addNotify(topics::kFinishSymbolList, [this] { rebuild(); });
    // This has to run before a view is built, because QuoteTilePanel::rebuild sets initStockInfo
    // back to null.
    if (m.initStockInfo) {
        for (QuoteSortState& state : m.vtSortState)
            state.reset();
        m.initTypeItemByStockInfo();
    }
    m.refreshTabs();
    m.requestGlobalData();
    m.requestOptionCode();
    m.requestSortList();
    m.clearSortData();
    m.syncFavorite();

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* first = new QHBoxLayout;
    first->setContentsMargins(0, 0, UiScale::px(12), 0);
    auto* tabScroll = new QScrollArea(this);
    tabScroll->setFrameShape(QFrame::NoFrame);
    tabScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    tabScroll->setWidgetResizable(true);
    tabScroll->setFixedHeight(static_cast<int>(fHeight1()));
    tabScroll->viewport()->setAutoFillBackground(false);
    tabScroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;border:none}"));
    tabs_ = new QuoteEntryRow(true, [this](int i, QPoint) { selectTab(i); });
    tabs_->setObjectName("quoteWallTabs");
    tabScroll->setWidget(tabs_);
    // The scroll area fills its widget; the bar's panel colour shows through instead.
    tabs_->setAutoFillBackground(false);
    tip_ = new QLabel(this);
    tip_->setObjectName("quoteWallSearchTip");
    // The tip repeats what was typed.
    tip_->setTextFormat(Qt::PlainText);
    tip_->setFont(wallFont(Font::DEFAULT_FONT_SIZE()));
    // The count stands where the tabs stood, in a row of the same height.
    tip_->setFixedHeight(static_cast<int>(fHeight1()));
    tip_->setContentsMargins(UiScale::px(8), 0, 0, 0);
    first->addWidget(tabScroll, 1);
    first->addWidget(tip_, 1);
    search_ = new QLineEdit(this);
    search_->setObjectName("quoteWallSearch");
    search_->setMaxLength(20);
    search_->setFixedSize(UiScale::size(320, 28));
    search_->setFont(wallFont(Font::SMALLER_FONT_SIZE()));
    QColor fill = SkinMgr::Bg();
    fill.setAlphaF(0.25);
    // The two translucent colours are written with HexArgb, since the default name() drops the
    // alpha and the field would turn opaque.
    search_->setStyleSheet(QStringLiteral("QLineEdit{border:1px solid %1;border-radius:4px;"
                                          "background:%2;color:%3;padding-left:%4px}")
                               .arg(SkinMgr::DisableFont().name(QColor::HexArgb),
                                    fill.name(QColor::HexArgb), SkinMgr::Font().name(),
                                    QString::number(UiScale::px(8))));
    connect(search_, &QLineEdit::textChanged, this,
            [this](const QString& text) { onTextFieldChange(text); });
    first->addWidget(search_, 0, Qt::AlignVCenter);
    column->addLayout(first);

    auto* line = new QWidget(this);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    QPalette linePalette = line->palette();
    linePalette.setColor(QPalette::Window, SkinMgr::Line());
    line->setPalette(linePalette);
    column->addWidget(line);

    auto* third = new QHBoxLayout;
    third->setContentsMargins(0, 0, UiScale::px(12), 0);
    third->setSpacing(0);
    auto* stripScroll = new QScrollArea(this);
    stripScroll->setFrameShape(QFrame::NoFrame);
    stripScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stripScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    stripScroll->setWidgetResizable(true);
    stripScroll->setFixedHeight(static_cast<int>(fHeight2()));
    stripScroll->viewport()->setAutoFillBackground(false);
    stripScroll->setStyleSheet(QStringLiteral("QScrollArea{background:transparent;border:none}"));
    strip_ = new QuoteEntryRow(false, [this](int i, QPoint at) {
        // The list index is noted before tapEntry changes it. The first tap on an entry therefore
        // just selects it, and a tap on the entry that is already current opens its subclass
        // picker: with entry 1 current, tapping 2 selects 2, and tapping 2 again opens the picker.
        const int before = model().iCurList;
        tapEntry(i);
        const StockTypeItem* item = model().getCurTypeItem();
        if (i != before || !item || static_cast<std::size_t>(i) >= item->vtListItem.size()) return;
        const auto& names = item->vtListItem[static_cast<std::size_t>(i)]->vtSubclass;
        if (names.empty()) return;
        auto* picker = new QuoteSubclassPanel(names);
        // The point is the entry's top edge, so adding the strip's height of 32 puts the picker
        // right below it.
        picker->show(this, QPointF(at) + QPointF(0, UiScale::pxF(32)));
    });
    strip_->setObjectName("quoteWallStrip");
    stripScroll->setWidget(strip_);
    strip_->setAutoFillBackground(false);
    third->addWidget(stripScroll, 1);
    editor_ = new TapLabel(
        QString(), [this] { openColumnEditor(); }, this);
    editor_->setObjectName("quoteWallColumnButton");
    editor_->setFont(wallFont(Font::SMALL_FONT_SIZE()));
    third->addWidget(editor_);
    third->addSpacing(12);
    auto* divider = new QWidget(this);
    divider->setFixedSize(1, 12);
    divider->setAutoFillBackground(true);
    divider->setPalette(linePalette);
    third->addWidget(divider, 0, Qt::AlignVCenter);
    third->addSpacing(12);
    card_ = new QLabel(this);
    card_->setFont(wallFont(Font::SMALL_FONT_SIZE()));
    QPalette light = card_->palette();
    light.setColor(QPalette::WindowText, SkinMgr::LightFont());
    card_->setPalette(light);
    third->addWidget(card_);
    third->addSpacing(4);
    switch_ = new SmallSwitch([] { return SettingData::GetInstance().bShowQuoteWallCard.get(); },
                              [this] { toggleStyle(); }, this);
    switch_->setObjectName("quoteWallStyleSwitch");
    third->addWidget(switch_, 0, Qt::AlignVCenter);
    column->addLayout(third);
    // These calls come last, since rebuild uses the tabs, tip, search field, strip and switch
    // without checking them for null.
    initState();
    rebuild();
}

QuotePanelBottom::~QuotePanelBottom() = default;

// Sets the texts that do not depend on the model. Those of the tabs, the strip and the search tip
// are made in rebuild.
void QuotePanelBottom::languageCall() {
    search_->setPlaceholderText(S().messageByName("codeNameJianpin"));
    editor_->setText(shownWallName("表头设置"));
    card_->setText(S().messageByName("cardStyle"));
}

// At a scale of 1 and a width of 900, tabs of 640 leave 248 for the field, tabs of 500 leave 388
// and are cut to 320, and tabs of 800 leave 88, which is raised to 140. The tabs' hint counts even
// while a search hides them, so the field does not jump when typing starts.
void QuotePanelBottom::fitSearch() {
    const int room = width() - UiScale::px(12) - tabs_->sizeHint().width();
    search_->setFixedWidth(std::clamp(room, UiScale::px(140), UiScale::px(320)));
}

void QuotePanelBottom::resizeEvent(QResizeEvent* event) {
    BasePopupPanel::resizeEvent(event);
    fitSearch();
}

// Derives what the bar shows from the model and the search text, so callers change those first and
// call this afterwards.
void QuotePanelBottom::rebuild() {
    GlobalMarketData& m = model();
    // A merge of a newer symbol file may have added a category.
    m.refreshTabs();
    const bool searching = !strSearch.empty();
    // The parent of the tabs is the viewport and its parent is the scroll area. Hiding the whole
    // area, not just the row, lets the tip take over its place in the layout.
    tabs_->parentWidget()->parentWidget()->setVisible(!searching);
    tip_->setVisible(searching);
    if (searching) {
        QString tip = S().messageByName("quoteSearchTip");
        // The marks are filled by plain replacement with the typed text last, so percent signs in
        // a search are shown as they are and not read as format marks.
        tip.replace(QStringLiteral("%d"), QString::number(vtSearchResult.size()));
        tip.replace(QStringLiteral("%s"), qs(strSearch));
        tip_->setText(tip);
    }
    std::vector<QuoteEntryRow::Entry> tabs;
    for (std::size_t i = 0; i < m.vtTabItem.size(); ++i)
        tabs.push_back(
            {shownWallName(m.vtTabItem[i]->strNameCN), static_cast<int>(i) == m.iCurType, false});
    tabs_->setEntries(std::move(tabs));
    fitSearch();
    std::vector<QuoteEntryRow::Entry> entries;
    const StockTypeItem* item = m.getCurTypeItem();
    // The strip stays empty during a search, and also for a category with fewer than two lists,
    // where there is nothing to switch between.
    if (!searching && item && item->vtListItem.size() >= 2) {
        for (std::size_t i = 0; i < item->vtListItem.size(); ++i) {
            const StockListItem& list = *item->vtListItem[i];
            const bool current = static_cast<int>(i) == m.iCurList;
            QString text = shownWallName(list.strShowName);
            // A chosen subclass is added to the current entry in brackets, as in "Name(Subclass)";
            // kAll adds nothing.
            if (current && m.strCurSubclass != GlobalMarketData::kAll)
                text += QStringLiteral("(") + shownWallName(m.strCurSubclass) + QStringLiteral(")");
            entries.push_back({text, current, !list.vtSubclass.empty()});
        }
    }
    strip_->setEntries(std::move(entries));
    switch_->update();
    update();
}

// Resets the list and the subclass along with the category, because both belong to the category
// being left. A tap on the tab already current goes through as well and posts the topic again.
void QuotePanelBottom::selectTab(int index) {
    GlobalMarketData& m = model();
    if (index < 0 || index >= static_cast<int>(m.vtTabItem.size())) return;
    m.iCurType = index;
    m.iCurList = 0;
    m.strCurSubclass = GlobalMarketData::kAll;
    post(topics::kSwitchQuoteWall);
    rebuild();
}

void QuotePanelBottom::tapEntry(int index) {
    GlobalMarketData& m = model();
    // The early return keeps the chosen subclass when the current entry is tapped, which is the
    // tap that opens the picker. The index is not range checked, so callers pass one taken from
    // the strip.
    if (index == m.iCurList) return;
    m.iCurList = index;
    m.strCurSubclass = GlobalMarketData::kAll;
    post(topics::kSwitchQuoteWall);
    rebuild();
}

void QuotePanelBottom::onTextFieldChange(const QString& text) {
    // The text is compared after trimming and upper-casing, so typing "abc" and then a space
    // changes nothing and starts no second search.
    const std::string trimmed = text.trimmed().toUpper().toStdString();
    if (trimmed == strSearch) return;
    strSearch = trimmed;
    vtSearchResult.clear();
    if (!strSearch.empty()) {
        StockData::GetInstance().sortList(vtSearchResult, strSearch);
        LogUtils::i(fmt::format("quote wall: {} found for {}", vtSearchResult.size(), strSearch));
        rebuild();
        post(topics::kQuoteWallSearch, vtSearchResult);
        return;
    }
    // nullopt tells the view to return to the list of the current category; an empty vector would
    // be shown as a search without hits.
    post(topics::kQuoteWallSearch, std::nullopt);
    rebuild();
}

void QuotePanelBottom::openColumnEditor() {
    const StockTypeItem* item = model().getCurTypeItem();
    if (!item) return;
    // The panel opens 185 to the left of the button and 30 below its top, in window coordinates.
    const QPointF at = QPointF(editor_->mapTo(window(), QPoint(0, 0))) +
                       QPointF(UiScale::pxF(-185), UiScale::pxF(30));
    // Kept inside the window: it moves up and left where it would run past an edge, and its
    // list scrolls where the window is shorter than the columns.
    auto* panel = new QuoteEditHeadPanel(*item);
    // The height has to be known before show, which takes it as an argument.
    const double height = panel->fitInto(window()->height());
    panel->show(this, at, QuoteEditHeadPanel::kWidth, height);
}

void QuotePanelBottom::toggleStyle() {
    BoolSetting& card = SettingData::GetInstance().bShowQuoteWallCard;
    // The setting is flipped before the topic is posted, because QuotePanel::rebuild reads it to
    // decide which view to make.
    card.value(!card.get());
    SettingNotify::notifyAll(card);
    switch_->update();
    // A running search goes along with the topic, so that the new view opens on the results and
    // not on the category's list.
    if (strSearch.empty())
        post(topics::kSwitchQuoteWallStyle, std::nullopt);
    else
        post(topics::kSwitchQuoteWallStyle, vtSearchResult);
}

// ---------------------------------------------------------------------------------------------

QuotePanel::QuotePanel(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("quotePanel");
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    // The bar is made before the first view, as its constructor prepares the model that the view
    // reads.
    bar_ = new QuotePanelBottom(this);
    column_->addWidget(bar_);
    // The list is kept for building the next view. A tile view already on screen follows later
    // searches through its own subscription, not through this copy.
    addNotify(topics::kSwitchQuoteWallStyle, [this](const topics::QuoteWallList& list) {
        vtSearchList = list;
        rebuild();
    });
    initState();
    rebuild();
}

void QuotePanel::rebuild() {
    // view_ is a QPointer and reads as null on the first pass or once the widget is gone.
    if (view_) {
        // The old view hears nothing more while it waits to go.
        if (auto* state = dynamic_cast<BasePageState*>(view_.data())) state->removeNotifies();
        column_->removeWidget(view_);
        view_->hide();
        // Deletion waits for the event loop, so a rebuild started from inside one of the old
        // view's handlers does not free it under the running code.
        view_->deleteLater();
    }
    const bool tiles = SettingData::GetInstance().bShowQuoteWallCard;
    LogUtils::i(tiles ? "quote wall: tiles" : "quote wall: table");
    if (tiles)
        view_ = new QuoteTilePanel(vtSearchList, this);
    else
        view_ = new QuoteListPanel(vtSearchList, this);
    // The stretch of 1 gives the view the height the bar leaves over.
    column_->addWidget(view_, 1);
    update();
}

void QuotePanel::paintEvent(QPaintEvent*) {
    QPainter(this).fillRect(rect(), SkinMgr::Panel());
}

}  // namespace quillon
