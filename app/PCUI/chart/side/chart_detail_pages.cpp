#include "app/PCUI/chart/side/chart_detail_pages.h"

#include "app/PCUI/chart/side/chart_data_panel.h"
#include "app/PCUI/chart/side/chart_relate_panel.h"
#include "app/PCUI/chart/side/contract_panels.h"

namespace quillon {

// The pages this build does not have yet answer null and their tabs stay out.
QWidget* makeChartBillboardPanel(const std::string&, QWidget*) {
    return nullptr;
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
bool chartBillboardHave(const std::string&) {
    return false;
}

}  // namespace quillon
