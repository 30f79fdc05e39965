#pragma once

namespace quillon {
namespace engine {
class PortRegistry;
}  // namespace engine

// The settings dialog of the centre host and the charts' side of the settings.
void installSettingsPorts(engine::PortRegistry& ports, bool mainWindow);
void expectSettingsPorts(engine::PortRegistry& ports, bool mainWindow);

}  // namespace quillon
