#include "tickwire/receive_path.h"

#include "tickwire/log.h"

namespace tickwire {

ReceivePath::Result ReceivePath::feed(std::span<const std::uint8_t> bytes) {
    return finish(unpacker_.feed(bytes, [this](std::span<std::uint8_t> body) { onBody(body); }));
}

ReceivePath::Result ReceivePath::feedInPlace(std::span<std::uint8_t> bytes) {
    return finish(
        unpacker_.feedInPlace(bytes, [this](std::span<std::uint8_t> body) { onBody(body); }));
}

ReceivePath::Result ReceivePath::finish(FrameUnpacker::Result unpacked) {
    batch_.flush();
    const Result result = unpacked == FrameUnpacker::Result::BadLength ? Result::BadLength : fault_;
    fault_ = Result::Ok;
    return result;
}

void ReceivePath::reset() {
    unpacker_.reset();
    key_.clear();
    pattern_ = KeyPattern();
    fault_ = Result::Ok;
}

void ReceivePath::onBody(std::span<const std::uint8_t> body) {
    // After a fault the rest of the read is dropped; the connection closes.
    if (fault_ != Result::Ok) return;
    // Empty frames only prove the gateway is alive.
    if (body.empty()) return;
    if (keyed_ && key_.empty()) {
        const auto value = keyValueFromMessage(body);
        if (!value) {
            fault_ = Result::ShortKey;
            return;
        }
        key_ = socketKeyText(*value);
        pattern_ = KeyPattern(key_);
        // Whatever came before the key is queued ahead of the status the listener posts.
        batch_.flush();
        listener_.onSocketKey(*value, key_);
        return;
    }
    // The body is un-keyed as it is copied into the queues; only its opcode is looked at here.
    if (body.size() >= 2) {
        const std::uint8_t* key = pattern_.empty() ? nullptr : pattern_.data();
        const auto low = static_cast<std::uint8_t>(body[0] ^ (key ? key[0] : 0));
        const auto high = static_cast<std::uint8_t>(body[1] ^ (key ? key[1] : 0));
        if (low == 0x01 && high == 0x00) {
            // The queues are let go first: a log sink may call back into the library.
            batch_.flush();
            logLine(LogLevel::Info, "server reply check connection.");
            return;
        }
    }
    batch_.add(body, pattern_);
}

}  // namespace tickwire
