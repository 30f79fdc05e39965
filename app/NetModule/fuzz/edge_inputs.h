#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quillon::fuzz {

struct EdgeInput {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Hand-made inputs at the layouts' edges (every handler's message whole, cut short, with counts
// far beyond the body): the smoke run starts with them, and they seed the libFuzzer corpora.
std::vector<EdgeInput> gatewayMessageEdges();
std::vector<EdgeInput> serviceReplyEdges();
std::vector<EdgeInput> httpReplyEdges();
std::vector<EdgeInput> fileCodecEdges();
std::vector<EdgeInput> noticeMarkupEdges();
std::vector<EdgeInput> storeTextEdges();

// A well-formed body (after the opcode) of a gateway message, for the inputs to start from.
// `pick` draws a value below its bound.
// Whether plausibleBody knows the layout of the opcode's message.
bool hasBodyLayout(int opcode);
std::vector<std::uint8_t> plausibleBody(std::uint16_t opcode,
                                        std::uint64_t (*pick)(void* state, std::uint64_t bound),
                                        void* state);

}  // namespace quillon::fuzz
