#include "engine/channels/method_channel.h"

namespace quillon::engine {

Future<EncodableValue> MethodChannel::invokeMethod(const std::string& method,
                                                   const EncodableValue& arguments) {
    Promise<EncodableValue> promise;
    messenger_->send(name_, StandardMethodCodec::encodeMethodCall({method, arguments}),
                     [promise](ByteSpan reply) {
                         promise.complete(StandardMethodCodec::decodeEnvelope(reply));
                     });
    return promise.future();
}

void MethodChannel::setMethodCallHandler(MethodCallHandler handler) {
    if (!handler) {
        messenger_->setMessageHandler(name_, {});
        return;
    }
    messenger_->setMessageHandler(
        name_, [handler = std::move(handler)](ByteSpan message, BinaryReply reply) {
            auto answer = std::make_unique<MethodReply>(std::move(reply));
            auto call = StandardMethodCodec::decodeMethodCall(message);
            if (!call) {
                answer->error("decodeError", "malformed method call");
                return;
            }
            handler(*call, std::move(answer));
        });
}

}  // namespace quillon::engine
