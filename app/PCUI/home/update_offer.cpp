#include "app/PCUI/home/update_offer.h"

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "app/DataBase/windows/dialog_mgr.h"
#include "app/PCData/global_startup.h"
#include "app/PCUI/update_dialog.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/dialogs/home_context.h"
#include "engine/core/engine.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

// A newer version's offer, waiting while another queued dialog (the tour, an advert) is open.
struct PendingUpdate : engine::Singleton<PendingUpdate> {
    std::optional<nlohmann::ordered_json> answer;
    std::unique_ptr<UiTimer> retry;
    // The version the home page offered already in this run: a new login does not ask again.
    std::optional<std::string> offered;
};

std::string versionOf(const nlohmann::ordered_json& answer) {
    const auto it = answer.find("updateVersion");
    if (it == answer.end()) return {};
    return it->is_string() ? it->get<std::string>() : it->dump();
}

constexpr auto kUpdateRetry = std::chrono::seconds(1);

// The update dialog over the home page; one at a time, and the open one follows the download
// itself.
void showUpdate() {
    PendingUpdate& pending = PendingUpdate::GetInstance();
    QWidget* host = HomeContext::buildContext();
    if (!pending.answer || !host) return;
    if (DialogMgr::getInstance().isBusy()) {
        if (!pending.retry) pending.retry = UiTimers::create(&engine::Engine::requireCurrent());
        pending.retry->start(kUpdateRetry, false, [] { showUpdate(); });
        return;
    }
    const nlohmann::ordered_json answer = std::move(*pending.answer);
    pending.answer.reset();
    if (host->window()->findChild<UpdateDialog*>("updateDialog")) return;
    new UpdateDialog(host, answer, false);
}

}  // namespace

void offerUpdate(bool isDelExe) {
    GlobalStartup::checkVersion(
        [isDelExe](const nlohmann::ordered_json& answer) {
            PendingUpdate& pending = PendingUpdate::GetInstance();
            // The start's offer comes once per version; a finished download always asks to
            // install.
            const std::string version = versionOf(answer);
            if (isDelExe && pending.offered == version) return;
            if (isDelExe) pending.offered = version;
            pending.answer = answer;
            showUpdate();
        },
        isDelExe);
}

}  // namespace quillon
