/*
 * Edits the watch-list groups: a manager page lists the groups, and an editor page beside it works
 * on the instruments of the chosen one. The editor changes a working copy, which goes to
 * FavoritesData when another group is loaded, at a rename, or when the page is destroyed. Menu
 * choices, the search pop-up and store changes travel as topics, which the pages observe. Dialog
 * answers come later, so their callbacks check through a QPointer that the page still exists if
 * they need it. When a group goes away, dropGroup must run before the editor changes group, or the
 * lost list could be saved.
 */
#include "app/PCUI/watchlist/group_manager.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/watchlist/group_dialogs.h"
#include "app/PCUI/watchlist/group_editor_list.h"
#include "app/PCUI/watchlist/match_list.h"
#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/small_switch.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "engine/async/future.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

// Stays first in vtGroup_, which onPressDelete relies on for its fallback and onPressPlaceTop for
// its insert position.
constexpr const char* kAll = "全部";
// These names are keys, for FavoritesData and for the object names of the widgets; the text on
// screen comes from shownGroupName.
constexpr const char* kBuiltInShown[] = {"期货", "商品", "外汇", "股市", "黄金"};

ClickText* label(const QString& text, const QFont& font, QColor color, QWidget* parent,
                 std::function<void()> onClick = {},
                 Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter) {
    return new ClickText(text, font, color, std::move(onClick), parent, align);
}

// Compares pointers, not codes: two StockInfo objects with equal contents count as different here.
bool holds(const std::vector<StockInfo*>& list, const StockInfo* stock) {
    return std::find(list.begin(), list.end(), stock) != list.end();
}

// The search pop-up of the editor: catalogue matches with their watch-list toggles, painted
// only where in view.
class FavoriteSearchPopup : public QWidget {
  public:
    explicit FavoriteSearchPopup(const QString& text) {
        setObjectName("managerFavoriteSearch");
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(0, 0, 0, 0);
        list_ = new MatchListView(
            {.rowHeight = 48, .separators = true, .starOff = SkinMgr::Font()}, {},
            [](StockInfo& stock) { FavoritesData::GetInstance().switchFavorite(stock); }, this);
        list_->setObjectName("managerSearchResults");
        column->addWidget(list_);
        // The first text comes through the constructor, later ones through this topic, so one
        // pop-up stays open and refills its list while the user types.
        search_ = observe(topics::kFavSearch,
                          [this](const std::string& t) { resetData(QString::fromStdString(t)); });
        resetData(text);
    }
    // Tells the editor to forget its pointer however the pop-up came to close, so that the next
    // change of the search text opens a new one.
    ~FavoriteSearchPopup() override { post(topics::kFavSearchRemove); }

    void resetData(const QString& text) {
        std::vector<StockInfo*> found;
        // Spaces at the ends and letter case do not matter: " abc " is searched as "ABC".
        StockData::GetInstance().sortList(found, text.trimmed().toUpper().toStdString());
        list_->setMatches(found);
    }

  private:
    MatchListView* list_;
    engine::Subscription search_;
};

}  // namespace

// ---- The editor of one group ----

ManagerFavoritePage::ManagerFavoritePage(std::string group, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), group_(std::move(group)) {
    setObjectName("managerFavoritePage");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    search_ = new QLineEdit(this);
    search_->setObjectName("managerSearchField");
    search_->setMaxLength(20);
    search_->setPlaceholderText(S().codeNameJianpin());
    search_->setFixedHeight(UiScale::px(32));
    QObject::connect(search_, &QLineEdit::textChanged, this,
                     [this](const QString& t) { onSearchText(t); });
    // Inset from the dialog's right edge, where its frame rounds off, as the rows below are.
    auto* searchRow = new QHBoxLayout;
    searchRow->setContentsMargins(UiScale::px(12), 0, UiScale::px(12), 0);
    searchRow->addWidget(search_);
    column->addLayout(searchRow);
    auto* header = new QWidget(this);
    header->setFixedHeight(UiScale::px(24));
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(UiScale::px(16), 0, UiScale::px(16), 0);
    // No gaps: each head stands exactly over its column of the rows.
    hl->setSpacing(0);
    const QFont small = Font::LightFont_SmallSize_NormalWeight().font();
    auto* instrument = label(S().quoteWallName_39(), small, SkinMgr::LightFont(), header);
    instrument->setObjectName(QStringLiteral("head:品种"));
    hl->addWidget(instrument, 1);
    // Over the rows' action columns, as wide as they are.
    const std::array<QString, 3> heads = GroupEditorView::columnHeads();
    const char* keys[] = {"删除", "置顶", "排序"};
    for (std::size_t i = 0; i < heads.size(); ++i) {
        auto* l = label(heads[i], small, SkinMgr::LightFont(), header, {}, Qt::AlignCenter);
        l->setObjectName(QString::fromUtf8("head:") + QString::fromUtf8(keys[i]));
        // The same measure as the rows use for their columns. A width set here by other means
        // would put the heads out of line with the glyphs.
        l->setFixedWidth(GroupEditorView::columnWidth());
        hl->addWidget(l);
    }
    column->addWidget(header);
    // Each action finds its instrument in the working list again by the row's code key.
    const auto byCode = [this](void (ManagerFavoritePage::*action)(StockInfo&)) {
        // The code comes from the row that was pressed. If its instrument has left the working
        // list since, the lookup gives null and nothing happens.
        return [this, action](const std::string& code) {
            if (StockInfo* stock = workingStock(code)) (this->*action)(*stock);
        };
    };
    rows_ = new GroupEditorView({.select = byCode(&ManagerFavoritePage::onPressSelect),
                                 .remove = byCode(&ManagerFavoritePage::onPressDeleteItem),
                                 .top = byCode(&ManagerFavoritePage::onPressPlaceTop),
                                 .drag =
                                     [this](const std::string& dragged, const std::string& over) {
                                         // The rows are rebuilt only when the order has changed. A
                                         // key that is no longer in the list becomes null, which
                                         // onDrag answers with false.
                                         if (onDrag(workingStock(dragged), workingStock(over)))
                                             buildRows();
                                     }},
                                this);
    column->addWidget(rows_, 1);
    column->addWidget(lineWidget(this, SkinMgr::Line()));
    bar_ = new QWidget(this);
    bar_->setFixedHeight(UiScale::px(36));
    // The bar gets an empty layout here; buildRows fills it and fills it again after each change.
    new QHBoxLayout(bar_);
    bar_->layout()->setContentsMargins(UiScale::px(16), 0, UiScale::px(16), 0);
    column->addWidget(bar_);
    addNotify(topics::kFavSearchRemove, [this] { popup_ = nullptr; });
    addNotify(topics::kFavAddRemove, [this] { onFavAddRemove(); });
    initState();
    // load() fills working_ and buildRows() shows it, so both come after rows_ and bar_ have been
    // made.
    load();
    buildRows();
}

ManagerFavoritePage::~ManagerFavoritePage() {
    // Unsubscribed first, so that topics posted while the pop-up closes or the list is stored do
    // not call back into a page that is being taken down.
    removeNotifies();
    if (popup_)
        if (auto* panel = qobject_cast<BasePopupPanel*>(popup_->parentWidget()->parentWidget()))
            panel->removeOverlay();
    // Closing the editor stores its edits; there is no separate button for it.
    save();
}

void ManagerFavoritePage::setGroup(std::string group) {
    group_ = std::move(group);
    rebuild();
}

void ManagerFavoritePage::rebuild() {
    // Choosing the group that is already loaded keeps its unsaved edits and marks. Only another
    // name loads, and load() stores the former list before it takes the new one.
    if (group_ != loaded_) load();
    buildRows();
}

void ManagerFavoritePage::load() {
    // Has to come first, while loaded_ and working_ still belong together. Going from A to B, this
    // stores A's list under A; after the next call working_ holds B's instruments.
    if (!loaded_.empty()) save();
    FavoritesData::GetInstance().getStockByGroup(group_, working_);
    // The mark sits on the StockInfo object and not in this page, so one left from another group
    // would show up here as a selection.
    for (StockInfo* s : working_)
        s->bSelected = false;
    loaded_ = group_;
    formerName_.reset();
    removed_.clear();
    selectAll_ = false;
}

void ManagerFavoritePage::followRename(const std::string& oldName, const std::string& newName) {
    if (loaded_ != oldName) return;
    // Stored under the old name now; the store carries it over when the server confirms.
    save();
    formerName_ = oldName;
    loaded_ = newName;
    // With group_ and loaded_ both on the new name, the next rebuild() sees no difference and does
    // not load the list again over the one being edited.
    if (group_ == oldName) group_ = newName;
}

void ManagerFavoritePage::dropGroup(const std::string& name) {
    if (loaded_ != name) return;
    LogUtils::i("watch-list editor: the deleted group's edits are dropped");
    // An empty loaded_ is the sign for "nothing to store": save() returns at once, and the next
    // rebuild() loads without saving first.
    loaded_.clear();
    formerName_.reset();
    working_.clear();
    removed_.clear();
}

int ManagerFavoritePage::getSelCount() const {
    return static_cast<int>(std::count_if(working_.begin(), working_.end(),
                                          [](const StockInfo* s) { return s->bSelected; }));
}

void ManagerFavoritePage::onPressSelect(StockInfo& stock) {
    stock.bSelected = !stock.bSelected;
    buildRows();
}

void ManagerFavoritePage::onPressDeleteItem(StockInfo& stock) {
    std::erase(working_, &stock);
    // Remembered by code until the next load. The store still has the instrument in this group,
    // and onFavAddRemove would otherwise bring it back as a new one.
    removed_.insert(stock.strCodeMarket);
    buildRows();
}

void ManagerFavoritePage::onPressPlaceTop(StockInfo& stock) {
    const auto it = std::find(working_.begin(), working_.end(), &stock);
    // Moves one entry to the front and keeps the order of the rest: with C pressed, [A, B, C, D]
    // becomes [C, A, B, D].
    if (it != working_.end()) std::rotate(working_.begin(), it, std::next(it));
    buildRows();
}

void ManagerFavoritePage::onPressAll() {
    // A switch of its own, not worked out from the marks: it alternates between marking all rows
    // and clearing all, whatever single rows were pressed in between.
    selectAll_ = !selectAll_;
    for (StockInfo* s : working_)
        s->bSelected = selectAll_;
    buildRows();
}

void ManagerFavoritePage::onPressDelete() {
    const int n = getSelCount();
    if (n == 0) return;
    // The dialog answers later, and the page may be closed by then; the callback must test this
    // before it touches a member.
    QPointer<ManagerFavoritePage> self = this;
    GlobalDialogs::ShowDialog(this,
                              {.message = intl::formatText(S().groupManagerDeleteStocks(), {n}),
                               .strOK = S().ok(),
                               .strCancel = S().cancel()})
        .then([self](const engine::Result<std::optional<bool>>& answer) {
            // Only a clear yes deletes. An error, no answer and a no all leave the list as it is.
            if (!self || !answer.ok() || answer.value() != std::optional<bool>(true)) return;
            // The codes are noted before the erase, which takes away the entries they are read
            // from. The marks are those at the time of the answer, not of the question.
            for (StockInfo* s : self->working_)
                if (s->bSelected) self->removed_.insert(s->strCodeMarket);
            std::erase_if(self->working_, [](const StockInfo* s) { return s->bSelected; });
            self->buildRows();
        });
}

void ManagerFavoritePage::onPressAddTo() {
    if (getSelCount() == 0) return;
    // The selection is copied and goes into the callback by value. The callback uses nothing of
    // this page, so it works without a check that the page still exists.
    std::vector<StockInfo*> chosen;
    std::copy_if(working_.begin(), working_.end(), std::back_inserter(chosen),
                 [](const StockInfo* s) { return s->bSelected; });
    // The loaded group is passed as the one to leave out, so instruments are not offered the group
    // they are already in.
    SelectGroupPage::open(this, loaded_, [chosen](const std::optional<std::string>& name) {
        if (name && FavoritesData::GetInstance().addFavoritesToGroup(*name, chosen, false))
            GlobalDialogs::ShowSuccess(S().groupManagerAdded().toStdString());
        // Posted also when no group was chosen, since the picker can create one; the manager then
        // reads the group list again.
        post(topics::kUpdateSelectGroup);
    });
}

StockInfo* ManagerFavoritePage::workingStock(const std::string& code) const {
    const auto it = std::find_if(working_.begin(), working_.end(),
                                 [&](const StockInfo* s) { return s->strCodeMarket == code; });
    return it == working_.end() ? nullptr : *it;
}

int ManagerFavoritePage::_indexOfKey(const StockInfo* key) const {
    const auto it = std::find(working_.begin(), working_.end(), key);
    return it == working_.end() ? -1 : static_cast<int>(it - working_.begin());
}

bool ManagerFavoritePage::onDrag(const StockInfo* dragged, const StockInfo* over) {
    return dragged && over && moveOver(working_, dragged, over);
}

void ManagerFavoritePage::onSearchText(const QString& text) {
    if (text.isEmpty()) {
        if (popup_)
            if (auto* panel = qobject_cast<BasePopupPanel*>(popup_->parentWidget()->parentWidget()))
                panel->removeOverlay();
        popup_ = nullptr;
        return;
    }
    // The open pop-up is refilled through the topic rather than replaced.
    if (popup_) {
        post(topics::kFavSearch, text.toStdString());
        return;
    }
    auto* content = new FavoriteSearchPopup(text);
    // Asks for the field's place in its window and goes 42 units down from its top; the field is
    // 32 high, which leaves a gap of 10.
    auto* panel = new FloatingPanel(content, 254, 224);
    popup_ = content;
    const QPoint at = search_->mapTo(search_->window(), QPoint(0, 0));
    // Under the field, from its left end.
    panel->showAt(this, QPointF(at) + QPointF(0, UiScale::pxF(42)));
    // The focus goes back to the field after the panel is shown, so that typing can go on.
    search_->setFocus();
}

void ManagerFavoritePage::onFavAddRemove() {
    // Edits not stored yet stay: the fresh list keeps the working order and leaves out what was
    // taken out here; instruments new to the group come first, as the store put them.
    std::vector<StockInfo*> fresh;
    // After dropGroup loaded_ is empty, and the group asked for stands in for it.
    FavoritesData::GetInstance().getStockByGroup(loaded_.empty() ? group_ : loaded_, fresh);
    // Example: the working list is [B, A], C was deleted here, and the store gives [D, A, B, C]. D
    // is new and comes first, C is held back by removed_, then B and A follow in their working
    // order, which makes [D, B, A]. An instrument missing from the store's list falls out.
    std::vector<StockInfo*> merged;
    for (StockInfo* s : fresh)
        if (!holds(working_, s) && !removed_.contains(s->strCodeMarket)) merged.push_back(s);
    for (StockInfo* s : working_)
        if (holds(fresh, s)) merged.push_back(s);
    working_ = std::move(merged);
    buildRows();
}

void ManagerFavoritePage::save() {
    if (loaded_.empty()) return;
    FavoritesData& fav = FavoritesData::GetInstance();
    // The store gets a copy, so the list passed to it stays whole even if working_ is replaced
    // during the call.
    const std::vector<StockInfo*> copy = working_;
    if (FavoritesData::isGroupIsDefaultGroup(loaded_)) {
        fav.setFavorites(copy);
        return;
    }
    // Contents go only under a name the group list holds: the renamed group's old name until the
    // server has confirmed the new one.
    std::string target = loaded_;
    // Example: A was renamed to B and the list still knows only A. B is not found, formerName_ is
    // A, and the contents go under A. If neither name is known, nothing is stored.
    if (!fav.isGroupExist(target) && formerName_ && fav.isGroupExist(*formerName_))
        target = *formerName_;
    if (!fav.isGroupExist(target)) {
        LogUtils::i("watch-list editor: the group is gone; its edits are not stored");
        return;
    }
    fav.setStockInfoByGroup(target, copy);
}

void ManagerFavoritePage::buildRows() {
    // Called after each change to the working list or its marks, as the rows and the counts in the
    // bar both depend on them.
    rows_->setRows(working_);
    const QFont font = Font::Font_DefaultSize_NormalWeight().font();
    // The action bar.
    QLayout* bar = bar_->layout();
    clearLayout(bar);
    const int n = getSelCount();
    QColor accent = SkinMgr::Orange();
    QColor dim = accent;
    dim.setAlpha(125);
    auto* all = label((selectAll_ ? QStringLiteral("● ") : QStringLiteral("○ ")) + S().selecteAll(),
                      font, accent, bar_, [this] { onPressAll(); }, Qt::AlignCenter);
    all->setObjectName("selectAll");
    // With nothing selected this button and the next are dimmed but can still be pressed;
    // onPressDelete and onPressAddTo turn down a count of zero themselves.
    auto* del = label(
        n > 0 ? intl::formatText(S().groupManagerDeleteCount(), {n}) : S().delete_(), font,
        n > 0 ? accent : dim, bar_, [this] { onPressDelete(); }, Qt::AlignCenter);
    del->setObjectName("deleteSelected");
    auto* add = label(
        n > 0 ? intl::formatText(S().groupManagerAddToCount(), {n}) : S().groupManagerAddTo(), font,
        n > 0 ? accent : dim, bar_, [this] { onPressAddTo(); }, Qt::AlignCenter);
    add->setObjectName("addSelectedTo");
    // 80 px each, or what a longer language or a large count needs.
    const QFontMetrics metrics(font);
    for (ClickText* b : {all, del, add}) {
        b->setFixedWidth(
            std::max(UiScale::px(80), metrics.horizontalAdvance(b->text()) + UiScale::px(12)));
        bar->addWidget(b);
    }
}

// ---- The group manager ----

ManagerGroupPage::ManagerGroupPage() : BasePopupPanel(nullptr), BasePageState(this) {
    setObjectName("managerGroupPage");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* title = new QHBoxLayout;
    title->setContentsMargins(UiScale::px(16), 0, UiScale::px(8), 0);
    auto* name =
        label(S().editGroup(), Font::Font_BigSize_BoldWeight().font(), SkinMgr::Font(), this);
    name->setFixedHeight(UiScale::px(40));
    title->addWidget(name, 1);
    auto* closer = label(
        QStringLiteral("✕"), Font::Font_DefaultSize_NormalWeight().font(), SkinMgr::LightFont(),
        this, [this] { close(); }, Qt::AlignCenter);
    closer->setObjectName("closeManager");
    closer->setFixedSize(UiScale::px(28), UiScale::px(40));
    title->addWidget(closer);
    column->addLayout(title);
    column->addSpacing(UiScale::px(4));
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    left_ = new QWidget(this);
    left_->setFixedWidth(UiScale::px(156));
    auto* leftColumn = new QVBoxLayout(left_);
    leftColumn->setContentsMargins(0, 0, 0, 0);
    leftColumn->setSpacing(0);
    auto* rows = new QWidget(left_);
    // Holds the built-in section only. buildLeft takes an empty layout as the sign that the
    // section has yet to be made, so nothing may be added to it here.
    leftRows_ = new QVBoxLayout(rows);
    leftRows_->setContentsMargins(0, 0, 0, 0);
    leftRows_->setSpacing(0);
    leftColumn->addWidget(rows);
    // The custom groups act by name: a row pressed before the list was rebuilt still names its
    // own group.
    groups_ =
        new GroupNameListView([this](const std::string& group) { onPressGroup(group); },
                              [this](const std::string& group) { openOptions(group); }, left_);
    leftColumn->addWidget(groups_, 1);
    auto* create = label(
        QStringLiteral("+ ") + S().NewGroup(), Font::Orange_DefaultSize_NormalWeight().font(),
        SkinMgr::Orange(), left_, [this] { onPressNewGroup(); }, Qt::AlignCenter);
    create->setObjectName("newGroup");
    create->setFixedHeight(UiScale::px(32));
    leftColumn->addWidget(create);
    body->addWidget(left_);
    // A child of this page: when the manager is destroyed the editor goes with it, and its
    // destructor stores the last edits.
    editor_ = new ManagerFavoritePage(selected_, this);
    body->addWidget(editor_, 1);
    column->addLayout(body, 1);
    // These three topics come from the options menu in openOptions and carry the group's name,
    // which need not be the selected one by the time they are handled.
    addNotify(topics::kDeleteGroup, [this](const std::string& n) { onPressDelete(n); });
    addNotify(topics::kPlaceTop, [this](const std::string& n) { onPressPlaceTop(n); });
    addNotify(topics::kRenameGroup, [this](const std::string& n) { onPressRename(n); });
    addNotify(topics::kUpdateSelectGroup, [this] {
        updateData();
        buildLeft();
    });
    addNotify(topics::kFavoriteChange, [this] {
        // Several changes before the frame is done lead to one refresh. The flag is cleared before
        // the refresh runs, so a change posted during it still schedules the next.
        if (pendingFrame_) return;
        pendingFrame_ = true;
        afterFrame(this, [this] {
            pendingFrame_ = false;
            updateData();
            buildLeft();
        });
    });
    initState();
    // buildLeft shows vtGroup_ and selected_, so updateData has to settle both first.
    updateData();
    buildLeft();
}

ManagerGroupPage::~ManagerGroupPage() = default;

ManagerGroupPage* ManagerGroupPage::open(QWidget* context) {
    auto* page = new ManagerGroupPage;
    auto* panel = new FloatingPanel(page, kWidth, kHeight);
    page->panel_ = panel;
    panel->showCentred(context);
    return page;
}

void ManagerGroupPage::close() {
    if (panel_) panel_->removeOverlay();
}

void ManagerGroupPage::updateData() {
    // Built anew from the store each time, with the entry for all instruments in front, so the
    // list is not empty after this.
    vtGroup_ = {kAll};
    const FavoritesData& fav = FavoritesData::GetInstance();
    vtGroup_.insert(vtGroup_.end(), fav.vtGroupName.begin(), fav.vtGroupName.end());
    // The editor drops the lost group before it is given another one. In the other order load()
    // would first try to save the old list.
    if (std::find(vtGroup_.begin(), vtGroup_.end(), selected_) == vtGroup_.end()) {
        // The selected group went away (a download, or a deletion elsewhere).
        if (editor_) editor_->dropGroup(selected_);
        selected_ = kAll;
        if (editor_) editor_->setGroup(selected_);
    }
}

void ManagerGroupPage::rebuild() {
    buildLeft();
}

void ManagerGroupPage::buildLeft() {
    // The built-in section is made once; later builds only set its texts, in the window's
    // language, its switches and the groups.
    if (leftRows_->isEmpty()) {
        const QFont font = Font::Font_DefaultSize_NormalWeight().font();
        const QFont heading = Font::LightFont_SmallSize_NormalWeight().font();
        QWidget* rows = leftRows_->parentWidget();
        const auto head = [&](const char* objectName) {
            // Made without text, like the names below; the object name is how the later step finds
            // the label and fills it in.
            auto* h = label({}, heading, SkinMgr::LightFont(), rows);
            h->setObjectName(QString::fromUtf8(objectName));
            h->setContentsMargins(UiScale::px(12), 0, 0, 0);
            h->setFixedHeight(UiScale::px(32));
            leftRows_->addWidget(h);
        };
        head("systemGroupHead");
        for (const char* name : kBuiltInShown) {
            auto* row = new QWidget(rows);
            row->setFixedHeight(UiScale::px(28));
            auto* h = new QHBoxLayout(row);
            h->setContentsMargins(UiScale::px(12), 0, UiScale::px(8), 0);
            auto* shown = label({}, font, SkinMgr::Font(), row);
            shown->setObjectName(QString::fromUtf8("name:") + QString::fromUtf8(name));
            h->addWidget(shown, 1);
            // The switch gets a function that reads the store instead of a fixed state, which is
            // why a repaint is enough to bring it up to date later.
            auto* shownSwitch = new SmallSwitch(
                [n = std::string(name)] {
                    return FavoritesData::GetInstance().isShowDefaultGroup(n);
                },
                [this, n = std::string(name)] { onPressSystemGroup(n); }, row);
            shownSwitch->setObjectName(QString::fromUtf8("show:") + QString::fromUtf8(name));
            h->addWidget(shownSwitch);
            leftRows_->addWidget(row);
        }
        leftRows_->addSpacing(UiScale::px(12));
        leftRows_->addWidget(lineWidget(rows, SkinMgr::Line()));
        leftRows_->addSpacing(UiScale::px(12));
        head("customGroupHead");
    }
    // The section's texts are set on every build, so that they follow a language switch.
    const auto setText = [this](const QString& objectName, const QString& text) {
        // A name that is not found, or belongs to another kind of widget, is passed over.
        if (auto* shown = dynamic_cast<ClickText*>(left_->findChild<QWidget*>(objectName)))
            shown->setText(text);
    };
    const S texts;
    setText(QStringLiteral("systemGroupHead"), texts.systemGroup());
    setText(QStringLiteral("customGroupHead"), texts.customGroup());
    for (const char* name : kBuiltInShown)
        setText(QString::fromUtf8("name:") + QString::fromUtf8(name), shownGroupName(name));
    // Repainted on each build, so that a setting changed elsewhere shows here too.
    for (const char* name : kBuiltInShown)
        if (auto* shownSwitch = left_->findChild<SmallSwitch*>(QString::fromUtf8("show:") +
                                                               QString::fromUtf8(name)))
            shownSwitch->update();
    groups_->setGroups(vtGroup_, selected_);
}

void ManagerGroupPage::onPressGroup(const std::string& name) {
    // Set before buildLeft, which marks the chosen row by this name. setGroup stores the former
    // group's edits on the way if the group changes.
    selected_ = name;
    editor_->setGroup(name);
    buildLeft();
}

void ManagerGroupPage::onPressSystemGroup(const std::string& name) {
    FavoritesData& fav = FavoritesData::GetInstance();
    fav.setShowDefaultGroup(name, !fav.isShowDefaultGroup(name));
    post(topics::kSetShowDefaultGroup);
}

void ManagerGroupPage::onPressNewGroup() {
    if (!FavoritesData::GetInstance().checkCanCreateGroup()) return;
    QPointer<ManagerGroupPage> self = this;
    NewGroupPage::open(this, {}, [self](const std::optional<std::string>& name) {
        if (!name) return;
        // The group is created even if the manager was closed in the meantime; only the refresh
        // after it needs the page.
        FavoritesData::GetInstance().addGroup(*name);
        if (!self) return;
        self->updateData();
        self->buildLeft();
    });
}

void ManagerGroupPage::onPressDelete(const std::string& name) {
    QPointer<ManagerGroupPage> self = this;
    GlobalDialogs::ShowDialog(
        this, {.message = intl::formatText(S().groupManagerDeleteGroup(), {shownGroupName(name)}),
               .strOK = S().ok(),
               .strCancel = S().cancel()})
        .then([self, name](const engine::Result<std::optional<bool>>& answer) {
            if (!self || !answer.ok() || answer.value() != std::optional<bool>(true)) return;
            post(topics::kSetShowDefaultGroup);
            // Taken out of the page's own list at once, so that the fallback below and the rebuilt
            // rows no longer see the group.
            std::erase(self->vtGroup_, name);
            // The editor's working list of the deleted group is never stored.
            self->editor_->dropGroup(name);
            FavoritesData::GetInstance().removeGroup(name);
            if (self->selected_ == name) {
                // The front entry is the one for all instruments. The options menu is offered on
                // custom groups only, so that entry is still there after the erase.
                self->selected_ = self->vtGroup_.front();
                self->editor_->setGroup(self->selected_);
            }
            self->buildLeft();
        });
}

void ManagerGroupPage::onPressPlaceTop(const std::string& name) {
    FavoritesData::GetInstance().placeTopGroup(name);
    const auto it = std::find(vtGroup_.begin(), vtGroup_.end(), name);
    // With more than one entry, at least one is left after the erase, and begin() + 1 is a valid
    // place. Position 0 stays with the entry for all: moving C to the top turns [全部, A, B, C] into
    // [全部, C, A, B].
    if (it != vtGroup_.end() && vtGroup_.size() > 1) {
        vtGroup_.erase(it);
        vtGroup_.insert(vtGroup_.begin() + 1, name);
    }
    post(topics::kSetShowDefaultGroup);
    buildLeft();
}

void ManagerGroupPage::onPressRename(const std::string& name) {
    QPointer<ManagerGroupPage> self = this;
    NewGroupPage::open(this, name, [self, name](const std::optional<std::string>& newName) {
        // Unlike a new group, a rename is given up when the manager has gone, because the editor
        // has to take part in it.
        if (!newName || !self) return;
        // The editor stores its edits under the old name first, then follows the new one.
        self->editor_->followRename(name, *newName);
        FavoritesData::GetInstance().renameGroup(name, *newName);
        // The name is swapped in place, so the group keeps its position. The page's list shows the
        // new name at once, without being read from the store again.
        std::replace(self->vtGroup_.begin(), self->vtGroup_.end(), name, *newName);
        if (self->selected_ == name) self->selected_ = *newName;
        self->buildLeft();
        post(topics::kSetShowDefaultGroup);
    });
}

QWidget* ManagerGroupPage::openOptions(const std::string& name) {
    // Selects the group first. This rebuilds the list, so the glyph's box is measured further down
    // on the rows as they then stand.
    onPressGroup(name);
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // Each choice keeps its Simplified name for its object name and shows the window's text.
    const struct {
        const char* key;
        QString text;
        const Topic<std::string>* topic;
    } choices[] = {{"删除", S().delete_(), &topics::kDeleteGroup},
                   {"置顶", S().placeTop(), &topics::kPlaceTop},
                   {"重命名", S().rename(), &topics::kRenameGroup}};
    const QFont font = Font::Font_DefaultSize_NormalWeight().font();
    const QFontMetrics metrics(font);
    double panelWidth = 80;
    // The panel takes its width in unscaled units while the font metrics give pixels, hence the
    // division. A text of 90 px at factor 1.5 is 60 units, and with 24 of padding the panel
    // becomes 84 wide instead of 80.
    for (const auto& choice : choices)
        panelWidth =
            std::max(panelWidth, metrics.horizontalAdvance(choice.text) / UiScale::factor() + 24);
    // The height is three rows of 32, one for each choice above; another choice needs this number
    // changed too.
    auto* panel = new FloatingPanel(content, panelWidth, 3 * 32);
    QPointer<FloatingPanel> weak = panel;
    for (const auto& [objectName, text, topic] : choices) {
        auto* b = label(
            text, font, SkinMgr::Font(), content,
            [weak, name, topic = topic] {
                // The menu goes away before the topic is posted, since deleting and renaming open
                // dialogs of their own.
                if (weak) weak->removeOverlay();
                post(*topic, name);
            },
            Qt::AlignCenter);
        b->setObjectName(QString::fromUtf8("option:") + QString::fromUtf8(objectName));
        b->setFixedHeight(UiScale::px(32));
        column->addWidget(b);
    }
    const QRect glyph = groups_->optionsRect(groups_->rowRect(name));
    // The middle of the page is the fallback for a group without a row in the list: its glyph box
    // has no height and fails isValid(). Otherwise the menu opens just below the glyph's top edge.
    QPointF at(width() / 2.0, height() / 2.0);
    if (glyph.isValid())
        at = QPointF(groups_->viewport()->mapTo(window(), glyph.topLeft())) +
             QPointF(0, UiScale::pxF(22));
    panel->showAt(this, at);
    return content;
}

}  // namespace quillon
