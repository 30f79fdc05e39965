#include "app/PCUI/home/add_stock_panel.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/DataBase/catalogue/hot_search_data.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/trading/futures/futures_contracts.h"
#include "app/DataBase/trading/futures/futures_selection.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/quotewall/quote_wall_texts.h"
#include "app/PCUI/watchlist/quote_item.h"
#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/routes/route_animation.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

constexpr const char* kAll = StockData::kAllSubclass;

// A catalogue or list name as the window's language writes it; the name itself stays the key.
QString shownName(const std::string& name) {
    if (name == AddStockPanel::kMoreChip) return S().TabControl_title_1();
    if (name == AddStockPanel::kFavoritesCategory) return Own().favoritesFolder();
    return shownWallName(name);
}

QFont textFont() {
    return Font::Font_DefaultSize_NormalWeight().font();
}

QScrollArea* scrollArea(QWidget* content, QWidget* parent, bool bars) {
    auto* area = new QScrollArea(parent);
    // The keys stay with the search field, which moves the row selection itself.
    area->setFocusPolicy(Qt::NoFocus);
    area->setWidgetResizable(true);
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(bars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    area->setStyleSheet(QStringLiteral("QScrollArea{background:transparent}"));
    area->setWidget(content);
    // The panel's own background shows through (the area fills its content by default).
    content->setAutoFillBackground(false);
    area->viewport()->setAutoFillBackground(false);
    return area;
}

// A show-list of the left column: its name at the left and its count at the right, on the
// highlight while current or under the pointer.
class ShowListRow : public QWidget {
  public:
    ShowListRow(const StockListItem& item, bool current, std::function<void()> onTap,
                QWidget* parent)
        : QWidget(parent),
          name_(shownName(item.strShowName)),
          count_(QString::number(item.vtStock.size())),
          current_(current),
          onTap_(std::move(onTap)) {
        setFixedHeight(UiScale::px(AddStockPanel::kListRowHeight));
        setAttribute(Qt::WA_Hover);
        setCursor(Qt::PointingHandCursor);
        setObjectName(QStringLiteral("showList:") + QString::fromStdString(item.strShowName));
    }
    bool current() const { return current_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        if (current_ || underMouse()) p.fillRect(rect(), SkinMgr::PrimaryBg());
        p.setFont(textFont());
        p.setPen(current_ ? SkinMgr::Orange() : SkinMgr::Font());
        const QRect box = rect().adjusted(UiScale::px(16), 0, -UiScale::px(12), 0);
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, name_);
        p.setPen(SkinMgr::LightFont());
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, count_);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
            event->accept();
            onTap_();
        }
    }

  private:
    QString name_;
    QString count_;
    bool current_;
    std::function<void()> onTap_;
};

QFont headFont() {
    return Font::LightFont_SmallSize_NormalWeight().font();
}

// The column titles over the rows.
class ListHeader : public QWidget {
  public:
    explicit ListHeader(QWidget* parent) : QWidget(parent) {
        setFixedHeight(UiScale::px(28));
        setObjectName(QStringLiteral("addStockHeader"));
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        const S s;
        QPainter p(this);
        p.setFont(headFont());
        p.setPen(SkinMgr::LightFont());
        const std::array<QRect, 4> at = AddStockPanel::headTitles(size());
        const QString titles[] = {s.SimulatedTitle_2_0(), s.stockTickTitle16(), s.quoteReseFall(),
                                  s.quoteRiseFallPercent()};
        for (std::size_t i = 0; i < at.size(); ++i)
            p.drawText(at[i], Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, titles[i]);
    }
};

// The one futures picker of the window.
struct FutuPanelSlot : engine::Singleton<FutuPanelSlot> {
    QPointer<AddStockPanel> panel;
};

}  // namespace

std::array<QRect, 4> AddStockPanel::headTitles(QSize header) {
    const S s;
    const QFontMetrics m(headFont());
    const int gap = UiScale::px(8);
    const auto advance = [&](const QString& text) { return m.horizontalAdvance(text); };
    const int h = header.height();
    // Each title right-aligned at its place, or further left: "Percent change" is wider than the
    // room the Chinese titles leave it.
    const auto leftOf = [&](const QRect& right, double fromRight, const QString& text) {
        const int end = std::min(header.width() - UiScale::px(fromRight), right.left() - gap);
        return QRect(end - advance(text), 0, advance(text), h);
    };
    const int percent = advance(s.quoteRiseFallPercent());
    const QRect percentAt(header.width() - UiScale::px(12) - percent, 0, percent, h);
    const QRect changeAt = leftOf(percentAt, 100, s.quoteReseFall());
    const QRect priceAt = leftOf(changeAt, 192, s.stockTickTitle16());
    return {QRect(UiScale::px(12), 0, advance(s.SimulatedTitle_2_0()), h), priceAt, changeAt,
            percentAt};
}

std::string toString(AddStockPanelType type) {
    return type == AddStockPanelType::addStock ? "AddStockPanelType.addStock"
                                               : "AddStockPanelType.futuAdd";
}

AddStockPanel::AddStockPanel(AddStockPanelType panelType, const std::string& searchText,
                             std::function<void(StockInfo*)> onPress,
                             const std::string& limitShowName)
    : BasePageState(this),
      panelType_(panelType),
      onPress_(std::move(onPress)),
      strLimitShowName_(limitShowName.empty() && panelType == AddStockPanelType::futuAdd
                            ? FutuAddStockPanel::kDefaultShowName
                            : limitShowName) {
    setObjectName("addStockPanel");
    const S texts;
    auto* body = new QWidget;
    auto* columns = new QHBoxLayout(body);
    columns->setContentsMargins(0, 0, 0, 0);
    columns->setSpacing(UiScale::px(8));

    leftColumn_ = new QWidget;
    leftColumn_->setObjectName("addStockCategories");
    new QVBoxLayout(leftColumn_);
    left_ = scrollArea(leftColumn_, body, false);
    left_->setFixedWidth(UiScale::px(kLeftWidth));
    columns->addWidget(left_);

    auto* right = new QWidget(body);
    auto* column = new QVBoxLayout(right);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(UiScale::px(4));
    search_ = new QLineEdit(right);
    search_->setObjectName("addStockSearch");
    search_->setPlaceholderText(texts.codeNameJianpin());
    search_->setMaxLength(kMaxLength);
    search_->setFont(textFont());
    search_->setFixedHeight(UiScale::px(32));
    search_->installEventFilter(this);
    column->addWidget(search_);
    chipRow_ = new QWidget(right);
    chipRow_->setObjectName("addStockChips");
    chipRow_->setFixedHeight(UiScale::px(28));
    auto* chipLayout = new QHBoxLayout(chipRow_);
    chipLayout->setContentsMargins(0, 0, 0, 0);
    chipLayout->setSpacing(0);
    column->addWidget(chipRow_);
    column->addWidget(new ListHeader(right));
    auto* stackHolder = new QWidget(right);
    listStack_ = new QStackedLayout(stackHolder);
    auto* rowsHolder = new QWidget;
    rowColumn_ = new QVBoxLayout(rowsHolder);
    rowColumn_->setContentsMargins(0, 0, 0, 0);
    rowColumn_->setSpacing(1);
    rowColumn_->addStretch(1);
    list_ = scrollArea(rowsHolder, stackHolder, true);
    list_->setObjectName("addStockResults");
    listStack_->addWidget(list_);
    listStack_->addWidget(NoDataWidget::noDataUI());
    column->addWidget(stackHolder, 1);
    columns->addWidget(right, 1);

    connect(search_, &QLineEdit::textChanged, this, [this] { onSearchText(); });
    // An offset to restore waits until the rows give the list its length.
    connect(list_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        if (pendingOffset_ && max >= *pendingOffset_)
            list_->verticalScrollBar()->setValue(*std::exchange(pendingOffset_, std::nullopt));
    });
    connect(left_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this](int, int max) {
        if (pendingLeft_ && max >= *pendingLeft_)
            left_->verticalScrollBar()->setValue(*std::exchange(pendingLeft_, std::nullopt));
    });
    // The user's own scrolling ends a restore still waiting.
    connect(list_->verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { pendingOffset_.reset(); });
    connect(left_->verticalScrollBar(), &QScrollBar::actionTriggered, this,
            [this] { pendingLeft_.reset(); });
    connect(list_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (pendingOffset_) return;
        if (keyword_.empty()) {
            currentOffset_ = value;
            if (ordinary()) AddStockMemory::GetInstance().rightScrollPos = value;
        }
        QScrollBar* bar = list_->verticalScrollBar();
        if (value + UiScale::px(QuoteItem::kHeight) * 4 >= bar->maximum()) addRows();
    });
    connect(left_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        if (ordinary() && !pendingLeft_) AddStockMemory::GetInstance().leftScrollPos = value;
    });

    initTopToBottomAnim();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(createAnimation(
        singleBg(body, {.height = kHeight, .title = texts.addStock(), .width = kWidth})));

    // The ordinary panel goes once an instrument is opened or a chart changes by it.
    const auto gone = [this] {
        if (ordinary()) hide();
    };
    addNotify(topics::kOpenStockInfo, gone);
    addNotify(topics::kSwitchStockInfo, [gone](const topics::ChartStockSwitch&) { gone(); });
    addNotify(topics::kChangeChartOverlay, gone);
    addNotify(topics::kSwitchAddStockSubclass,
              [this](const std::string& name) { onSwitchSubclass(name); });
    // A new symbol file replaces the show-lists this panel points into.
    addNotify(topics::kFinishSymbolList, [this] {
        const auto key =
            current_ ? std::optional(std::pair(current_->strTypeName, current_->strShowName))
                     : std::nullopt;
        // The pop-up lists the old subclasses.
        if (subclassPanel_) subclassPanel_->removeOverlay();
        initTypeDatas();
        current_ = key ? findList(key->first, key->second) : nullptr;
        setSubclass(current_ ? subclass_ : std::string(kAll));
        currentList_ = current_ ? current_->vtStock : std::vector<StockInfo*>{};
        initSubclassData();
        lastKeyword_.clear();
        runSearch(keyword_);
        rebuildLeft();
        rebuildList();
    });
    initState();

    initTypeDatas();
    AddStockMemory& memory = AddStockMemory::GetInstance();
    if (ordinary()) {
        if (memory.lastListItem)
            current_ = findList(memory.lastListItem->first, memory.lastListItem->second);
        if (current_) {
            subclass_ = memory.strLastSubclass;
        } else {
            // The catalogue's first show-list, not the favourites'.
            for (const Category& c : categories_)
                if (c.strNameCN != kFavoritesCategory && !c.lists.empty()) {
                    current_ = c.lists.front();
                    break;
                }
        }
    } else {
        for (const Category& c : categories_)
            if (!c.lists.empty()) {
                current_ = c.lists.front();
                break;
            }
    }
    if (current_) {
        currentList_ = subclass_ == kAll || current_->vtStock.empty()
                           ? current_->vtStock
                           : StockData::GetInstance().getStockByCategory(
                                 current_->strTypeName, current_->strShowName, subclass_);
    }
    initSubclassData();
    vtFoldMarket_ = UserDefault::GetStringListForKey(kFoldKey);
    rebuildLeft();
    if (ordinary()) {
        currentOffset_ = memory.rightScrollPos;
        if (memory.leftScrollPos > 0) pendingLeft_ = memory.leftScrollPos;
    }
    search_->blockSignals(true);
    search_->setText(QString::fromStdString(searchText));
    search_->blockSignals(false);
    runSearch(keywordOf(searchText));
    rebuildChips();
    rebuildList();
}

AddStockPanel::~AddStockPanel() {
    post(topics::kHideAddStock);
}

std::string AddStockPanel::keywordOf(const std::string& text) {
    return QString::fromStdString(text).trimmed().toUpper().toStdString();
}

// ---- Categories ----

void AddStockPanel::initTypeDatas() {
    categories_.clear();
    ownLists_.clear();
    const StockData& catalogue = StockData::GetInstance();
    if (ordinary()) {
        auto favorites = std::make_unique<StockListItem>("自选");
        favorites->vtStock = FavoritesData::GetInstance().vtFavorites;
        auto history = std::make_unique<StockListItem>("最近浏览");
        const auto& viewed = HotSearchData::GetInstance().vtHistory;
        history->vtStock.assign(viewed.begin(),
                                viewed.begin() + static_cast<std::ptrdiff_t>(std::min(
                                                     viewed.size(), HotSearchData::kMaxHistory)));
        categories_.push_back({kFavoritesCategory, {favorites.get(), history.get()}});
        ownLists_.push_back(std::move(favorites));
        ownLists_.push_back(std::move(history));
    }
    for (const auto& type : catalogue.vtTypeItem) {
        if (!ordinary() && (type->vtListItem.empty() ||
                            (!strLimitShowName_.empty() && type->strNameCN != strLimitShowName_)))
            continue;
        Category category{type->strNameCN, {}};
        for (const auto& item : type->vtListItem)
            category.lists.push_back(item.get());
        categories_.push_back(std::move(category));
    }
    // The futures panel starts on its first show-list, never on a remembered one.
    if (!ordinary()) current_ = nullptr;
}

bool AddStockPanel::isShowType(const StockListItem& item) const {
    if (ordinary()) return true;
    const FuturesContracts& contracts = FuturesContracts::GetInstance();
    return std::any_of(item.vtStock.begin(), item.vtStock.end(),
                       [&](const StockInfo* s) { return s && contracts.judgeIsFutu(*s); });
}

StockListItem* AddStockPanel::findList(const std::string& category,
                                       const std::string& showName) const {
    for (const Category& c : categories_)
        for (StockListItem* item : c.lists)
            if (item->strTypeName == category && item->strShowName == showName) return item;
    return nullptr;
}

void AddStockPanel::setCurItem(StockListItem* item) {
    if (!item) return;
    current_ = item;
    if (ordinary()) {
        AddStockMemory& memory = AddStockMemory::GetInstance();
        memory.lastListItem = std::pair(item->strTypeName, item->strShowName);
        memory.rightScrollPos = 0;
    }
    currentList_ = item->vtStock;
    setSubclass(kAll);
    initSubclassData();
    search_->blockSignals(true);
    search_->clear();
    search_->blockSignals(false);
    keyword_.clear();
    lastKeyword_.clear();
    results_.clear();
    currentOffset_ = 0;
    rebuildLeft();
    rebuildChips();
    rebuildList();
}

void AddStockPanel::toggleFold(const std::string& category) {
    const auto it = std::find(vtFoldMarket_.begin(), vtFoldMarket_.end(), category);
    const bool fold = it == vtFoldMarket_.end();
    if (fold) {
        vtFoldMarket_.push_back(category);
    } else {
        vtFoldMarket_.erase(it);
    }
    UserDefault::SetStringListForKey(kFoldKey, vtFoldMarket_);
    QWidget* open = fold ? groupRows_[category].data() : nullptr;
    if (open) {
        animateGroup(open, open->height(), 0, [this] { rebuildLeft(); });
        return;
    }
    rebuildLeft();
    if (QWidget* rows = fold ? nullptr : groupRows_[category].data())
        animateGroup(rows, 0, rows->sizeHint().height(), [rows = QPointer<QWidget>(rows)] {
            if (rows) rows->setMaximumHeight(QWIDGETSIZE_MAX);
        });
}

void AddStockPanel::animateGroup(QWidget* rows, int from, int to, std::function<void()> done) {
    rows->setMaximumHeight(from);
    foldAnimation_ = std::make_unique<AnimationController>(kFoldMs);
    AnimationController* animation = foldAnimation_.get();
    const QPointer<QWidget> target = rows;
    animation->addListener([animation, target, from, to] {
        if (target)
            target->setMaximumHeight(
                static_cast<int>(std::lround(from + (to - from) * animation->value())));
    });
    animation->addStatusListener([this, done = std::move(done)](AnimationStatus status) {
        // After the tick: the group is rebuilt, and the animation may be replaced.
        if (status == AnimationStatus::completed) engine::singleShot(0, this, done);
    });
    animation->forward();
}

bool AddStockPanel::isFolded(const std::string& category) const {
    return std::find(vtFoldMarket_.begin(), vtFoldMarket_.end(), category) != vtFoldMarket_.end();
}

void AddStockPanel::rebuildLeft() {
    auto* column = static_cast<QVBoxLayout*>(leftColumn_->layout());
    if (!pendingLeft_ && left_->verticalScrollBar()->value() > 0)
        pendingLeft_ = left_->verticalScrollBar()->value();
    while (QLayoutItem* item = column->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    groupRows_.clear();
    for (const Category& category : categories_) {
        const std::string name = category.strNameCN;
        const bool folded = isFolded(name);
        auto* header = new ClickText(
            shownName(name) + (folded ? QStringLiteral("  ▸") : QStringLiteral("  ▾")),
            Font::Font_DefaultSize_BoldWeight().font(), SkinMgr::Font(),
            [this, name] {
                // Not inside the header's own click: the column is rebuilt.
                engine::singleShot(0, this, [this, name] { toggleFold(name); });
            },
            leftColumn_);
        header->setObjectName(QString::fromStdString("category:" + name));
        header->setFixedHeight(UiScale::px(kListRowHeight));
        header->setContentsMargins(UiScale::px(8), 0, 0, 0);
        column->addWidget(header);
        if (folded) continue;
        auto* group = new QWidget(leftColumn_);
        auto* rows = new QVBoxLayout(group);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (StockListItem* item : category.lists) {
            if (!isShowType(*item)) continue;
            // By its names: a symbol-list reload in between frees the list item.
            auto* row = new ShowListRow(
                *item, item == current_,
                [this, key = std::pair(item->strTypeName, item->strShowName)] {
                    engine::singleShot(
                        0, this, [this, key] { setCurItem(findList(key.first, key.second)); });
                },
                group);
            rows->addWidget(row);
        }
        groupRows_[name] = group;
        column->addWidget(group);
    }
    column->addStretch(1);
}

// ---- Subclasses ----

void AddStockPanel::setSubclass(const std::string& name) {
    subclass_ = name;
    if (ordinary()) AddStockMemory::GetInstance().strLastSubclass = name;
}

std::pair<std::vector<std::string>, std::vector<std::string>> AddStockPanel::splitChips(
    const std::vector<std::string>& names) {
    std::vector<std::string> shown{kAll};
    std::vector<std::string> overflow;
    const QFontMetricsF metrics(textFont());
    double budget = kChipBudget;
    bool full = false;
    for (const std::string& name : names) {
        const double cost = std::ceil(metrics.horizontalAdvance(shownName(name))) + 16;
        if (!full && budget - cost > 0) {
            budget -= cost;
            shown.push_back(name);
        } else {
            full = true;
            overflow.push_back(name);
        }
    }
    if (!overflow.empty()) shown.emplace_back(kMoreChip);
    return {std::move(shown), std::move(overflow)};
}

void AddStockPanel::initSubclassData() {
    chips_.clear();
    overflow_.clear();
    if (!current_ || current_->vtSubclass.empty()) return;
    std::tie(chips_, overflow_) = splitChips(current_->vtSubclass);
}

QString AddStockPanel::chipText(std::size_t i) const {
    if (i >= chips_.size()) return {};
    const QString text = shownName(chips_[i]);
    const bool overflowChip = !overflow_.empty() && i + 1 == chips_.size();
    if (overflowChip && text.size() > 4) return text.left(3) + QStringLiteral("...");
    return text;
}

void AddStockPanel::rebuildChips() {
    auto* row = static_cast<QHBoxLayout*>(chipRow_->layout());
    while (QLayoutItem* item = row->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    const bool shown = current_ && !current_->vtSubclass.empty() && keyword_.empty();
    chipRow_->setVisible(shown);
    if (!shown) return;
    for (std::size_t i = 0; i < chips_.size(); ++i) {
        const bool overflowChip = !overflow_.empty() && i + 1 == chips_.size();
        const bool highlighted = chips_[i] == subclass_;
        QFont font = highlighted ? Font::Font_DefaultSize_BoldWeight().font() : textFont();
        QString text = chipText(i);
        if (overflowChip) text += QStringLiteral(" ▾");
        auto* chip = new ClickText(
            text, font, highlighted ? SkinMgr::Orange() : SkinMgr::Font(),
            [this, name = chips_[i], overflowChip] {
                // Not inside the chip's own click: the row is rebuilt. The chip is known by its
                // name, since a symbol list merged in that turn rebuilds the row.
                engine::singleShot(0, this, [this, name, overflowChip] {
                    if (overflowChip) {
                        if (!overflow_.empty()) onPressSubclass(name, true);
                        return;
                    }
                    if (!hasSubclass(name)) return;
                    if (!overflow_.empty()) chips_.back() = inOverflow(name) ? name : kMoreChip;
                    onPressSubclass(name, false);
                });
            },
            chipRow_, Qt::AlignCenter);
        chip->setObjectName(QStringLiteral("chip%1").arg(i));
        chip->setFixedWidth(QFontMetrics(font).horizontalAdvance(text) + UiScale::px(16));
        row->addWidget(chip);
    }
    row->addStretch(1);
}

void AddStockPanel::onPressSubclass(const std::string& name, bool more) {
    if (more) {
        QWidget* last =
            chipRow_->findChild<QWidget*>(QStringLiteral("chip%1").arg(chips_.size() - 1));
        showMoreList(last ? last : chipRow_);
        return;
    }
    setSubclass(name);
    if (current_)
        currentList_ = StockData::GetInstance().getStockByCategory(current_->strTypeName,
                                                                   current_->strShowName, name);
    if (currentList_.empty() && current_ && name == kAll) currentList_ = current_->vtStock;
    currentOffset_ = 0;
    rebuildChips();
    rebuildList();
}

void AddStockPanel::showMoreList(QWidget* chip) {
    if (overflow_.empty()) return;
    if (subclassPanel_) subclassPanel_->removeOverlay();
    auto* panel = new AddStockSubclassPanel(overflow_, subclass_);
    subclassPanel_ = panel;
    const QPoint at = chip->mapTo(window(), QPoint(0, 0));
    panel->show(window(), QPointF(at.x() - 60, at.y() + 28), AddStockSubclassPanel::kWidth,
                panel->panelHeight());
}

bool AddStockPanel::hasSubclass(const std::string& name) const {
    if (name == kAll) return current_ != nullptr;
    return current_ && std::find(current_->vtSubclass.begin(), current_->vtSubclass.end(), name) !=
                           current_->vtSubclass.end();
}

bool AddStockPanel::inOverflow(const std::string& name) const {
    return std::find(overflow_.begin(), overflow_.end(), name) != overflow_.end();
}

void AddStockPanel::onSwitchSubclass(const std::string& name) {
    // A name of an earlier list is no chip of this one.
    if (overflow_.empty() || chips_.empty() || !hasSubclass(name)) return;
    chips_.back() = name;
    onPressSubclass(name, false);
}

// ---- Search ----

void AddStockPanel::setSearchText(const std::string& text) {
    search_->setText(QString::fromStdString(text));
    search_->setFocus(Qt::OtherFocusReason);
    search_->end(false);
}

void AddStockPanel::onSearchText() {
    const std::string text = search_->text().toStdString();
    if (text.empty()) {
        keyword_.clear();
        lastKeyword_.clear();
        results_.clear();
        rebuildChips();
        rebuildList();
        return;
    }
    const std::string keyword = keywordOf(text);
    // A text of blanks leaves the list on screen.
    if (keyword.empty() || keyword == lastKeyword_) return;
    runSearch(keyword);
    rebuildChips();
    rebuildList();
}

void AddStockPanel::runSearch(const std::string& keyword) {
    keyword_ = keyword;
    results_.clear();
    if (keyword.empty()) return;
    const StockData& catalogue = StockData::GetInstance();
    if (ordinary()) {
        catalogue.sortList(results_, keyword);
    } else {
        const bool options = FuturesSelection::GetInstance().selOptions;
        catalogue.sortListByFilter(results_, keyword,
                                   [options](const StockInfo& s) { return s.isOption != options; });
    }
    lastKeyword_ = keyword;
}

std::vector<StockInfo*> AddStockPanel::getStockList() const {
    std::vector<StockInfo*> list = keyword_.empty() ? currentList_ : results_;
    if (!ordinary()) {
        const FuturesContracts& contracts = FuturesContracts::GetInstance();
        std::erase_if(list, [&](const StockInfo* s) { return !s || !contracts.judgeIsFutu(*s); });
    }
    return list;
}

// ---- The rows ----

void AddStockPanel::rebuildList() {
    for (QuoteItem* row : rows_) {
        row->hide();
        row->deleteLater();
    }
    rows_.clear();
    selected_ = -1;
    shown_ = getStockList();
    listStack_->setCurrentIndex(shown_.empty() ? 1 : 0);
    QScrollBar* bar = list_->verticalScrollBar();
    bar->blockSignals(true);
    bar->setValue(0);
    bar->blockSignals(false);
    const int offset = keyword_.empty() ? currentOffset_ : 0;
    // Enough rows to reach the list's own offset and a page beyond it.
    const int rowHeight = UiScale::px(QuoteItem::kHeight) + 1;
    addRows();
    while (rows_.size() < shown_.size() &&
           static_cast<int>(rows_.size()) * rowHeight < offset + UiScale::px(kHeight))
        addRows();
    if (!rows_.empty()) selectRow(0, false);
    pendingOffset_.reset();
    if (offset > 0) pendingOffset_ = offset;
}

void AddStockPanel::addRows() {
    const std::size_t from = rows_.size();
    const std::size_t to = std::min(shown_.size(), from + kRowBatch);
    if (from >= to) return;
    QWidget* holder = list_->widget();
    for (std::size_t i = from; i < to; ++i) {
        QuoteItemOptions options;
        options.bWide = true;
        options.longPressType = QuoteItemLongPressType::ShowAddFavMenu;
        options.bShowMarket = !keyword_.empty();
        if (onPress_) options.onClick = [this](StockInfo& stock) { onPicked(stock); };
        auto* row = new QuoteItem(*shown_[i], std::move(options), holder);
        rowColumn_->insertWidget(static_cast<int>(i), row);
        rows_.push_back(row);
    }
}

void AddStockPanel::selectRow(int row, bool reveal) {
    if (rows_.empty()) return;
    row = std::clamp(row, 0, static_cast<int>(rows_.size()) - 1);
    if (selected_ >= 0 && selected_ < static_cast<int>(rows_.size()))
        rows_[static_cast<std::size_t>(selected_)]->setBackground({});
    selected_ = row;
    QuoteItem* item = rows_[static_cast<std::size_t>(row)];
    item->setBackground(SkinMgr::PrimaryBg());
    if (reveal) list_->ensureWidgetVisible(item, 0, 0);
}

void AddStockPanel::onPicked(StockInfo& stock) {
    onPress_(&stock);
    // The ordinary panel's pick is done; the futures form hides its panel itself.
    if (ordinary()) hide();
}

void AddStockPanel::pickRow(int row) {
    if (row < 0) row = selected_ < 0 ? 0 : selected_;
    while (static_cast<std::size_t>(row) >= rows_.size() && rows_.size() < shown_.size())
        addRows();
    if (row >= static_cast<int>(rows_.size())) return;
    rows_[static_cast<std::size_t>(row)]->onPress();
}

void AddStockPanel::showEvent(QShowEvent* event) {
    BasePopupPanel::showEvent(event);
    // The field takes the keys after the first frame.
    engine::singleShot(0, this, [this] { search_->setFocus(Qt::OtherFocusReason); });
}

bool AddStockPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == search_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                pickRow(-1);
                return true;
            case Qt::Key_Down:
                if (selected_ + 1 >= static_cast<int>(rows_.size())) addRows();
                selectRow(selected_ + 1);
                return true;
            case Qt::Key_Up:
                selectRow(selected_ - 1);
                return true;
            case Qt::Key_Escape:
                if (ordinary()) {
                    hide();
                } else {
                    FutuAddStockPanel::hide();
                }
                return true;
            default:
                break;
        }
    }
    return BasePopupPanel::eventFilter(watched, event);
}

// ---- Overflow subclasses ----

AddStockSubclassPanel::AddStockSubclassPanel(std::vector<std::string> names, std::string current)
    : names_(std::move(names)), current_(std::move(current)) {
    setObjectName("addStockSubclassPanel");
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (std::size_t i = 0; i < names_.size(); ++i) {
        const bool on = names_[i] == current_;
        auto* row = new ClickText(
            shownName(names_[i]), textFont(), on ? Qt::white : SkinMgr::Font(),
            [this, i] { pick(i); }, content, Qt::AlignCenter);
        if (on) row->setBackground(SkinMgr::Orange());
        row->setObjectName(QStringLiteral("subclass%1").arg(i));
        row->setFixedHeight(UiScale::px(kRowHeight));
        column->addWidget(row);
    }
    column->addStretch(1);
    auto* area = scrollArea(content, this, names_.size() > kMaxRowsUnscrolled);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* bg = new QWidget(this);
    bg->setAutoFillBackground(true);
    QPalette palette = bg->palette();
    palette.setColor(QPalette::Window, SkinMgr::Panel());
    bg->setPalette(palette);
    auto* inner = new QVBoxLayout(bg);
    inner->setContentsMargins(0, 0, 0, 0);
    inner->addWidget(area);
    bg->setFixedSize(UiScale::px(kWidth), UiScale::px(panelHeight()));
    layout->addWidget(bg);
}

double AddStockSubclassPanel::heightFor(std::size_t count) {
    return count > kMaxRowsUnscrolled ? kScrollHeight : kRowHeight * static_cast<double>(count);
}

void AddStockSubclassPanel::pick(std::size_t i) {
    if (i >= names_.size()) return;
    const std::string name = names_[i];
    hide();
    post(topics::kSwitchAddStockSubclass, name);
}

// ---- The futures picker ----

AddStockPanel* FutuAddStockPanel::of(const std::string& limitShowName,
                                     std::function<void(StockInfo*)> onPress) {
    FutuPanelSlot& slot = FutuPanelSlot::GetInstance();
    if (slot.panel && !slot.panel->isHiding()) return slot.panel;
    auto* panel = new AddStockPanel(AddStockPanelType::futuAdd, {}, std::move(onPress),
                                    limitShowName.empty() ? kDefaultShowName : limitShowName);
    slot.panel = panel;
    return panel;
}

AddStockPanel* FutuAddStockPanel::current() {
    return FutuPanelSlot::GetInstance().panel;
}

void FutuAddStockPanel::hide() {
    FutuPanelSlot& slot = FutuPanelSlot::GetInstance();
    AddStockPanel* panel = slot.panel;
    slot.panel = nullptr;
    if (!panel) return;
    if (panel->isFloating()) {
        panel->hide();
    } else {
        // Never shown, so in no window: it goes now, while its window is current.
        delete panel;
    }
}

}  // namespace quillon
