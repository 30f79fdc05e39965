// The simulated and bank handlers' routines over arbitrary bodies, through the gateway message
// target's windows and router: the opcode is always one of the two tables'.
#include "app/NetModule/fuzz/trade_message_target.h"

#include <string>

#include "app/NetModule/TransactionMsg/handle_icbc_metal_msg.h"
#include "app/NetModule/TransactionMsg/handle_trade_msg.h"
#include "app/NetModule/fuzz/fuzz_targets.h"

namespace quillon::fuzz {
namespace {

// Lists the simulated table's opcodes first and the bank table's after them, built once on the
// first call. Byte 1 of an input is a position in this list, so a changed order gives saved inputs
// other opcodes.
const std::vector<int>& tradeOpcodes() {
    static const std::vector<int> opcodes = [] {
        std::vector<int> all = HandleTradeMsg::tableOpcodes();
        for (int opcode : HandleIcbcMetalMsg::tableOpcodes())
            all.push_back(opcode);
        return all;
    }();
    return opcodes;
}

// Both ends count: 4001 and 4999 pass, 4000 and 5000 do not. The answer decides which body
// tradePlausibleInput writes.
bool isBank(int opcode) {
    return opcode >= 4001 && opcode <= 4999;
}

// The gateway message target's input: the quote gateway as sender (the trade routes take any),
// the window, the opcode given as is.
std::vector<std::uint8_t> asGatewayInput(bool chart, int opcode,
                                         std::span<const std::uint8_t> body) {
    // The opcode goes low byte first: 4001 is 0x0FA1 and becomes 0xA1, 0x0F.
    std::vector<std::uint8_t> input{static_cast<std::uint8_t>(chart ? 1 : 0),
                                    static_cast<std::uint8_t>(opcode),
                                    static_cast<std::uint8_t>(opcode >> 8)};
    input.insert(input.end(), body.begin(), body.end());
    return input;
}

// Writes the length as two bytes, low first, then the text without a terminator: "{}" becomes 2,
// 0, '{', '}'. The length counts bytes, not characters, and holds only for texts under 65536
// bytes.
void appendText(std::vector<std::uint8_t>& out, const std::string& text) {
    out.push_back(static_cast<std::uint8_t>(text.size()));
    out.push_back(static_cast<std::uint8_t>(text.size() >> 8));
    out.insert(out.end(), text.begin(), text.end());
}

}  // namespace

void tradeMessageOneInput(std::span<const std::uint8_t> input) {
    // Both selector bytes must exist before input[1] and subspan(2) are used; exactly two bytes go
    // on with an empty body.
    if (input.size() < 2) return;
    const auto& opcodes = tradeOpcodes();
    // The remainder keeps any byte inside the list: with 30 opcodes, byte 65 would select position
    // 5.
    const int opcode = opcodes[input[1] % opcodes.size()];
    gatewayMessageOneInput(asGatewayInput(input[0] & 1, opcode, input.subspan(2)));
}

std::vector<EdgeInput> tradeMessageEdges() {
    std::vector<EdgeInput> edges;
    const auto& opcodes = tradeOpcodes();
    for (std::size_t i = 0; i < opcodes.size(); ++i) {
        const auto index = static_cast<std::uint8_t>(i);
        const std::string name = std::to_string(opcodes[i]);
        edges.push_back({name + " empty", {0, index}});
        // After the two selectors come four zero bytes, then 0x7FFFFFFF and 0xFFFF, each low byte
        // first.
        edges.push_back({name + " counts beyond the body",
                         {1, index, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F, 0xFF, 0xFF}});
        for (const char* json : {"{}", "[]", "[{\"a\":1}]", "{\"return_code\":5}", "not json",
                                 "{\"return_code\":\"x\",\"return_msg\":7}"}) {
            std::vector<std::uint8_t> text{0, index};
            appendText(text, json);
            edges.push_back({name + " " + json, text});
            // Behind a head of one tag byte, or of a text and three bytes.
            std::vector<std::uint8_t> tagged{0, index, 6};
            appendText(tagged, json);
            tagged.push_back(1);
            edges.push_back({name + " tagged " + json, tagged});
        }
        std::vector<std::uint8_t> head{1, index};
        appendText(head, "Au(T+D)");
        // Only two bytes follow the text, so a reader that wants the head's third byte runs out
        // there.
        head.insert(head.end(), {1, 2});
        edges.push_back({name + " head cut short", head});
    }
    return edges;
}

std::vector<std::uint8_t> tradePlausibleInput(std::uint64_t (*pick)(void* state,
                                                                    std::uint64_t bound),
                                              void* state) {
    const auto& opcodes = tradeOpcodes();
    // pick has to return a value below its bound, because the index goes into opcodes unchecked.
    const std::size_t index = pick(state, opcodes.size());
    std::vector<std::uint8_t> out{static_cast<std::uint8_t>(pick(state, 2)),
                                  static_cast<std::uint8_t>(index)};
    if (isBank(opcodes[index])) {
        if (pick(state, 3) == 0) out.push_back(static_cast<std::uint8_t>(pick(state, 8)));
        static const char* kTexts[] = {
            R"j({"return_code":0,"actual_row":1,"position_detail":[{"contract_id":"Au(T+D)"}]})j",
            R"({"return_code":3,"return_msg":"失败"})",
            R"([{"f":"M1","k":45630}])",
            "{}",
            "",
            R"({"trade_no":20240611,"status":1})"};
        // The empty text still writes its two length bytes, both 0.
        appendText(out, kTexts[pick(state, std::size(kTexts))]);
    } else {
        out.insert(out.end(), {0, 0, 0, 0});
    }
    const std::uint64_t n = pick(state, 160);
    for (std::uint64_t i = 0; i < n; ++i) {
        // Short counts and texts keep the reads going deep into the records.
        const std::uint64_t kind = pick(state, 4);
        // Three kinds in four give a byte of 0 to 3, so a two-byte count made of them is at most
        // 0x0303, which is 771.
        out.push_back(static_cast<std::uint8_t>(kind == 0 ? pick(state, 256) : pick(state, 4)));
    }
    return out;
}

}  // namespace quillon::fuzz
