// The futures handler's routines over arbitrary bodies, through the gateway message target's
// windows and router: the sender is always the futures gateway, the opcode always one of the
// table's.
#include "app/NetModule/fuzz/futures_message_target.h"

#include <string>

#include "app/NetModule/TransactionMsg/handle_futures_metal_msg.h"
#include "app/NetModule/fuzz/fuzz_targets.h"

namespace quillon::fuzz {
namespace {

// The list is taken from the handler's table on the first call and kept. Inputs hold an index into
// it, so reordering the table changes which opcode a saved input reaches.
const std::vector<int>& futuresOpcodes() {
    static const std::vector<int> opcodes = HandleFuturesMetalMsg::tableOpcodes();
    return opcodes;
}

// The gateway message target's input: the futures sender, the window, the opcode given as is.
std::vector<std::uint8_t> asGatewayInput(bool chart, int opcode,
                                         std::span<const std::uint8_t> body) {
    // Bit 0 of the first byte is the window, so a chart input starts with 0x05 and the other with
    // 0x04. The opcode follows low byte first: 0x1234 goes out as 34 12.
    std::vector<std::uint8_t> input{static_cast<std::uint8_t>(0x04 | (chart ? 1 : 0)),
                                    static_cast<std::uint8_t>(opcode),
                                    static_cast<std::uint8_t>(opcode >> 8)};
    input.insert(input.end(), body.begin(), body.end());
    return input;
}

// Appends six bytes: the error, low byte first, then two zeros. -100 becomes 9C FF FF FF 00 00.
void appendHeader(std::vector<std::uint8_t>& out, std::int32_t error) {
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(static_cast<std::uint32_t>(error) >> (8 * i)));
    out.insert(out.end(), {0, 0});
}

}  // namespace

// Byte 0's low bit picks the window, byte 1 the opcode, and the rest is the body. The modulo keeps
// every index in range: with 10 opcodes, 13 picks entry 3. The table must not be empty.
void futuresMessageOneInput(std::span<const std::uint8_t> input) {
    if (input.size() < 2) return;
    const auto& opcodes = futuresOpcodes();
    const int opcode = opcodes[input[1] % opcodes.size()];
    const auto message = asGatewayInput(input[0] & 1, opcode, input.subspan(2));
    gatewayMessageOneInput(message);
}

// Inputs are in the form futuresMessageOneInput reads, with the opcode's index in the second byte,
// not the opcode itself.
std::vector<EdgeInput> futuresMessageEdges() {
    std::vector<EdgeInput> edges;
    const auto& opcodes = futuresOpcodes();
    for (std::size_t i = 0; i < opcodes.size(); ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        const std::string name = std::to_string(opcodes[i]);
        edges.push_back({name + " empty", {0, index}});
        std::vector<std::uint8_t> ok{0, index};
        appendHeader(ok, 0);
        edges.push_back({name + " header", ok});
        std::vector<std::uint8_t> none{1, index};
        appendHeader(none, -100);
        edges.push_back({name + " no data", none});
        std::vector<std::uint8_t> cut = ok;
        cut.insert(cut.end(), {1, 0xFF});
        edges.push_back({name + " row cut short", cut});
        std::vector<std::uint8_t> count = ok;
        // Read as a little-endian 32-bit count, the first four bytes give 2147483647, while only
        // three bytes follow.
        count.insert(count.end(), {0xFF, 0xFF, 0xFF, 0x7F, 1, 0xFF, 0xFF});
        edges.push_back({name + " count beyond the body", count});
        std::vector<std::uint8_t> right{0, index};
        appendHeader(right, 28);
        right.insert(right.end(), {0xFF, 0xFF});
        edges.push_back({name + " error 28", right});
    }
    return edges;
}

std::vector<std::uint8_t> futuresPlausibleInput(std::uint64_t (*pick)(void* state,
                                                                      std::uint64_t bound),
                                                void* state) {
    // Braces fix the order of the two draws, so the same pick sequence gives the same input.
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(pick(state, 2)),
                                  static_cast<std::uint8_t>(pick(state, futuresOpcodes().size()))};
    // Zero fills three of the six slots, so an even pick draws it half the time.
    static constexpr std::int32_t kErrors[] = {0, 0, 0, -100, 28, 3};
    appendHeader(out, kErrors[pick(state, std::size(kErrors))]);
    out.push_back(static_cast<std::uint8_t>(pick(state, 2)));
    const std::uint64_t n = pick(state, 200);
    for (std::uint64_t i = 0; i < n; ++i) {
        // Short counts and texts keep the reads going deep into the records.
        const std::uint64_t kind = pick(state, 4);
        out.push_back(static_cast<std::uint8_t>(kind == 0 ? pick(state, 256) : pick(state, 4)));
    }
    return out;
}

}  // namespace quillon::fuzz
