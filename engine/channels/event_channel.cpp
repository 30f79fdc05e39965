#include "engine/channels/event_channel.h"

namespace quillon::engine {

Stream<EncodableValue> EventChannel::receiveBroadcastStream(EncodableValue arguments) {
    StreamController<EncodableValue> controller(/*broadcast=*/true);
    BinaryMessenger* messenger = messenger_;
    const std::string name = name_;
    controller.setOnListen([weak = controller.weak(), messenger, name, arguments] {
        auto live = weak.lock();
        if (!live) return;
        messenger->setMessageHandler(
            name, [controller = *live](ByteSpan message, BinaryReply reply) {
                if (message.empty()) {
                    controller.close();
                } else if (auto event = StandardMethodCodec::decodeEnvelope(message)) {
                    controller.add(event.value());
                } else {
                    controller.addError(event.failure());
                }
                if (reply) reply({});
            });
        MethodChannel(*messenger, name)
            .invokeMethod("listen", arguments)
            .then([weak](const Result<EncodableValue>& r) {
                if (auto c = weak.lock(); c && !r.ok()) c->addError(r.failure());
            });
    });
    controller.setOnCancel([messenger, name, arguments] {
        messenger->setMessageHandler(name, {});
        MethodChannel(*messenger, name).invokeMethod("cancel", arguments);
    });
    return controller.stream();
}

void EventChannel::setStreamHandler(StreamHandler handler) {
    BinaryMessenger* messenger = messenger_;
    const std::string name = name_;
    MethodChannel(*messenger, name)
        .setMethodCallHandler([messenger, name, handler = std::move(handler)](
                                  const MethodCall& call, std::unique_ptr<MethodReply> reply) {
            std::optional<Failure> failure;
            if (call.method == "listen") {
                if (handler.onListen)
                    failure = handler.onListen(call.arguments,
                                               std::make_unique<EventSink>(*messenger, name));
            } else if (call.method == "cancel") {
                if (handler.onCancel) failure = handler.onCancel(call.arguments);
            } else {
                reply->notImplemented();
                return;
            }
            if (failure) {
                reply->error(failure->code, failure->message, failure->details);
            } else {
                reply->success();
            }
        });
}

}  // namespace quillon::engine
