/*
 * Builds two fixed tables of named byte strings, one for the receive path and one for proxy
 * replies. A receive-path entry is a flags byte followed by a gateway stream, put together from
 * small helpers: a body is transformed first, then framed, then joined with other frames by
 * input(). That order matters because the length header is never transformed. Proxy entries are
 * raw reply bytes with no flags byte in front.
 */
#include "tickwire/fuzz/edge_inputs.h"

#include <algorithm>
#include <string>

namespace tickwire::fuzz {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Flags byte of a receive-path input: bit 0 keyed, bits 1-7 the largest read in 8-byte steps
// (0: the whole stream in one read).
constexpr std::uint8_t kPlain = 0x00;
constexpr std::uint8_t kKeyed = 0x01;
constexpr std::uint8_t kTinyReads = 0x02;  // reads of 1 to 8 bytes

// Sized up front and copied into: GCC 12 at -O3 misreads inserts into short vectors as out of
// bounds.
Bytes frame(const Bytes& body) {
    // The length counts its own two bytes: a body of 31998 gives 32000, written as 7D 00. No limit
    // is checked here, so bodies must stay below 65534 bytes or the header wraps.
    const std::size_t total = body.size() + 2;
    Bytes out(total);
    out[0] = static_cast<std::uint8_t>(total >> 8);
    out[1] = static_cast<std::uint8_t>(total);
    std::copy(body.begin(), body.end(), out.begin() + 2);
    return out;
}

Bytes keyMessage(std::uint32_t value) {
    // The key travels low byte first: 12345 is 0x3039 and goes out as 39 30 00 00.
    return frame({static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                  static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)});
}

Bytes transformed(Bytes body, const std::string& key) {
    // XOR with the key's decimal text, repeated as needed, is its own inverse, so the receiver
    // gets the body back by the same step. With key "12345" the bytes 25 27 become 14 15. The key
    // must not be empty, since the index is taken modulo its size.
    for (std::size_t i = 0; i < body.size(); ++i)
        body[i] ^= static_cast<std::uint8_t>(key[i % key.size()]);
    return body;
}

Bytes input(std::uint8_t flags, std::initializer_list<Bytes> parts) {
    // Starts at 1 to leave room for the flags byte.
    std::size_t total = 1;
    for (const auto& part : parts)
        total += part.size();
    Bytes out(total);
    out[0] = flags;
    auto at = out.begin() + 1;
    for (const auto& part : parts)
        at = std::copy(part.begin(), part.end(), at);
    return out;
}

const Bytes kQuote{0x25, 0x27, 0x01, 0x02, 0x03, 0x04};  // opcode 10021
// A whole frame, header included, so it goes to input() as it is, while kQuote is a bare body that
// needs frame().
const Bytes kHeartbeat{0x00, 0x02};

}  // namespace

std::vector<EdgeInput> receivePathEdges() {
    const std::string zeroKey = "0";
    // Key 0 is the one-character text "0", not an empty key. The largest value has ten digits,
    // more than the six bytes of kQuote, so there the key never repeats.
    const std::string longestKey = "4294967295";
    // Flags 0x7E leave bit 0 clear and allow reads of up to 63 * 8 = 504 bytes, so the largest
    // frame arrives in many pieces. In the check that is not transformed, key "5" turns 01 00 into
    // 34 35, an ordinary opcode that is delivered. A quote taken for the key yields 0x02012725
    // from its first four bytes.
    return {
        {"flags only", {kPlain}},
        {"heartbeat", input(kPlain, {kHeartbeat})},
        {"length 0", input(kPlain, {{0x00, 0x00}})},
        {"length 1", input(kPlain, {{0x00, 0x01}})},
        {"length 32001", input(kPlain, {{0x7D, 0x01}})},
        {"length 65535", input(kPlain, {{0xFF, 0xFF}})},
        {"largest frame", input(kPlain, {frame(Bytes(31998, 0x5A))})},
        {"largest frame in short reads", input(0x7E, {frame(Bytes(31998, 0x5A))})},
        {"one-byte body is not queued", input(kPlain, {frame({0x07})})},
        {"two-byte body is queued", input(kPlain, {frame({0x02, 0x27})})},
        {"connection check is dropped", input(kPlain, {frame({0x01, 0x00, 0xAA})})},
        {"opcode 257 is not the check", input(kPlain, {frame({0x01, 0x01})})},
        {"nothing after a bad length", input(kPlain, {frame(kQuote), {0x00, 0x01}, frame(kQuote)})},
        {"bad length in a later read",
         input(kTinyReads, {frame(kQuote), {0x7D, 0x01}, frame(kQuote)})},
        {"header split across reads",
         input(kTinyReads, {frame(kQuote), frame(kQuote), kHeartbeat})},
        {"truncated last frame", input(kPlain, {frame(kQuote), {0x00, 0x20, 0x25}})},
        {"key 0 then a quote", input(kKeyed, {keyMessage(0), frame(transformed(kQuote, zeroKey))})},
        {"largest key then a quote",
         input(kKeyed, {keyMessage(0xFFFFFFFF), frame(transformed(kQuote, longestKey))})},
        {"short key", input(kKeyed, {frame({0x01, 0x02, 0x03})})},
        {"short key then a bad length", input(kKeyed, {frame({0x01}), {0x00, 0x01}})},
        {"short key then a new connection",
         input(kTinyReads | kKeyed,
               {frame({0x09}), keyMessage(77), frame(transformed(kQuote, "77"))})},
        {"heartbeat before the key", input(kKeyed, {kHeartbeat, keyMessage(12345), frame(kQuote)})},
        {"key message longer than four bytes",
         input(kKeyed,
               {frame({0x39, 0x30, 0x00, 0x00, 0xEE, 0xEE}), frame(transformed(kQuote, "12345"))})},
        {"check that needs the transform",
         input(kKeyed, {keyMessage(5), frame(transformed({0x01, 0x00, 0x42}, "5"))})},
        {"check on the wire but not after the transform",
         input(kKeyed, {keyMessage(5), frame({0x01, 0x00, 0x42})})},
        {"a quote taken for the key", input(kKeyed, {frame(kQuote), frame(kQuote)})},
    };
}

std::vector<EdgeInput> socksReplyEdges() {
    // In the IPv4 reply, four leading bytes, four of address and two of port make ten; 1F 90 is
    // port 8080, high byte first. The domain length 0xFF announces 255 bytes, far more than the
    // 64-byte negotiation buffer can hold.
    return {
        {"nothing", {}},
        {"method none", {0x05, 0x00}},
        {"method credentials", {0x05, 0x02}},
        {"method reply too long", {0x05, 0x00, 0x00}},
        {"connect IPv4", {0x05, 0x00, 0x00, 0x01, 127, 0, 0, 1, 0x1F, 0x90}},
        {"connect IPv4 and a stray byte", {0x05, 0x00, 0x00, 0x01, 127, 0, 0, 1, 0x1F, 0x90, 0x00}},
        {"connect refused", {0x05, 0x05, 0x00, 0x01, 0, 0, 0, 0, 0, 0}},
        {"connect empty domain", {0x05, 0x00, 0x00, 0x03, 0x00, 0x00, 0x50}},
        {"connect domain", {0x05, 0x00, 0x00, 0x03, 0x03, 'a', 'b', 'c', 0x00, 0x50}},
        {"connect domain past the buffer", {0x05, 0x00, 0x00, 0x03, 0xFF, 'a', 'b'}},
        {"connect IPv6",
         {0x05, 0x00, 0x00, 0x04, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0x1F, 0x90}},
        {"connect unknown address type", {0x05, 0x00, 0x00, 0x09, 0x00, 0x00}},
        {"SOCKS4 granted", {0x00, 90, 0, 0, 0, 0, 0, 0}},
        {"SOCKS4 rejected", {0x00, 91, 0, 0, 0, 0, 0, 0}},
        {"SOCKS4 nine bytes", {0x00, 90, 0, 0, 0, 0, 0, 0, 0}},
    };
}

}  // namespace tickwire::fuzz
