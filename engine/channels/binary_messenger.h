#pragma once

#include <functional>
#include <string>

#include "engine/channels/standard_codec.h"

namespace quillon::engine {

// Called with the answer to a message; an empty answer means that nobody handled it.
using BinaryReply = std::function<void(ByteSpan reply)>;
using BinaryMessageHandler = std::function<void(ByteSpan message, BinaryReply reply)>;

// One side of the channels of an engine: what one side sends on a channel reaches the handler
// that the other side set for that channel name.
class BinaryMessenger {
  public:
    virtual ~BinaryMessenger() = default;
    virtual void send(const std::string& channel, Bytes message, BinaryReply reply = {}) = 0;
    // An empty handler removes the channel's handler.
    virtual void setMessageHandler(const std::string& channel, BinaryMessageHandler handler) = 0;
};

}  // namespace quillon::engine
