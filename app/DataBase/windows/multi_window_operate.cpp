/*
 * Sends an op message from the running window, built by MultiWindowManager::opMessage so that it
 * has the form onOperation reads; the send is not waited for.
 */
#include "app/DataBase/windows/multi_window_operate.h"

#include "app/DataBase/windows/multi_window_manager.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/unawaited.h"

namespace quillon {

void MultiWindowOperate::EmitToMainWindow(const std::string& op,
                                          const nlohmann::ordered_json& mapData) {
    MultiWindow* running = MultiWindow::current();
    if (!running) return;
    engine::leaveUnawaited(running->emit(MultiWindowManager::opMessage(op, mapData)),
                           "EmitToMainWindow " + op);
}

}  // namespace quillon
