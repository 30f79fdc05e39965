/*
 * Creates the chart detail panel's pages as plain QWidget pointers, so a caller needs none of the
 * page classes, and asks BillboardData whether it holds a code. Each factory returns a bare new
 * object and passes the parent on to the page, so with a null parent the caller has to manage its
 * lifetime.
 */
#include "app/PCUI/chart/side/chart_detail_pages.h"

#include "app/DataBase/billboard/billboard_data.h"
#include "app/PCUI/chart/side/chart_billboard_panel.h"
#include "app/PCUI/chart/side/chart_data_panel.h"
#include "app/PCUI/chart/side/chart_relate_panel.h"
#include "app/PCUI/chart/side/contract_panels.h"

namespace quillon {

QWidget* makeChartBillboardPanel(const std::string& strCodeMarket, QWidget* parent) {
    return new ChartBillboardPanel(strCodeMarket, parent);
}
QWidget* makeChartRelatePanel(const std::string& strCodeMarket, QWidget* parent) {
    return new ChartRelatePanel(strCodeMarket, parent);
}
QWidget* makeChartDataPanel(const std::string& strCodeMarket, QWidget* parent) {
    return new ChartDataPanel(strCodeMarket, parent);
}
QWidget* makeContractFutuPanel(const std::string& strCodeMarket, QWidget* parent) {
    return new ContractFutuPanel(strCodeMarket, parent);
}
bool chartBillboardHave(const std::string& strCode) {
    return BillboardData::getInstance().isHave(strCode);
}

}  // namespace quillon
