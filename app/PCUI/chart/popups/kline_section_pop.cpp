/*
 * Shows the statistics of a chart range selected by the user in a pop-up that leaves the chart
 * usable. openKlineSectionPop pushes a route whose content is a title row and the
 * KlineSectionPopShow widget. That widget turns two x positions into bar indexes, has
 * SectionFigures compute the numbers, and stores them as ordered label and text pairs for
 * paintEvent. Quote updates and moves of the selection run the same rebuild, while a hide event
 * closes the pop-up. Its destructor clears the selection on the chart if the viewport still
 * exists.
 */
#include "app/PCUI/chart/popups/kline_section_pop.h"

#include <QPainter>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_cipher.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/Section/section_manager.h"
#include "app/UI/ChartWindow/chart_viewport.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/popups/popup_panel.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

constexpr double kLineHeight = 28;
constexpr double kPadding = 16;

// Half away from zero, as the bar counts compare prices.
double nearest(double x) {
    return std::round(x);
}

// The user's rise and fall colours, as the candles take them.
QColor signColor(double value) {
    if (value > 0) return SkinMgr::KLineRedCustom();
    // Exactly zero is neither a rise nor a fall and gets the light font colour, which also covers
    // figures left at zero.
    if (value < 0) return SkinMgr::KLineGreenCustom();
    return SkinMgr::LightFont();
}

QString fixed(double value, int decimals) {
    // Keeps trailing zeros, so 10.5 with two decimals reads 10.50 and prices of one stock show the
    // same number of places.
    return QString::number(value, 'f', decimals);
}

// Index -1, which stands for no bar found, fails here as well as an index past the end.
bool inList(const std::vector<KLineNode>& bars, int i) {
    return i >= 0 && i < static_cast<int>(bars.size());
}

// The pop-up's route: no barrier and no outside dismissal, so the chart stays usable.
class SectionPopRoute final : public PopupPanel {
  public:
    SectionPopRoute(KLineParse& chart, QPointF start, QPointF end)
        : PopupPanel({.isDimissible = false,
                      .isNoBarrier = true,
                      .settings = QStringLiteral("KlineSectionPop")}),
          chart_(chart),
          start_(start),
          end_(end) {}
    QWidget* singleContainer(QWidget*) override {
        auto* column = new QWidget;
        auto* layout = new QVBoxLayout(column);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        // A chart without stock information still gets a title, only with nothing after the dash.
        const QString name =
            chart_.pStockInfo ? QString::fromStdString(chart_.pStockInfo->strName) : QString();
        layout->addWidget(singleMoveTop(S().section_0() + QStringLiteral(" - ") + name));
        layout->addWidget(new KlineSectionPopShow(chart_, start_, end_, [this] { hide(); }));
        return BasePageState::singleBg(column, {.width = KlineSectionPopShow::kWidth});
    }

  private:
    KLineParse& chart_;
    QPointF start_;
    QPointF end_;
};

}  // namespace

// Both ends are inclusive. Indexes outside the list are skipped, and a negative start yields no
// bars at all, so an unresolved range of -1 to -1 leaves the figures at their initial values.
SectionFigures SectionFigures::compute(const std::vector<KLineNode>& bars, int s, int e,
                                       int decimals) {
    SectionFigures f;
    const double unit = std::pow(10.0, decimals);
    // Starting from the infinities lets the first bar set both limits. They are copied to the
    // result only when a bar was counted, so an infinity never reaches the display.
    double low = std::numeric_limits<double>::infinity();
    double high = -std::numeric_limits<double>::infinity();
    double closes = 0;
    for (int i = s; i <= e && s >= 0; ++i) {
        if (!inList(bars, i)) continue;
        const KLineNode& bar = bars[static_cast<std::size_t>(i)];
        ++f.count;
        low = std::min(low, bar.fLow);
        high = std::max(high, bar.fHight);
        closes += bar.fClose;
        f.volume += bar.iVolume;
        // Prices are compared as whole units of the last shown decimal. With two decimals, an open
        // of 10.00 and a close of 10.004 both become 1000, so the bar counts as flat, just as its
        // displayed prices suggest.
        const int cmp = GlobalCipher::doubleComparator2(nearest(bar.fClose * unit),
                                                        nearest(bar.fOpen * unit), 1e-6);
        if (cmp > 0) {
            ++f.rising;
        } else if (cmp < 0) {
            ++f.falling;
        } else {
            ++f.flat;
        }
    }
    if (inList(bars, s)) {
        const KLineNode& first = bars[static_cast<std::size_t>(s)];
        f.startPrice = first.fOpen;
        f.startPercent = first.fPercent();
    }
    bool hasEnd = false;
    // Walks back from the end to the last bar that exists. With 100 bars and a range of 95 to 105,
    // the end price is the close of bar 99.
    for (int i = e; i >= s && s >= 0; --i) {
        if (!inList(bars, i)) continue;
        const KLineNode& last = bars[static_cast<std::size_t>(i)];
        f.endPrice = last.fClose;
        f.endPercent = last.fPercent();
        hasEnd = true;
        break;
    }
    if (f.count > 0 && hasEnd) {
        f.change = f.endPrice - f.startPrice;
        // Avoids a division by zero when the first open is 0. Normally an open of 10 and a final
        // close of 11 give a change of 1 and a percent of 10.
        const double base = f.startPrice == 0 ? 1 : f.startPrice;
        f.percent = f.change / base * 100;
        f.lowest = low;
        f.highest = high;
        f.average = closes / f.count;
    }
    return f;
}

KlineSectionPopShow::KlineSectionPopShow(KLineParse& chart, QPointF ptStart, QPointF ptEnd,
                                         std::function<void()> close, QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      chart_(chart),
      ptStart_(ptStart),
      ptEnd_(ptEnd),
      close_(std::move(close)) {
    setObjectName(QStringLiteral("klineSectionPopShow"));
    if ((view_ = ChartViewport::of(chart_))) viewAlive_ = view_->lifetime();
    setFixedWidth(UiScale::px(kWidth));
    // Must match what paintEvent draws: at scale 1, two paddings of 16, five lines of 28 and 8 for
    // the gaps make 180. Another line of figures needs a larger height here.
    setFixedHeight(UiScale::px(kPadding * 2 + kLineHeight * 5 + 8));
    constract();
    addNotify(topics::kAdvQuote, [this](StockInfo* stock) {
        // The notification may concern another stock, so only a quote for this chart's own code
        // triggers a rebuild.
        if (stock && chart_.pStockInfo && stock->strCodeMarket == chart_.pStockInfo->strCodeMarket)
            rebuild();
    });
    addNotify(topics::kUpdateSectionShow, [this] {
        ChartViewport* view = ChartViewport::of(chart_);
        if (!view) return;
        const auto& a = view->klineSectionManager().startPos();
        const auto& b = view->klineSectionManager().endPos();
        if (!a || !b) return;
        // The user may drag from right to left, so the positions are put in order; findRange finds
        // nothing when the start lies to the right of the end.
        ptStart_ = QPointF(std::min(a->x(), b->x()), 0);
        ptEnd_ = QPointF(std::max(a->x(), b->x()), chart_.fChartHeight);
        rebuild();
    });
    addNotify(topics::kHideSection, [this] {
        if (close_) close_();
    });
    initState();
    // Fills the values once at the end, so the first paint already has figures and does not wait
    // for a notification.
    rebuild();
}

KlineSectionPopShow::~KlineSectionPopShow() {
    release();
    // The window may be closing with the chart's canvas already gone.
    if (viewAlive_.expired()) return;
    // Both ends are cleared before the repaint, so that the chart is redrawn without the range.
    view_->klineSectionManager().resetRightRect(std::nullopt, std::nullopt);
    view_->repaint(true);
}

void KlineSectionPopShow::getAdvQuote(CodeSet& codes) {
    // Names the code whose quotes this pop-up needs, the same one that the quote handler in the
    // constructor compares with.
    if (chart_.pStockInfo) codes.insert(chart_.pStockInfo->strCodeMarket);
}

// Narrows the pixel range to bar indexes, or leaves both at -1 when there is no viewport or no bar
// fits.
void KlineSectionPopShow::findRange() {
    iStartIndex_ = iEndIndex_ = -1;
    const ChartViewport* view = ChartViewport::of(chart_);
    if (!view) return;
    const auto& bars = chart_.vtKLineNode;
    const std::int64_t is = view->getKlineIndexByPos(ptStart_.x());
    const std::int64_t ie = view->getKlineIndexByPos(ptEnd_.x());
    for (std::int64_t i = is; i <= ie; ++i) {
        if (!inList(bars, static_cast<int>(i))) continue;
        // Skips bars that end left of the selection. If the range starts at x 100 and the first
        // candidate's point lies at 98, the start moves to the next bar.
        if (bars[static_cast<std::size_t>(i)].vtPoint[1].x < ptStart_.x()) continue;
        // Searches from the right and never below i, so the end index cannot fall before the start
        // index.
        for (std::int64_t a = ie; a >= i; --a) {
            if (!inList(bars, static_cast<int>(a))) continue;
            if (bars[static_cast<std::size_t>(a)].vtPoint[0].x > ptEnd_.x()) continue;
            iStartIndex_ = static_cast<int>(i);
            iEndIndex_ = static_cast<int>(a);
            return;
        }
        // Only the first bar that passes the start test is tried. If no end fits it, the range
        // stays unresolved.
        return;
    }
}

void KlineSectionPopShow::build() {
    // Has to come first, because the computation below uses the two indexes it sets.
    findRange();
    const int d =
        chart_.pStockInfo ? static_cast<int>(chart_.pStockInfo->getDecimalTypeNuber()) : 2;
    figures_ = SectionFigures::compute(chart_.vtKLineNode, iStartIndex_, iEndIndex_, d);
    const SectionFigures& f = figures_;
    const ChartViewport* view = ChartViewport::of(chart_);
    const auto t = [view](double x) {
        return view ? view->singleTimeShow(view->getKlineTimeByPos(x)) : QString();
    };
    const QColor normal = SkinMgr::Font();
    const bool any = f.count > 0;
    const S s;
    const Own own;
    const QString colon = own.labelColon();
    const auto figure = [&](const char* key, const QString& label, QString text, QColor color) {
        return Figure{QString::fromUtf8(key), label + colon, std::move(text), color};
    };
    // The order is part of the drawing: paintEvent puts entries 0 and 1 in the top line and
    // entries 2 to 12 in the grid. The first text of an entry is a fixed key for valueOf and
    // colorOf, while the label shown follows the translations.
    values_ = {
        figure("时间：", s.stockTickTitle1(),
               t(ptStart_.x()) + QStringLiteral(" - ") + t(ptEnd_.x()), normal),
        figure("周期：", s.cycle(), QString::number(f.count), normal),
        figure("起始价：", own.sectionStartPrice(), fixed(f.startPrice, d),
               signColor(f.startPercent)),
        figure("终止价：", own.sectionEndPrice(), fixed(f.endPrice, d), signColor(f.endPercent)),
        figure("涨幅：", s.risePercent(), fixed(f.percent, 2), signColor(f.percent)),
        figure("最低价：", s.quoteWallName_49(), fixed(f.lowest, d),
               any ? signColor(f.lowest) : SkinMgr::LightFont()),
        figure("最高价：", s.quoteWallName_48(), fixed(f.highest, d),
               any ? signColor(f.highest) : SkinMgr::LightFont()),
        figure("涨跌：", s.quoteWallName_42(), fixed(f.change, d), signColor(f.change)),
        figure("均价：", s.stockTickTitle7(), fixed(f.average, d), normal),
        figure("成交量：", s.quoteWallName_50(), QString::number(f.volume), normal),
        figure("阳线：", s.barcandle(), QString::number(f.rising), normal),
        figure("阴线：", s.bearcandle(), QString::number(f.falling), normal),
        figure("平线：", own.sectionFlatBars(), QString::number(f.flat), normal),
    };
}

void KlineSectionPopShow::rebuild() {
    build();
    update();
}

void KlineSectionPopShow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double pad = UiScale::pxF(kPadding);
    const double line = UiScale::pxF(kLineHeight);
    const QFont font = Font::Font_DefaultSize_NormalWeight().font();
    p.setFont(font);
    const QFontMetricsF metrics(font);
    const auto labelled = [&](const QRectF& box, int i, bool rightAligned, QColor labelColor) {
        if (i >= static_cast<int>(values_.size())) return;
        const Figure& shown = values_[static_cast<std::size_t>(i)];
        p.setPen(labelColor);
        p.drawText(box, Qt::AlignVCenter | Qt::AlignLeft, shown.label);
        p.setPen(shown.color);
        // The value gets only the space right of its label, measured with the font the painter
        // uses.
        const QRectF rest = box.adjusted(metrics.horizontalAdvance(shown.label), 0, 0, 0);
        p.drawText(rest, Qt::AlignVCenter | (rightAligned ? Qt::AlignRight : Qt::AlignLeft),
                   shown.text);
    };
    const double inner = width() - 2 * pad;
    const QRectF timeBox(pad, pad, inner * 0.7, line);
    labelled(timeBox, 0, false, SkinMgr::Font());
    // The gap of one padding is taken from this box's share, so its right edge still meets the
    // edge of the grid below.
    labelled(QRectF(timeBox.right() + pad, pad, inner * 0.3 - pad, line), 1, false,
             SkinMgr::Font());
    const QRectF box(pad, pad + line + UiScale::pxF(4), inner, line * 4 + UiScale::pxF(4));
    p.setPen(Qt::NoPen);
    p.setBrush(SkinMgr::PrimaryBg());
    p.drawRoundedRect(box, 4, 4);
    // Three cells need four gaps of 8, counting both sides. At scale 1 a box of 332 gives (332 -
    // 32) / 3 = 100 per cell.
    const double cell = (box.width() - 4 * UiScale::pxF(8)) / 3;
    // Eleven figures fill three rows of three and two cells of a fourth. For k = 7 the row is 2
    // and the column 1, which shows entry 9, the volume.
    for (int k = 0; k < 11; ++k) {
        const int row = k / 3;
        const int col = k % 3;
        const QRectF at(box.left() + UiScale::pxF(8) + col * (cell + UiScale::pxF(8)),
                        box.top() + UiScale::pxF(2) + row * line, cell, line);
        labelled(at, 2 + k, true, SkinMgr::LightFont());
    }
}

// Looks up by the fixed key and not by the visible label; an unknown key gives an empty string.
QString KlineSectionPopShow::valueOf(const QString& label) const {
    for (const Figure& shown : values_)
        if (shown.key == label) return shown.text;
    return {};
}

QColor KlineSectionPopShow::colorOf(const QString& label) const {
    for (const Figure& shown : values_)
        if (shown.key == label) return shown.color;
    return {};
}

void openKlineSectionPop(KLineParse& chart, QPointF ptStart, QPointF ptEnd, QWidget* context,
                         std::function<void()> completed) {
    Navigator* navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator) {
        LogUtils::e("interval statistics: no window to open them in");
        // The callback also runs when nothing could be opened, so a caller that cleans up in it is
        // not left waiting.
        if (completed) completed();
        return;
    }
    // The callback moves into the continuation, because it has to outlive this function until the
    // route reports its end.
    navigator->push(std::make_unique<SectionPopRoute>(chart, ptStart, ptEnd))
        .then([completed = std::move(completed)](const auto&) {
            if (completed) completed();
        });
}

}  // namespace quillon
