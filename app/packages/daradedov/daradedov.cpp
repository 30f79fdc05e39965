#include "app/packages/daradedov/daradedov.h"

#include <QDebug>

#include "app/packages/platform/target_platform.h"
#include "engine/channels/method_channel.h"
#include "engine/core/engine.h"

namespace quillon {

engine::Future<Daradedov::CollectInfo> Daradedov::getCollectInfo() {
    if (TargetPlatform::GetInstance().isIOS()) {
        return engine::Future<CollectInfo>::ready(std::vector<std::uint8_t>{});
    }
    engine::Promise<CollectInfo> promise;
    engine::MethodChannel(engine::Engine::requireCurrent().messenger(), "daradedov")
        .invokeMethod("getCollectInfo")
        .then([promise](const engine::Result<engine::EncodableValue>& answer) {
            if (!answer.ok()) {
                promise.complete(answer.failure());
            } else if (answer->isNull()) {
                promise.complete(CollectInfo{});
            } else if (const auto* bytes = answer->as<std::vector<std::uint8_t>>()) {
                promise.complete(CollectInfo{*bytes});
            } else {
                promise.complete(engine::Failure{"badAnswer",
                                                 "getCollectInfo answered something other "
                                                 "than a byte list",
                                                 answer.value()});
            }
        });
    return promise.future();
}

void Daradedov::FuturesLogin(std::function<void(const CollectInfo&)> callback) {
    getCollectInfo().then([callback = std::move(callback)](const engine::Result<CollectInfo>& r) {
        if (!r.ok()) {
            qWarning().noquote() << "daradedov: getCollectInfo failed:"
                                 << QString::fromStdString(r.failure().code)
                                 << QString::fromStdString(r.failure().message)
                                 << "- futures login stops here";
            return;
        }
        if (callback) callback(r.value());
    });
}

}  // namespace quillon
