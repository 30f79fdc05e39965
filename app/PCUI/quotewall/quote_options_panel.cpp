/*
 * Draws the option board for a chosen underlying: calls on the left, puts on the right, strikes
 * between them, one line per strike. The panel picks the underlying, asks FutureOptionData for its
 * file and switches between a loading, an empty and a board view as answers arrive. The board
 * keeps no copy of the lines; painting, hit testing and quote subscription all read the shared
 * pairs through the same scroll offset. A change in the number of lines or in the size must
 * therefore be followed by syncBars, which fits the scroll ranges again.
 */
#include "app/PCUI/quotewall/quote_options_panel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/contracts/future_option_data.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/quotes/global_market_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/PCData/font.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/quotewall/quote_wall_paint.h"
#include "app/PCUI/quotewall/quote_wall_texts.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/no_data_widget.h"

namespace quillon {
namespace {

// Listed in the order of the calls side, from the outer edge to the strikes. The index is shared
// with the text and color arrays filled by optionSideCells, so a column moved here must move there
// too.
constexpr const char* kTitles[9] = {"行权日", "日增仓", "持仓量", "成交量", "卖价",
                                    "买价",   "涨幅%",  "涨跌",   "最新"};

// The whole text must be a number: "12.5" gives 12.5, while "--", "12.5%" and an empty text give
// nothing, since from_chars fails or stops before the end.
std::optional<double> number(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Null both for a strike that lacks this side and for a code the catalogue does not find, so
// callers need a single check.
StockInfo* optionStock(const std::optional<FutureOptionItem>& item) {
    return item ? StockData::GetInstance().getStock(item->strCodeMarket) : nullptr;
}

}  // namespace

OptionSideCells optionSideCells(const std::optional<FutureOptionItem>& item) {
    OptionSideCells cells;
    // Set before the early return, because paintSide takes a pen colour for all nine cells even
    // when the side is absent.
    cells.color.fill(SkinMgr::Font());
    if (!item) return cells;
    const StockInfo* stock = optionStock(item);
    cells.text[0] = item->strText;
    const auto info = H5FutureData::GetInstance().getInfoByCode(item->strCodeMarket);
    // Either lookup can fail on its own. The first column is already filled from the item, so just
    // the other eight show dashes, and a known instrument still lends its colour to the last
    // three.
    if (!info || !stock) {
        for (std::size_t i = 1; i < 9; ++i)
            cells.text[i] = "--";
        if (stock)
            for (std::size_t i = 6; i < 9; ++i)
                cells.color[i] = stock->tColor;
        return cells;
    }
    cells.text[1] = shownAmount(StockInfo::getFormatTradeValue(info->iDayPositionChange, false));
    cells.text[2] = shownAmount(StockInfo::getFormatTradeValue(info->iPosition, false));
    cells.text[3] =
        shownAmount(StockInfo::getFormatTradeValue(info->iInnerVolume + info->iOuterVolume, false));
    cells.text[4] = stock->strAsk;
    cells.text[5] = stock->strBid;
    cells.text[6] = stock->strPercent;
    cells.text[7] = stock->strRiseFall;
    cells.text[8] = stock->strPrice;
    // Without an advanced quote the reference is 0, so a positive bid or ask is painted in the
    // rising colour.
    const double close = stock->tAdvQuote ? stock->tAdvQuote->fHstClose : 0;
    // Ask and bid are coloured by their own price against the earlier close, not by the
    // instrument's colour. With a close of 10, a bid of 10.2 is red, one of 10 or 9.8 is green,
    // and a text that is no number keeps the plain font colour.
    for (std::size_t i = 4; i < 6; ++i) {
        const auto value = number(cells.text[i]);
        cells.color[i] = !value           ? SkinMgr::Font()
                         : *value > close ? SkinMgr::KLineRed()
                                          : SkinMgr::KLineGreen();
    }
    for (std::size_t i = 6; i < 9; ++i)
        cells.color[i] = stock->tColor;
    return cells;
}

// ---------------------------------------------------------------------------------------------

QuoteOptionBoard::QuoteOptionBoard(QWidget* parent) : QWidget(parent) {
    setObjectName("quoteOptionBoard");
    vertical_ = new QScrollBar(Qt::Vertical, this);
    callsBar_ = new QScrollBar(Qt::Horizontal, this);
    putsBar_ = new QScrollBar(Qt::Horizontal, this);
    for (QScrollBar* bar : {callsBar_, putsBar_})
        bar->setFixedHeight(4);
    vertical_->setFixedWidth(4);
    connect(vertical_, &QScrollBar::valueChanged, this, [this] { update(); });
    // setCallsOffset moves both bars, and each move comes back through these handlers. The
    // jumping_ flag drops those echoes, which would otherwise replace the exact offset with the
    // bar's rounded one.
    connect(callsBar_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!jumping_) setCallsOffset(v);
    });
    // The puts bar runs against the calls bar, so its value is turned into a calls offset first:
    // with an extent of 200, a puts value of 150 means a calls offset of 50.
    connect(putsBar_, &QScrollBar::valueChanged, this, [this](int v) {
        if (!jumping_) setCallsOffset(sideExtent() - v);
    });
    // Quotes arrive for instruments shown elsewhere too; a repaint is asked for only when the code
    // stands on a line in view, and the first match ends the search.
    observers_.push_back(observe(topics::kAdvQuote, this, [this](StockInfo* stock) {
        const auto [first, last] = linesInView();
        for (int i = first; i <= last; ++i) {
            const FutureOptionPair& line = lines()[static_cast<std::size_t>(i)];
            for (const auto* side : {&line.call, &line.put})
                if (*side && (*side)->strCodeMarket == stock->strCodeMarket) return update();
        }
    }));
    constract();
}

QuoteOptionBoard::~QuoteOptionBoard() = default;

// The reference points into the shared store, so the lines can change under the board when another
// file is loaded. Indexes are worked out anew on each use rather than kept.
const std::vector<FutureOptionPair>& QuoteOptionBoard::lines() const {
    return FutureOptionData::GetInstance().pairs();
}

double QuoteOptionBoard::sideWidth() const {
    return std::max(0.0, (width() - kStrike) / 2);
}

// The part of the nine-column block that does not fit its side. It is 0 when the block fits, which
// also keeps the clamp in setCallsOffset valid.
double QuoteOptionBoard::sideExtent() const {
    return std::max(0.0, kBlock - sideWidth());
}

double QuoteOptionBoard::verticalOffset() const {
    return vertical_->value();
}

// The scroll bar is the only store of the vertical offset: it holds whole pixels and clamps to the
// range last set by syncBars.
void QuoteOptionBoard::setVerticalOffset(double offset) {
    vertical_->setValue(static_cast<int>(std::lround(offset)));
}

// The two offsets add up to the extent, so both sides show the same columns, mirrored about the
// strikes. With an extent of 200, x = 200 puts the calls at their right end and the puts at 0, and
// the latest price touches the strikes on both sides.
void QuoteOptionBoard::setCallsOffset(double x) {
    const double extent = sideExtent();
    callsX_ = std::clamp(x, 0.0, extent);
    putsX_ = extent - callsX_;
    jumping_ = true;
    callsBar_->setValue(static_cast<int>(std::lround(callsX_)));
    putsBar_->setValue(static_cast<int>(std::lround(putsX_)));
    jumping_ = false;
    update();
}

// Both ends are inclusive, and an empty list gives {0, -1} so that loops over the range do not
// run. For a pitch of 30, an offset of 65 and a list area of 100, first is 65 / 30 = 2 and last is
// 165 / 30 = 5. Clamping keeps the indexes valid when the offset outlasts a longer list.
std::pair<int, int> QuoteOptionBoard::linesInView() const {
    const int count = static_cast<int>(lines().size());
    if (count == 0) return {0, -1};
    const double pitch = kLine + 1;
    const int first = static_cast<int>(verticalOffset() / pitch);
    const int last = static_cast<int>((verticalOffset() + height() - listTop()) / pitch);
    return {std::clamp(first, 0, count - 1), std::clamp(last, 0, count - 1)};
}

// Collects codes for the lines in view alone, so the set depends on the scroll position and the
// height at the time of the call.
void QuoteOptionBoard::getAdvQuote(CodeSet& codes) {
    const auto [first, last] = linesInView();
    for (int i = first; i <= last; ++i) {
        const FutureOptionPair& line = lines()[static_cast<std::size_t>(i)];
        if (line.call) codes.insert(line.call->strCodeMarket);
        if (line.put) codes.insert(line.put->strCodeMarket);
    }
}

void QuoteOptionBoard::syncBars() {
    const double pitch = kLine + 1;
    const double all = lines().size() * pitch;
    vertical_->setRange(0, static_cast<int>(std::max(0.0, all - (height() - listTop() - 4))));
    vertical_->setPageStep(std::max(1, height()));
    vertical_->setGeometry(width() - 4, static_cast<int>(listTop()), 4,
                           std::max(0, static_cast<int>(height() - listTop() - 4)));
    const int extent = static_cast<int>(sideExtent());
    const int side = static_cast<int>(sideWidth());
    callsBar_->setRange(0, extent);
    putsBar_->setRange(0, extent);
    callsBar_->setGeometry(0, height() - 4, side, 4);
    putsBar_->setGeometry(side + static_cast<int>(kStrike), height() - 4, side, 4);
    // The extent may have changed with the width, so the kept offset is clamped again and the puts
    // offset derived from it anew.
    setCallsOffset(callsX_);
}

void QuoteOptionBoard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    syncBars();
}

void QuoteOptionBoard::wheelEvent(QWheelEvent* event) {
    // Any of the three lists scrolls all three.
    setVerticalOffset(verticalOffset() - event->angleDelta().y() / 120.0 * 3 * (kLine + 1));
    event->accept();
}

// Takes widget coordinates and undoes the vertical scroll only, since the horizontal one does not
// change which side a point is on. Null above the list, below the last line, on the strike column
// and where the side has no option.
StockInfo* QuoteOptionBoard::optionAt(QPointF at) const {
    if (at.y() < listTop()) return nullptr;
    const int i = static_cast<int>((at.y() - listTop() + verticalOffset()) / (kLine + 1));
    if (i < 0 || i >= static_cast<int>(lines().size())) return nullptr;
    const FutureOptionPair& line = lines()[static_cast<std::size_t>(i)];
    if (at.x() < sideWidth()) return optionStock(line.call);
    if (at.x() >= sideWidth() + kStrike) return optionStock(line.put);
    return nullptr;
}

void QuoteOptionBoard::mouseDoubleClickEvent(QMouseEvent* event) {
    if (StockInfo* option = optionAt(event->position())) {
        post(topics::kOpenStockInfo, option);
        post(topics::kCloseQuotePanel);
    }
}

void QuoteOptionBoard::paintSide(QPainter& p, double left, bool call) {
    const double side = sideWidth();
    const double scroll = call ? callsX_ : putsX_;
    p.save();
    // The clip is set before the translation, in widget coordinates. From the translate on, x = 0
    // is the left edge of the block, so cells are placed without regard to the scroll.
    p.setClipRect(QRectF(left, kCaption, side, height() - kCaption));
    p.translate(left - scroll, 0);
    // Titles and cells go through the same mapping, so they cannot drift apart: on the puts side
    // position 0 shows column 8 and position 8 shows column 0.
    auto column = [call](int i) { return call ? i : 8 - i; };
    // The title row: on the puts side in reverse, so "最新" stands by the strikes on both sides.
    p.setFont(wallFont(Font::DEFAULT_FONT_SIZE()));
    p.setPen(SkinMgr::TipFont());
    const double titleTop = kCaption + 1;
    for (int i = 0; i < 9; ++i) {
        const QRectF cell(i * (kCell + 1), titleTop, kCell, kLine);
        p.drawText(cell.adjusted(0, 0, -12, 0), Qt::AlignRight | Qt::AlignVCenter,
                   shownWallName(kTitles[column(i)]));
        // QRectF::right() is x plus width, so the rule falls into the one-pixel gap that the kCell
        // + 1 step leaves between cells.
        p.fillRect(QRectF(cell.right(), titleTop, 1, kLine), SkinMgr::Line());
    }
    p.fillRect(QRectF(0, titleTop + kLine, kBlock, 1), SkinMgr::Line());
    const auto [first, last] = linesInView();
    // Given in translated coordinates, where x = scroll is the side's left edge. It keeps a line
    // that is partly scrolled out from painting over the titles.
    p.setClipRect(QRectF(scroll, listTop(), side, height() - listTop()), Qt::IntersectClip);
    for (int l = first; l <= last; ++l) {
        const FutureOptionPair& line = lines()[static_cast<std::size_t>(l)];
        const OptionSideCells cells = optionSideCells(call ? line.call : line.put);
        const double top = listTop() + l * (kLine + 1) - verticalOffset();
        for (int i = 0; i < 9; ++i) {
            const auto c = static_cast<std::size_t>(column(i));
            const QRectF cell(i * (kCell + 1), top, kCell, kLine);
            p.setPen(cells.color[c]);
            p.drawText(cell.adjusted(0, 0, -12, 0), Qt::AlignRight | Qt::AlignVCenter,
                       qs(cells.text[c]));
            p.fillRect(QRectF(cell.right(), top, 1, kLine), SkinMgr::Line());
        }
        p.fillRect(QRectF(0, top + kLine, kBlock, 1), SkinMgr::Line());
    }
    // Brings back the pen along with the clip and the translation; paintEvent writes the strike
    // texts with the pen it set before the sides.
    p.restore();
}

void QuoteOptionBoard::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const double side = sideWidth();
    QColor rise = SkinMgr::KLineRed();
    rise.setAlphaF(0.2);
    QColor fall = SkinMgr::KLineGreen();
    fall.setAlphaF(0.2);
    p.setFont(wallFont(Font::SMALLER_FONT_SIZE()));
    p.fillRect(QRectF(0, 0, side, kCaption), rise);
    p.setPen(SkinMgr::Font());
    p.drawText(QRectF(0, 0, side, kCaption), Qt::AlignCenter, shownWallName("认购(C)"));
    p.fillRect(QRectF(side + kStrike, 0, side, kCaption), fall);
    p.drawText(QRectF(side + kStrike, 0, side, kCaption), Qt::AlignCenter,
               shownWallName("认沽(P)"));
    paintSide(p, 0, true);
    paintSide(p, side + kStrike, false);
    // The strike column.
    p.fillRect(QRectF(side, 0, kStrike, height()), SkinMgr::PrimaryBg());
    p.fillRect(QRectF(side, kCaption, kStrike, 1), SkinMgr::Line());
    p.setFont(wallFont(Font::SMALLER_FONT_SIZE()));
    p.drawText(QRectF(side, kCaption + 1, kStrike, kLine), Qt::AlignCenter,
               shownWallName("行权价"));
    p.setFont(wallFont(Font::DEFAULT_FONT_SIZE()));
    // Strike lines use the same top as those in paintSide, so the three lists stay level, and the
    // clip keeps a half-scrolled strike off its heading.
    p.setClipRect(QRectF(side, listTop(), kStrike, height() - listTop()));
    const auto [first, last] = linesInView();
    for (int l = first; l <= last; ++l) {
        const double top = listTop() + l * (kLine + 1) - verticalOffset();
        p.drawText(QRectF(side, top, kStrike, kLine), Qt::AlignCenter,
                   qs(lines()[static_cast<std::size_t>(l)].key));
        p.fillRect(QRectF(side, top + kLine, kStrike, 1), SkinMgr::Line());
    }
    // The thumb lies outside the strike column and would be cut away by its clip.
    p.setClipping(false);
    // The position thumb at the puts side's right edge.
    const double range = vertical_->maximum();
    // A range of 0 means nothing scrolls, and the thumb rests at the top instead of dividing by
    // zero. With a range of 200, an offset of 50 and a travel of 300, it stands 75 below the top
    // of the list.
    const double fraction = range > 0 ? verticalOffset() / range : 0;
    const double travel = std::max(0.0, height() - listTop() - 100);
    p.setPen(Qt::NoPen);
    p.setBrush(SkinMgr::OutLine());
    p.drawRoundedRect(QRectF(width() - 4, listTop() + fraction * travel, 4, 100), 2, 2);
}

// ---------------------------------------------------------------------------------------------

QuoteOptionsPanel::QuoteOptionsPanel(QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("quoteOptionsPanel");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(8, 0, 8, 0);
    title_ = new QLabel(this);
    title_->setObjectName("quoteOptionsTitle");
    title_->setTextFormat(Qt::PlainText);
    title_->setFont(wallFont(Font::DEFAULT_FONT_SIZE()));
    title_->setFixedHeight(40);
    header->addWidget(title_);
    product_ = new QComboBox(this);
    product_->setObjectName("quoteOptionsProduct");
    product_->setFixedSize(120, 28);
    // QComboBox emits activated for the user's choice only, so the setCurrentIndex in rebuild does
    // not start another load. The index is stored before rebuild, which reads it back into the
    // box.
    connect(product_, &QComboBox::activated, this, [this](int i) {
        FutureOptionData::GetInstance().selectIndex = i;
        bLoading = true;
        rebuild();
        if (pUnderlying) FutureOptionData::GetInstance().getFile(*pUnderlying);
    });
    header->addSpacing(8);
    header->addWidget(product_);
    header->addStretch(1);
    column->addLayout(header);
    stack_ = new QStackedLayout;
    loadingView_ = new QWidget(this);
    auto* centre = new QVBoxLayout(loadingView_);
    centre->addWidget(new LoadingIndicator(loadingView_), 0, Qt::AlignCenter);
    empty_ = new QWidget(this);
    auto* none = new QVBoxLayout(empty_);
    none->addWidget(NoDataWidget::noDataUI(), 0, Qt::AlignCenter);
    board_ = new QuoteOptionBoard(this);
    stack_->addWidget(loadingView_);
    stack_->addWidget(empty_);
    stack_->addWidget(board_);
    column->addLayout(stack_, 1);
    // The loading state is set before the file is requested, so an answer is what ends it. A null
    // stock requests nothing and leaves the loading view up.
    addNotify(topics::kSelectFuture, [this](StockInfo* stock) {
        pUnderlying = stock;
        bLoading = true;
        rebuild();
        if (stock) FutureOptionData::GetInstance().getFile(*stock);
    });
    addNotify(topics::kFutureOption, [this](StockInfo* stock) { onDownloadFile(stock); });
    // A failure ends the loading as a success does; the view then depends on whether the store
    // holds any pairs.
    addNotify(topics::kFutureOptionFail, [this](StockInfo* stock) { onDownloadFile(stock); });
    initState();
    // Comes after the widgets are made, because rebuild uses the box, the title, the stack and the
    // board without checking them.
    rebuild();
}

void QuoteOptionsPanel::onDownloadFile(StockInfo* stock) {
    // Drops an answer for an underlying that is no longer chosen: if B is picked while A is
    // loading, A's answer must not end the wait for B.
    if (!stock || stock != pUnderlying) return;
    LogUtils::i(fmt::format("quote wall: {} option lines of {}",
                            FutureOptionData::GetInstance().pairs().size(), stock->strCodeMarket));
    bLoading = false;
    rebuild();
}

void QuoteOptionsPanel::rebuild() {
    const GlobalMarketData& m = GlobalMarketData::GetInstance();
    const bool cf = m.isOptionsCF();
    product_->setVisible(cf && !bLoading && pUnderlying);
    if (cf && product_->count() != static_cast<int>(m.vtCFOptionCode.size())) {
        product_->clear();
        // Shows the code up to its first dot, "AB12.X" as "AB12"; a code without a dot is shown
        // whole.
        for (const std::string& code : m.vtCFOptionCode)
            product_->addItem(qs(code.substr(0, code.find('.'))));
    }
    // Must follow the refill, since clear() loses the current entry.
    if (cf) product_->setCurrentIndex(FutureOptionData::GetInstance().selectIndex);
    title_->setVisible(!bLoading && pUnderlying);
    if (pUnderlying) title_->setText(qs(pUnderlying->strName) + shownWallName(" 对应期权"));
    // Loading is tested before the pairs, which may still belong to the previous choice while a
    // request is under way.
    if (bLoading || !pUnderlying)
        stack_->setCurrentWidget(loadingView_);
    else if (FutureOptionData::GetInstance().pairs().empty())
        stack_->setCurrentWidget(empty_);
    else
        stack_->setCurrentWidget(board_);
    // The number of lines may differ from the last view, and the new range also pulls back an
    // offset beyond the end of a shorter list.
    board_->syncBars();
    update();
}

}  // namespace quillon
