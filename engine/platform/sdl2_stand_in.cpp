/*
 * Answers a single query with a text built from Qt's system information, put together anew for
 * each call.
 */
#include "engine/platform/sdl2_stand_in.h"

#include <QSysInfo>

#include "engine/channels/method_channel.h"
#include "engine/core/engine.h"

namespace quillon::engine {
namespace {

std::string platformVersion() {
    return (QSysInfo::prettyProductName() + QStringLiteral(" ") + QSysInfo::kernelVersion())
        .toStdString();
}

}  // namespace

void registerSdl2StandIn(Engine& engine) {
    MethodChannel(engine.platformMessenger(), "sdl2")
        .setMethodCallHandler([](const MethodCall& call, std::unique_ptr<MethodReply> reply) {
            if (call.method == "getPlatformVersion") reply->success(platformVersion());
            // Any other method: the dropped reply answers not implemented.
        });
}

}  // namespace quillon::engine
