#include "app/packages/favorite/favorite.h"

#include <QDebug>
#include <string>

#include <nlohmann/json.hpp>

#include "app/packages/platform/target_platform.h"
#include "engine/channels/method_channel.h"
#include "engine/core/engine.h"

namespace quillon {
namespace {

// A name that is not valid UTF-8 must not abort the call: such bytes become U+FFFD.
std::string jsonText(const nlohmann::ordered_json& json) {
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

void send(const std::string& method, const engine::EncodableValue& argument = {}) {
    if (!TargetPlatform::GetInstance().isMacOS()) return;
    // Callers never see the outcome; a failure is only worth a line in the log.
    engine::MethodChannel(engine::Engine::requireCurrent().messenger(), "favorite")
        .invokeMethod(method, argument)
        .then([method](const engine::Result<engine::EncodableValue>& r) {
            if (!r.ok()) {
                qDebug().noquote() << "favorite:" << QString::fromStdString(method)
                                   << "failed:" << QString::fromStdString(r.failure().code);
            }
        });
}

}  // namespace

void Favorite::syncFavorite(std::span<const FavoriteRecord> records) {
    if (!TargetPlatform::GetInstance().isMacOS()) return;
    auto list = nlohmann::ordered_json::array();
    for (const auto& record : records)
        list.push_back(record.toJson());
    send("syncFavorite", jsonText(list));
}

void Favorite::updateQuote(const FavoriteRecord& record) {
    if (!TargetPlatform::GetInstance().isMacOS()) return;
    send("updateQuote", jsonText(record.toJson()));
}

void Favorite::hide() {
    send("hide");
}

void Favorite::show() {
    send("show");
}

}  // namespace quillon
