#pragma once

#include <cstdint>
#include <functional>
#include <span>

// Entry points shared by the libFuzzer executables and the smoke run of the test suite. Each
// returns when the input was handled without breaking an invariant; otherwise it prints what
// broke and the input, and aborts, which both drivers report as a crash.
namespace quillon::fuzz {

// One received gateway message. Byte 0 chooses the window (bits 0-1: main, chart window,
// mini-quote process, main), the sender (bit 2: the futures gateway 3002, else 60002) and how
// the opcode is given (bit 7: byte 1 picks one of gatewayOpcodes(), else bytes 1-2 hold it,
// little-endian); the rest is the body after the opcode. The record is built as the socket
// library builds it, with the body in an allocation of exactly its size.
void gatewayMessageOneInput(std::span<const std::uint8_t> input);

// One reply of the user-data or notice service: byte 0 picks the reply handler (modulo their
// number) and whether the HTTP status is 200 (bit 7 clear) or 500; the rest is the body.
void serviceReplyOneInput(std::span<const std::uint8_t> input);

// One HTTP reply of a data store's reader: byte 0 picks the reader (modulo their number) and
// whether the HTTP status is 200 (bit 7 clear) or 500, byte 1 which of its requests it makes;
// the rest is the body the window's HTTP port answers with.
void httpReplyOneInput(std::span<const std::uint8_t> input);
inline constexpr int kHttpReaders = 19;

// One downloaded file: byte 0 picks the reader (modulo their number: the history file checked
// against its in-place inflating, the same unchecked, a listed history name, a cache pack, a
// cloud layout archive); the rest is the file.
void fileCodecOneInput(std::span<const std::uint8_t> input);
inline constexpr int kFileCodecs = 5;

// One body read by a store's own decoder: byte 0 picks the decoder (modulo their number, as
// `read` in `store_text_target.cpp` numbers them), byte 1 its variant (a status, a place, a
// kind); the rest is the body.
void storeTextOneInput(std::span<const std::uint8_t> input);
inline constexpr int kStoreTextDecoders = 24;

// One notice body, read into display data and drawing patterns as the notice views do.
void noticeMarkupOneInput(std::span<const std::uint8_t> input);

// Runs `feed` in the main window the message targets feed, then counts the input there.
void inMainWindow(const std::function<void()>& feed);

// Makes the windows anew once the current input is handled: for stores that only grow, such as
// a catalogue read whole.
void renewWindowsAfterThisInput();

// Every opcode the opcode table routes to a handler: each single row's, and both ends of each
// range row.
std::span<const std::uint16_t> gatewayOpcodes();
inline constexpr int kServiceReplies = 9;

// Prints the broken invariant and the input in hex, then aborts.
[[noreturn]] void fail(const char* what, std::span<const std::uint8_t> input);

}  // namespace quillon::fuzz
