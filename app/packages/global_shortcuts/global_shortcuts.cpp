#include "app/packages/global_shortcuts/global_shortcuts.h"

#include "engine/channels/method_channel.h"
#include "engine/core/engine.h"

namespace quillon {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::Future;
using engine::MethodCall;
using engine::MethodChannel;
using engine::MethodReply;
using engine::Promise;
using engine::Result;
using engine::Unit;

namespace {

MethodChannel channel() {
    return MethodChannel(engine::Engine::requireCurrent().messenger(),
                         GlobalShortcuts::kChannelName);
}

}  // namespace

Future<std::optional<bool>> GlobalShortcuts::registerShortcut(
    const std::string& key, const std::vector<std::string>& modifiers,
    std::function<void()> callback) {
    auto ch = channel();
    ch.setMethodCallHandler([callback = std::move(callback)](const MethodCall& call,
                                                             std::unique_ptr<MethodReply> reply) {
        if (call.method != "onKeyCombo") {
            reply->notImplemented();
            return;
        }
        if (callback) callback();
        reply->success();
    });
    EncodableList names(modifiers.begin(), modifiers.end());
    return engine::optionalAnswer<bool>(
        ch.invokeMethod("register", EncodableMap{{"key", key}, {"modifiers", names}}), "register");
}

Future<Unit> GlobalShortcuts::unregister() {
    return channel().invokeMethod("unregister").map([](const EncodableValue&) { return Unit{}; });
}

}  // namespace quillon
