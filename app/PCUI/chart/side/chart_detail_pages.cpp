#include "app/PCUI/chart/side/chart_detail_pages.h"

namespace quillon {

// The side pages are not in this build yet: the detail panel shows its quote tab alone.
QWidget* makeChartBillboardPanel(const std::string&, QWidget*) {
    return nullptr;
}
QWidget* makeChartRelatePanel(const std::string&, QWidget*) {
    return nullptr;
}
QWidget* makeChartDataPanel(const std::string&, QWidget*) {
    return nullptr;
}
QWidget* makeContractFutuPanel(const std::string&, QWidget*) {
    return nullptr;
}
bool chartBillboardHave(const std::string&) {
    return false;
}

}  // namespace quillon
