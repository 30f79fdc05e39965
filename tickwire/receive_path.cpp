#include "tickwire/receive_path.h"

#include "tickwire/key_transform.h"
#include "tickwire/log.h"

namespace tickwire {

ReceivePath::Result ReceivePath::feed(std::span<const std::uint8_t> bytes) {
    Result result = Result::Ok;
    const auto unpacked = unpacker_.feed(bytes, [&](std::span<std::uint8_t> body) {
        if (result == Result::Ok) result = onBody(body);
    });
    batch_.flush();
    if (unpacked == FrameUnpacker::Result::BadLength) return Result::BadLength;
    return result;
}

void ReceivePath::reset() {
    unpacker_.reset();
    key_.clear();
}

ReceivePath::Result ReceivePath::onBody(std::span<std::uint8_t> body) {
    // Empty frames only prove the gateway is alive.
    if (body.empty()) return Result::Ok;
    if (keyed_ && key_.empty()) {
        const auto value = keyValueFromMessage(body);
        if (!value) return Result::ShortKey;
        key_ = socketKeyText(*value);
        // Whatever came before the key is queued ahead of the status the listener posts.
        batch_.flush();
        listener_.onSocketKey(*value, key_);
        return Result::Ok;
    }
    if (keyed_) applyKeyTransform(body, key_);
    if (body.size() >= 2 && body[0] == 0x01 && body[1] == 0x00) {
        logLine(LogLevel::Info, "server reply check connection.");
        return Result::Ok;
    }
    batch_.add(body);
    return Result::Ok;
}

}  // namespace tickwire
