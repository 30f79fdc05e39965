#include "app/PCUI/chart/kline_quote.h"

#include <QHBoxLayout>
#include <QPainter>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/PCData/font.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/chart/controls/kline_tool_bar.h"
#include "app/PCUI/chart/controls/kline_vertical_set_time.h"
#include "app/UI/common/basics/ui_scale.h"

namespace quillon {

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
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(UiScale::px(8), 0, UiScale::px(4), 0);
    row->setSpacing(UiScale::px(8));
    // Room for the name line, painted.
    row->addSpacing(UiScale::px(150));
    row->addWidget(periods_, 1);
    row->addWidget(toolBar_);
    BaseShortSubscribe::constract();
    BaseAdvQuoteSubscribe::constract();
}

void KLineQuote::getShortQuote(CodeSet& codes) {
    if (chart_.pStockInfo) codes.insert(chart_.pStockInfo->strCodeMarket);
}

void KLineQuote::getAdvQuote(CodeSet& codes) {
    if (chart_.pStockInfo) codes.insert(chart_.pStockInfo->strCodeMarket);
}

void KLineQuote::paintEvent(QPaintEvent*) {
    const StockInfo* stock = chart_.pStockInfo;
    if (!stock) return;
    QPainter p(this);
    const TextStyle& name = Font::Font_DefaultSize_NormalWeight();
    const TextStyle& code = Font::TipFont_DefaultSize_NormalWeight();
    const int left = UiScale::px(8);
    const int width = UiScale::px(150);
    p.setFont(name.font());
    p.setPen(name.color);
    const QFontMetrics nameMetrics(name.font());
    const QString nameText = nameMetrics.elidedText(QString::fromStdString(stock->strName),
                                                    Qt::ElideRight, width * 3 / 5);
    p.drawText(QRect(left, 0, width, height()), Qt::AlignLeft | Qt::AlignVCenter, nameText);
    p.setFont(code.font());
    p.setPen(code.color);
    const int codeLeft = left + nameMetrics.horizontalAdvance(nameText) + UiScale::px(6);
    p.drawText(QRect(codeLeft, 0, left + width - codeLeft, height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               QFontMetrics(code.font())
                   .elidedText(QString::fromStdString(stock->strCode), Qt::ElideRight,
                               std::max(0, left + width - codeLeft)));
}

}  // namespace quillon
