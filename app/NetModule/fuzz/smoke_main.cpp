// A short run of the fuzz targets for the test suite, without libFuzzer: the hand-made edge
// inputs first, then inputs made by a seeded generator until the time is up. The generator
// writes mostly well-formed messages of the handlers' own layouts and then damages them, so the
// deep paths (added information, alert lists, notices, bar lists) are reached in seconds.
//
//   net_fuzz_smoke [--seconds S] [--seed N]   each target for S seconds (default 1.5)
//   net_fuzz_smoke --write-corpus DIR          the edge inputs as seed files for libFuzzer

#include <random>
#include <string>

#include "app/NetModule/fuzz/edge_inputs.h"
#include "app/NetModule/fuzz/futures_message_target.h"
#include "app/NetModule/fuzz/fuzz_targets.h"
#include "app/NetModule/fuzz/trade_message_target.h"
#include "tickwire/fuzz/smoke_driver.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using quillon::fuzz::EdgeInput;

class Generator {
  public:
    explicit Generator(std::uint64_t seed) : random_(seed) {}

    Bytes gatewayMessage() {
        Bytes out;
        if (below(10) == 0) {
            // An opcode no table may know, as it is.
            const auto opcode = static_cast<std::uint16_t>(below(65536));
            out = {static_cast<std::uint8_t>(below(8)), static_cast<std::uint8_t>(opcode),
                   static_cast<std::uint8_t>(opcode >> 8)};
            append(out, randomBytes(below(40)));
        } else {
            const auto table = quillon::fuzz::gatewayOpcodes();
            const std::size_t index = below(table.size());
            out = {static_cast<std::uint8_t>(0x80 | below(8)), static_cast<std::uint8_t>(index)};
            append(out, quillon::fuzz::plausibleBody(table[index], &pick, this));
        }
        damage(out, 2);
        return out;
    }

    Bytes futuresMessage() {
        Bytes out = quillon::fuzz::futuresPlausibleInput(&pick, this);
        damage(out, 2);
        return out;
    }

    Bytes tradeMessage() {
        Bytes out = quillon::fuzz::tradePlausibleInput(&pick, this);
        damage(out, 2);
        return out;
    }

    Bytes serviceReply() {
        Bytes out{static_cast<std::uint8_t>(below(256))};
        switch (below(3)) {
            case 0:
                append(out, randomBytes(below(64)));
                break;
            default: {
                // A result, then a few fields of the reply layouts.
                out.push_back(static_cast<std::uint8_t>(below(4)));
                out.push_back(0);
                const std::size_t fields = below(6);
                for (std::size_t i = 0; i < fields; ++i) {
                    const std::size_t kind = below(3);
                    if (kind == 0) {
                        const std::string text = below(2) ? "rb2410.SHF" : R"({"1":{},"6":{}})";
                        out.push_back(static_cast<std::uint8_t>(text.size()));
                        out.push_back(0);
                        out.insert(out.end(), text.begin(), text.end());
                    } else {
                        append(out, randomBytes(kind == 1 ? 4 : 8));
                    }
                }
                break;
            }
        }
        damage(out, 1);
        return out;
    }

    Bytes httpReply() { return damagedEdge<quillon::fuzz::httpReplyEdges>(2); }
    Bytes fileCodec() { return damagedEdge<quillon::fuzz::fileCodecEdges>(1); }
    Bytes noticeMarkup() { return damagedEdge<quillon::fuzz::noticeMarkupEdges>(0); }
    Bytes storeText() { return damagedEdge<quillon::fuzz::storeTextEdges>(2); }

  private:
    // One of the target's edge inputs, damaged past its first `keep` bytes, or made long by
    // repeating its body.
    template <std::vector<EdgeInput> (*edges)()>
    Bytes damagedEdge(std::size_t keep) {
        static const std::vector<EdgeInput> made = edges();
        Bytes out = made[below(made.size())].bytes;
        if (below(8) == 0 && out.size() > keep && out.size() < 4096) {
            const Bytes body(out.begin() + static_cast<std::ptrdiff_t>(keep), out.end());
            for (std::size_t i = below(16); i > 0; --i)
                append(out, body);
        }
        for (std::size_t i = below(4); i > 0; --i)
            damage(out, keep);
        return out;
    }
    static std::uint64_t pick(void* state, std::uint64_t bound) {
        auto* self = static_cast<Generator*>(state);
        const std::uint64_t value = self->random_();
        return bound == ~0ull ? value : value % bound;
    }
    std::size_t below(std::size_t bound) {
        return bound == 0 ? 0 : static_cast<std::size_t>(random_() % bound);
    }
    Bytes randomBytes(std::size_t count) {
        Bytes out(count);
        for (auto& b : out)
            b = static_cast<std::uint8_t>(random_());
        return out;
    }
    static void append(Bytes& out, const Bytes& bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    // Flips, drops or cuts a little, past the first `keep` bytes, in a third of the inputs.
    void damage(Bytes& out, std::size_t keep) {
        if (out.size() <= keep || below(3) != 0) return;
        const std::size_t at = keep + below(out.size() - keep);
        switch (below(3)) {
            case 0:
                out[at] ^= static_cast<std::uint8_t>(1u << below(8));
                break;
            case 1:
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(at));
                break;
            default:
                out.resize(at);
                break;
        }
    }

    std::mt19937_64 random_;
};

using Target = fuzz_smoke::Target<Generator, EdgeInput>;

const Target kTargets[] = {
    {"gateway_message", quillon::fuzz::gatewayMessageOneInput, quillon::fuzz::gatewayMessageEdges,
     &Generator::gatewayMessage},
    {"service_reply", quillon::fuzz::serviceReplyOneInput, quillon::fuzz::serviceReplyEdges,
     &Generator::serviceReply},
    {"futures_message", quillon::fuzz::futuresMessageOneInput, quillon::fuzz::futuresMessageEdges,
     &Generator::futuresMessage},
    {"trade_message", quillon::fuzz::tradeMessageOneInput, quillon::fuzz::tradeMessageEdges,
     &Generator::tradeMessage},
    {"http_reply", quillon::fuzz::httpReplyOneInput, quillon::fuzz::httpReplyEdges,
     &Generator::httpReply},
    {"file_codec", quillon::fuzz::fileCodecOneInput, quillon::fuzz::fileCodecEdges,
     &Generator::fileCodec},
    {"notice_markup", quillon::fuzz::noticeMarkupOneInput, quillon::fuzz::noticeMarkupEdges,
     &Generator::noticeMarkup},
    {"store_text", quillon::fuzz::storeTextOneInput, quillon::fuzz::storeTextEdges,
     &Generator::storeText},
};

}  // namespace

int main(int argc, char** argv) {
    return fuzz_smoke::smokeMain<Generator, EdgeInput>(argc, argv, kTargets, 20240611);
}
