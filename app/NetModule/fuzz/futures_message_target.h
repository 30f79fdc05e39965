#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "app/NetModule/fuzz/edge_inputs.h"

namespace quillon::fuzz {

// One message of the futures gateway (socket 3002): byte 0 chooses the window (bit 0: a chart
// window, else the main window), byte 1 one opcode of the futures handler's table; the rest is
// the body after the opcode. Every futures routine meets bodies of any length and content.
void futuresMessageOneInput(std::span<const std::uint8_t> input);

// Per opcode: the header alone, "no data" without a body, a row cut short, a count far beyond
// the body.
std::vector<EdgeInput> futuresMessageEdges();

// A body starting as a futures reply does (header, then a list flag) before random bytes.
std::vector<std::uint8_t> futuresPlausibleInput(std::uint64_t (*pick)(void* state,
                                                                      std::uint64_t bound),
                                                void* state);

}  // namespace quillon::fuzz
