#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tickwire::fuzz {

struct EdgeInput {
    std::string name;
    std::vector<std::uint8_t> bytes;
};

// Hand-made inputs at the protocol's edges: the smoke run starts with them, and they seed the
// libFuzzer corpora.
std::vector<EdgeInput> receivePathEdges();
std::vector<EdgeInput> socksReplyEdges();

}  // namespace tickwire::fuzz
