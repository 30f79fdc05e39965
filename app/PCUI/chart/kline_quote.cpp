/*
 * Draws the strip above a chart with badges, stock name, code and price figures, and positions the
 * period strip and tool bar that are its child widgets. place() is the centre: it measures the
 * content, decides how much fits and stores the rectangles that painting, tooltips and clicks then
 * use. Notices, resizes and layout requests all lead to place(), so whatever changes a text, font
 * or badge must run it before the next paint. A chart at least kFullFromWidth wide gets two lines
 * with more figures; a narrower one gets a single line.
 */
#include "app/PCUI/chart/kline_quote.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QToolTip>
#include <span>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/controls/kline_tool_bar.h"
#include "app/PCUI/chart/controls/kline_vertical_set_time.h"
#include "app/PCUI/chart/side/quote_side_common.h"
#include "app/PCUI/home/add_stock_panel.h"
#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

constexpr char32_t kCaretGlyph = 58668;

}  // namespace

double KLineQuote::fHeight() {
    return kFullHeight * GlobalStartup::sGlobalScale();
}

double KLineQuote::fSmallHeight() {
    return kSmallHeight * GlobalStartup::sGlobalScale();
}

KLineQuote::KLineQuote(KLineParse& chart, QWidget* parent)
    : QWidget(parent),
      chart_(chart),
      periods_(new KLineVerticalSetTime(chart, this)),
      toolBar_(new KLineToolBar(chart, this)) {
    setObjectName("klineQuote");
    setFocusPolicy(Qt::NoFocus);
    BaseShortSubscribe::constract();
    BaseAdvQuoteSubscribe::constract();
    // A full quote redraws the price line only; the rest waits for the other notices.
    observers_.push_back(observe(topics::kAdvQuote, [this](StockInfo* s) {
        // Stocks are compared by pointer; a quote for any stock but the charted one is dropped
        // here.
        if (!s || s != chart_.pStockInfo) return;
        ++priceUpdates_;
        // A price of another width may move the line: then place() repaints it all.
        place();
        // Comes after place(), so that it marks the price area as it now stands.
        update(priceRect_);
    }));
    // Favourites decide the colour of the name and the trade state decides a badge, so both need
    // the full pass, but only for the charted stock.
    const auto whole = [this](StockInfo* s) {
        if (s && s == chart_.pStockInfo) relayout();
    };
    observers_.push_back(observe(topics::kFavAddRemove, whole));
    observers_.push_back(observe(topics::kUpdateTradeState, whole));
    observers_.push_back(observe(topics::kInverseKlineColor, [this] { relayout(); }));
}

// place() asks for a repaint only when something moved; the update() here covers changes of colour
// alone.
void KLineQuote::relayout() {
    place();
    update();
}

std::vector<std::string> KLineQuote::badges() const {
    std::vector<std::string> out;
    for (const Badge& b : badges_)
        out.push_back(b.image);
    return out;
}

QString KLineQuote::toolTipAt(QPoint at) const {
    // Badges are tested first because they lie in the name's area, which would otherwise answer
    // for them. A badge without a tip, such as the flag, returns an empty text and does not fall
    // through to the category tip.
    for (const Badge& b : badges_)
        if (b.box.contains(at)) return b.tip;
    if (nameRect_.contains(at) && chart_.pStockInfo)
        return quote_side::categoryTip(*chart_.pStockInfo);
    return {};
}

bool KLineQuote::event(QEvent* event) {
    // The period strip asks for another width when its entries change.
    if (event->type() == QEvent::LayoutRequest) place();
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString tip = toolTipAt(help->pos());
        if (tip.isEmpty()) {
            QToolTip::hideText();
            // An ignored tooltip event is offered to the parent widget next, so the parent may
            // show its own tip.
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), tip, this);
        }
        return true;
    }
    return QWidget::event(event);
}

void KLineQuote::getShortQuote(CodeSet& codes) {
    if (chart_.pStockInfo) codes.insert(chart_.pStockInfo->strCodeMarket);
}

void KLineQuote::getAdvQuote(CodeSet& codes) {
    if (chart_.pStockInfo) codes.insert(chart_.pStockInfo->strCodeMarket);
}

// Goes by the chart's width, not this widget's. Layout, measuring and painting all ask here, so
// they agree on fonts and line count.
bool KLineQuote::isWide() const {
    return chart_.fChartWidth >= kFullFromWidth;
}

// The first three entries are the main figures. The wide form adds four label and value pairs from
// index 3 on, and paintEvent() reads them by position, so the order must not change alone. Empty
// without a stock.
QStringList KLineQuote::priceLine() const {
    const StockInfo* s = chart_.pStockInfo;
    if (!s) return {};
    QStringList texts{QString::fromStdString(s->strPrice), QString::fromStdString(s->strRiseFall),
                      QString::fromStdString(s->strPercent)};
    if (isWide())
        texts << S().high() << QString::fromStdString(s->strHigh) << S().quoteOpen()
              << QString::fromStdString(s->strOpen) << S().low()
              << QString::fromStdString(s->strLow) << S().quoteHstClose()
              << QString::fromStdString(s->strHstClose);
    return texts;
}

void KLineQuote::resizeEvent(QResizeEvent*) {
    place();
}

// The badges ahead of the name: the risk tip, the closed mark, the main-contract tag or the flag.
void KLineQuote::layBadges(int lineH) {
    badges_.clear();
    const StockInfo* s = chart_.pStockInfo;
    if (!s) return;
    const int h = UiScale::px(16);
    int x = UiScale::px(14);
    const auto badge = [&](const std::string& image, const QString& tip, std::optional<QColor> tint,
                           std::optional<int> fixedWidth) {
        const QPixmap pic = ImageMgr::pixmap(image);
        // Without a fixed width the picture keeps its proportions at height h: with h = 16, a 60 x
        // 20 picture becomes 48 wide. A picture that is not there yet takes a square.
        const int w = fixedWidth ? *fixedWidth
                                 : (pic.isNull() ? h : h * pic.width() / std::max(1, pic.height()));
        badges_.push_back({image, QRect(x, (lineH - h) / 2, w, h), tip, tint});
        x += w + UiScale::px(4);
    };
    if (s->isCnFuture)
        if (const auto tip = GlobalDialogs::futuTipLook(s->strCode))
            badge(tip->image, tip->text, {}, {});
    if (s->eTradeState == TradeState::eTradeState_close)
        badge("img/closeM.png", Own().marketClosed(),
              SkinMgr::getSkinType() == SkinMgr::SkinType::Dark ? SkinMgr::LightFont()
                                                                : SkinMgr::Font(),
              {});
    // The main-contract tag takes the place of the flag, so a stock never shows both.
    if (s->isMain) {
        badge("img/mainFutu.png", Own().detailMainContract(), {}, {});
    } else if (!s->strFlag.empty()) {
        // The flag's picture comes from the picture cache; its place is kept meanwhile.
        badge(s->strFlag, {}, {}, h);
    }
}

int KLineQuote::badgesRight() const {
    // QRect::right() is left + width - 1, hence the + 1. At scale 1 a single 16 wide badge at 14
    // gives 29 + 1 + 4 = 34, the same x that layBadges() had reached.
    return badges_.empty() ? UiScale::px(14) : badges_.back().box.right() + 1 + UiScale::px(4);
}

// The right end of the badges, the name, the code and its caret, measured with the fonts they
// paint in.
int KLineQuote::nameLineRight() const {
    const StockInfo* s = chart_.pStockInfo;
    int x = badgesRight();
    if (!s) return x;
    const double size = isWide() ? Font::BIG_FONT_SIZE() : Font::DEFAULT_FONT_SIZE();
    x += QFontMetrics(sizedFont(size, 500)).horizontalAdvance(QString::fromStdString(s->strName)) +
         UiScale::px(4);
    // The last two terms are the gap and the caret that paintEvent() draws after the code; widths
    // here and there must change together.
    x += QFontMetrics(sizedFont(size)).horizontalAdvance(QString::fromStdString(s->strCode)) +
         UiScale::px(4) + UiScale::px(6);
    return x;
}

// Measures only the leading figures, so the extra pairs of the wide form play no part in the fit
// and take whatever room is left.
int KLineQuote::priceLineWidth(int figures) const {
    const QFont font = sizedFont(isWide() ? Font::BIG_FONT_SIZE() : Font::DEFAULT_FONT_SIZE(), 600);
    return QFontMetrics(font).horizontalAdvance(priceLine().mid(0, figures).join("  ")) + 1;
}

void KLineQuote::place() {
    // The old places are kept so that the end of the method can tell whether anything moved.
    const QRect oldName = nameRect_, oldPrice = priceRect_, oldPeriods = periods_->geometry();
    const int oldFigures = figures_;
    const int left = UiScale::px(14);
    const int right = UiScale::px(8);
    const int gap = UiScale::px(8);
    // The bar has a fixed size, wider than its buttons ask for.
    const QSize bar = toolBar_->minimumSize().expandedTo(toolBar_->sizeHint());
    toolBar_->setGeometry(width() - right - bar.width(), (height() - bar.height()) / 2, bar.width(),
                          bar.height());
    // Everything else must end before the tool bar, so the bar is placed first. The lower bound
    // keeps the limit from falling left of the margin in a very narrow window.
    const int limit = std::max(left, toolBar_->geometry().left() - gap);
    const int lineH = isWide() ? height() / 2 : height();
    // Must run before nameLineRight(), which starts from the last badge.
    layBadges(lineH);
    const int nameRight = nameLineRight();
    // The price comes first: the percent goes first, then the period strip, then the change;
    // the name is cut last. The strip shows whole or not at all.
    const int priceGap = isWide() ? UiScale::px(10) : UiScale::px(18);
    const int stripGap = UiScale::px(18) + periods_->sizeHint().width() + gap;
    struct Fit {
        bool strip;
        int figures;
    };
    // Ordered from the most content to the least; the first that fits wins, and the last is used
    // even if it does not fit. The wide list never asks for the strip, as it has the lower line to
    // itself.
    static constexpr Fit kNarrow[] = {{true, 3}, {true, 2}, {false, 2}, {false, 1}};
    static constexpr Fit kWide[] = {{false, 3}, {false, 2}, {false, 1}};
    const std::span<const Fit> fits = isWide() ? std::span<const Fit>(kWide) : kNarrow;
    Fit chosen = fits.back();
    for (const Fit& f : fits) {
        // Example: nameRight 200, stripGap 176 and limit 500. Three figures of 160 need 536 and
        // fail; two figures of 110 need 486 and are chosen, with the strip still shown.
        if (nameRight + (f.strip ? stripGap : priceGap) + priceLineWidth(f.figures) <= limit) {
            chosen = f;
            break;
        }
    }
    const bool strip = chosen.strip;
    figures_ = chosen.figures;
    const int priceWidth = priceLineWidth(figures_);
    // Cuts the name when even the last choice is too wide: with nameRight 180, limit 200, a gap of
    // 18 and a price of 60, the name ends at 122.
    const int nameEnd =
        std::max(left, std::min(nameRight, limit - (strip ? stripGap : priceGap) - priceWidth));
    nameRect_ = QRect(left, 0, nameEnd - left, lineH);
    if (isWide()) {
        const int priceLeft = std::min(nameEnd + priceGap, limit);
        priceRect_ = QRect(priceLeft, 0, limit - priceLeft, lineH);
        periods_->setGeometry(left, lineH, std::max(0, limit - left), height() - lineH);
        periods_->setVisible(true);
    } else {
        // These 18 are the narrow priceGap and also the first part of stripGap, so the price
        // starts where the fit above assumed, with or without the strip.
        const int periodsLeft = nameEnd + UiScale::px(18);
        const int periodsWidth = strip ? periods_->sizeHint().width() : 0;
        periods_->setGeometry(periodsLeft, 0, periodsWidth, height());
        periods_->setVisible(strip);
        const int priceLeft =
            std::min(strip ? periodsLeft + periodsWidth + gap : periodsLeft, limit);
        priceRect_ = QRect(priceLeft, 0, limit - priceLeft, height());
    }
    // figures_ is compared as well, because the number of figures shown can change while the
    // rectangles stay.
    if (nameRect_ != oldName || priceRect_ != oldPrice || periods_->geometry() != oldPeriods ||
        figures_ != oldFigures)
        update();
}

void KLineQuote::onPressName() {
    KLineParse* chart = &chart_;
    // The callback holds the chart, not this widget, so the chart must live as long as the panel
    // can call back. The pick is posted as a notice instead of being set here; no stock means no
    // switch.
    auto* panel = new AddStockPanel(AddStockPanelType::addStock, {}, [chart](StockInfo* stock) {
        if (stock) post(topics::kSwitchStockInfo, topics::ChartStockSwitch{chart, stock});
    });
    const QPoint anchor = mapTo(window(), nameRect_.bottomLeft() + QPoint(0, UiScale::px(8)));
    panel->show(window(), anchor, AddStockPanel::kWidth, AddStockPanel::kHeight);
}

void KLineQuote::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && nameRect_.contains(event->position().toPoint()))
        onPressName();
}

void KLineQuote::paintEvent(QPaintEvent*) {
    const StockInfo* stock = chart_.pStockInfo;
    if (!stock) return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool wide = isWide();
    const double size = wide ? Font::BIG_FONT_SIZE() : Font::DEFAULT_FONT_SIZE();
    const QRect line = nameRect_;
    p.save();
    // The clip is what cuts the name: the texts below are given the full widget width and would
    // otherwise run on over the price.
    p.setClipRect(line);
    for (const Badge& b : badges_) {
        QPixmap pic = ImageMgr::pixmap(b.image);
        // Nothing is drawn for a missing picture, but its space stays, so the name does not jump
        // when it arrives.
        if (pic.isNull()) continue;
        if (b.tint) {
            // Scaled to device pixels before tinting, so the mark stays sharp on high-density
            // screens.
            pic = pic.scaled(b.box.size() * devicePixelRatioF(), Qt::IgnoreAspectRatio,
                             Qt::SmoothTransformation);
            QPainter tint(&pic);
            tint.setCompositionMode(QPainter::CompositionMode_SourceIn);
            tint.fillRect(pic.rect(), *b.tint);
        }
        p.drawPixmap(b.box, pic);
    }
    // From here x takes the same steps as nameLineRight().
    int x = badgesRight();
    const QFont name = sizedFont(size, 500);
    p.setFont(name);
    p.setPen(FavoritesData::GetInstance().isAtFavorites(*stock) ? SkinMgr::Orange()
                                                                : SkinMgr::Font());
    const QString nameText = QString::fromStdString(stock->strName);
    p.drawText(QRect(x, line.top(), width(), line.height()), Qt::AlignLeft | Qt::AlignVCenter,
               nameText);
    x += QFontMetrics(name).horizontalAdvance(nameText) + UiScale::px(4);
    p.setFont(sizedFont(size));
    p.setPen(SkinMgr::LightFont());
    const QString code = QString::fromStdString(stock->strCode);
    p.drawText(QRect(x, line.top(), width(), line.height()), Qt::AlignLeft | Qt::AlignVCenter,
               code);
    x += QFontMetrics(sizedFont(size)).horizontalAdvance(code) + UiScale::px(4);
    const int caret = UiScale::px(6);
    IconGlyphs::paint(p, kCaretGlyph, QRectF(x, line.center().y() - caret / 2.0, caret, caret),
                      SkinMgr::LightFont());
    // Lifts the clip; the divider below stands 8 units right of the name area and would be cut
    // away.
    p.restore();
    if (!wide) {
        p.fillRect(
            QRect(line.right() + UiScale::px(8), height() / 2 - UiScale::px(6), 1, UiScale::px(12)),
            SkinMgr::DisableFont());
    }
    // The price line, inside its own place only.
    p.setClipRect(priceRect_);
    const QStringList texts = priceLine();
    const QFont figures = sizedFont(size, 600);
    p.setFont(figures);
    p.setPen(stock->tColor);
    const QString main = texts.mid(0, figures_).join("  ");
    int px = priceRect_.left();
    p.drawText(QRect(px, priceRect_.top(), width(), priceRect_.height()),
               Qt::AlignLeft | Qt::AlignVCenter, main);
    px += QFontMetrics(figures).horizontalAdvance(main) + UiScale::px(6);
    // The extra pairs appear only when all three main figures fit on the wide line.
    if (!wide || figures_ < 3) return;
    // Without a full quote the numbers are defaults. They serve only to choose colours; the texts
    // come from priceLine().
    const AdvancedQuote q = stock->tAdvQuote ? *stock->tAdvQuote : AdvancedQuote{};
    // Same order as the pairs in priceLine(): i = 2 is the low, with its label at texts[7] and its
    // value at texts[8].
    const double values[] = {q.fHigh, q.fOpen, q.fLow, q.fHstClose};
    const QFont small = sizedFont(Font::SMALL_FONT_SIZE());
    p.setFont(small);
    const QFontMetrics sm(small);
    const int limit = priceRect_.right();
    for (int i = 0; i < 4; ++i) {
        const QString label = texts[3 + i * 2];
        const QString value = texts[4 + i * 2];
        // A pair is drawn whole or not at all, and the first that does not fit ends the row, so a
        // shorter later pair never takes its place.
        if (px + sm.horizontalAdvance(label) + UiScale::px(3) + sm.horizontalAdvance(value) > limit)
            break;
        p.setPen(SkinMgr::LightFont());
        p.drawText(QRect(px, priceRect_.top(), width(), priceRect_.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, label);
        px += sm.horizontalAdvance(label) + UiScale::px(3);
        p.setPen(quote_side::riseFall(values[i], q.fHstClose, SkinMgr::LightFont()));
        p.drawText(QRect(px, priceRect_.top(), width(), priceRect_.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, value);
        px += sm.horizontalAdvance(value) + UiScale::px(8);
    }
}

}  // namespace quillon
