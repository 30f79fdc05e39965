/*
 * Builds the side panel that switches between the watch list, the held positions and the related
 * instruments. The three pages share one pattern: a press or a notice changes a selection index,
 * and a rebuild turns that index into a fresh Page1Page holding the rows. A replaced row page is
 * first cut off from its notices and then deleted later, because it outlives the call that
 * replaces it. The panel keeps its pages in a stack of fixed order and maps the pressed tab to it,
 * as the positions tab comes and goes with the open positions. The instrument search lies over all
 * of this as a child outside the layouts.
 */
#include "app/PCUI/watchlist/favorite_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <tuple>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/trading/transaction_manager.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/left_panel.h"
#include "app/PCUI/watchlist/group_manager.h"
#include "app/PCUI/watchlist/search_stock_page.h"
#include "app/PCUI/watchlist/watch_list_page.h"
#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/my_tab_bar.h"
#include "app/UI/common/controls/tab_controller.h"
#include "app/generated/l10n.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

std::vector<QString> qtexts(const std::vector<std::string>& names) {
    std::vector<QString> out;
    for (const std::string& n : names)
        out.push_back(QString::fromStdString(n));
    return out;
}

// Gives the shown names in the same order as the groups, so a tab index is also an index into the
// group list.
std::vector<QString> groupTexts(const std::vector<std::string>& groups) {
    std::vector<QString> out;
    for (const std::string& group : groups)
        out.push_back(shownGroupName(group));
    return out;
}

// The column of a page with sub-tabs: the strip, a line, the header and the body that holds
// the rows.
std::pair<TabStrip*, QWidget*> subTabColumn(QWidget* owner, const char* tabsName,
                                            SelStockType header, std::function<void(int)> onPress) {
    auto* column = new QVBoxLayout(owner);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    const int size = static_cast<int>(Font::DEFAULT_FONT_SIZE());
    auto* tabs = new TabStrip({.selected = sizedFont(size, 500), .normal = sizedFont(size, 500)},
                              std::move(onPress), owner);
    tabs->setObjectName(tabsName);
    tabs->setFixedHeight(UiScale::px(32));
    tabs->setContentsMargins(UiScale::px(12), 0, 0, 0);
    column->addWidget(tabs);
    column->addWidget(lineWidget(owner, SkinMgr::Line()));
    column->addWidget(new Page1Menu(header, owner));
    // The body has a layout of its own, so a page can swap its rows without touching the strip or
    // the header above. It takes all the stretch, which leaves those two at their own height.
    auto* body = new QWidget(owner);
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(body, 1);
    return {tabs, body};
}

}  // namespace

// ---- The watch list's tab ----

FavoritePage::FavoritePage(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("favoritePage");
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    auto* head = new QHBoxLayout;
    // The first group's name lines up with the column heads below, 12 in.
    head->setContentsMargins(UiScale::px(12 - kGroupPadding), 0, UiScale::px(12), 0);
    // The bar is made with a controller of zero tabs, so it has one to refer to before the first
    // rebuild knows the groups.
    tabController_ = std::make_unique<TabController>(0);
    tabs_ = new MyTabBar({}, tabController_.get(), groupTabOptions(), this);
    tabs_->setObjectName("groupTabs");
    tabs_->setFixedHeight(UiScale::px(32));
    head->addWidget(tabs_, 1);
    auto* manage = new ClickText(
        QStringLiteral("⚙"), Font::LightFont_BigSize_NormalWeight().font(), SkinMgr::LightFont(),
        [this] { onPressManage(); }, this, Qt::AlignCenter);
    manage->setObjectName("manageGroups");
    manage->setToolTip(S().editGroup());
    manage->setFixedSize(UiScale::px(24), UiScale::px(32));
    head->addWidget(manage);
    column_->addLayout(head);
    column_->addWidget(lineWidget(this, SkinMgr::Line()));
    column_->addWidget(new Page1Menu(SelStockType::Favorite, this));
    // The index goes to -1 first because onPressGroup returns early on an unchanged index. With
    // group 0 already selected, the call would otherwise neither rebuild nor post kSwitchGroup.
    addNotify(topics::kSetShowDefaultGroup, [this] {
        iSelGroup_ = -1;
        onPressGroup(0);
    });
    // Several changes before the next frame end in one rebuild: the first sets pending_ and the
    // others return at once. The flag is cleared before rebuild(), so a change announced during
    // the rebuild schedules another one instead of being lost.
    addNotify(topics::kFavoriteChange, [this] {
        if (pending_) return;
        pending_ = true;
        afterFrame(this, [this] {
            pending_ = false;
            rebuild();
        });
    });
    initState();
    rebuild();
}

// Defined here and not in the header, where TabController is only declared: the unique_ptr needs
// the complete type to delete it.
FavoritePage::~FavoritePage() = default;

TabBarOptions FavoritePage::groupTabOptions() {
    // No underline: the selected group shows in bold orange, in the skin of the moment.
    return {.labelColor = SkinMgr::Orange(),
            .unselectedLabelColor = SkinMgr::Font(),
            .labelStyle = Font::Font_DefaultSize_BoldWeight(),
            .unselectedLabelStyle = Font::Font_DefaultSize_NormalWeight(),
            .labelPadding = QMargins(UiScale::px(kGroupPadding), 0, UiScale::px(kGroupPadding), 0),
            .onTap = [this](int i) { onPressGroup(i); }};
}

// The page is switched before the notice goes out, so whoever reacts to kSwitchGroup already finds
// the new index and page.
void FavoritePage::onPressGroup(int index) {
    if (index == iSelGroup_) return;
    iSelGroup_ = index;
    rebuild();
    post(topics::kSwitchGroup);
}

void FavoritePage::onPressManage() {
    ManagerGroupPage::open(this);
}

// Brings tabs and rows in line with the stored groups, replacing only what differs. An index
// outside the list shows group 0: with iSelGroup_ at 4 and three groups left, shown is 0 while
// iSelGroup_ itself stays 4.
void FavoritePage::rebuild() {
    groups_ = FavoritesData::GetInstance().getAllGroup();
    const int shown =
        iSelGroup_ >= 0 && iSelGroup_ < static_cast<int>(groups_.size()) ? iSelGroup_ : 0;
    // Set on each rebuild, even with unchanged names, because the options carry colours and fonts
    // read from the skin at this moment.
    tabs_->setOptions(groupTabOptions());
    std::vector<QString> names = groupTexts(groups_);
    // Compares the texts as shown, not the stored names, so a group whose shown name changes also
    // gets new tabs.
    if (names != tabNames_) {
        std::vector<QWidget*> labels;
        for (const QString& name : names)
            labels.push_back(new QLabel(name));
        // The new controller starts on the shown tab, so remaking the tabs needs no animation. The
        // old one must live until the bar has been handed its successor, which is why
        // tabController_ is assigned only after setController and setTabs.
        auto controller = std::make_unique<TabController>(static_cast<int>(names.size()), shown);
        tabs_->setController(controller.get());
        tabs_->setTabs(std::move(labels));
        tabController_ = std::move(controller);
        tabNames_ = std::move(names);
    } else if (tabController_->index() != shown) {
        tabController_->animateTo(shown);
    }
    const std::string group = groups_.empty() ? "全部" : groups_[static_cast<std::size_t>(shown)];
    // The row page is kept while its group name stays the same, even if the group's position in
    // the list has moved. The null check also covers a page that has been deleted elsewhere, since
    // page_ is a QPointer.
    if (!page_ || page_->group() != group) {
        if (page_) {
            // deleteLater leaves the old page alive until control returns to the event loop;
            // without removeNotifies it could still react to notices in the meantime.
            page_->removeNotifies();
            page_->deleteLater();
        }
        page_ = new Page1Page(group, this);
        column_->addWidget(page_, 1);
    }
}

// ---- The related instruments ----

HistoryPage::HistoryPage(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("historyPage");
    std::tie(tabs_, body_) =
        subTabColumn(this, "relateTabs", SelStockType::History, [this](int i) { onPressTab(i); });
    // Each of these four notices can mean another instrument, so they share one handler.
    const auto update = [this] { onUpdate(); };
    addNotify(topics::kUpdateCharts, update);
    addNotify(topics::kOpenStock, update);
    addNotify(topics::kOpenStockInfo, update);
    addNotify(topics::kSwitchStockInfo, update);
    initState();
    rebuild();
}

// Sub-tabs belong to the instrument, so an index from the previous one says nothing about the
// next; the page starts again at its first tab.
void HistoryPage::onUpdate() {
    iSelTab_ = 0;
    rebuild();
}

void HistoryPage::onPressTab(int index) {
    if (index == iSelTab_) return;
    iSelTab_ = index;
    rebuild();
}

// Derives sub-tabs and rows from the instrument of the selected chart. Without a chart or an
// instrument the strip is hidden and emptied, and page_ stays null, so callers of page() must
// expect null.
void HistoryPage::rebuild() {
    if (page_) {
        page_->removeNotifies();
        page_->deleteLater();
    }
    page_ = nullptr;
    vtTab_.clear();
    const KLineParse* chart = ChartManager::GetInstance().getSelectChart();
    const StockInfo* stock = chart ? chart->pStockInfo : nullptr;
    tabs_->setVisible(stock != nullptr);
    if (!stock) {
        tabs_->setTabs({}, 0);
        return;
    }
    const StockData& catalogue = StockData::GetInstance();
    const StockListItem* entry = catalogue.getStockListItem(stock->strTypeName, stock->strListName);
    const bool futures = stock->isCnFuture && stock->isFutureNType();
    if (entry) {
        // The main-contract tab goes in first, which is what lets index 0 stand for it further
        // down.
        if (futures) vtTab_.push_back(S().futuMain().toStdString());
        // Keeps valid, distinct sub-categories in the instrument's own order. With five names in
        // the entry and indices 2, 2 and 9, the 9 is out of range and the second 2 repeats a name,
        // so one tab results.
        for (const std::int64_t index : stock->vtSubclassIndex) {
            if (index < 0 || index >= static_cast<std::int64_t>(entry->vtSubclass.size())) continue;
            const std::string& name = entry->vtSubclass[static_cast<std::size_t>(index)];
            if (std::find(vtTab_.begin(), vtTab_.end(), name) == vtTab_.end())
                vtTab_.push_back(name);
        }
    }
    std::vector<StockInfo*> stocks;
    // An instrument with a catalogue entry but no sub-categories gets a single tab with the
    // entry's name and the entry's whole stock list.
    if (entry && vtTab_.empty()) {
        vtTab_.push_back(entry->strShowName);
        // Here the first tab carries a translated label, which is no category name, so the lookup
        // uses the fixed category. For a future with the sub-categories A and B the tabs are main,
        // A, B: index 0 comes here, index 2 looks up B below.
        stocks = entry->vtStock;
    } else if (futures && iSelTab_ == 0) {
        stocks = catalogue.getStockByCategory(stock->strTypeName, stock->strListName, "主力");
    } else if (!vtTab_.empty()) {
        const std::size_t tab =
            iSelTab_ < static_cast<int>(vtTab_.size()) ? static_cast<std::size_t>(iSelTab_) : 0;
        stocks = catalogue.getStockByCategory(stock->strTypeName, stock->strListName, vtTab_[tab]);
    }
    tabs_->setTabs(qtexts(vtTab_), iSelTab_ < static_cast<int>(vtTab_.size()) ? iSelTab_ : 0);
    // If no branch above applied, the list is empty and the page is still made, just without rows.
    page_ = new Page1Page(std::move(stocks), body_);
    body_->layout()->addWidget(page_);
}

// ---- The held positions ----

PositionPage::PositionPage(QWidget* parent) : QWidget(parent) {
    setObjectName("positionPage");
    std::tie(tabs_, body_) = subTabColumn(this, "positionTabs", SelStockType::Position,
                                          [this](int i) { onPressGroup(i); });
    const S texts;
    tabs_->setTabs({texts.market_id_2(), texts.phoneDemoe()}, 0);
    rebuild();
}

// The strip does not move its own selection here: the texts are set again together with the new
// index. Pressing the current account changes nothing.
void PositionPage::onPressGroup(int index) {
    if (index == iSelType_) return;
    iSelType_ = index;
    const S texts;
    tabs_->setTabs({texts.market_id_2(), texts.phoneDemoe()}, index);
    // The page is made anew for the other account, so it needs no notice of the switch.
    rebuild();
}

// The account index travels into the new page inside Positions, so iSelType_ must be set before
// this runs.
void PositionPage::rebuild() {
    if (page_) {
        page_->removeNotifies();
        page_->deleteLater();
    }
    page_ = new Page1Page(Page1Page::Positions{iSelType_}, body_);
    body_->layout()->addWidget(page_);
}

// ---- The panel ----

FavoritePanel::FavoritePanel(QWidget* parent) : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("favoritePanel");
    setFixedWidth(static_cast<int>(LeftPanelMaster::ItemPageWidth()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* head = new QHBoxLayout;
    head->setContentsMargins(UiScale::px(12), 0, UiScale::px(8), 0);
    const int big = static_cast<int>(Font::BIG_FONT_SIZE());
    tabs_ = new TabStrip(
        {.selected = sizedFont(big, Font::BOLD()),
         .normal = sizedFont(big, 400),
         .underlineWidth = 30},
        [this](int i) { selectTab(i); }, this);
    tabs_->setObjectName("panelTabs");
    tabs_->setFixedHeight(UiScale::px(36));
    head->addWidget(tabs_, 1);
    auto* add = new ClickText(
        QStringLiteral("+"), Font::LightFont_BigSize_NormalWeight().font(), SkinMgr::LightFont(),
        [this] { onPressAdd(); }, this, Qt::AlignCenter);
    add->setObjectName("addFavorite");
    add->setToolTip(S().addFavorite());
    add->setFixedSize(UiScale::px(26), UiScale::px(36));
    head->addWidget(add);
    auto* close = new ClickText(
        QStringLiteral("✕"), Font::LightFont_DefaultSize_NormalWeight().font(),
        SkinMgr::LightFont(), [this] { onPressClose(); }, this, Qt::AlignCenter);
    close->setObjectName("closeFavorite");
    close->setFixedSize(UiScale::px(26), UiScale::px(36));
    head->addWidget(close);
    column->addLayout(head);
    column->addWidget(lineWidget(this, SkinMgr::Line()));
    pages_ = new QStackedLayout;
    favorites_ = new FavoritePage(this);
    positions_ = new PositionPage(this);
    history_ = new HistoryPage(this);
    // All three pages enter the stack whether or not the positions tab is shown, so their stack
    // indices never shift; only the strip leaves out a title.
    pages_->addWidget(favorites_);
    pages_->addWidget(positions_);
    pages_->addWidget(history_);
    column->addLayout(pages_, 1);
    // Must come before tabTitles(), which reads positionShown_ to decide between two and three
    // titles.
    positionShown_ = isShowPosition();
    tabs_->setTabs(tabTitles(), 0);
    // The search opens and closes through this event, so any sender can drive it, the panel's own
    // add button included. An event without a value counts as false and closes the search.
    searchEvents_ = EventDispatch::GetInstance()
                        .getStream<bool>(EventCode::showSearchStock)
                        .listen([this](const std::optional<bool>& shown) {
                            showSearch(shown.value_or(false));
                        });
    addNotify(topics::kThemeMode, [this] { update(); });
    // Tag 0: the position book changed.
    addNotify(topics::kUpdateFOrder, [this](const topics::CustomEventData& d) {
        if (d.tag == 0) updateTabs();
    });
    // The simulated book's held codes changed (a position opened or closed, or the book emptied).
    addNotify(topics::kRefreshPositionCode, [this](int) { updateTabs(); });
    // A logout or an ended account: the stores empty on the same notice, so the panel looks
    // once they have.
    addNotify(topics::kAccountEnded, [this](topics::AccountEnd) {
        engine::singleShot(0, this, [this] { updateTabs(); });
    });
    initState();
}

bool FavoritePanel::isShowPosition() const {
    // A visitor, or a user without open positions, has no positions tab.
    if (UserData::GetInstance().isVisitor()) return false;
    // One non-empty book is enough. A missing result and an empty set of codes both count as
    // holding nothing.
    for (const DealType type : {DealType::Futu, DealType::Demo})
        if (const auto held = TransactionManager::getPositionCode(type); held && !held->empty())
            return true;
    return false;
}

// Leaves the panel alone while the answer stays the same, so ordinary position updates do not
// throw the user back to the first tab. positionShown_ is stored before selectTab(0), because the
// titles and the page mapping there depend on it.
void FavoritePanel::updateTabs() {
    const bool shown = isShowPosition();
    if (shown == positionShown_) return;
    positionShown_ = shown;
    selectTab(0);
}

FavoritePanel::~FavoritePanel() = default;

std::vector<QString> FavoritePanel::tabTitles() const {
    const S texts;
    if (positionShown_) return {texts.favorites(), texts.stockTickTitle14(), texts.relateStock()};
    return {texts.favorites(), texts.relateStock()};
}

int FavoritePanel::selectedTab() const {
    return selTab_;
}

// Tab and stack index agree while the positions tab is shown. Without it, tab 0 is still page 0,
// but tab 1 is the related instruments and maps to page 2, skipping the positions page at 1.
void FavoritePanel::selectTab(int index) {
    selTab_ = index;
    // The stack holds the watch list, the positions and the related instruments, in that order.
    pages_->setCurrentIndex(positionShown_ || index == 0 ? index : 2);
    tabs_->setTabs(tabTitles(), index);
}

void FavoritePanel::onPressAdd() {
    EventDispatch::GetInstance().dispatch(EventCode::showSearchStock, true);
}

// The panel does not hide itself; it only posts the tap with its own id and leaves the reaction to
// the receiver.
void FavoritePanel::onPressClose() {
    post(topics::kTapLeftPanel, static_cast<int>(kLeftFavorites));
}

// Safe to repeat in either direction: hiding without a search page does nothing, and showing with
// one open keeps it and what was typed.
void FavoritePanel::showSearch(bool shown) {
    if (!shown) {
        if (search_) search_->deleteLater();
        // Cleared by hand because the QPointer becomes null only once the object is really
        // deleted. A show request before that would find the dying page and return without opening
        // a new one.
        search_ = nullptr;
        return;
    }
    if (search_) return;
    search_ = new SearchStockPage(this);
    // The search page is in no layout, so it gets the panel's full area here and again on each
    // resize. Being added after the panel was built, it also needs its own show(), and raise()
    // puts it above the pages.
    search_->setGeometry(rect());
    search_->show();
    search_->raise();
    search_->field()->setFocus();
}

void FavoritePanel::resizeEvent(QResizeEvent* event) {
    BasePopupPanel::resizeEvent(event);
    if (search_) search_->setGeometry(rect());
}

// Fills the rounded background with the skin's panel colour read at each paint, so the update() on
// kThemeMode is enough to recolour it.
void FavoritePanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 4, 4);
    p.fillPath(path, SkinMgr::Panel());
}

}  // namespace quillon
