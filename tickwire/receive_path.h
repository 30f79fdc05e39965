#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "tickwire/frame.h"
#include "tickwire/key_transform.h"
#include "tickwire/receive_queue.h"

namespace tickwire {

// Bytes a connection asks of its socket per read: each read's messages reach the queues under one
// lock, so a busy connection should hand over hundreds at a time.
inline constexpr std::size_t kReadChunkSize = 65536;

// What the receive path reports back to its connection.
class ReceiveListener {
  public:
    virtual ~ReceiveListener() = default;
    virtual void onSocketKey(std::uint32_t value, const std::string& key) = 0;
};

// Bytes from the gateway to the queues: unpack, take the key message, reverse the transform,
// drop opcode 1, deliver. Holds no socket, so it can be driven over any byte span.
class ReceivePath {
  public:
    enum class Result { Ok, BadLength, ShortKey };

    ReceivePath(bool keyed, std::uint16_t socketId, QueueMap& queues, ReceiveListener& listener)
        : keyed_(keyed), listener_(listener), batch_(queues, socketId) {}

    // Stops at the first fault; the connection must then close and reset.
    Result feed(std::span<const std::uint8_t> bytes);
    // The same over a read buffer of the caller's: whole frames are taken from where they lie,
    // only frames split across reads pass through the unpacker.
    Result feedInPlace(std::span<std::uint8_t> bytes);
    // A new connection: no key, nothing buffered.
    void reset();

    const std::string& key() const { return key_; }

  private:
    void onBody(std::span<const std::uint8_t> body);
    Result finish(FrameUnpacker::Result unpacked);

    bool keyed_;
    ReceiveListener& listener_;
    // Bodies of one feed go straight into the queues, which show them together when it returns.
    DeliveryBatch batch_;
    FrameUnpacker unpacker_;
    std::string key_;
    KeyPattern pattern_;
    Result fault_ = Result::Ok;
};

}  // namespace tickwire
