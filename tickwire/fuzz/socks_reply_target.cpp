// The proxy's replies as the connection gathers them: every prefix of the input up to the
// negotiation buffer's size goes to each parser, and the verdicts must hang together.

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>

#include "tickwire/fuzz/fuzz_targets.h"
#include "tickwire/socks.h"

namespace tickwire::fuzz {
namespace {

// The length RFC 1928 gives a CONNECT reply with this address type, when the type is known.
std::optional<std::size_t> connectReplyLength(std::span<const std::uint8_t> reply) {
    if (reply.size() < 5) return std::nullopt;
    switch (reply[3]) {
        case 0x01:
            return 4 + 4 + 2;
        case 0x03:
            return 4 + 1 + std::size_t{reply[4]} + 2;
        case 0x04:
            return 4 + 16 + 2;
        default:
            return std::nullopt;
    }
}

// A verdict, once given, is never taken back by more bytes, and a reply has one length.
class VerdictTrack {
  public:
    void see(ReplyProgress progress, std::size_t length, std::span<const std::uint8_t> input,
             const char* parser) {
        if (decided_ && progress != verdict_) {
            std::string what = std::string(parser) + " changes its verdict with more bytes";
            fail(what.c_str(), input);
        }
        if (progress == ReplyProgress::Complete && decided_ && length != length_) {
            std::string what = std::string(parser) + " completes at two lengths";
            fail(what.c_str(), input);
        }
        if (!decided_ && progress != ReplyProgress::NeedMore) {
            decided_ = true;
            verdict_ = progress;
            length_ = length;
        }
    }

  private:
    bool decided_ = false;
    ReplyProgress verdict_ = ReplyProgress::NeedMore;
    std::size_t length_ = 0;
};

}  // namespace

void socksRepliesOneInput(std::span<const std::uint8_t> input) {
    const std::size_t longest = std::min(input.size(), kNegotiationBufferSize);
    VerdictTrack twoByte;
    VerdictTrack connect;
    for (std::size_t n = 0; n <= longest; ++n) {
        const auto gathered = input.first(n);

        const auto method = socks5TwoByteReply(gathered);
        if (n <= 2) twoByte.see(method, 2, input, "the two-byte reply");
        if ((method == ReplyProgress::Complete) != (n == 2))
            fail("a two-byte reply completes at another length", input);

        const auto reply = socks5ConnectReply(gathered);
        connect.see(reply.progress, reply.length, input, "the CONNECT reply");
        const auto length = connectReplyLength(gathered);
        if (reply.progress == ReplyProgress::Complete) {
            if (gathered[1] != 0x00) fail("a refused CONNECT counts as granted", input);
            if (length && reply.length != *length)
                fail("a CONNECT reply completes at a wrong length", input);
            if (reply.length > n) fail("a CONNECT reply is longer than what arrived", input);
        }
        if (n >= 6 && gathered[1] != 0x00 && reply.progress != ReplyProgress::ServerError)
            fail("a refused CONNECT is not an error", input);
        // Waiting past a whole reply would stall the negotiation until the proxy hangs up.
        if (length && n >= *length && reply.progress == ReplyProgress::NeedMore)
            fail("a whole CONNECT reply is still waiting for bytes", input);

        const auto code = socks4ReplyCode(gathered);
        if (code.has_value() != (n == 8))
            fail("a SOCKS4 reply is read at a length other than 8", input);
        if (code && *code != gathered[1]) fail("the SOCKS4 code is not byte 1", input);
    }
}

}  // namespace tickwire::fuzz
