/*
 * Shows the details of the chart's instrument in a side panel: a head with badges, name, code,
 * star and price, then a tab strip over a stack of pages. The outer panel lays out the head and
 * the tabs, and hands what follows from a new quote to the quote page, which paints its fields,
 * order book and trades by hand. Both read the instrument from the chart when they need it, so a
 * change reaches the screen through rebuild(). The quote page computes its height separately from
 * painting, and the two must add up the same steps. Fold states are shared through a singleton,
 * while the toggles' hit boxes come from the last paint.
 */
#include "app/PCUI/chart/side/chart_detail_panel.h"

#include <QHelpEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolTip>
#include <QVBoxLayout>
#include <cmath>

#include "app/DataBase/billboard/billboard_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/quotes/added_info.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/transaction_manager.h"
#include "app/NetModule/events/chart_side_topics.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/quickorder/chart_quick_order_panel.h"
#include "app/PCUI/chart/side/chart_detail_pages.h"
#include "app/PCUI/chart/side/chart_right_panel.h"
#include "app/PCUI/chart/side/quote_side_common.h"
#include "app/PCUI/quotewall/quote_wall_texts.h"
#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/my_scrollbar.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

QString amount(std::int64_t n) {
    return QString::fromStdString(shownAmount(StockInfo::getFormatTradeValue(n, false)));
}

QString price(std::int64_t x, const StockInfo& s) {
    return quote_side::levelPrice(x, s);
}

// One labelled value of the quote tab. The colour applies to the value alone; paintEvent() draws
// the label in the light font colour.
struct Field {
    QString label;
    QString value;
    QColor color;
};

// Builds the fields in display order: even indexes go to the left column and odd ones to the
// right, so inserting a field moves the later ones across. Height, painting and fieldRows() all
// call this, which keeps their counts equal. Six fields are common; the record of the instrument's
// kind adds 7, 13 or 6 more.
std::vector<Field> fieldsOf(const StockInfo& s) {
    // An instrument without an advanced quote gets a default one, so the colour rule below has a
    // value to compare with.
    const AdvancedQuote q = s.tAdvQuote ? *s.tAdvQuote : AdvancedQuote{};
    const QColor font = SkinMgr::Font();
    // Colours a value by comparing it with the previous close, with the plain font colour handed
    // over as the neutral one.
    const auto rule = [&](double v) { return quote_side::riseFall(v, q.fHstClose, font); };
    const auto t = [](const std::string& x) { return QString::fromStdString(x); };
    const S l;
    const Own own;
    std::vector<Field> out = {
        {l.quoteHstClose(), t(s.strHstClose), font},  {l.quoteHigh(), t(s.strHigh), rule(q.fHigh)},
        {l.quoteOpen(), t(s.strOpen), rule(q.fOpen)}, {l.quoteLow(), t(s.strLow), rule(q.fLow)},
        {l.stockTickBuy(), t(s.strBid), font},        {l.stockTickSel(), t(s.strAsk), font}};
    // The added record is looked up by market code and may be missing; then the six common fields
    // stand alone.
    switch (s.eAddedInfo) {
        case AddedInfo::eAddedInfo_icbcMetal:
            if (auto r = IcbcData::GetInstance().getInfoByCode(s.strCodeMarket)) {
                // The scaled volume and turnover are cut, not rounded, by the cast back to an
                // integer: a volume of 2,500,000,000 becomes 2 and a turnover of 12,345 becomes
                // 123.
                out.insert(
                    out.end(),
                    {{l.limitHigh(), price(r->iLimitUp, s), font},
                     {l.quoteWallName_50(),
                      amount(static_cast<std::int64_t>(static_cast<double>(r->iVolume) * 1e-9)),
                      font},
                     {own.detailPrevSettlePrice(), price(r->iPreSettle, s), font},
                     {l.limitLow(), price(r->iLimitDown, s), font},
                     {l.quoteWallName_54(),
                      amount(static_cast<std::int64_t>(static_cast<double>(r->iTurnover) * 0.01)),
                      font},
                     {l.stockTickTitle7(), price(r->iAvgPrice, s), font},
                     {l.quoteOpintSize(), amount(r->iPosition), font}});
            }
            break;
        case AddedInfo::eAddedInfo_h5futures:
            if (auto r = H5FutureData::GetInstance().getInfoByCode(s.strCodeMarket)) {
                // Needed for the settle value alone, which is a floating-point number and so does
                // not go through price() as the integer prices do.
                const int decimals = static_cast<int>(s.getDecimalTypeNuber());
                // The amplitude is held in hundredths of a percent, so 153 shows as 1.53%. Total
                // volume is the sum of the inner and outer volumes.
                out.insert(
                    out.end(),
                    {{l.stockTickTitle8(), price(r->iLimitUp, s), font},
                     {l.stockTickTitle12(), amount(r->iInnerVolume), font},
                     {l.stockTickTitle9(), price(r->iLimitDown, s), font},
                     {l.stockTickTitle11(), amount(r->iOuterVolume), font},
                     {l.stockTickTitle7(), price(r->iAvgPrice, s), font},
                     {l.amplitude(),
                      QString::number(static_cast<double>(r->iAmplitude) * 0.01, 'f', 2) + "%",
                      font},
                     {own.detailPrevSettle(), price(r->iPreSettle, s), font},
                     {l.stockTickTitle14(), amount(r->iPosition), font},
                     {l.quoteWallName_52(), amount(r->iDayPositionChange), font},
                     {l.quoteWallName_50(), amount(r->iInnerVolume + r->iOuterVolume), font},
                     {l.quoteWallName_53(), QString::number(r->fSettle, 'f', decimals), font},
                     {l.quoteWallName_54(), amount(static_cast<std::int64_t>(r->fTurnover)), font},
                     {l.quoteWallName_55(), amount(static_cast<std::int64_t>(r->fDeposit)), font}});
            }
            break;
        case AddedInfo::eAddedInfo_intfutures:
            if (auto r = InternationalData::GetInstance().getInfoByCode(s.strCodeMarket)) {
                out.insert(out.end(), {{own.detailPrevSettle(), price(r->iPreSettle, s), font},
                                       {l.stockTickTitle8(), price(r->iLimitUp, s), font},
                                       {l.stockTickTitle9(), price(r->iLimitDown, s), font},
                                       {l.stockTickTitle7(), price(r->iAvgPrice, s), font},
                                       {l.stockTickTitle14(), amount(r->iPosition), font},
                                       {l.futures_type_1(), amount(r->iVolume), font}});
            }
            break;
        default:
            // Other kinds keep the six common fields.
            break;
    }
    return out;
}

// The instrument keeps its update line in Chinese; the panel shows its time in the window's
// language.
QString lastUpdateText(std::string_view stored) {
    // The head's size counts bytes, as does the substr() below, so the cut falls exactly behind
    // the head although its characters take several bytes each.
    constexpr std::string_view kStoredHead = "最后更新:";
    // Text that does not begin with the known head, an empty one included, is passed on unchanged
    // as UTF-8.
    if (!stored.starts_with(kStoredHead))
        return QString::fromUtf8(stored.data(), qsizetype(stored.size()));
    return intl::formatText(S().lastUpdate(), {stored.substr(kStoredHead.size())});
}

// A trade's opening or closing kind in the window's language; the tick keeps the feed's code.
QString openCloseText(const StockTick& tick) {
    // Without a code there is nothing to look up, so the feed's own text is shown.
    if (!tick.iOpenCloseType) return QString::fromStdString(tick.strOpenClose);
    using Text = QString (Own::*)() const;
    // Indexed by the code minus 3: code 9 takes entry 6, tickOpen. The 15 entries cover codes 3 to
    // 17, and the range check below must change together with this table, or the lookup would read
    // past its end.
    static constexpr Text kKinds[] = {
        &Own::tickDoubleOpen,  &Own::tickDoubleOpen,  &Own::tickDoubleOpen, &Own::tickDoubleClose,
        &Own::tickDoubleClose, &Own::tickDoubleClose, &Own::tickOpen,       &Own::tickLongOpen,
        &Own::tickShortOpen,   &Own::tickClose,       &Own::tickShortClose, &Own::tickLongClose,
        &Own::tickTurnover,    &Own::tickLongSwap,    &Own::tickShortSwap};
    const std::int64_t code = *tick.iOpenCloseType;
    if (code < 3 || code > 17) return Own().tickUnknown();
    return (Own().*kKinds[code - 3])();
}

constexpr char32_t kStar = 0xE5A5;
constexpr char32_t kHeldStar = 0xE541;

// The fold toggle of a block's title row: the icon font's up chevron while unfolded, its down
// chevron while folded, `side` high and centred in its hit box.
void drawFoldGlyph(QPainter& p, const QRect& box, bool unfolded, double side) {
    constexpr char32_t kUnfolded = 0xE52F;
    constexpr char32_t kFolded = 0xE52D;
    // The box is turned into a QRectF first because QRect::center() rounds to whole pixels. A 24
    // wide box at x 100 has its centre at 112, so a glyph of 16 starts at 104; the integer centre
    // would be 111.
    IconGlyphs::paint(
        p, unfolded ? kUnfolded : kFolded,
        QRectF(QRectF(box).center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
        SkinMgr::LightFont());
}

}  // namespace

// ---- The quote tab ----

ChartDetailQuotePanel::ChartDetailQuotePanel(KLineParse& chart, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), chart_(chart) {
    setObjectName("chartDetailQuotePanel");
    initState();
}

// The order matters: syncQuickOrder() decides whether the order form exists, contentHeight()
// counts the form only if it does, and placeQuickOrder() then puts it below the fields. The new
// minimum height is what makes the surrounding scroll area offer the right range.
void ChartDetailQuotePanel::rebuild() {
    syncQuickOrder();
    setMinimumHeight(contentHeight());
    placeQuickOrder();
    update();
}

// The form sits in the gap that paintEvent() leaves between the fields and the order book, so it
// must start at fieldsBottom() and be quickOrderHeight() high.
void ChartDetailQuotePanel::placeQuickOrder() {
    if (!quick_) return;
    const int inset = UiScale::px(12);
    quick_->setGeometry(inset, fieldsBottom(), width() - 2 * inset, quickOrderHeight());
}

void ChartDetailQuotePanel::resizeEvent(QResizeEvent* event) {
    BasePopupPanel::resizeEvent(event);
    // The page's width is known only once it is laid out, not at its first build.
    placeQuickOrder();
}

// Creates, drops or updates the order form. It is shown when the setting is on and
// TransactionManager accepts the instrument.
void ChartDetailQuotePanel::syncQuickOrder() {
    const StockInfo* s = chart_.pStockInfo;
    const bool shown =
        SettingData::GetInstance().bShowRTrade.get() && TransactionManager::judgeTransaction(s);
    if (!shown) {
        // Deletion waits for the event loop, so a form still handling an event is not destroyed
        // under it. The pointer is cleared at once, so the height computed later in the same
        // rebuild() no longer counts the form.
        if (quick_) quick_->deleteLater();
        quick_ = nullptr;
        return;
    }
    if (!quick_) {
        // A child added to a parent that is already visible stays hidden until it is shown
        // explicitly. The new form is built on the current chart, so follow() is left for later
        // calls.
        quick_ = new ChartQuickOrderPanel(chart_, this);
        quick_->show();
        return;
    }
    // Quotes redraw the panel often; the order form follows only a change of instrument.
    quickOrder()->follow();
}

// The cast holds because syncQuickOrder() puts nothing but a ChartQuickOrderPanel into quick_.
// Null comes back while no form is shown.
ChartQuickOrderPanel* ChartDetailQuotePanel::quickOrder() const {
    return static_cast<ChartQuickOrderPanel*>(quick_.data());
}

int ChartDetailQuotePanel::quickOrderHeight() const {
    return quick_ ? static_cast<int>(ChartRightPanel::quickOrderHeight()) : 0;
}

// The y at which the fields end, padding included. An odd count rounds up to a full row: 13 fields
// make 7 rows, which gives 10 + 7 * 22 + 10 = 174 at a scale of one.
int ChartDetailQuotePanel::fieldsBottom() const {
    const StockInfo* s = chart_.pStockInfo;
    const int rows = s ? static_cast<int>((fieldsOf(*s).size() + 1) / 2) : 0;
    return UiScale::px(10) + UiScale::px(22) * rows + UiScale::px(10);
}

// Adds up the same steps as paintEvent(), fold states included, so any change of spacing there has
// to be made here too; otherwise the last trades are cut off or blank space follows them. The
// plain 24 and 34 are unscaled in both. At a scale of one, an unfolded book of five levels takes
// 10 + 24 + 34 + 6 + 5 * 28 = 214. Without an instrument the height is 0.
int ChartDetailQuotePanel::contentHeight() const {
    const StockInfo* s = chart_.pStockInfo;
    if (!s) return 0;
    const DetailFoldState& fold = DetailFoldState::GetInstance();
    int y = fieldsBottom() + quickOrderHeight();
    const quote_side::Book book = quote_side::bookOf(*s);
    if (shares() && book.record) {
        y += UiScale::px(10) + 24;
        if (fold.levelExpand) y += 34 + UiScale::px(6) + UiScale::px(28) * book.levels;
    }
    y += 2 * UiScale::px(10) + UiScale::px(24);
    if (fold.tickExpand)
        y += UiScale::px(24) + UiScale::px(16) * static_cast<int>(s->vtTick.size());
    return y;
}

std::vector<std::pair<QString, QString>> ChartDetailQuotePanel::fieldRows() const {
    std::vector<std::pair<QString, QString>> out;
    if (!chart_.pStockInfo) return out;
    for (const Field& f : fieldsOf(*chart_.pStockInfo))
        out.emplace_back(f.label, f.value);
    return out;
}

// Gives the bid share first and the ask share second, each from 0 to 1 for volumes that are not
// negative. Bid volumes of 300 and ask volumes of 100 in total give 0.75 and 0.25. An empty result
// also hides the whole order book, in contentHeight() as well as in paintEvent(), and
// international futures always take that way.
std::optional<std::pair<double, double>> ChartDetailQuotePanel::shares() const {
    const StockInfo* s = chart_.pStockInfo;
    if (!s || s->eAddedInfo == AddedInfo::eAddedInfo_intfutures) return std::nullopt;
    const quote_side::Book book = quote_side::bookOf(*s);
    if (!book.record) return std::nullopt;
    double ask = 0;
    double bid = 0;
    for (const std::int64_t v : book.record->vtAskVolume)
        ask += static_cast<double>(v);
    for (const std::int64_t v : book.record->vtBidVolume)
        bid += static_cast<double>(v);
    // With no volume on either side the division below would be 0 / 0, so there are no shares and
    // no book.
    if (ask + bid == 0) return std::nullopt;
    const double askShare = ask / (ask + bid);
    return std::make_pair(1 - askShare, askShare);
}

// Tests the click against the boxes stored by the last paint. A toggle changes the page's height,
// so it needs the full rebuild() and not just a repaint.
void ChartDetailQuotePanel::mouseReleaseEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    DetailFoldState& fold = DetailFoldState::GetInstance();
    if (levelToggle_.contains(at)) {
        fold.levelExpand = !fold.levelExpand;
        rebuild();
    } else if (tickToggle_.contains(at)) {
        fold.tickExpand = !fold.tickExpand;
        rebuild();
    }
}

// Paints from top to bottom with a running y: fields, gap for the order form, order book, trades.
// It also records the two fold toggles' hit boxes for mouseReleaseEvent().
void ChartDetailQuotePanel::paintEvent(QPaintEvent* event) {
    const StockInfo* s = chart_.pStockInfo;
    if (!s) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const int W = width();
    const int inset = UiScale::px(12);
    int y = UiScale::px(10);
    // The fields, dealt left and right in turn.
    const std::vector<Field> fields = fieldsOf(*s);
    const int u = UiScale::px(22);
    // The 57 is made of two insets of 12 and the gap of 33 between the columns. At a scale of one
    // and a width of 328, each column is 135 wide and they start at 12 and 180.
    const int w = (W - UiScale::px(57)) / 2;
    const QFont font = sizedFont(Font::DEFAULT_FONT_SIZE());
    p.setFont(font);
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const int col = static_cast<int>(i % 2);
        const int row = static_cast<int>(i / 2);
        const QRect box(inset + col * (w + UiScale::px(33)), y + row * u, w, u);
        p.setPen(SkinMgr::LightFont());
        p.drawText(box, Qt::AlignLeft | Qt::AlignVCenter, fields[i].label);
        p.setPen(fields[i].color);
        p.drawText(box, Qt::AlignRight | Qt::AlignVCenter, fields[i].value);
    }
    // The divider spans only rows filled on both sides, while y moves on by the rounded-up count:
    // with 13 fields the line covers 6 rows and y passes 7.
    const int half = static_cast<int>(fields.size() / 2);
    p.fillRect(QRect(W / 2, y, 1, u * half), SkinMgr::Line());
    y += u * static_cast<int>((fields.size() + 1) / 2) + UiScale::px(10);
    // The quick order lies here, laid out by rebuild().
    y += quickOrderHeight();
    // The order book.
    levelToggle_ = {};
    const quote_side::Book book = quote_side::bookOf(*s);
    const auto bookShares = shares();
    const DetailFoldState& fold = DetailFoldState::GetInstance();
    if (bookShares && book.record) {
        const int bw = W - 2 * inset;
        p.fillRect(QRect(inset, y, bw, 1), SkinMgr::MinorBg());
        y += UiScale::px(10);
        p.setFont(sizedFont(Font::DEFAULT_FONT_SIZE(), 500));
        p.setPen(SkinMgr::Font());
        p.drawText(QRect(inset, y, bw, 24), Qt::AlignLeft | Qt::AlignVCenter,
                   book.levels == 10 ? Own().detailBookTen() : Own().detailBookFive());
        levelToggle_ = QRect(inset + bw - 24, y, 24, 24);
        drawFoldGlyph(p, levelToggle_, fold.levelExpand, 16);
        y += 24;
        if (fold.levelExpand) {
            const auto [bid, ask] = *bookShares;
            const int sq = UiScale::px(18);
            // Centres the square in the row of 34, so its letter lines up with the percentage
            // beside it.
            const int rowY = y + (34 - sq) / 2;
            const auto square = [&](int x, QColor c, const QString& t) {
                QPainterPath path;
                path.addRoundedRect(QRectF(x, rowY, sq, sq), 2, 2);
                p.fillPath(path, c);
                p.setPen(Qt::white);
                p.drawText(QRect(x, rowY, sq, sq), Qt::AlignCenter, t);
            };
            square(inset, quote_side::riseColor(), Own().detailBookBid());
            p.setPen(SkinMgr::Font());
            p.drawText(QRect(inset + sq + UiScale::px(6), y, bw, 34),
                       Qt::AlignLeft | Qt::AlignVCenter, QString::number(bid * 100, 'f', 2) + "%");
            square(inset + bw - sq, quote_side::fallColor(), Own().detailBookAsk());
            p.setPen(SkinMgr::Font());
            p.drawText(QRect(inset, y, bw - sq - UiScale::px(6), 34),
                       Qt::AlignRight | Qt::AlignVCenter, QString::number(ask * 100, 'f', 2) + "%");
            y += 34;
            const int barH = UiScale::px(6);
            // Rounded at the bar's two outer ends only, where the sides meet it stays square.
            QPainterPath bar;
            bar.addRoundedRect(QRectF(inset, y, bw, barH), 3, 3);
            // The clip must end with the bar; without the save and restore it would also cut off
            // the rows painted below.
            p.save();
            p.setRenderHint(QPainter::Antialiasing);
            p.setClipPath(bar);
            // The two shares add up to 1, so the two fills cover the bar exactly: of a width of
            // 304, shares of 0.75 and 0.25 take 228 and 76.
            p.fillRect(QRectF(inset, y, bw * bid, barH), quote_side::riseColor());
            p.fillRect(QRectF(inset + bw * bid, y, bw * ask, barH), quote_side::fallColor());
            p.restore();
            y += barH;
            const int colW = bw / 2;
            const int rowH = UiScale::px(28);
            // The levels' prices are integers in millionths, so the previous close is brought to
            // the same scale before comparing: 71.25 becomes 71,250,000.
            const double reference = quote_side::previousClose(*s) * 1e6;
            const BaseAddInfo& r = *book.record;
            // Yields 0 for a level the record does not hold, so lists shorter than the book's
            // level count are never read past their end and the row is still drawn.
            const auto at = [](const std::vector<std::int64_t>& v, int i) {
                return i < static_cast<int>(v.size()) ? v[static_cast<std::size_t>(i)] : 0;
            };
            // Tints both halves before any text is drawn, so the rows lie on top. The colour fades
            // from an alpha of 38 at the top to nothing at the bottom.
            for (int side = 0; side < 2; ++side) {
                const QRect column(inset + side * colW, y, colW, rowH * book.levels);
                QLinearGradient g(column.topLeft(), column.bottomLeft());
                QColor c = side == 0 ? quote_side::riseColor() : quote_side::fallColor();
                c.setAlpha(38);
                g.setColorAt(0, c);
                c.setAlpha(0);
                g.setColorAt(1, c);
                p.fillRect(column, g);
            }
            p.setFont(sizedFont(Font::DEFAULT_FONT_SIZE()));
            const int box50 = UiScale::px(50);
            const int m = 8;
            // Counts from 1 because the number is part of the label's message name; the lists are
            // read at k - 1. A bid row reads label, price, volume and an ask row volume, price,
            // label, so the volumes meet in the middle. Each price ends 50 scaled pixels before
            // its row's right edge, which keeps that strip free for the volume or the label.
            for (int k = 1; k <= book.levels; ++k) {
                const int ry = y + (k - 1) * rowH;
                const QRect bidRow(inset + m, ry, colW - 2 * m, rowH);
                const QRect askRow(inset + colW + m, ry, colW - 2 * m, rowH);
                const std::int64_t bp = at(r.vtBidPrice, k - 1);
                const std::int64_t ap = at(r.vtAskPrice, k - 1);
                p.setPen(SkinMgr::LightFont());
                p.drawText(bidRow, Qt::AlignLeft | Qt::AlignVCenter,
                           S().messageByName("stockTickBuy" + std::to_string(k)));
                p.setPen(
                    quote_side::riseFall(static_cast<double>(bp), reference, SkinMgr::LightFont()));
                p.drawText(bidRow.adjusted(0, 0, -box50, 0), Qt::AlignRight | Qt::AlignVCenter,
                           price(bp, *s));
                p.setPen(SkinMgr::Font());
                p.drawText(bidRow, Qt::AlignRight | Qt::AlignVCenter,
                           QString::number(at(r.vtBidVolume, k - 1)));
                p.drawText(askRow, Qt::AlignLeft | Qt::AlignVCenter,
                           QString::number(at(r.vtAskVolume, k - 1)));
                p.setPen(
                    quote_side::riseFall(static_cast<double>(ap), reference, SkinMgr::LightFont()));
                p.drawText(askRow.adjusted(0, 0, -box50, 0), Qt::AlignRight | Qt::AlignVCenter,
                           price(ap, *s));
                p.setPen(SkinMgr::LightFont());
                p.drawText(askRow, Qt::AlignRight | Qt::AlignVCenter,
                           S().messageByName("stockTickSell" + std::to_string(k)));
            }
            y += rowH * book.levels;
        }
    }
    y += UiScale::px(10);
    p.fillRect(QRect(inset, y, W - 2 * inset, 1), SkinMgr::MinorBg());
    y += UiScale::px(10);
    // The ticks.
    const int tw = W - 2 * inset;
    p.setFont(sizedFont(Font::DEFAULT_FONT_SIZE(), 500));
    p.setPen(SkinMgr::Font());
    p.drawText(QRect(inset, y, tw, UiScale::px(24)), Qt::AlignLeft | Qt::AlignVCenter,
               Own().detailTrades());
    // Stored before the folded case returns below, since a folded list needs its toggle to be
    // opened again.
    tickToggle_ = QRect(inset + tw - 24, y, 24, UiScale::px(24));
    drawFoldGlyph(p, tickToggle_, fold.tickExpand, UiScale::pxF(16));
    y += UiScale::px(24);
    if (!fold.tickExpand) return;
    const bool futures = s->eAddedInfo == AddedInfo::eAddedInfo_h5futures;
    const int cells = futures ? 5 : 3;
    // The integer division may leave a few pixels unused at the right: a width of 304 gives five
    // cells of 60 or three of 101.
    const int cw = tw / cells;
    p.setFont(sizedFont(Font::SMALL_FONT_SIZE()));
    p.setPen(SkinMgr::LightFont());
    const std::vector<QString> heads =
        futures
            ? std::vector<QString>{S().stockTickTitle1(), S().stockTickTitle16(), S().curPiece(),
                                   S().stockTickTitle13(), Own().detailOpenClose()}
            : std::vector<QString>{S().stockTickTitle1(), S().stockTickTitle16(),
                                   S().risePercent()};
    const QFont headFont = p.font();
    for (int i = 0; i < cells; ++i) {
        // A head longer than its cell in the window's language is set smaller, never cut.
        const QString& head = heads[static_cast<std::size_t>(i)];
        // Starts again from the unshrunk font for each head, so one long head does not make the
        // next ones smaller. A head 80 wide in a cell of 60 takes a 12 pixel font to 12 * 58 / 80,
        // cut to 8, which is also the lower limit. A font sized in points reports a pixel size of
        // -1 and is left as it is.
        QFont fitted = headFont;
        const int wide = QFontMetrics(headFont).horizontalAdvance(head);
        if (wide > cw - 2 && fitted.pixelSize() > 0)
            fitted.setPixelSize(std::max(8, fitted.pixelSize() * (cw - 2) / wide));
        p.setFont(fitted);
        p.drawText(QRect(inset + i * cw, y, cw, UiScale::px(20)),
                   (i == 0 ? Qt::AlignLeft
                           : (futures || i == cells - 1 ? Qt::AlignRight : Qt::AlignHCenter)) |
                       Qt::AlignVCenter,
                   head);
    }
    p.setFont(headFont);
    y += UiScale::px(24);
    p.setFont(sizedFont(Font::DEFAULT_FONT_SIZE()));
    // Not scaled here, unlike the reference of the order book, because a tick's price is compared
    // as a floating-point number.
    const double close = quote_side::previousClose(*s);
    const int rowH = UiScale::px(16);
    for (const StockTick& t : s->vtTick) {
        // Only rows touching the area to be repainted are drawn, which keeps scrolling a long list
        // cheap. Rows above it still move y on, so that later rows land in their places; the first
        // row below it ends the loop. This relies on all rows having the same height.
        if (y > event->rect().bottom()) break;
        if (y + rowH < event->rect().top()) {
            y += rowH;
            continue;
        }
        const QColor pc = quote_side::riseFall(t.fPrice, close, SkinMgr::LightFont());
        const auto cell = [&](int i, const QString& text, QColor c, Qt::Alignment a) {
            p.setPen(c);
            p.drawText(QRect(inset + i * cw, y, cw, rowH), a | Qt::AlignVCenter, text);
        };
        const auto q = [](const std::string& text) { return QString::fromStdString(text); };
        cell(0, q(t.strTime), SkinMgr::LightFont(), Qt::AlignLeft);
        // The cells must follow the order and number of the heads chosen above: five for futures,
        // three otherwise.
        if (futures) {
            cell(1, q(t.strPrice), pc, Qt::AlignRight);
            cell(2, q(t.strCurVolume), quote_side::upDown(t.bOpenCloseUp), Qt::AlignRight);
            cell(3, q(t.strPositionChange), quote_side::upDown(t.bPositionUp), Qt::AlignRight);
            cell(4, openCloseText(t), quote_side::openCloseColor(t.iOpenCloseType), Qt::AlignRight);
        } else {
            cell(1, q(t.strPrice), pc, Qt::AlignHCenter);
            cell(2, q(t.strPercent), pc, Qt::AlignRight);
        }
        y += rowH;
    }
}

// ---- The panel ----

double ChartDetailPanel::fWidth() {
    return 328 * GlobalStartup::sGlobalScale();
}

// Creates the tabs, the page stack and the head's labels before the first buildTabs() and
// placeHead(), which use them without checking. The head itself is painted on the panel, so the
// layout merely leaves space for it.
ChartDetailPanel::ChartDetailPanel(KLineParse& chart, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), chart_(chart) {
    setObjectName("chartDetailPanel");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, UiScale::px(8), 0, UiScale::px(8));
    column->setSpacing(0);
    // Room for the painted head.
    column->addSpacing(UiScale::px(92));
    tabs_ = new TabStrip(
        {.selected = sizedFont(Font::BIG_FONT_SIZE(), Font::BOLD()),
         .normal = sizedFont(Font::BIG_FONT_SIZE()),
         .underlineWidth = 30},
        [this](int i) { select(i); }, this);
    tabs_->setObjectName("detailTabs");
    tabs_->setFixedHeight(36);
    tabs_->setContentsMargins(UiScale::px(12), 0, 0, 0);
    column->addWidget(tabs_);
    auto* line = new QHBoxLayout;
    line->setContentsMargins(4, 0, 4, 0);
    line->addWidget(lineWidget(this, SkinMgr::Line()));
    column->addLayout(line);
    pageArea_ = new QWidget(this);
    pages_ = new QStackedLayout(pageArea_);
    column->addWidget(pageArea_, 1);
    const auto headLabel = [this](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(name);
        // Selectable for copying; the label's own menu offers copy and select-all.
        label->setTextInteractionFlags(Qt::TextSelectableByMouse);
        // Keeps a name that happens to look like markup from being shown as rich text, which a
        // label's default format would allow.
        label->setTextFormat(Qt::PlainText);
        return label;
    };
    name_ = headLabel("detailName");
    code_ = headLabel("detailCode");
    const auto update = [this](StockInfo* s) { onUpdate(s); };
    // These topics carry the instrument concerned; onUpdate() drops those that are not for the
    // chart's own.
    addNotify(topics::kAdvQuote, update);
    addNotify(topics::kFavAddRemove, update);
    addNotify(topics::kRefreshRTrade, [this] { rebuild(); });
    // The rankings' tab shows once the contracts that have one are known.
    addNotify(topics::kDownloadBill, [this](const BillboardAnswer& answer) {
        // An answer with its type set does not concern the tabs and is passed over.
        if (!answer.type) rebuild();
    });
    // Asked for after the subscription above, so that an answer cannot arrive before anyone
    // listens.
    BillboardData::getInstance().downloadConfigOnce();
    initState();
    buildTabs();
    placeHead();
}

// Options are left out even when they are marked as Chinese futures, so they get the quote tab
// alone.
bool ChartDetailPanel::isFuture() const {
    const StockInfo* s = chart_.pStockInfo;
    return s && s->isCnFuture && !s->isOption;
}

int ChartDetailPanel::selected() const {
    return pages_->currentIndex();
}

// Switches the stack and the strip together; the two must agree because both use the same index.
// An index outside the pages is ignored.
void ChartDetailPanel::select(int index) {
    if (index < 0 || index >= pages_->count()) return;
    pages_->setCurrentIndex(index);
    tabs_->setTabs(titles_, index);
}

// Compares the pointers, so a notice about another instrument, or one with none, causes no work.
void ChartDetailPanel::onUpdate(StockInfo* stock) {
    if (stock && stock == chart_.pStockInfo) rebuild();
}

// Names of up to 10 characters stay whole. A longer one keeps its first 9 and gains three dots, so
// "ABCDEFGHIJK" becomes "ABCDEFGHI...".
QString ChartDetailPanel::headName() const {
    const StockInfo* s = chart_.pStockInfo;
    if (!s) return {};
    const QString name = QString::fromStdString(s->strName);
    return name.size() > 10 ? name.left(9) + "..." : name;
}

// Works out the titles first and touches the pages only if the titles or the instrument changed,
// so the frequent calls from quote updates cost little. Page 0 is the quote tab, and the page of
// maker i stands at i + 1, which keeps the page indexes equal to the title indexes.
void ChartDetailPanel::buildTabs() {
    const StockInfo* s = chart_.pStockInfo;
    using Maker = QWidget* (*)(const std::string&, QWidget*);
    // Holds functions, not pages, so nothing is created before the comparison below has decided
    // that it is needed.
    std::vector<std::pair<QString, Maker>> makers;
    if (s && isFuture()) {
        if (chartBillboardHave(s->strCode))
            makers.emplace_back(Own().detailRankings(), makeChartBillboardPanel);
        makers.emplace_back(Own().detailRelated(), makeChartRelatePanel);
        makers.emplace_back(S().riliData(), makeChartDataPanel);
        makers.emplace_back(S().futures_type_6(), makeContractFutuPanel);
    }
    std::vector<QString> titles{S().quoteList()};
    for (const auto& [title, maker] : makers)
        titles.push_back(title);
    // The pages start requests of their own: they are made only when the tabs change, a new
    // language included, which the pages take at their making.
    if (titles == titles_ && s == shownFor_) return;
    // Another instrument with as many tabs keeps the chosen tab.
    const int keep = titles.size() == titles_.size() ? std::max(0, pages_->currentIndex()) : 0;
    // Replaced only now, because both the comparison and the tab to keep depend on the old titles.
    // Moving from a future with five tabs to one with four goes back to the quote tab.
    titles_ = titles;
    shownFor_ = s;
    // The quote tab reads the chart's instrument itself and keeps its quick order, which
    // follows the chart; the other pages are made for the instrument.
    while (pages_->count() > 1) {
        // Index 1 is taken each time because removing a page moves the later ones down. Removing
        // it from the layout does not delete the widget, hence the separate deleteLater().
        QWidget* old = pages_->widget(1);
        pages_->removeWidget(old);
        old->deleteLater();
    }
    // Made once, while the stack is still empty, which gives it index 0; the loop above never
    // removes it.
    if (!quote_) {
        quote_ = new ChartDetailQuotePanel(chart_);
        QScrollArea* area = transparentScrollArea(quote_);
        // A wheel notch moves about a field row's worth.
        area->verticalScrollBar()->setSingleStep(UiScale::px(22));
        pages_->addWidget(new MyScrollbar(area, {}, pageArea_));
    }
    // The makers exist only if there is an instrument, so s is not null when this loop runs.
    for (const auto& [title, maker] : makers)
        pages_->addWidget(maker(s->strCodeMarket, pageArea_));
    // Set after the pages have been added, since the kept index may belong to one of the new ones.
    pages_->setCurrentIndex(keep);
    tabs_->setTabs(titles_, keep);
}

// buildTabs() comes first because it creates the quote page on the first call. placeHead() has to
// run before the repaint, which draws the badges at the boxes it stores.
void ChartDetailPanel::rebuild() {
    buildTabs();
    if (quote_) quote_->rebuild();
    placeHead();
    update();
}

std::vector<std::string> ChartDetailPanel::headBadges() const {
    std::vector<std::string> out;
    for (const auto& [image, box] : badges_)
        out.push_back(image);
    return out;
}

void ChartDetailPanel::resizeEvent(QResizeEvent*) {
    placeHead();
}

// The boxes and the tips are parallel lists matched by index. An empty result means either that no
// badge lies there or that the badge has no tip.
QString ChartDetailPanel::badgeTipAt(QPoint at) const {
    for (std::size_t i = 0; i < badges_.size() && i < badgeTips_.size(); ++i)
        if (badges_[i].second.contains(at)) return badgeTips_[i];
    return {};
}

// The badges are painted and not widgets, so their tips are looked up by position here. Away from
// them a tip still on screen is hidden, and the event counts as handled either way.
bool ChartDetailPanel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (const QString tip = badgeTipAt(help->pos()); !tip.isEmpty())
            QToolTip::showText(help->globalPos(), tip, this);
        else
            QToolTip::hideText();
        return true;
    }
    return BasePopupPanel::event(event);
}

// Lays out the head's first line from left to right with a running x: badges, then name, then
// code. It stores the badges' boxes for paintEvent() and badgeTipAt(), so it must run again
// whenever the instrument or its favourite state changes.
void ChartDetailPanel::placeHead() {
    badges_.clear();
    badgeTips_.clear();
    const StockInfo* s = chart_.pStockInfo;
    // Both lists are already empty at this point, so without an instrument no badge is left to
    // paint and the labels are hidden.
    name_->setVisible(s);
    code_->setVisible(s);
    if (!s) return;
    const int inset = UiScale::px(12);
    const int top = UiScale::px(8);
    const int lineH = UiScale::px(24);
    const int h = UiScale::px(16);
    int x = inset;
    // Adds to both lists in one step to keep their indexes aligned, and moves x past the badge.
    // Without a fixed width the picture's proportions decide: 40 by 20 at a height of 16 becomes
    // 32 wide. A picture that cannot be loaded gets a square place.
    const auto badge = [&](const std::string& image, std::optional<int> fixedWidth,
                           QString hover = {}) {
        badgeTips_.push_back(std::move(hover));
        const QPixmap pic = ImageMgr::pixmap(image);
        const int w = fixedWidth ? *fixedWidth
                                 : (pic.isNull() ? h : h * pic.width() / std::max(1, pic.height()));
        badges_.emplace_back(image, QRect(x, top + (lineH - h) / 2, w, h));
        x += w + UiScale::px(2);
    };
    if (s->isCnFuture)
        if (const auto tip = GlobalDialogs::futuTipLook(s->strCode, true))
            badge(tip->image, {}, tip->text);
    // The main contract's badge takes precedence, so a flag appears only on instruments that are
    // not main contracts.
    if (s->isMain) {
        badge("img/mainFutu.png", {}, Own().detailMainContract());
    } else if (!s->strFlag.empty()) {
        // The flag's box is 16 wide whatever the picture's proportions.
        badge(s->strFlag, h);
    }
    // A gap of 4 after the badges.
    if (!badges_.empty()) x += UiScale::px(2);
    const bool held = FavoritesData::GetInstance().isAtFavorites(*s);
    const QString tip = quote_side::categoryTip(*s);
    // Sizes the label to its text and moves x on, so the order of the two calls below decides
    // which stands first. The 2 extra pixels leave the text a little more room than its measured
    // width.
    const auto place = [&](QLabel* label, const QFont& font, QColor color, const QString& text) {
        label->setFont(font);
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
        label->setText(text);
        label->setToolTip(tip);
        const int w = QFontMetrics(font).horizontalAdvance(text) + 2;
        label->setGeometry(x, top, w, lineH);
        x += w + UiScale::px(4);
    };
    place(name_, sizedFont(Font::BIG_FONT_SIZE(), 500), held ? SkinMgr::Orange() : SkinMgr::Font(),
          headName());
    place(code_, sizedFont(Font::BIG_FONT_SIZE()), SkinMgr::LightFont(),
          QString::fromStdString(s->strCode));
}

// Used for both painting and clicking, so the two cannot drift apart. It hangs on the right edge
// and follows the panel's width; the box of 24 gives the glyph of 18 some margin for the pointer.
QRect ChartDetailPanel::starRect() const {
    const int s = UiScale::px(24);
    return {width() - UiScale::px(12) - s, UiScale::px(8), s, s};
}

void ChartDetailPanel::mouseReleaseEvent(QMouseEvent* event) {
    if (chart_.pStockInfo && starRect().contains(event->position().toPoint())) {
        FavoritesData::GetInstance().switchFavorite(*chart_.pStockInfo);
        // Both calls are needed: placeHead() recolours the name, which is a label, while update()
        // redraws the star, which is painted.
        placeHead();
        update();
    }
}

// Paints the background, badges, star, price and update time; the name, the code and the tabs are
// child widgets above it. Without an instrument only the background is drawn.
void ChartDetailPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath bg;
    bg.addRoundedRect(QRectF(rect()), 4, 4);
    p.fillPath(bg, SkinMgr::Panel());
    const StockInfo* s = chart_.pStockInfo;
    if (!s) return;
    const int inset = UiScale::px(12);
    int y = UiScale::px(8);
    const bool held = FavoritesData::GetInstance().isAtFavorites(*s);
    const int lineH = UiScale::px(24);
    for (const auto& [image, box] : badges_) {
        // A name the pack lacks keeps its place empty instead of drawing the pack's fallback.
        const QPixmap pic = ImageMgr::isContain(image) ? ImageMgr::pixmap(image) : QPixmap();
        if (!pic.isNull())
            p.drawPixmap(fittedImageRect(pic.deviceIndependentSize(), QRectF(box), BoxFit::contain,
                                         Qt::AlignCenter),
                         pic, QRectF(pic.rect()));
    }
    // The name and code are labels, selectable; the star is the font's glyph.
    const int star = UiScale::px(18);
    const QRect starBox = starRect();
    IconGlyphs::paint(
        p, held ? kHeldStar : kStar,
        QRectF(starBox.center().x() - star / 2.0, starBox.center().y() - star / 2.0, star, star),
        held ? SkinMgr::Orange() : SkinMgr::Font());
    y += lineH + UiScale::px(4);
    const QFont priceFont = sizedFont(Font::FONT_SIZE_30(), 600);
    p.setFont(priceFont);
    // This pen stays in use for the change and the percentage too, so all three share the
    // instrument's colour.
    p.setPen(s->tColor);
    const QString priceText = QString::fromStdString(s->strPrice);
    const int priceH = UiScale::px(36);
    p.drawText(QRect(inset, y, width(), priceH), Qt::AlignLeft | Qt::AlignVCenter, priceText);
    // The change and the percentage start behind the measured price, so they shift with its
    // length: a price 90 wide puts them at 12 + 90 + 8 = 110. Each takes one half of the price's
    // height.
    const int px = inset + QFontMetrics(priceFont).horizontalAdvance(priceText) + UiScale::px(8);
    p.setFont(sizedFont(Font::DEFAULT_FONT_SIZE(), 600));
    p.drawText(QRect(px, y, width(), priceH / 2), Qt::AlignLeft | Qt::AlignBottom,
               QString::fromStdString(s->strRiseFall));
    p.drawText(QRect(px, y + priceH / 2, width(), priceH / 2), Qt::AlignLeft | Qt::AlignTop,
               QString::fromStdString(s->strPercent));
    y += priceH;
    p.setFont(sizedFont(Font::SMALL_FONT_SIZE()));
    p.setPen(SkinMgr::LightFont());
    p.drawText(QRect(inset, y, width(), UiScale::px(18)), Qt::AlignLeft | Qt::AlignVCenter,
               lastUpdateText(s->strLastUpdate));
}

// Null until the quote page exists, and afterwards whenever that page shows no order form.
ChartQuickOrderPanel* ChartDetailPanel::quickOrder() const {
    return quote_ ? quote_->quickOrder() : nullptr;
}

}  // namespace quillon
