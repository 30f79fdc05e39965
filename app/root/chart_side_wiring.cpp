/*
 * Passes the chart menu's dialog requests on to concrete panels: the alert form, the contract
 * information and the K-line colours. The adapter keeps no state, and each call hands its context
 * widget straight on.
 */
#include "app/root/chart_side_wiring.h"

#include "app/PCUI/about/kline_color_panel.h"
#include "app/PCUI/chart/alerts/kline_vertical_add_warn.h"
#include "app/PCUI/chart/popups/chart_menu_ports.h"
#include "app/PCUI/chart/side/contract_panels.h"
#include "app/PCUI/chart/side/tc_aoi_panel.h"
#include "app/UI/common/dialogs/home_context.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

class ChartSideDialogs final : public ChartMenuDialogs {
  public:
    void openAddWarn(StockInfo& stock, QWidget* context) override {
        KLineVerticalAddWarn::openNew(stock, context);
    }
    void openContractInfo(StockInfo& stock, QWidget* context) override {
        KLineVerticalContract::open(stock, context);
    }
    void openKLineColorPanel(QWidget* context) override { KLineColorPanel::open(context); }
};

}  // namespace

void installChartSidePorts(engine::PortRegistry& ports) {
    // Callers see just the ChartMenuDialogs interface, so a panel can be exchanged here without
    // touching the menu.
    ports.install<ChartMenuDialogs>(std::make_shared<ChartSideDialogs>());
    // The charts' requests for the pivot commentary open it from here on.
    TcAoiOpener::GetInstance();
}

}  // namespace quillon
