#pragma once

#include <cstdint>
#include <span>

// Entry points shared by the libFuzzer executables and the smoke run of the test suite. Each
// returns when the input was handled without breaking an invariant; otherwise it prints what
// broke and the input, and aborts, which both drivers report as a crash.
namespace quillon::fuzz {

// One received gateway message. Byte 0 chooses the window (bits 0-1: main, chart window,
// mini-quote process, main), the sender (bit 2: the futures gateway 3002, else 60002) and how
// the opcode is given (bit 7: byte 1 picks one of kGatewayOpcodes, else bytes 1-2 hold it,
// little-endian); the rest is the body after the opcode. The record is built as the socket
// library builds it, with the body in an allocation of exactly its size.
void gatewayMessageOneInput(std::span<const std::uint8_t> input);

// One reply of the user-data or notice service: byte 0 picks the reply handler (modulo their
// number) and whether the HTTP status is 200 (bit 7 clear) or 500; the rest is the body.
void serviceReplyOneInput(std::span<const std::uint8_t> input);

// Every opcode a gateway handler of the message handlers is registered for.
inline constexpr std::uint16_t kGatewayOpcodes[] = {
    60002, 21100, 21105, 21110, 1000,  1001,  22003, 22004, 40002, 40015, 40016, 10021, 10020,
    10004, 10013, 10005, 10002, 10006, 10007, 10017, 714,   12001, 23001, 23002, 40017, 40018,
};
inline constexpr int kServiceReplies = 9;

// Prints the broken invariant and the input in hex, then aborts.
[[noreturn]] void fail(const char* what, std::span<const std::uint8_t> input);

}  // namespace quillon::fuzz
