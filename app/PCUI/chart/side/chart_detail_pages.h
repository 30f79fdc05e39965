#pragma once

#include <string>

class QWidget;

namespace quillon {

// The futures pages of the chart detail panel beyond its quote tab: the position rankings
// ("龙虎榜"), related instruments ("关联"), analysis data ("数据") and the contract terms ("合约").
// Each page is given the instrument's key (`strCodeMarket`) and looks the record up itself, so a
// catalogue reload never leaves it holding a stale record.
QWidget* makeChartBillboardPanel(const std::string& strCodeMarket, QWidget* parent);
QWidget* makeChartRelatePanel(const std::string& strCodeMarket, QWidget* parent);
QWidget* makeChartDataPanel(const std::string& strCodeMarket, QWidget* parent);
QWidget* makeContractFutuPanel(const std::string& strCodeMarket, QWidget* parent);

// Whether the position rankings hold the contract of this code (`strCode`).
bool chartBillboardHave(const std::string& strCode);

}  // namespace quillon
