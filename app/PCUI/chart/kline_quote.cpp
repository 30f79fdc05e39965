#include "app/PCUI/chart/kline_quote.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/controls/kline_tool_bar.h"
#include "app/PCUI/chart/controls/kline_vertical_set_time.h"
#include "app/PCUI/home/add_stock_panel.h"
#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

QColor againstClose(double value, double close) {
    if (value > close) return SkinMgr::KLineRed();
    if (value < close) return SkinMgr::KLineGreen();
    return SkinMgr::LightFont();
}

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
        if (!s || s != chart_.pStockInfo) return;
        ++priceUpdates_;
        update(priceRect_);
    }));
    const auto whole = [this](StockInfo* s) {
        if (s && s == chart_.pStockInfo) update();
    };
    observers_.push_back(observe(topics::kFavAddRemove, whole));
    observers_.push_back(observe(topics::kUpdateTradeState, whole));
    observers_.push_back(observe(topics::kInverseKlineColor, [this] { update(); }));
}

void KLineQuote::getShortQuote(CodeSet& codes) {
    if (chart_.pStockInfo) codes.insert(chart_.pStockInfo->strCodeMarket);
}

void KLineQuote::getAdvQuote(CodeSet& codes) {
    if (chart_.pStockInfo) codes.insert(chart_.pStockInfo->strCodeMarket);
}

bool KLineQuote::isWide() const {
    return chart_.fChartWidth >= kFullFromWidth;
}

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

int KLineQuote::firstLineWidth() const {
    const StockInfo* s = chart_.pStockInfo;
    if (!s) return 0;
    const QFont text = sizedFont(isWide() ? Font::BIG_FONT_SIZE() : Font::DEFAULT_FONT_SIZE(), 500);
    const QFontMetrics m(text);
    int w = UiScale::px(20) +
            m.horizontalAdvance(QString::fromStdString(s->strName + " " + s->strCode)) +
            UiScale::px(20);
    return w;
}

void KLineQuote::place() {
    const int left = UiScale::px(14);
    const int right = UiScale::px(8);
    const QSize bar = toolBar_->sizeHint();
    toolBar_->setGeometry(width() - right - bar.width(), (height() - bar.height()) / 2, bar.width(),
                          bar.height());
    const QFont figures =
        sizedFont(isWide() ? Font::BIG_FONT_SIZE() : Font::DEFAULT_FONT_SIZE(), 600);
    const int priceWidth =
        QFontMetrics(figures).horizontalAdvance(priceLine().mid(0, 3).join("  ")) + UiScale::px(12);
    if (isWide()) {
        const int lineH = height() / 2;
        nameRect_ = QRect(left, 0, firstLineWidth(), lineH);
        priceRect_ =
            QRect(nameRect_.right(), 0, width() - nameRect_.right() - bar.width() - right, lineH);
        periods_->setGeometry(left, lineH, std::max(0, width() - left - bar.width() - right),
                              height() - lineH);
    } else {
        nameRect_ = QRect(left, 0, firstLineWidth(), height());
        const int periodsLeft = nameRect_.right() + UiScale::px(18);
        const int periodsWidth =
            std::max(0, std::min(periods_->sizeHint().width(),
                                 width() - periodsLeft - bar.width() - right - priceWidth));
        periods_->setGeometry(periodsLeft, 0, periodsWidth, height());
        priceRect_ = QRect(periodsLeft + periodsWidth + UiScale::px(8), 0, priceWidth, height());
    }
}

void KLineQuote::onPressName() {
    KLineParse* chart = &chart_;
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
    place();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const bool wide = isWide();
    const double size = wide ? Font::BIG_FONT_SIZE() : Font::DEFAULT_FONT_SIZE();
    const QRect line = nameRect_;
    int x = line.left();
    const auto badge = [&](std::string_view image) {
        const QPixmap pic = ImageMgr::pixmap(image);
        if (pic.isNull()) return;
        const int h = UiScale::px(16);
        const int w = h * pic.width() / std::max(1, pic.height());
        p.drawPixmap(QRect(x, line.center().y() - h / 2, w, h), pic);
        x += w + UiScale::px(4);
    };
    if (stock->eTradeState == TradeState::eTradeState_close) badge("img/closeM.png");
    if (stock->isMain) {
        badge("img/mainFutu.png");
    } else {
        badge(stock->strFlag);
    }
    const QFont name = sizedFont(size, 500);
    p.setFont(name);
    p.setPen(FavoritesData::GetInstance().isAtFavorites(*stock) ? SkinMgr::Orange()
                                                                : SkinMgr::Font());
    const QString nameText = QString::fromStdString(stock->strName);
    p.drawText(QRect(x, line.top(), line.width(), line.height()), Qt::AlignLeft | Qt::AlignVCenter,
               nameText);
    x += QFontMetrics(name).horizontalAdvance(nameText) + UiScale::px(4);
    p.setFont(sizedFont(size));
    p.setPen(SkinMgr::LightFont());
    const QString code = QString::fromStdString(stock->strCode) + " ▾";
    p.drawText(QRect(x, line.top(), line.width(), line.height()), Qt::AlignLeft | Qt::AlignVCenter,
               code);
    x += QFontMetrics(sizedFont(size)).horizontalAdvance(code);
    nameRect_.setRight(x);
    if (!wide) {
        p.fillRect(QRect(x + UiScale::px(8), height() / 2 - UiScale::px(6), 1, UiScale::px(12)),
                   SkinMgr::DisableFont());
    }
    // The price line.
    const QStringList texts = priceLine();
    const QFont figures = sizedFont(size, 600);
    p.setFont(figures);
    p.setPen(stock->tColor);
    const QString main = texts.mid(0, 3).join("  ");
    int px = wide ? x + UiScale::px(10) : priceRect_.left();
    p.drawText(QRect(px, line.top(), width(), line.height()), Qt::AlignLeft | Qt::AlignVCenter,
               main);
    px += QFontMetrics(figures).horizontalAdvance(main) + UiScale::px(6);
    if (!wide) return;
    const AdvancedQuote q = stock->tAdvQuote ? *stock->tAdvQuote : AdvancedQuote{};
    const double values[] = {q.fHigh, q.fOpen, q.fLow, q.fHstClose};
    const QFont small = sizedFont(Font::SMALL_FONT_SIZE());
    p.setFont(small);
    const QFontMetrics sm(small);
    const int limit = toolBar_->geometry().left() - UiScale::px(8);
    for (int i = 0; i < 4; ++i) {
        const QString label = texts[3 + i * 2];
        const QString value = texts[4 + i * 2];
        if (px + sm.horizontalAdvance(label + value) > limit) break;
        p.setPen(SkinMgr::LightFont());
        p.drawText(QRect(px, line.top(), width(), line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   label);
        px += sm.horizontalAdvance(label) + UiScale::px(3);
        p.setPen(againstClose(values[i], q.fHstClose));
        p.drawText(QRect(px, line.top(), width(), line.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   value);
        px += sm.horizontalAdvance(value) + UiScale::px(8);
    }
    priceRect_ =
        QRect(nameRect_.right(), line.top(), std::max(0, limit - nameRect_.right()), line.height());
}

}  // namespace quillon
