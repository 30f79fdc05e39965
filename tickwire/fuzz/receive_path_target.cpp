// Arbitrary gateway bytes through the unpacker, the key message, the reverse transform, the
// opcode-1 rule and delivery into two queues, checked against a byte-at-a-time model of the
// protocol written apart from the library; both the copying and the in-place feed are checked. A
// fault ends the read and resets the path, as the connection would on a reconnect, and the stream
// goes on as a new connection.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "tickwire/frame.h"
#include "tickwire/fuzz/fuzz_targets.h"
#include "tickwire/receive_path.h"
#include "tickwire/receive_queue.h"

namespace tickwire::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

constexpr std::uint16_t kSocketId = 30001;
constexpr std::int32_t kQueueKeys[] = {0, 2};

struct ModelKey {
    std::uint32_t value = 0;
    std::string text;
};

// What one read should yield.
struct Expected {
    ReceivePath::Result result = ReceivePath::Result::Ok;
    std::vector<Bytes> delivered;
    std::vector<ModelKey> keys;
};

class ProtocolModel {
  public:
    explicit ProtocolModel(bool keyed) : keyed_(keyed) {}

    Expected read(std::span<const std::uint8_t> bytes) {
        Expected expected;
        bool faulted = false;
        for (const std::uint8_t byte : bytes) {
            frame_.push_back(byte);
            if (frame_.size() < 2) continue;
            const std::size_t length = (std::size_t{frame_[0]} << 8) | frame_[1];
            if (frame_.size() == 2 && (length < 2 || length > 32000)) {
                // A bad length says the stream is out of step; it wins over an earlier fault.
                // What came before it in the read still counts; nothing after it does.
                expected.result = ReceivePath::Result::BadLength;
                reset();
                return expected;
            }
            if (frame_.size() < length) continue;
            Bytes body(frame_.begin() + 2, frame_.end());
            frame_.clear();
            if (!faulted) faulted = !onBody(std::move(body), expected);
        }
        if (faulted) reset();
        return expected;
    }

    const std::string& key() const { return key_; }

  private:
    void reset() {
        frame_.clear();
        key_.clear();
    }

    // False on a key message too short to carry a key.
    bool onBody(Bytes body, Expected& expected) {
        if (body.empty()) return true;
        if (keyed_ && key_.empty()) {
            if (body.size() < 4) {
                expected.result = ReceivePath::Result::ShortKey;
                return false;
            }
            const std::uint32_t value = body[0] | (std::uint32_t{body[1]} << 8) |
                                        (std::uint32_t{body[2]} << 16) |
                                        (std::uint32_t{body[3]} << 24);
            key_ = std::to_string(value);
            expected.keys.push_back({value, key_});
            return true;
        }
        if (keyed_) {
            for (std::size_t i = 0; i < body.size(); ++i)
                body[i] ^= static_cast<std::uint8_t>(key_[i % key_.size()]);
        }
        const bool connectionCheck = body.size() >= 2 && body[0] == 0x01 && body[1] == 0x00;
        if (!connectionCheck && body.size() >= 2) expected.delivered.push_back(std::move(body));
        return true;
    }

    const bool keyed_;
    Bytes frame_;
    std::string key_;
};

class KeyRecorder : public ReceiveListener {
  public:
    void onSocketKey(std::uint32_t value, const std::string& key) override {
        keys.push_back({value, key});
    }
    std::vector<ModelKey> keys;
};

// Read sizes from a small generator seeded by the input, so one input always splits alike.
class ReadSizes {
  public:
    explicit ReadSizes(std::uint8_t flags) : largest_(static_cast<std::size_t>(flags >> 1) * 8) {
        state_ = 0x9E3779B9u ^ flags;
    }
    std::size_t next(std::size_t remaining) {
        if (largest_ == 0) return remaining;
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return std::min(remaining, 1 + state_ % largest_);
    }

  private:
    std::size_t largest_;
    std::uint32_t state_;
};

std::uint16_t opcodeOf(std::span<const std::uint8_t> body) {
    return static_cast<std::uint16_t>(body[0] | (body[1] << 8));
}

}  // namespace

namespace {

// One receive path with its queues, fed either from the caller's bytes (which it must copy) or
// in place from a private copy of each read, as a connection feeds it from its read buffer.
struct PathUnderTest {
    PathUnderTest(bool keyed, bool inPlace) : inPlace(inPlace) {
        for (const auto key : kQueueKeys)
            map.queues[key] = std::make_shared<CPacketMgr>();
        path = std::make_unique<ReceivePath>(keyed, kSocketId, map, recorder);
    }

    ReceivePath::Result feed(std::span<const std::uint8_t> read) {
        recorder.keys.clear();
        if (!inPlace) return path->feed(read);
        scratch.assign(read.begin(), read.end());
        const auto result = path->feedInPlace(scratch);
        // What the path keeps of a read (a frame split across reads) it must have copied: spoil
        // the read, so a path that kept a view into it is caught on the next one.
        std::fill(scratch.begin(), scratch.end(), 0xEE);
        return result;
    }

    const bool inPlace;
    QueueMap map;
    KeyRecorder recorder;
    // The path holds a whole frame; keep it off the stack of the fuzzer's thread.
    std::unique_ptr<ReceivePath> path;
    Bytes scratch;
};

void check(PathUnderTest& tested, ReceivePath::Result result, const Expected& expected,
           const ProtocolModel& model, std::span<const std::uint8_t> input) {
    if (result != expected.result) fail("the read's result differs from the model", input);
    const auto& keys = tested.recorder.keys;
    if (keys.size() != expected.keys.size()) fail("a key message was taken or missed", input);
    for (std::size_t i = 0; i < expected.keys.size(); ++i) {
        if (keys[i].value != expected.keys[i].value || keys[i].text != expected.keys[i].text)
            fail("the socket key is not the decimal text of the key message", input);
    }
    for (const auto& [key, queue] : tested.map.queues) {
        std::size_t index = 0;
        while (auto packet = queue->popPending()) {
            if (index >= expected.delivered.size())
                fail("a body was delivered that the stream does not hold", input);
            const auto& body = expected.delivered[index++];
            const auto bytes = packet->bytes();
            if (packet->length() != body.size())
                fail("a delivered body is not its frame's length minus 2", input);
            if (!std::equal(bytes.begin(), bytes.end(), body.begin(), body.end()))
                fail("a delivered body differs from the decoded frame", input);
            if (packet->sender() != kSocketId) fail("a body carries the wrong sender", input);
            if (packet->opcode() != opcodeOf(body)) fail("a body's opcode is misread", input);
        }
        if (index != expected.delivered.size()) fail("a decoded body was not delivered", input);
    }
    if (result != ReceivePath::Result::Ok) {
        // The connection closes and starts over.
        tested.path->reset();
    } else if (tested.path->key() != model.key()) {
        fail("the path's key differs from the model's", input);
    }
}

}  // namespace

void receivePathOneInput(std::span<const std::uint8_t> input) {
    if (input.empty()) return;
    const std::uint8_t flags = input[0];
    const bool keyed = (flags & 1) != 0;
    auto stream = input.subspan(1);

    PathUnderTest buffered(keyed, false);
    PathUnderTest inPlace(keyed, true);
    ProtocolModel model(keyed);
    ReadSizes sizes(flags);

    while (!stream.empty()) {
        const auto read = stream.first(sizes.next(stream.size()));
        stream = stream.subspan(read.size());
        const Expected expected = model.read(read);
        for (auto* tested : {&buffered, &inPlace})
            check(*tested, tested->feed(read), expected, model, input);
    }
}

}  // namespace tickwire::fuzz
