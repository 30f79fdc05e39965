/*
 * Turns an instrument and its figures into the colours, texts and depth records drawn beside a
 * chart. The rise and fall colours go through riseColor() and fallColor(), which ask the skin on
 * each call, so no old colour is held here. No state is kept in between; quotes and depth records
 * stay with the instrument and the stores.
 */
#include "app/PCUI/chart/side/quote_side_common.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/added_info_data.h"
#include "app/DataBase/quotes/advanced_quote.h"
#include "app/PCData/skin_mgr.h"

namespace quillon::quote_side {

QColor riseColor() {
    return SkinMgr::KLineRedCustom();
}

QColor fallColor() {
    return SkinMgr::KLineGreenCustom();
}

// Both comparisons are strict, so equal values, and a NaN on either side, fall through to `equal`.
QColor riseFall(double value, double reference, QColor equal) {
    if (value > reference) return riseColor();
    if (value < reference) return fallColor();
    return equal;
}

QColor upDown(std::optional<bool> up) {
    if (!up) return SkinMgr::LightFont();
    return *up ? riseColor() : fallColor();
}

QColor openCloseColor(std::optional<std::int64_t> code) {
    if (!code) return SkinMgr::Font();
    switch (*code) {
        case 3:
        case 4:
        case 5:
        case 6:
        case 7:
        case 8:
        case 9:
        case 10:
        case 12:
        case 14:
        case 15:
        case 16:
            return riseColor();
        case 11:
        case 13:
        case 17:
            return fallColor();
        default:
            return SkinMgr::Font();
    }
}

// A stored 1900250000 is divided to 1900.25 and reads "1900.25" with 2 decimals.
QString levelPrice(std::int64_t price, const StockInfo& stock) {
    return QString::number(static_cast<double>(price) / 1e6, 'f',
                           static_cast<int>(stock.getDecimalTypeNuber()));
}

// An instrument of another kind gets a null record and 0 levels, so test the record before reading
// it.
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
    // Without a full quote the answer is 0, which looks the same as a stored close of 0.
    return stock.tAdvQuote ? stock.tAdvQuote->fHstClose : 0;
}

QString categoryTip(const StockInfo& stock) {
    const std::string& category = stock.strListName.empty() ? stock.strTypeName : stock.strListName;
    return QString::fromStdString(category + "[" + stock.strMarket + "]");
}

// Qt paints a widget only during its paint event, so call this from the panel's own paintEvent.
void paintColumnGround(QWidget& panel) {
    QPainter p(&panel);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(panel.rect()), 4, 4);
    p.setOpacity(0.4);
    p.fillPath(path, SkinMgr::PrimaryBg());
}

}  // namespace quillon::quote_side
