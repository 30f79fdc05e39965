/*
 * Shows the ranking held by the shared BillboardData store as painted bar rows and a table, under
 * a painted head of buttons. Changes of type, day, segments or sorting end in refresh, which asks
 * the store for data only if the contract or the type differs from the last recorded request, then
 * picks the page and has both parts repainted. The answer comes back as a notification, is matched
 * against the current type and contract, and ends in refresh again. Head and Rows have no child
 * buttons: their painting and mouse handling share the same rectangle methods.
 */
#include "app/PCUI/chart/side/chart_billboard_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollArea>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/NetModule/events/chart_side_topics.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/alerts/alert_controls.h"
#include "app/PCUI/watchlist/watch_list_page.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/UI/common/popups/date_select_panel.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

constexpr char32_t kCalendarGlyph = 58669;
constexpr double kRowHeight = 26;

// The name is a pointer to the text's getter, not the text, so it is looked up at each use and
// follows a change of language. The top byte of bar is its alpha (0x4D is 77 of 255), so it has to
// be read with fromRgba, as fromRgb would make it opaque.
struct TypeLook {
    QString (S::*name)() const;
    QRgb bar;
};
// Indexed by the value of BillboardType, so the entries have to stay in the order of that enum.
constexpr std::array<TypeLook, 3> kTypes{{{&S::billboardType_0, 0x4D4777F4},
                                          {&S::billboardType_1, 0x66FE7241},
                                          {&S::billboardType_2, 0x4D1CBEDC}}};

const TypeLook& lookOf(BillboardType type) {
    return kTypes[static_cast<std::size_t>(type)];
}

// The type's name in the window's language.
QString typeName(const TypeLook& look) {
    return (S().*look.name)();
}

// Starts descending, as the table first shows the server's order by amount.
struct BillboardSort : engine::Singleton<BillboardSort> {
    SortState state{.bUp = false, .bDown = true};
};

void drawText(QPainter& p, const QRectF& box, int flags, const QString& text,
              const TextStyle& style) {
    p.setFont(style.font());
    p.setPen(style.color);
    p.drawText(box, flags, text);
}

double textWidth(const QString& text, const TextStyle& style) {
    return QFontMetricsF(style.font()).horizontalAdvance(text);
}

// Zero is shown green like a fall, since only whole numbers from 1 up count as a rise. The bar
// colour in Rows splits at the same value.
const TextStyle& changeStyle(std::int64_t change, bool small) {
    if (change < 1)
        return small ? Font::Green_SmallSize_NormalWeight()
                     : Font::Green_DefaultSize_NormalWeight();
    return small ? Font::Red_SmallSize_NormalWeight() : Font::Red_DefaultSize_NormalWeight();
}

// The triangle is sized from its box and centred in it: a box of 14 by 11 gives a base of 8.4 and
// a height of 1.98.
void drawTriangle(QPainter& p, QRectF box, bool up, const QColor& color) {
    const QPointF c = box.center();
    const double w = box.width() * 0.3;
    const double h = box.height() * 0.18;
    QPainterPath path;
    if (up) {
        path.moveTo(c.x() - w, c.y() + h / 2);
        path.lineTo(c.x() + w, c.y() + h / 2);
        path.lineTo(c.x(), c.y() - h / 2);
    } else {
        path.moveTo(c.x() - w, c.y() - h / 2);
        path.lineTo(c.x() + w, c.y() - h / 2);
        path.lineTo(c.x(), c.y() + h / 2);
    }
    path.closeSubpath();
    p.fillPath(path, color);
}

}  // namespace

// Scales both figures by budget / maxTotal and drops the sign. With a budget of 160 and a maxTotal
// of 800, a volume of 600 and a change of -200 give bars of 120 and 40, the second only while the
// decrease segment is on. A change of zero has no bar, and a maxTotal of zero returns two empty
// bars instead of dividing by it.
BillboardBars billboardBars(const BillboardItem& item, std::int64_t maxTotal,
                            const std::array<bool, 3>& segmentOn, double budget) {
    if (maxTotal == 0) return {};
    const double scale = budget / static_cast<double>(maxTotal);
    BillboardBars bars;
    if (segmentOn[0]) bars.volume = std::abs(static_cast<double>(item.volume) * scale);
    if ((item.fluctuate > 0 && segmentOn[1]) || (item.fluctuate < 0 && segmentOn[2]))
        bars.change = std::abs(static_cast<double>(item.fluctuate) * scale);
    return bars;
}

// The type buttons, the title, the day with its picker and the three segment toggles.
class ChartBillboardPanel::Head final : public QWidget {
  public:
    // The button bar, the title and the date row with the gaps between them, 100 in all. The 44 in
    // paintEvent and the sums in dateRect and toggleRect repeat these parts, so a changed height
    // has to be changed there too.
    static constexpr double kHeight = 32 + 12 + 24 + 12 + 20;

    explicit Head(ChartBillboardPanel* panel) : panel_(panel) {
        setObjectName(QStringLiteral("billboardHead"));
        setFixedHeight(static_cast<int>(kHeight));
        setCursor(Qt::PointingHandCursor);
    }
    // Each button is centred in a third of the width. At a width of 324 the slots are 108 wide, so
    // the buttons start at 6, 114 and 222.
    QRectF typeRect(int index) const {
        const double slot = width() / 3.0;
        return {slot * index + (slot - 96) / 2, 2, 96, 28};
    }
    // Measured from the current text plus a gap of 4 and the 16 pixel icon, so the clickable area
    // grows with the date shown.
    QRectF dateRect() const {
        const QString text = panel_->dateText();
        return {0, 32 + 12 + 24 + 12,
                textWidth(text, Font::LightFont_SmallSize_NormalWeight()) + 4 + 16, 20};
    }
    // The toggles are right-aligned and as wide as their names, so a place is found by walking
    // from the last one to the left. With a width of 300 and names 24 wide each box takes 36, and
    // they start at 264, 216 and 168 for the indices 2, 1 and 0. An index outside 0 to 2 yields an
    // empty box, which contains no point.
    QRectF toggleRect(int index) const {
        double right = width();
        for (int i = 2; i >= 0; --i) {
            const double w =
                8 + 4 + textWidth(toggleName(i), Font::LightFont_SmallSize_NormalWeight());
            const QRectF box(right - w, 32 + 12 + 24 + 12, w, 20);
            if (i == index) return box;
            right -= w + 12;
        }
        return {};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath bar;
        bar.addRoundedRect(QRectF(0, 0, width(), 32), 6, 6);
        p.fillPath(bar, SkinMgr::PrimaryBg());
        for (int i = 0; i < 3; ++i) {
            const QRectF box = typeRect(i);
            if (static_cast<int>(panel_->rankType()) == i) {
                QPainterPath chosen;
                chosen.addRoundedRect(box, 4, 4);
                p.fillPath(chosen, SkinMgr::MinorBg());
            }
            drawText(p, box, Qt::AlignCenter, typeName(kTypes[static_cast<std::size_t>(i)]),
                     Font::Font_DefaultSize_NormalWeight());
        }
        drawText(p, QRectF(0, 44, width(), 24), Qt::AlignLeft | Qt::AlignVCenter, panel_->title(),
                 Font::Font_BigSize_BoldWeight());
        const TextStyle& light = Font::LightFont_SmallSize_NormalWeight();
        const QRectF date = dateRect();
        drawText(p, date, Qt::AlignLeft | Qt::AlignVCenter, panel_->dateText(), light);
        IconGlyphs::paint(p, kCalendarGlyph, QRectF(date.right() - 16, date.top() + 2, 16, 16),
                          SkinMgr::LightFont());
        for (int i = 0; i < 3; ++i) {
            const QRectF box = toggleRect(i);
            // The first toggle wears the colour of the chosen type, the same one its bars have in
            // Rows, and the other two the colours of rise and fall.
            const QColor on = i == 0 ? QColor::fromRgba(lookOf(panel_->rankType()).bar)
                                     : (i == 1 ? SkinMgr::Red() : SkinMgr::Green());
            p.fillRect(
                QRectF(box.left(), box.center().y() - 4, 8, 8),
                panel_->segmentOn()[static_cast<std::size_t>(i)] ? on : SkinMgr::LightFont());
            drawText(p, box.adjusted(12, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, toggleName(i),
                     light);
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() != Qt::LeftButton) return;
        const QPointF at = e->position();
        for (int i = 0; i < 3; ++i) {
            if (typeRect(i).contains(at)) return panel_->setRankType(static_cast<BillboardType>(i));
            if (toggleRect(i).contains(at)) return panel_->toggleSegment(i);
        }
        if (dateRect().contains(at)) panel_->openDatePicker();
    }

  private:
    QString toggleName(int index) const {
        if (index == 0) return typeName(lookOf(panel_->rankType()));
        return index == 1 ? S().billboardIncrease() : S().billboardDecrease();
    }
    ChartBillboardPanel* panel_;
};

// The bar rows, the divider, the sortable header and the table, painted from the store's rows.
class ChartBillboardPanel::Rows final : public QWidget {
  public:
    explicit Rows(ChartBillboardPanel* panel) : panel_(panel) {
        setObjectName(QStringLiteral("billboardRows"));
    }
    // The widget has no layout to size it, so its height is set from the row count and must be set
    // again whenever the store's rows change. Five firms need 323: 130 for the bars, 63 for the
    // divider, header and gaps, and 130 for the table.
    void refit() {
        const auto n = static_cast<double>(BillboardData::getInstance().items().size());
        setFixedHeight(static_cast<int>(n * kRowHeight * 2 + 12 + 1 + 12 + kRowHeight + 12));
        update();
    }
    // The 25 is the gap of 12, the divider of 1 and the gap of 12 that paintEvent steps over below
    // the bars. Both have to agree, or the sort title leaves the header row.
    double headerTop() const {
        return static_cast<double>(BillboardData::getInstance().items().size()) * kRowHeight + 25;
    }
    // Ends 100 pixels from the right edge, where the table's volume column ends too. The last 14
    // pixels hold the arrows.
    QRectF sortRect() const {
        const double titleW =
            textWidth(S().billboardType_0(), Font::LightFont_SmallSize_NormalWeight());
        const double right = width() - 100;
        return {right - titleW - 14, headerTop(), titleW + 14, kRowHeight};
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const BillboardData& store = BillboardData::getInstance();
        const auto& on = panel_->segmentOn();
        // The scale covers only the segments that are on, so switching one off can lengthen the
        // bars that remain.
        const std::int64_t maxTotal = store.getMaxValue(on[0], on[1], on[2]);
        const TextStyle& light = Font::LightFont_SmallSize_NormalWeight();
        const TextStyle& normal = Font::Font_DefaultSize_NormalWeight();
        const QColor typeColour = QColor::fromRgba(lookOf(panel_->rankType()).bar);
        double y = 0;
        for (const BillboardItem& item : store.items()) {
            const QString company = QString::fromStdString(item.company);
            const QString amount = QString::number(item.volume) + QStringLiteral("/");
            const QString change = QString::number(item.fluctuate);
            const TextStyle& changeLook = changeStyle(item.fluctuate, true);
            const double companyW = textWidth(company, normal);
            const double numbersW = textWidth(amount, light) + textWidth(change, changeLook);
            drawText(p, QRectF(0, y, companyW, kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     company, normal);
            const BillboardBars bars = billboardBars(item, maxTotal, on, kBarBudget);
            // The two bars and the unused part of the budget share the room between the name and
            // the numbers. Bars of 120 and 20 leave 20, so whole is 160 and a room of 200 gives
            // them 150 and 25. whole cannot reach zero, because the unused part shrinks only as
            // the bars grow.
            const double whole = std::floor(bars.volume) + std::floor(bars.change) +
                                 std::max(0.0, kBarBudget - bars.volume - bars.change);
            // Takes off the 8 pixel gaps on both sides of the bars. In a panel too narrow for its
            // texts the room stops at zero, so no bar gets a negative width.
            const double room = std::max(0.0, width() - companyW - 16 - numbersW);
            double x = companyW + 8;
            const double mid = y + kRowHeight / 2;
            if (bars.volume != 0) {
                const double w = room * std::floor(bars.volume) / whole;
                p.fillRect(QRectF(x, mid - 4, w, 8), typeColour);
                x += w;
            }
            if (bars.change != 0) {
                const double w = room * std::floor(bars.change) / whole;
                p.fillRect(QRectF(x, mid - 4, w, 8),
                           item.fluctuate >= 1 ? SkinMgr::Red() : SkinMgr::Green());
                x += w;
            }
            x += 8;
            drawText(p, QRectF(x, y, width(), kRowHeight), Qt::AlignLeft | Qt::AlignVCenter, amount,
                     light);
            drawText(p, QRectF(x + textWidth(amount, light), y, width(), kRowHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, change, changeLook);
            y += kRowHeight;
        }
        y += 12;
        p.fillRect(QRectF(0, y, width(), 1), SkinMgr::Line());
        y += 13;
        drawText(p, QRectF(0, y, width(), kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                 S().billboardCompany(), light);
        const QRectF sort = sortRect();
        // The column keeps its volume title whatever the ranking's kind.
        drawText(p, sort.adjusted(0, 0, -14, 0), Qt::AlignLeft | Qt::AlignVCenter,
                 S().billboardType_0(), light);
        const SortState& state = sortState();
        // Both arrows take 11 of the 18 pixels, one from the top and one from the bottom, which
        // puts their centres 7 apart.
        const QRectF arrows(sort.right() - 14, sort.center().y() - 9, 14, 18);
        drawTriangle(p, arrows.adjusted(0, 0, 0, -7), true,
                     state.bUp ? SkinMgr::Font() : SkinMgr::TipFont());
        drawTriangle(p, arrows.adjusted(0, 7, 0, 0), false,
                     state.bDown ? SkinMgr::Font() : SkinMgr::TipFont());
        drawText(p, QRectF(0, y, width(), kRowHeight), Qt::AlignRight | Qt::AlignVCenter,
                 S().amountDelta(), light);
        y += kRowHeight + 12;
        for (const BillboardItem& item : store.items()) {
            drawText(p, QRectF(0, y, width(), kRowHeight), Qt::AlignLeft | Qt::AlignVCenter,
                     QString::fromStdString(item.company), normal);
            drawText(p, QRectF(0, y, width() - 100, kRowHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(item.volume), normal);
            drawText(p, QRectF(0, y, width(), kRowHeight), Qt::AlignRight | Qt::AlignVCenter,
                     QString::number(item.fluctuate), changeStyle(item.fluctuate, false));
            y += kRowHeight;
        }
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton && sortRect().contains(e->position()))
            panel_->sortByVolume();
    }

  private:
    ChartBillboardPanel* panel_;
};

ChartBillboardPanel::ChartBillboardPanel(std::string strCodeMarket, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), code_(std::move(strCodeMarket)) {
    setObjectName(QStringLiteral("chartBillboardPanel"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 8);
    column->setSpacing(12);
    head_ = new Head(this);
    column->addWidget(head_);
    auto* area = new QWidget;
    body_ = new QStackedLayout(area);
    rows_ = new Rows(this);
    // The order of the three pages, rows, waiting and empty, is the index that refresh selects by.
    body_->addWidget(sideScroll(rows_));
    auto* waiting = new QWidget;
    auto* waitingColumn = new QVBoxLayout(waiting);
    waitingColumn->addWidget(new LoadingIndicator, 0, Qt::AlignCenter);
    body_->addWidget(waiting);
    auto* empty = new QWidget;
    auto* emptyColumn = new QVBoxLayout(empty);
    emptyColumn->addWidget(NoDataWidget::noDataUI(), 0, Qt::AlignCenter);
    body_->addWidget(empty);
    column->addWidget(area, 1);
    addNotify(topics::kDownloadBill, [this](const BillboardAnswer& answer) {
        // After a quick change of type the answer for the former type can still arrive. It is
        // dropped, so it neither ends the waiting for the new one nor changes the day.
        if (!answer.type || *answer.type != rankType_) return;
        // An answer for the contract this panel showed before is not its ranking.
        const StockInfo* stock = StockData::GetInstance().getStock(code_);
        if (!stock || answer.code != stock->strCode) return;
        // The panel takes over the day of the answer, which the title then shows and the next
        // request passes on.
        rankDate_ = answer.date;
        loading_ = false;
        refresh();
    });
    initState();
    // Comes last because refresh uses head_, rows_ and body_ without a check.
    refresh();
}

SortState& ChartBillboardPanel::sortState() {
    return BillboardSort::GetInstance().state;
}

QString ChartBillboardPanel::dateText() const {
    return rankDate_.value_or(QDate::currentDate()).toString(QStringLiteral("yyyy/MM/dd"));
}

QString ChartBillboardPanel::title() const {
    const StockInfo* stock = StockData::GetInstance().getStock(code_);
    return dateText() + QStringLiteral(" ") +
           (stock ? QString::fromStdString(stock->strName) : QString()) + QStringLiteral(" ") +
           intl::formatText(S().billboardRanking(), {typeName(lookOf(rankType_))});
}

// Choosing the type already shown sends no request, as refresh finds it equal to the last one
// asked for.
void ChartBillboardPanel::setRankType(BillboardType type) {
    rankType_ = type;
    refresh();
}

// Sends no request and only changes how the rows are drawn. All three may be off: the bars vanish
// then and the numbers stay.
void ChartBillboardPanel::toggleSegment(int index) {
    if (index < 0 || index > 2) return;
    segmentOn_[static_cast<std::size_t>(index)] = !segmentOn_[static_cast<std::size_t>(index)];
    refresh();
}

void ChartBillboardPanel::pickDay(QDate day) {
    // refresh compares only the contract and the type, so a new day alone would not be asked for.
    // Forgetting the last contract makes the comparison fail and the request go out.
    askedCode_.clear();
    rankDate_ = day;
    refresh();
}

void ChartBillboardPanel::openDatePicker() {
    const QDate initial = rankDate_.value_or(QDate::currentDate());
    // The picker's callback may run after this panel is gone. The QPointer turns null then, and
    // the pick is ignored.
    QPointer<ChartBillboardPanel> self(this);
    auto* picker = new DateSelectPanel(
        QDateTime(initial, QTime(0, 0)),
        [self](const QDateTime& day) {
            if (self) self->pickDay(day.date());
        },
        true);
    // The date row is 20 high, so the picker opens right below it, in the window's coordinates.
    const QPointF anchor =
        QPointF(head_->mapTo(window(), head_->dateRect().topLeft().toPoint())) + QPointF(0, 20);
    picker->show(this, anchor, DateSelectPanel::kWidth, DateSelectPanel::kHeight);
}

// Moves to the next state first and then sorts the store's own rows, so the bars and the table
// both change order. Any state other than bUp sorts descending, and firms with equal volumes keep
// their order.
void ChartBillboardPanel::sortByVolume() {
    SortState& state = sortState();
    state.setNextState();
    auto& rows = BillboardData::getInstance().items();
    if (state.bUp)
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.volume < b.volume; });
    else
        std::stable_sort(rows.begin(), rows.end(),
                         [](const auto& a, const auto& b) { return a.volume > b.volume; });
    refresh();
}

void ChartBillboardPanel::rebuild() {
    refresh();
}

void ChartBillboardPanel::refresh() {
    const StockInfo* stock = StockData::GetInstance().getStock(code_);
    // An unknown contract leaves the asked values as they were, so a later refresh tries again. A
    // new request also switches all segments back on.
    if (stock && (askedCode_ != code_ || askedType_ != rankType_)) {
        // The state is settled before the request goes out. An answer delivered during the call
        // would then find the request recorded, and its cleared loading_ would not be overwritten.
        askedCode_ = code_;
        askedType_ = rankType_;
        loading_ = true;
        segmentOn_ = {true, true, true};
        BillboardData::getInstance().requstData(stock->strCode, rankType_, rankDate_);
    }
    const bool rows = !BillboardData::getInstance().items().empty();
    // Rows in the store win over the waiting page, so while they are there a new request does not
    // hide them.
    body_->setCurrentIndex(rows ? 0 : (loading_ ? 1 : 2));
    rows_->refit();
    head_->update();
}

}  // namespace quillon
