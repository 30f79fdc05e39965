#pragma once

#include <cstdint>
#include <span>

// Entry points shared by the libFuzzer executables and the smoke run of the test suite. Each
// returns when the input kept every invariant; otherwise it prints what broke and the input, and
// aborts, which both drivers report as a crash.
namespace tickwire::fuzz {

// Byte 0 chooses keyed or plain mode (bit 0) and how the rest is cut into reads (bits 1-7);
// the rest is the byte stream from the gateway.
void receivePathOneInput(std::span<const std::uint8_t> input);

// The whole input, prefix by prefix up to the 64-byte negotiation buffer, as the proxy's reply to
// each step of a SOCKS5 or SOCKS4 exchange.
void socksRepliesOneInput(std::span<const std::uint8_t> input);

// Prints the broken invariant and the input in hex, then aborts.
[[noreturn]] void fail(const char* what, std::span<const std::uint8_t> input);

}  // namespace tickwire::fuzz
