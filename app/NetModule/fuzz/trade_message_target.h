#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "app/NetModule/fuzz/edge_inputs.h"

namespace quillon::fuzz {

// One message of the trade gateway (socket 30001): byte 0 chooses the window (bit 0: a chart
// window, else the main window), byte 1 one opcode of the simulated or the bank handler's table;
// the rest is the body after the opcode. Every simulated and bank routine meets bodies of any
// length and content.
void tradeMessageOneInput(std::span<const std::uint8_t> input);

// Per opcode: nothing, a count or text length far beyond the body, an empty JSON object, a JSON
// list, text that is not JSON, a head without its JSON.
std::vector<EdgeInput> tradeMessageEdges();

// A body starting as a reply of the channel does (the head or leading value, a JSON text for the
// bank opcodes) before random bytes.
std::vector<std::uint8_t> tradePlausibleInput(std::uint64_t (*pick)(void* state,
                                                                    std::uint64_t bound),
                                              void* state);

}  // namespace quillon::fuzz
