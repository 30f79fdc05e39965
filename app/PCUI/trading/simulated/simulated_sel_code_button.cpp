/*
 * Shows a simulated-trading instrument as a button and, when it may be changed, opens a drop-down
 * picker under it. A tap pushes a SimulatedPickerRoute, whose StockList offers grouped varieties
 * at the left and a searchable list of instruments at the right. Choosing a row pops the route and
 * then hands the instrument through the callback to onChangeInfo, which redraws the button and
 * tells its owner. In StockList an empty strSearchKey means the chosen variety is shown and a
 * filled one the search result; buildLeft and buildRight redraw both halves from that state.
 * Instruments are held as raw pointers and quote notices are matched by pointer identity.
 */
#include "app/PCUI/trading/simulated/simulated_sel_code_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <algorithm>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/my_expansion_panel_list.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

// Unscaled units, converted by UiScale at each use. kVarietyHeight serves both the group headers
// and the variety rows.
constexpr double kLeftWidth = 140;
constexpr double kVarietyHeight = 34;
constexpr double kRowHeight = 48;

// Brings typed text to one form for searching: " ag24 " becomes "AG24", and a text of blanks only
// becomes empty, which onTextFieldChange takes as no search.
QString upperTrimmed(const QString& text) {
    return text.trimmed().toUpper();
}

}  // namespace

// ---- The rows ----

void SimStockModel::setRows(std::vector<StockInfo*> rows) {
    // A full reset, since the old and the new list need not share a row. Any QModelIndex taken
    // before this call is invalid after it.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// Gives null for any row outside 0 to rowCount() - 1, including the -1 of an invalid index, so
// data, the delegate and the click handler only have to test the pointer.
StockInfo* SimStockModel::stockAt(int row) const {
    return row >= 0 && row < rowCount() ? rows_[static_cast<std::size_t>(row)] : nullptr;
}

// The list is flat: a valid parent is itself a row, and rows have no children.
int SimStockModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

// The delegate paints from stockAt and uses neither of these roles; the text serves accessibility
// tools and the view's keyboard search.
QVariant SimStockModel::data(const QModelIndex& index, int role) const {
    const StockInfo* s = stockAt(index.row());
    if (!s) return {};
    switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return QString::fromStdString(s->strName + " " + s->strCode);
        default:
            return {};
    }
}

void SimStockDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    // The cast is unchecked, so the view must hold a SimStockModel directly; a proxy model in
    // between would make it invalid.
    const auto* model = static_cast<const SimStockModel*>(index.model());
    const StockInfo* stock = model ? model->stockAt(index.row()) : nullptr;
    if (!stock) return;
    QPainter& p = *painter;
    // The view uses one painter for its rows, so the font, pen and hint set here are undone by
    // restore at the end. The early return above comes before save and keeps the two paired.
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const StockInfo& s = *stock;
    const QRectF r = option.rect;
    const double unit = UiScale::pxF(1);
    const double h = r.height();
    double x = r.left() + 8 * unit;
    // The flag, 16 × 16.
    const QPixmap flag = ImageMgr::pixmap(s.strFlag);
    if (!flag.isNull())
        p.drawPixmap(QRectF(x, r.top() + (h - 16 * unit) / 2, 16 * unit, 16 * unit), flag,
                     QRectF(flag.rect()));
    // The text start moves on with or without a flag, so names line up even in rows whose picture
    // is missing.
    x += 24 * unit;
    const double quoteWidth = 60 * unit;
    // The name gets what the flag and the two quote columns leave. In a row 280 units wide, x is
    // 32 from the left edge, so 280 - 32 - 120 - 8 = 120 units remain and a longer name is elided.
    const double nameWidth = r.right() - x - 2 * quoteWidth - 8 * unit;
    const QFont name = Font::Font_DefaultSize_NormalWeight().font();
    p.setFont(name);
    p.setPen(SkinMgr::Font());
    p.drawText(QRectF(x, r.top() + 4 * unit, nameWidth, 20 * unit),
               Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetricsF(name).elidedText(QString::fromStdString(s.strName), Qt::ElideRight,
                                              nameWidth));
    double codeX = x;
    if (s.isMain) {
        const QPixmap tag = ImageMgr::pixmap("img/mainFutu.png");
        if (!tag.isNull()) {
            // The tag is 14 units high and keeps its proportions: a 40 × 20 picture is drawn 28
            // wide, and the code then starts 32 units further right.
            const double th = 14 * unit;
            const double tw = th * tag.width() / std::max(1, tag.height());
            p.drawPixmap(QRectF(codeX, r.top() + 27 * unit, tw, th), tag, QRectF(tag.rect()));
            codeX += tw + 4 * unit;
        }
    }
    const QFont small = Font::LightFont_SmallSize_NormalWeight().font();
    p.setFont(small);
    p.setPen(SkinMgr::LightFont());
    p.drawText(QRectF(codeX, r.top() + 24 * unit, nameWidth, 20 * unit),
               Qt::AlignLeft | Qt::AlignVCenter, QString::fromStdString(s.strCode));
    p.setPen(s.tColor);
    const double right = r.right() - 8 * unit;
    p.drawText(QRectF(right - 2 * quoteWidth, r.top(), quoteWidth, h),
               Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(s.strPrice));
    p.drawText(QRectF(right - quoteWidth, r.top(), quoteWidth, h),
               Qt::AlignRight | Qt::AlignVCenter, QString::fromStdString(s.strPercent));
    // The separator takes the last pixel of the row itself, so it adds nothing to the height given
    // by sizeHint.
    p.fillRect(QRectF(r.left(), r.bottom() - 1, r.width(), 1), SkinMgr::Line());
    p.restore();
}

// The width can stay 0 because the list stretches its rows to the viewport. The height must be the
// same for each row, as the list is set to uniform item sizes.
QSize SimStockDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    return {0, UiScale::px(kRowHeight)};
}

// ---- StockList ----

StockList::StockList(StockInfo& stock, StockAccountType type,
                     std::function<void(StockInfo&)> selectCall, QWidget* parent)
    : QWidget(parent),
      vtTypeModel(SimulatedCache::GetInstance().arrTypeModel),
      selectCall_(std::move(selectCall)) {
    setObjectName("simStockList");
    setFixedSize(UiScale::size(kWidth, kHeight));
    SimulatedCache& cache = SimulatedCache::GetInstance();
    // Runs before anything is read from the cache. vtTypeModel is a reference to the cache's own
    // vector and not a copy, so changes made to it by this call are seen by the loops below.
    cache.initStockData();
    strLimitShowName = cache.getShowName(stock);
    // Domestic futures and options are not practised here; the cache keeps the shortened list.
    std::erase_if(vtTypeModel, [](const TypeModel& row) {
        return row.type == StockAccountType::StockAccountType_CnFut ||
               (row.isTitle && (row.title == "国内期货" || row.title == "国内期权"));
    });
    // Finds the variety to open on: by name when the cache gives one for the instrument, otherwise
    // the first row of the given account type. Headers are skipped. Without a match iSelectIndex
    // stays -1 and group stays empty.
    std::string group;
    for (std::size_t i = 0; i < vtTypeModel.size(); ++i) {
        const TypeModel& row = vtTypeModel[i];
        if (row.isTitle || !row.item) continue;
        const bool match =
            strLimitShowName.empty() ? row.type == type : row.item->name == strLimitShowName;
        if (!match) continue;
        iSelectIndex = static_cast<int>(i);
        group = row.item->groupName;
        break;
    }
    // Keeps the order of the headers in vtTypeModel. Panels are built in this order too, so a
    // panel's index is also the index of its name here.
    for (const TypeModel& row : vtTypeModel)
        if (row.isTitle) vtGroupName.push_back(row.title);
    // Only the group of the selected variety starts open. If no variety matched, nothing is put
    // into vtCloseGroup and all groups start open.
    if (!group.empty())
        for (const std::string& name : vtGroupName)
            if (name != group) vtCloseGroup.push_back(name);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* scroll = new QScrollArea(this);
    scroll->setFixedWidth(UiScale::px(kLeftWidth));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    leftBody_ = new QWidget(scroll);
    left_ = new QVBoxLayout(leftBody_);
    left_->setContentsMargins(0, 0, 0, 0);
    left_->setSpacing(0);
    scroll->setWidget(leftBody_);
    layout->addWidget(scroll);
    auto* right = new QWidget(this);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(UiScale::px(8), UiScale::px(8), UiScale::px(8), 0);
    search_ = new QLineEdit(right);
    search_->setObjectName("simStockSearch");
    search_->setPlaceholderText(S().codeNameJianpin());
    search_->setMaxLength(kMaxSearch);
    search_->setFixedHeight(UiScale::px(32));
    column->addWidget(search_);
    column->addWidget(
        styledLabel(S().SimulatedTitle_2_0(), Font::LightFont_SmallSize_NormalWeight(), right));
    model_ = new SimStockModel(this);
    list_ = new QListView(right);
    list_->setObjectName("simStockRows");
    list_->setFrameShape(QFrame::NoFrame);
    // Lets the view measure one row instead of each of them, which matters when a search returns a
    // long list.
    list_->setUniformItemSizes(true);
    list_->setModel(model_);
    list_->setItemDelegate(new SimStockDelegate(list_));
    column->addWidget(list_, 1);
    layout->addWidget(right, 1);
    // textEdited fires for the user's typing only. With textChanged, the search_->clear() in
    // selectTypeList would call onTextFieldChange in the middle of loading a variety.
    connect(search_, &QLineEdit::textEdited, this,
            [this](const QString& text) { onTextFieldChange(text); });
    connect(list_, &QListView::clicked, this, [this](const QModelIndex& index) {
        if (StockInfo* s = model_->stockAt(index.row())) onPress(*s);
    });
    // Only a row in view repaints on its short quote.
    quoteObserver_ = observe(topics::kShortQuote, this, [this](StockInfo* s) {
        const auto [first, last] = rowsInView();
        for (int row = first; row <= last; ++row)
            if (model_->stockAt(row) == s) list_->update(model_->index(row));
    });
    constract();
    // A futures logout closes the picker, once the logout's own work has run.
    logoutObserver_ = observe(topics::kFutuLogout, this, [this] {
        GlobalDialogs::HideLoading();
        engine::singleShot(std::chrono::milliseconds(1), this, [self = QPointer<StockList>(this)] {
            // The picker may be destroyed during the delay, so the guarded pointer is tested
            // before the navigator is looked up.
            if (!self) return;
            if (Navigator* navigator = Navigator::of(self); navigator && navigator->canPop())
                navigator->pop();
        });
    });
    // When no variety matched, this returns at once without building anything, so buildLeft is
    // called separately to show the groups in that case as well.
    selectTypeList(iSelectIndex);
    buildLeft();
    search_->setFocus();
}

bool StockList::stockJudgment(const StockInfo* stock) {
    return stock && stock->isTradable;
}

void StockList::selectTypeList(int index) {
    // iLoadIndex is the variety now shown and iSelectIndex the one last chosen. A search sets
    // iLoadIndex to -1, so tapping the variety chosen before it gets past this test, reloads it
    // and ends the search.
    if (index == iLoadIndex) return;
    // No variety row there (an empty list, or a header): nothing loads.
    if (index < 0 || index >= static_cast<int>(vtTypeModel.size()) ||
        vtTypeModel[static_cast<std::size_t>(index)].isTitle)
        return;
    iLoadIndex = iSelectIndex = index;
    vtTypeStock.clear();
    search_->clear();
    strSearchKey.clear();
    vtSearchStock.clear();
    const SimStockListItem& item = *vtTypeModel[static_cast<std::size_t>(index)].item;
    // The predicate here names the instruments to keep, the reverse of the filter given to
    // sortList in onTextFieldChange.
    vtTypeStock = SimulatedCache::GetInstance().getStockByJudgment(
        item.groupName, item.name, [](const StockInfo& s) { return stockJudgment(&s); });
    buildRight();
    buildLeft();
}

// A key searches the catalogue and takes the highlight off the varieties. Emptying the field needs
// no reload, because vtTypeStock still holds the chosen variety. With variety 3 loaded, typing
// "au" sets iLoadIndex to -1 and the key to "AU"; deleting it brings 3 and its instruments back.
void StockList::onTextFieldChange(const QString& text) {
    const QString key = upperTrimmed(text);
    if (!key.isEmpty()) {
        iLoadIndex = -1;
        strSearchKey = key.toStdString();
        vtSearchStock.clear();
        // The filter names the instruments left out.
        StockData::GetInstance().sortList(vtSearchStock, strSearchKey, [](const StockInfo& s) {
            return !s.isTradable || s.eAccountType == StockAccountType::StockAccountType_CnFut;
        });
    } else {
        iLoadIndex = iSelectIndex;
        strSearchKey.clear();
        vtSearchStock.clear();
    }
    buildRight();
    buildLeft();
}

// Picks the list by the same test as getShowItemData and buildRight; if one of them differed, an
// index would point into the wrong list. A search without hits counts 0 and does not fall back to
// the variety.
int StockList::getShowCount() const {
    return static_cast<int>(strSearchKey.empty() ? vtTypeStock.size() : vtSearchStock.size());
}

StockInfo* StockList::getShowItemData(int index) const {
    if (index < 0 || index >= getShowCount()) return nullptr;
    const auto& shown = strSearchKey.empty() ? vtTypeStock : vtSearchStock;
    return shown[static_cast<std::size_t>(index)];
}

void StockList::onPress(StockInfo& stock) {
    // Popping the route can destroy this list and selectCall_ with it, so the callback is copied
    // first. It runs after the pop, so a page it opens is not the one that gets popped.
    const auto call = selectCall_;
    if (Navigator* navigator = Navigator::of(this); navigator && navigator->canPop())
        navigator->pop();
    if (call) call(stock);
}

// Toggles a group. The closed groups are the ones recorded, so a name missing from vtCloseGroup
// means open.
void StockList::tapGroup(const std::string& group) {
    const auto at = std::find(vtCloseGroup.begin(), vtCloseGroup.end(), group);
    if (at == vtCloseGroup.end())
        vtCloseGroup.push_back(group);
    else
        vtCloseGroup.erase(at);
    buildLeft();
}

// Makes the panels afresh from vtGroupName, vtCloseGroup and iLoadIndex, so it must run after any
// change to these. The first call creates the panel list and puts it into the layout; later calls
// only replace its children.
void StockList::buildLeft() {
    if (!left_) return;
    std::vector<MyExpansionPanel> panels;
    for (const std::string& group : vtGroupName) {
        MyExpansionPanel panel;
        panel.isExpanded =
            std::find(vtCloseGroup.begin(), vtCloseGroup.end(), group) == vtCloseGroup.end();
        panel.backgroundColor = SkinMgr::Panel();
        // The group name is captured by value, because the builder is kept in the panel and may
        // run after this loop has moved on.
        panel.headerBuilder = [group](bool) -> QWidget* {
            auto* header = new TapBox(QString::fromStdString(group),
                                      {.textColor = SkinMgr::TipFont(),
                                       .fontSize = 12,
                                       .align = Qt::AlignLeft | Qt::AlignVCenter,
                                       .padding = 8},
                                      {});
            // The whole row is the list's tap target.
            header->setAttribute(Qt::WA_TransparentForMouseEvents);
            header->setObjectName("simGroup");
            header->setFixedHeight(UiScale::px(kVarietyHeight));
            return header;
        };
        auto* body = new QWidget;
        auto* rows = new QVBoxLayout(body);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (std::size_t i = 0; i < vtTypeModel.size(); ++i) {
            const TypeModel& row = vtTypeModel[i];
            if (row.isTitle || !row.item || row.item->groupName != group) continue;
            // The index counts headers too, as selectTypeList expects a position in vtTypeModel:
            // with a title, A and B, the button of B is simVariety2.
            const int index = static_cast<int>(i);
            auto* button = new TapBox(
                QStringLiteral("%1  %2")
                    .arg(QString::fromStdString(row.item->name))
                    .arg(row.item->count),
                {.fill = index == iLoadIndex ? SkinMgr::PrimaryBg() : QColor(Qt::transparent),
                 .textColor = SkinMgr::Font(),
                 .align = Qt::AlignLeft | Qt::AlignVCenter,
                 .padding = 16},
                [this, index] { selectTypeList(index); }, body);
            button->setObjectName(QStringLiteral("simVariety%1").arg(index));
            button->setFixedHeight(UiScale::px(kVarietyHeight));
            rows->addWidget(button);
        }
        panel.body = body;
        panels.push_back(std::move(panel));
    }
    if (groups_) {
        groups_->setChildren(std::move(panels));
        return;
    }
    groups_ = new MyExpansionPanelList(
        std::move(panels),
        [this](int index, bool) {
            if (index >= 0 && index < static_cast<int>(vtGroupName.size()))
                tapGroup(vtGroupName[static_cast<std::size_t>(index)]);
        },
        leftBody_);
    groups_->setObjectName("simGroups");
    left_->addWidget(groups_);
    // Takes up the spare height, so the groups stay at the top when most are closed.
    left_->addStretch(1);
}

void StockList::buildRight() {
    if (!model_) return;
    // The model receives its own copy of the list, so clearing vtSearchStock or vtTypeStock does
    // not change the rows on screen until the next call here.
    model_->setRows(strSearchKey.empty() ? vtTypeStock : vtSearchStock);
    // The old scroll offset belonged to another list.
    list_->scrollToTop();
}

// Asks the view which rows lie at the top and bottom edges of its viewport. With rows 48 high and
// an unscrolled viewport of 300, the bottom edge at 299 falls in row 6, giving {0, 6}. With only
// four rows nothing lies there, and the last row, 3, is taken.
std::pair<int, int> StockList::rowsInView() const {
    const int count = model_ ? model_->rowCount() : 0;
    // The empty range {0, -1} makes the callers' loops run zero times, so a hidden or empty list
    // repaints nothing and asks for no quotes.
    if (count == 0 || !list_->isVisible()) return {0, -1};
    const QRect view = list_->viewport()->rect();
    const QModelIndex top = list_->indexAt(view.topLeft());
    if (!top.isValid()) return {0, -1};
    const QModelIndex bottom = list_->indexAt(QPoint(view.left(), view.bottom()));
    return {top.row(), bottom.isValid() ? bottom.row() : count - 1};
}

void StockList::getShortQuote(CodeSet& codes) {
    const auto [first, last] = rowsInView();
    // The row needs no range check: rowsInView returns either rows of the model or an empty range.
    for (int row = first; row <= last; ++row)
        codes.insert(model_->stockAt(row)->strCodeMarket);
}

// ---- The drop-down ----

SimulatedPickerRoute::SimulatedPickerRoute(QRectF anchor, StockInfo& stock,
                                           std::function<void(StockInfo&)> select)
    : AnchoredPanelRoute(anchor), stock_(&stock), select_(std::move(select)) {}

QWidget* SimulatedPickerRoute::buildPanel() {
    // The instrument's own account type decides which variety opens when the cache has no name for
    // it. list_ is a QPointer, so stockList() turns null once the panel is destroyed.
    list_ = new StockList(*stock_, stock_->eAccountType, select_);
    return list_;
}

// ---- The button ----

SimulatedSelCodeButton::SimulatedSelCodeButton(StockInfo& stock, bool canSelect,
                                               std::function<void(StockInfo&)> changeCall,
                                               QWidget* parent)
    : QWidget(parent),
      pStockInfo(&stock),
      bCanSelect(canSelect),
      changeCall_(std::move(changeCall)) {
    setObjectName(canSelect ? "simSelCode" : "simShowCode");
    setMinimumHeight(UiScale::px(kMinHeight));
    if (canSelect) setCursor(Qt::PointingHandCursor);
    auto* row = new QHBoxLayout(this);
    // A selectable button keeps 32 units free at the right, so the quote does not run under the
    // mark placed by markRect.
    row->setContentsMargins(UiScale::px(16), 0, UiScale::px(canSelect ? 32 : 16), 0);
    name_ = new QLabel(this);
    name_->setObjectName("simSelName");
    quote_ = new QLabel(this);
    quote_->setObjectName("simSelQuote");
    row->addWidget(name_);
    row->addStretch(1);
    row->addWidget(quote_);
    // A button that only shows its instrument does not follow selections made elsewhere.
    if (canSelect)
        selectObserver_ = observe(topics::kSelectSimTraCode, this, [this](StockInfo* s) {
            if (s) onChangeInfo(*s);
        });
    quoteObserver_ = observe(topics::kAdvQuote, this, [this](StockInfo* s) {
        // Comparing with the current pStockInfo means a change of instrument needs no new
        // observer.
        if (s == pStockInfo) refresh();
    });
    refresh();
}

void SimulatedSelCodeButton::refresh() {
    // All four values go in through one arg call, which substitutes them in a single pass; a name
    // that contains "%3" is therefore not expanded again.
    name_->setText(QStringLiteral("<span style='color:%1'>%2</span>&nbsp;&nbsp;"
                                  "<span style='color:%3'>%4</span>")
                       .arg(SkinMgr::Font().name(), QString::fromStdString(pStockInfo->strName),
                            SkinMgr::LightFont().name(),
                            QString::fromStdString(pStockInfo->strCode)));
    const QColor colour = pStockInfo->tColor;
    quote_->setText(QString::fromStdString(pStockInfo->strPrice + " " + pStockInfo->strPercent +
                                           " " + pStockInfo->strRiseFall));
    quote_->setStyleSheet(QStringLiteral("color:%1;").arg(colour.name()));
}

void SimulatedSelCodeButton::onTap() {
    if (!bCanSelect) return;
    // The anchor is in window coordinates and drawn in by 16 at each side, in line with the row's
    // left margin: a button 400 wide at x 0 gives an anchor from 16 to 384.
    const QPoint topLeft = mapTo(window(), QPoint(0, 0));
    QRectF anchor(topLeft, size());
    anchor.adjust(UiScale::px(16), 0, -UiScale::px(16), 0);
    if (Navigator* navigator = Navigator::of(this))
        navigator->push(std::make_unique<SimulatedPickerRoute>(
            anchor, *pStockInfo, [self = QPointer<SimulatedSelCodeButton>(this)](StockInfo& s) {
                // The button can be destroyed while the picker is still open; the choice is then
                // dropped.
                if (self) self->onChangeInfo(s);
            }));
}

// Choosing the same instrument again skips the redraw but still calls changeCall_, so receivers
// must cope with repeats.
void SimulatedSelCodeButton::onChangeInfo(StockInfo& stock) {
    if (&stock != pStockInfo) {
        pStockInfo = &stock;
        refresh();
    }
    if (changeCall_) changeCall_(stock);
}

void SimulatedSelCodeButton::mouseReleaseEvent(QMouseEvent* event) {
    // A tap counts on release and only while the pointer is over the button, so dragging off it
    // cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) onTap();
    event->accept();
}

// The mark is 8 units wide and 4 high, centred vertically. It runs from 24 to 16 units before the
// right edge, inside the margin the constructor keeps free.
QRectF SimulatedSelCodeButton::markRect() const {
    const double a = UiScale::pxF(4);
    return {width() - UiScale::pxF(20) - a, height() / 2.0 - a / 2, 2 * a, a};
}

void SimulatedSelCodeButton::paintEvent(QPaintEvent*) {
    if (!bCanSelect) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(SkinMgr::LightFont(), 1.5));
    const QRectF mark = markRect();
    const double x = mark.center().x();
    const double y = mark.center().y();
    const double a = mark.width() / 2;
    // Two strokes form a downward chevron. At scale 1, a is 4, so they run from (x - 4, y - 2) to
    // (x, y + 2) and up to (x + 4, y - 2).
    p.drawLine(QPointF(x - a, y - a / 2), QPointF(x, y + a / 2));
    p.drawLine(QPointF(x, y + a / 2), QPointF(x + a, y - a / 2));
}

}  // namespace quillon
