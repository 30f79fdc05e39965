/*
 * Shows a popup of chart period tiles that either picks a period or lets the user reorder them.
 * The isEdit_ flag selects between the two modes, and every mode change rebuilds the title row and
 * the body inside two containers that live as long as the menu. A tap in normal mode hides the
 * menu and posts the chart with the tile's index. In sort mode the grid reports each drop to
 * move(), which reorders titles_, and confirming passes that order to ChartTimeManager.
 */
#include "app/PCUI/chart/controls/chart_time_menu.h"

#include "app/PCUI/chart/controls/kline_vertical_set_time.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/DataBase/kline/chart_time_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/controls/chart_mode.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/buttons/label_button.h"
#include "app/UI/common/grid/reorderable_grid_view.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

constexpr char32_t kSortGlyph = 0xE547;
// Side inset of the body before UI scaling; buildBody() also subtracts it from the hint's indent,
// so the two stay in step.
constexpr double kPadding = 12;

}  // namespace

// One period tile: its title centred on a rounded box; pressable in normal mode.
class ChartTimeMenu::Tile : public QWidget {
  public:
    // An empty onTap makes a passive tile without hand cursor, hover colours or click, which is
    // what sort mode uses.
    Tile(const QString& title, QColor fill, std::function<void()> onTap)
        : title_(title), fill_(fill), onTap_(std::move(onTap)) {
        setObjectName(QStringLiteral("periodTile"));
        setAccessibleName(title);
        setFixedSize(UiScale::size(fItemWidth, kItemHeight));
        // Makes Qt repaint the tile when the pointer enters or leaves; paintEvent() reads
        // underMouse() and would otherwise keep a stale colour.
        setAttribute(Qt::WA_Hover);
        if (onTap_) setCursor(Qt::PointingHandCursor);
    }
    const QString& title() const { return title_; }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const bool hover = onTap_ && underMouse();
        p.setPen(Qt::NoPen);
        p.setBrush(hover ? SkinMgr::MinorBg() : fill_);
        p.drawRoundedRect(QRectF(rect()), 4, 4);
        const TextStyle& style = Font::Font_DefaultSize_NormalWeight();
        p.setFont(style.font());
        p.setPen(hover ? SkinMgr::Orange() : style.color);
        p.drawText(rect(), Qt::AlignCenter, title_);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // Acts on release and only inside the tile, so dragging off before letting go cancels the
        // press.
        if (event->button() == Qt::LeftButton && onTap_ && rect().contains(event->pos())) onTap_();
    }

  private:
    QString title_;
    QColor fill_;
    std::function<void()> onTap_;
};

// titles_ is the menu's own copy, so dragging changes nothing outside until the order is
// confirmed. Both containers need their layouts before buildTitle() and buildBody() run, because
// these fetch the layout and fill it.
ChartTimeMenu::ChartTimeMenu(const std::vector<std::string>& titles, KLineParse& chart,
                             QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), titles_(titles), chart_(chart) {
    setObjectName(QStringLiteral("chartTimeMenu"));
    titleRow_ = new QWidget;
    titleRow_->setObjectName(QStringLiteral("chartTimeMenuTitle"));
    new QHBoxLayout(titleRow_);
    titleRow_->layout()->setContentsMargins(0, 0, 0, 0);
    body_ = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body_);
    bodyLayout->setContentsMargins(UiScale::margins(kPadding, 0, kPadding, 0));
    buildTitle();
    buildBody();
    initTopToBottomAnim();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(contentsMargins());
    layout->addWidget(createAnimation(singleBg(body_, {.height = kHeight,
                                                       .title = S().morePeriod(),
                                                       .titleWidget = titleRow_,
                                                       .width = kWidth})));
    initState();
}

ChartTimeMenu::~ChartTimeMenu() = default;

void ChartTimeMenu::buildTitle() {
    QLayout* row = titleRow_->layout();
    while (QLayoutItem* item = row->takeAt(0)) {
        // Deletion is deferred because a rebuild can start from the click callback of a button in
        // this very row, which must outlive its own handler.
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    sortButton_ = okButton_ = nullptr;
    if (!isEdit_) {
        auto* sort = new HoverLightIconText(SkinMgr::Font(), SkinMgr::LightFont(), kSortGlyph,
                                            S().groupManagerSort(), Font::DEFAULT_FONT_SIZE(), 16,
                                            [this] { enterSort(); });
        sort->setObjectName(QStringLiteral("periodSort"));
        sortButton_ = sort;
        row->addWidget(sort);
        return;
    }
    auto* tip = new QLabel(Own().chartPeriodSortTip());
    const TextStyle& tipStyle = Font::LightFont_DefaultSize_NormalWeight();
    tip->setFont(tipStyle.font());
    tip->setStyleSheet(QStringLiteral("color: %1").arg(tipStyle.color.name()));
    // The cast is valid because the constructor gave titleRow_ a QHBoxLayout; addSpacing() is not
    // available on plain QLayout.
    auto* line = static_cast<QHBoxLayout*>(row);
    line->addWidget(tip);
    line->addSpacing(UiScale::px(12));
    auto* ok = new LabelButton(S().forecastOK(), SkinMgr::Orange(), SkinMgr::Orange(),
                               [this] { confirmSort(); });
    ok->setObjectName(QStringLiteral("periodSortOk"));
    okButton_ = ok;
    line->addWidget(ok);
}

void ChartTimeMenu::buildBody() {
    auto* layout = static_cast<QVBoxLayout*>(body_->layout());
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    // The tiles are on their way to deletion, so the pointers go first. Afterwards tiles_ is
    // filled only in normal mode and sortGrid_ set only in sort mode.
    tiles_.clear();
    sortGrid_ = nullptr;
    // Columns plus the gaps between them: 4 columns, for instance, would have 3 gaps.
    const double gridWidth = iCount * fItemWidth + (iCount - 1) * kSpacing;
    if (isEdit_) {
        std::vector<ReorderableGridView::Child> children;
        // Keyed by the stored title, as a reorder hands them back; the tile shows it translated.
        for (const std::string& title : titles_)
            children.push_back(
                {QString::fromStdString(title),
                 new Tile(KLineVerticalSetTime::shownTitle(title), SkinMgr::PrimaryBg(), {})});
        // Spacings are multiplied by the UI factor, while the aspect ratio stays unscaled since a
        // common factor cancels out of width over height.
        sortGrid_ = new ReorderableGridView(
            std::move(children), [this](int from, int to) { move(from, to); },
            [](int, QWidget* child) {
                // Builds a separate tile from the child's text, which is already translated. The
                // cast relies on every child of this grid being a Tile.
                return new Tile(static_cast<Tile*>(child)->title(), SkinMgr::MinorBg(), {});
            },
            {.crossAxisCount = iCount,
             .mainAxisSpacing = kSpacing * UiScale::factor(),
             .crossAxisSpacing = kSpacing * UiScale::factor(),
             .childAspectRatio = fItemWidth / kItemHeight});
        sortGrid_->setObjectName(QStringLiteral("periodSortGrid"));
        sortGrid_->setFixedWidth(UiScale::px(gridWidth));
        layout->addWidget(sortGrid_, 1);
    } else {
        auto* grid = new QWidget;
        auto* cells = new QGridLayout(grid);
        cells->setContentsMargins(0, 0, 0, 0);
        cells->setSpacing(UiScale::px(kSpacing));
        for (std::size_t i = 0; i < titles_.size(); ++i) {
            auto* tile =
                new Tile(KLineVerticalSetTime::shownTitle(titles_[i]), SkinMgr::PrimaryBg(),
                         [this, i] { onPress(static_cast<int>(i)); });
            tiles_.push_back(tile);
            // Fills row by row: with 4 columns, index 5 would land in row 1, column 1.
            cells->addWidget(tile, static_cast<int>(i) / iCount, static_cast<int>(i) % iCount);
        }
        layout->addWidget(grid, 0, Qt::AlignTop | Qt::AlignLeft);
        // Takes up the spare height so that the hint sits at the bottom; in sort mode the grid's
        // own stretch does this.
        layout->addStretch(1);
    }
    auto* hint = new QLabel(Own().chartPeriodSortHint());
    const TextStyle& hintStyle = Font::LightFont_SmallSize_NormalWeight();
    hint->setFont(hintStyle.font());
    hint->setStyleSheet(QStringLiteral("color: %1").arg(hintStyle.color.name()));
    auto* hintRow = new QHBoxLayout;
    // The body is already inset by 12, so a margin of 98 starts the hint 110 units from the body's
    // edge.
    hintRow->setContentsMargins(UiScale::px(110 - kPadding), 0, 0, UiScale::px(12));
    hintRow->addWidget(hint);
    hintRow->addStretch(1);
    layout->addLayout(hintRow);
}

// The index is a position in titles_ in its current order; the tiles are rebuilt after a confirmed
// sort, so their captured indexes match it again.
void ChartTimeMenu::onPress(int index) {
    if (isEdit_ || index < 0 || index >= static_cast<int>(titles_.size())) return;
    hide();
    post(topics::kSetTime, topics::ChartPeriodChoice{&chart_, index});
}

void ChartTimeMenu::enterSort() {
    isEdit_ = true;
    buildTitle();
    buildBody();
}

// The flag is cleared first because both builders read it. titles_ already holds the new order
// from move(), and whether the chart stands alone is determined now, not when the menu was opened.
void ChartTimeMenu::confirmSort() {
    isEdit_ = false;
    ChartTimeManager::getInstance().updateTime(titles_, isSingleChart(chart_));
    buildTitle();
    buildBody();
}

// Here `to` is the final position, counted after the removal. With A, B, C, D, moving 1 to 3
// erases B and inserts it at the end, giving A, C, D, B; moving 3 to 1 gives A, D, B, C. The
// bounds check keeps `to` within the shortened list or at its end.
void ChartTimeMenu::move(int from, int to) {
    const int n = static_cast<int>(titles_.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
    std::string moved = titles_[static_cast<std::size_t>(from)];
    titles_.erase(titles_.begin() + from);
    titles_.insert(titles_.begin() + to, std::move(moved));
    if (!sortGrid_) return;
    std::vector<ReorderableGridView::Child> children;
    for (const std::string& title : titles_) {
        const QString key = QString::fromStdString(title);
        children.push_back({key, nullptr});
    }
    // The grid keeps its items by key; only the order is new.
    for (int i = 0; i < sortGrid_->count(); ++i) {
        // Finds each existing tile by its stored title and puts it in its new place, so no tile is
        // rebuilt during sorting. This needs distinct titles, as two equal keys would receive the
        // same widget.
        ReorderableGridItem* item = sortGrid_->item(i);
        for (auto& child : children)
            if (child.key == item->key()) child.widget = item->child();
    }
    sortGrid_->setChildren(std::move(children));
}

}  // namespace quillon
