/*
 * Builds the narrow column beside a chart: a quick order form on top when there is room for it,
 * and below it a tabbed box with the tick list and, for some kinds of instrument, the order book.
 * The panels hold the same chart reference and read its current instrument at each use, so they
 * outlive a change of instrument; the box notices one by comparing the chart's pointer with the
 * one it last served. Quotes come in as notifications, and those for other instruments cause no
 * redraw of the lists. The column itself changes when setHeight is called, which decides anew what
 * fits and then refreshes the box.
 */
#include "app/PCUI/chart/side/chart_right_panel.h"

#include <cmath>

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QStaticText>
#include <QVBoxLayout>
#include <array>
#include <unordered_map>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/transaction_manager.h"
#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/quickorder/chart_quick_order_panel.h"
#include "app/PCUI/chart/side/quote_side_common.h"
#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/my_scrollbar.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

// Three cells with equal room around each.
void drawSpread(QPainter& p, QRect row, const std::array<QString, 3>& texts,
                const std::array<QColor, 3>& colors) {
    // Whole pixels: a width of 148 gives cells of 49, and the pixel left over stays empty at the
    // right. The tick rows divide their width the same way, which keeps them under the head's
    // titles.
    const int w = row.width() / 3;
    for (int i = 0; i < 3; ++i) {
        p.setPen(colors[static_cast<std::size_t>(i)]);
        p.drawText(QRect(row.left() + i * w, row.top(), w, row.height()), Qt::AlignCenter,
                   texts[static_cast<std::size_t>(i)]);
    }
}

}  // namespace

// The key is the text alone. That is enough because one font holds for the whole store and the
// colour comes from the painter's pen at drawing time.
struct ChartStockTickPanel::Texts {
    // More texts than a full panel shows are dropped at once and laid out again as needed.
    static constexpr std::size_t kMost = 512;
    QFont font;
    std::unordered_map<std::string, QStaticText> laid;

    // The reference stays good until a later call clears the store, so draw with it before asking
    // for many more texts.
    const QStaticText& of(const std::string& text, const QFont& f) {
        // The size is tested before the insertion, so the store may hold 513 texts; the next call
        // then empties it, even for a text it already holds.
        if (f != font || laid.size() > kMost) {
            laid.clear();
            font = f;
        }
        auto [it, fresh] = laid.try_emplace(text);
        if (fresh) {
            // Without this Qt would guess the format and could read a text as markup.
            it->second.setTextFormat(Qt::PlainText);
            it->second.setText(QString::fromStdString(text));
            // Lays the text out with the font it is drawn in. The caller centres by size(), which
            // would otherwise be measured with the default font.
            it->second.prepare(QTransform(), f);
        }
        return it->second;
    }
};

// The scrolled widget has no data of its own; it passes the exposed rectangle to the page, which
// knows the ticks and the text store.
class ChartStockTickPanel::Rows : public QWidget {
  public:
    explicit Rows(ChartStockTickPanel& page) : page_(page) {}

  protected:
    void paintEvent(QPaintEvent* event) override { page_.paintRows(*this, event->rect()); }

  private:
    ChartStockTickPanel& page_;
};

ChartStockTickPanel::ChartStockTickPanel(KLineParse& chart, QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      chart_(chart),
      texts_(std::make_unique<Texts>()) {
    setObjectName("chartStockTickPanel");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, UiScale::px(kHeadHeight), 0, 0);
    rows_ = new Rows(*this);
    scroll_ = transparentScrollArea(rows_);
    scroll_->verticalScrollBar()->setSingleStep(UiScale::px(kRowHeight));
    column->addWidget(new MyScrollbar(scroll_));
    // Instruments are told apart by address, here and in the other quote handlers.
    addNotify(topics::kStockTick, [this](StockInfo* s) {
        if (!s || s != chart_.pStockInfo) return;
        refresh();
        // Needed besides refresh: when a new tick pushes out an old one the count and the height
        // stay the same, and the resize alone would repaint nothing.
        rows_->update();
    });
    addNotify(topics::kInverseKlineColor, [this] { rows_->update(); });
    initState();
    refresh();
}

// Defined here because the unique_ptr must see the complete Texts to delete it; the header only
// declares that type.
ChartStockTickPanel::~ChartStockTickPanel() = default;

// The minimum height is what makes the scroll area scroll: 50 ticks at a row height of 20 pixels
// need 1000. Without an instrument the list shrinks to nothing.
void ChartStockTickPanel::refresh() {
    const StockInfo* stock = chart_.pStockInfo;
    const int count = stock ? static_cast<int>(stock->vtTick.size()) : 0;
    rows_->setMinimumHeight(count * UiScale::px(kRowHeight));
}

// Draws the fixed head only; the ticks below are painted by the scrolled widget, so scrolling does
// not move the titles.
void ChartStockTickPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    if (!chart_.pStockInfo) return;
    p.setFont(sizedFont(Font::SMALLER_FONT_SIZE()));
    const QColor light = SkinMgr::LightFont();
    drawSpread(p, QRect(0, 0, width(), UiScale::px(kHeadHeight)),
               {S().stockTickTitle1(), S().stockTickTitle16(), S().risePercent()},
               {light, light, light});
}

void ChartStockTickPanel::paintRows(QWidget& rows, const QRect& dirty) {
    QPainter p(&rows);
    // Reset before the early return, so a paint without an instrument reports no rows and -1. The
    // numbers cover just the exposed part, not the whole list.
    rowsDrawn_ = 0;
    lastRowDrawn_ = -1;
    const StockInfo* stock = chart_.pStockInfo;
    if (!stock) return;
    const QColor light = SkinMgr::LightFont();
    const QFont font = sizedFont(Font::SMALL_FONT_SIZE());
    const QFontMetrics metrics(font);
    p.setFont(font);
    const int rowH = UiScale::px(kRowHeight);
    const int cell = rows.width() / 3;
    const double close = quote_side::previousClose(*stock);
    // Only the rows in view are drawn: up to a hundred ticks are kept.
    const int count = static_cast<int>(stock->vtTick.size());
    // With rows 20 pixels high, an exposed area from 45 to 104 covers rows 2 to 5; bottom() is the
    // last pixel inside the rectangle. An empty list gives a last index of -1 and the loop does
    // not run.
    const int first = std::max(0, dirty.top() / rowH);
    const int last = std::min(count - 1, dirty.bottom() / rowH);
    for (int i = first; i <= last; ++i) {
        const StockTick& tick = stock->vtTick[static_cast<std::size_t>(i)];
        const int y = i * rowH;
        // Price and percentage share the colour got from comparing the tick with the previous
        // close; the time stays light.
        const QColor c = quote_side::riseFall(tick.fPrice, close, light);
        const std::array<const std::string*, 3> texts{&tick.strTime, &tick.strPrice,
                                                      &tick.strPercent};
        const std::array<QColor, 3> colors{light, c, c};
        // Each text centred in its third of the row, as the header's.
        for (std::size_t column = 0; column < 3; ++column) {
            const QStaticText& text = texts_->of(*texts[column], font);
            p.setPen(colors[column]);
            // Static text is placed by its top left corner, not by its baseline. Row 2 at a height
            // of 20 with a font 14 high starts at 40 + 3 = 43.
            p.drawStaticText(
                QPointF(static_cast<double>(column) * cell + (cell - text.size().width()) / 2,
                        y + (rowH - metrics.height()) / 2.0),
                text);
        }
        ++rowsDrawn_;
        lastRowDrawn_ = i;
    }
}

// Each row's label, price and volume; the book moves little between two quotes.
struct ChartLevelPanel::Texts {
    std::vector<std::array<PreparedText, 3>> rows;
};

ChartLevelPanel::ChartLevelPanel(KLineParse& chart, QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      chart_(chart),
      texts_(std::make_unique<Texts>()) {
    setObjectName("chartLevelPanel");
    // The book's height is set again on each quote, since the number of levels comes from the
    // quote's record.
    addNotify(topics::kAdvQuote, [this](StockInfo* s) {
        if (!s || s != chart_.pStockInfo) return;
        refresh();
        update();
    });
    addNotify(topics::kInverseKlineColor, [this] { update(); });
    initState();
    refresh();
}

ChartLevelPanel::~ChartLevelPanel() = default;

// Asks and bids have a row per level: 5 levels at 24 pixels make 240. Without an instrument or a
// depth record the height is 0.
void ChartLevelPanel::refresh() {
    const StockInfo* stock = chart_.pStockInfo;
    const quote_side::Book book = stock ? quote_side::bookOf(*stock) : quote_side::Book{};
    setMinimumHeight(book.record ? 2 * book.levels * UiScale::px(kRowHeight) : 0);
}

// Must keep the order in which paintEvent draws. Five levels give sell 5 down to sell 1, then buy
// 1 up to buy 5, so the best prices meet in the middle.
std::vector<QString> ChartLevelPanel::rowLabels() const {
    std::vector<QString> out;
    const StockInfo* stock = chart_.pStockInfo;
    if (!stock) return out;
    const quote_side::Book book = quote_side::bookOf(*stock);
    if (!book.record) return out;
    for (int k = book.levels; k >= 1; --k)
        out.push_back(S().messageByName("stockTickSell" + std::to_string(k)));
    for (int k = 1; k <= book.levels; ++k)
        out.push_back(S().messageByName("stockTickBuy" + std::to_string(k)));
    return out;
}

void ChartLevelPanel::paintEvent(QPaintEvent*) {
    const StockInfo* stock = chart_.pStockInfo;
    if (!stock) return;
    const quote_side::Book book = quote_side::bookOf(*stock);
    if (!book.record) return;
    QPainter p(this);
    const QFont font = sizedFont(Font::SMALL_FONT_SIZE());
    const QFontMetrics metrics(font);
    p.setFont(font);
    // The row lambda indexes this vector without a check, so it has to hold two entries per level
    // before the first row is drawn.
    texts_->rows.resize(static_cast<std::size_t>(2 * book.levels));
    // The book's integer prices are compared as they come, so the close is raised to their scale:
    // 12.5 becomes 12500000.
    const double reference = quote_side::previousClose(*stock) * 1e6;
    const int rowH = UiScale::px(kRowHeight);
    const int margin = UiScale::px(8);
    const BaseAddInfo& r = *book.record;
    // The record may carry fewer entries than the book has levels; a level beyond the end is drawn
    // with 0 instead of reading past the vector.
    const auto at = [](const std::vector<std::int64_t>& v, int i) {
        return i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : 0;
    };
    int y = 0;
    // Each call draws one row at y and moves y on, so the order of the calls is the order on
    // screen.
    const auto row = [&](const QString& label, std::int64_t price, std::int64_t volume, bool ask) {
        QColor bg = ask ? quote_side::fallColor() : quote_side::riseColor();
        // 31 of 255 is about an eighth, a tint that leaves the texts readable.
        bg.setAlpha(31);
        const QRect box(0, y, width(), rowH);
        p.fillRect(box, bg);
        const QRect inner = box.adjusted(margin, 0, -margin, 0);
        // y is a multiple of the row height, so the division gives the row's number: 72 / 24 is
        // row 3.
        auto& texts = texts_->rows[static_cast<std::size_t>(y / rowH)];
        texts[0].update(label, font);
        texts[1].update(quote_side::levelPrice(price, *stock), font);
        texts[2].update(QString::number(volume), font);
        p.setPen(SkinMgr::LightFont());
        texts[0].draw(p, inner, Qt::AlignLeft, metrics);
        p.setPen(quote_side::riseFall(static_cast<double>(price), reference, SkinMgr::LightFont()));
        texts[1].draw(p, inner, Qt::AlignHCenter, metrics);
        p.setPen(SkinMgr::Font());
        texts[2].draw(p, inner, Qt::AlignRight, metrics);
        y += rowH;
    };
    for (int k = book.levels; k >= 1; --k)
        row(S().messageByName("stockTickSell" + std::to_string(k)), at(r.vtAskPrice, k - 1),
            at(r.vtAskVolume, k - 1), true);
    for (int k = 1; k <= book.levels; ++k)
        row(S().messageByName("stockTickBuy" + std::to_string(k)), at(r.vtBidPrice, k - 1),
            at(r.vtBidVolume, k - 1), false);
}

namespace {

// The depth tab's title for the instrument's kind; none for a kind without depth.
QString depthTitle(AddedInfo kind) {
    // An empty title doubles as the sign that this kind gets no depth tab; onAdvQuote relies on
    // it.
    switch (kind) {
        case AddedInfo::eAddedInfo_icbcMetal:
            return S().stockTickTitle6();
        case AddedInfo::eAddedInfo_sz_sh:
        case AddedInfo::eAddedInfo_h5futures:
            return S().stockTickTitle4();
        default:
            return {};
    }
}

}  // namespace

ChartTickLevelPanel::ChartTickLevelPanel(KLineParse& chart, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), chart_(chart) {
    setObjectName("chartTickLevelPanel");
    setFocusPolicy(Qt::NoFocus);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    tabs_ = new TabStrip(
        {.selected = sizedFont(Font::DEFAULT_FONT_SIZE()),
         .normal = sizedFont(Font::DEFAULT_FONT_SIZE()),
         .underlineWidth = 28,
         .spacing = 14},
        [this](int i) { select(i); }, this);
    tabs_->setObjectName("tickLevelTabs");
    tabs_->setFixedHeight(UiScale::px(24));
    tabs_->setContentsMargins(UiScale::px(8), 0, 0, 0);
    column->addWidget(tabs_);
    column->addWidget(lineWidget(this, SkinMgr::Line(), std::max(1, UiScale::px(1))));
    pages_ = new QStackedLayout;
    ticks_ = new ChartStockTickPanel(chart_, this);
    // The tick page must go in first: page 0 is the ticks and page 1 the depth, and titles_ uses
    // the same indexes.
    pages_->addWidget(ticks_);
    column->addLayout(pages_, 1);
    addNotify(topics::kAdvQuote, [this](StockInfo* s) { onAdvQuote(s); });
    initState();
    // Marked as served before the first onAdvQuote, so its call of follow sees no change and does
    // not reset the box under construction.
    served_ = chart_.pStockInfo;
    if (chart_.pStockInfo) onAdvQuote(chart_.pStockInfo);
    rebuildTabs();
}

void ChartTickLevelPanel::follow() {
    if (chart_.pStockInfo == served_) return;
    // Set before anything else, because onAdvQuote at the end calls follow again; that inner call
    // now returns at once instead of recursing.
    served_ = chart_.pStockInfo;
    if (pages_->count() > 1) {
        QWidget* depth = pages_->widget(1);
        pages_->removeWidget(depth);
        // Deletes the scroll wrapper with the depth page inside it, so the two plain pointers into
        // it are cleared right after.
        delete depth;
    }
    levels_ = nullptr;
    levelScroll_ = nullptr;
    // Back to one title, which also lets onAdvQuote add a depth tab again.
    titles_ = {S().stockTickTitle5()};
    pages_->setCurrentIndex(0);
    rebuildTabs();
    // The new instrument may carry its depth already.
    if (served_) onAdvQuote(chart_.pStockInfo);
}

int ChartTickLevelPanel::selected() const {
    return pages_->currentIndex();
}

// An index without a page is ignored. The tabs are rebuilt afterwards because they take their
// marked tab from the page stack.
void ChartTickLevelPanel::select(int index) {
    if (index < 0 || index >= pages_->count()) return;
    pages_->setCurrentIndex(index);
    rebuildTabs();
}

// Follows the chart before testing the quote, so a quote of another instrument can still bring the
// box up to date. Once there are two titles the depth tab exists and later quotes end here; the
// level page listens for them itself.
void ChartTickLevelPanel::onAdvQuote(StockInfo* stock) {
    follow();
    if (!stock || stock != chart_.pStockInfo || titles_.size() > 1) return;
    const QString title = depthTitle(stock->eAddedInfo);
    if (title.isEmpty()) return;
    titles_.push_back(title);
    levels_ = new ChartLevelPanel(chart_);
    levelScroll_ = transparentScrollArea(levels_);
    levelScroll_->verticalScrollBar()->setSingleStep(UiScale::px(ChartLevelPanel::kRowHeight));
    pages_->addWidget(new MyScrollbar(levelScroll_, {}, this));
    // The ticks stay in front when the depth tab joins.
    pages_->setCurrentIndex(0);
    rebuildTabs();
}

void ChartTickLevelPanel::refresh() {
    follow();
    ticks_->refresh();
    // There is no level page until a quote has brought the depth tab.
    if (levels_) levels_->refresh();
}

// Copes with being called before there is a title or a tab strip. The depth title is worked out
// again from the instrument's kind, since only translated texts are stored.
void ChartTickLevelPanel::languageCall() {
    if (titles_.empty()) titles_.emplace_back();
    titles_[0] = S().stockTickTitle5();
    if (titles_.size() > 1 && chart_.pStockInfo)
        titles_[1] = depthTitle(chart_.pStockInfo->eAddedInfo);
    if (tabs_) rebuildTabs();
}

void ChartTickLevelPanel::rebuildTabs() {
    tabs_->setTabs(titles_, pages_->currentIndex());
    update();
}

void ChartTickLevelPanel::paintEvent(QPaintEvent*) {
    quote_side::paintColumnGround(*this);
}

double ChartRightPanel::fWidth() {
    return 160 * GlobalStartup::sGlobalScale();
}

double ChartRightPanel::quickOrderHeight() {
    return 282 * GlobalStartup::sGlobalScale();
}

// Needs the setting, a tradable instrument and at least the form's own height: at a scale of 1,
// 282 is enough and 281 is not.
bool ChartRightPanel::IsShowOrder(const KLineParse& chart, double height) {
    return SettingData::GetInstance().bShowRTrade.get() &&
           TransactionManager::judgeTransaction(chart.pStockInfo) && height >= quickOrderHeight();
}

// The bound itself does not count: 270 hides the detail box, 271 shows it.
bool ChartRightPanel::IsShowDetail(double height) {
    return SettingData::GetInstance().detail.get() && height > kDetailFrom;
}

bool ChartRightPanel::IsShow(const KLineParse& chart, double height) {
    return IsShowOrder(chart, height) || IsShowDetail(height);
}

ChartRightPanel::ChartRightPanel(KLineParse& chart, double height, QWidget* parent)
    : QWidget(parent), chart_(chart) {
    setObjectName("chartRightPanel");
    box_ = new ChartTickLevelPanel(chart_, this);
    setHeight(height);
}

// Brings the column in line with the height and the chart's instrument, and may be called
// repeatedly. The quick order is created, dropped or told to follow as needed, and the box gets
// what remains.
void ChartRightPanel::setHeight(double height) {
    const bool order = IsShowOrder(chart_, height);
    if (order && !quick_) {
        quick_ = new ChartQuickOrderPanel(chart_, this);
        // A child added to a parent that is already visible stays hidden until it is shown.
        quick_->show();
    } else if (!order && quick_) {
        quick_->deleteLater();
        // The form itself is deleted later by the event loop; clearing the pointer now makes the
        // layout below treat it as gone.
        quick_ = nullptr;
    } else if (quick_) {
        // The chart redraws its column when it opens another instrument.
        quickOrder()->follow();
    }
    const int width = UiScale::px(ChartTickLevelPanel::kWidth);
    const int top = order ? static_cast<int>(quickOrderHeight()) : 0;
    // Judged by the room left under the form. At a scale of 1, a height of 600 leaves 318 and
    // shows both; 500 leaves 218, so the form alone fills all 500.
    const bool detail = IsShowDetail(height - top);
    // Alone, the quick order takes the whole height.
    if (quick_)
        quick_->setGeometry(0, 0, width,
                            static_cast<int>(detail ? quickOrderHeight() : std::floor(height)));
    // Refreshed even when it is about to be hidden, so the box does not keep the pages of an
    // earlier instrument.
    box_->refresh();
    box_->setVisible(detail);
    box_->setGeometry(0, top, width, std::max(0, static_cast<int>(height) - top));
}

// The cast holds because setHeight is the only place that fills the pointer, with this very type.
// It gives null while no form is shown.
ChartQuickOrderPanel* ChartRightPanel::quickOrder() const {
    return static_cast<ChartQuickOrderPanel*>(quick_.data());
}

}  // namespace quillon
