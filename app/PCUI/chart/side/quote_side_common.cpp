#include "app/PCUI/chart/side/quote_side_common.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/PCData/skin_mgr.h"

namespace quillon::quote_side {

QColor riseFall(double value, double reference, QColor equal) {
    if (value > reference) return SkinMgr::KLineRed();
    if (value < reference) return SkinMgr::KLineGreen();
    return equal;
}

QString levelPrice(std::int64_t price, const StockInfo& stock) {
    return QString::number(static_cast<double>(price) / 1e6, 'f',
                           static_cast<int>(stock.getDecimalTypeNuber()));
}

Book bookOf(const StockInfo& stock) {
    switch (stock.eAddedInfo) {
        case AddedInfo::eAddedInfo_icbcMetal:
            return {IcbcData::GetInstance().getInfoByCode(stock.strCodeMarket), 10};
        case AddedInfo::eAddedInfo_sz_sh:
            return {SzShData::GetInstance().getInfoByCode(stock.strCodeMarket), 5};
        case AddedInfo::eAddedInfo_h5futures:
            return {H5FutureData::GetInstance().getInfoByCode(stock.strCodeMarket), 5};
        default:
            return {};
    }
}

double previousClose(const StockInfo& stock) {
    return stock.tAdvQuote ? stock.tAdvQuote->fHstClose : 0;
}

QString categoryTip(const StockInfo& stock) {
    const std::string& category = stock.strListName.empty() ? stock.strTypeName : stock.strListName;
    return QString::fromStdString(category + "[" + stock.strMarket + "]");
}

void paintColumnGround(QWidget& panel) {
    QPainter p(&panel);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(panel.rect()), 4, 4);
    p.setOpacity(0.4);
    p.fillPath(path, SkinMgr::PrimaryBg());
}

}  // namespace quillon::quote_side
