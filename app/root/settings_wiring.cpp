#include "app/root/settings_wiring.h"

#include <memory>

#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/PCUI/settings/setting_pannel.h"
#include "app/PCUI/shell/center_master.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

// Each opening of the settings builds the dialog anew from the current settings.
class SettingPannelFactory final : public SettingsPanelFactory {
  public:
    QWidget* settingsPanel() override { return new SettingPannel(); }
};

// The window's chart registry answers the settings that concern every chart.
class RegistryChartSettings final : public ChartSettingEffects {
  public:
    void endChartMouse() override { ChartManager::GetInstance().endChartMouse(); }
    engine::Future<engine::Unit> saveChartList() override {
        ChartManager::GetInstance().saveDataToLocal();
        return engine::Future<engine::Unit>::ready(engine::Unit{});
    }
};

}  // namespace

void expectSettingsPorts(engine::PortRegistry& ports, bool mainWindow) {
    ports.expect<ChartSettingEffects>();
    if (mainWindow) ports.expect<SettingsPanelFactory>();
}

void installSettingsPorts(engine::PortRegistry& ports, bool mainWindow) {
    ports.install<ChartSettingEffects>(std::make_shared<RegistryChartSettings>());
    if (mainWindow) ports.install<SettingsPanelFactory>(std::make_shared<SettingPannelFactory>());
}

}  // namespace quillon
