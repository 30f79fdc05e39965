// A short run of the fuzz targets for the test suite, without libFuzzer: the hand-made edge
// inputs first, then inputs made by a seeded generator until the time is up. The generator
// writes mostly well-formed messages of the handlers' own layouts and then damages them, so the
// deep paths (added information, alert lists, notices, bar lists) are reached in seconds.
//
//   net_fuzz_smoke [--seconds S] [--seed N]   each target for S seconds (default 1.5)
//   net_fuzz_smoke --write-corpus DIR          the edge inputs as seed files for libFuzzer

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "app/NetModule/fuzz/edge_inputs.h"
#include "app/NetModule/fuzz/fuzz_targets.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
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
            const std::size_t index = below(std::size(quillon::fuzz::kGatewayOpcodes));
            out = {static_cast<std::uint8_t>(0x80 | below(8)), static_cast<std::uint8_t>(index)};
            append(out, quillon::fuzz::plausibleBody(quillon::fuzz::kGatewayOpcodes[index], &pick,
                                                     this));
        }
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

  private:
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

struct Target {
    const char* name;
    void (*run)(std::span<const std::uint8_t>);
    std::vector<EdgeInput> (*edges)();
    Bytes (Generator::*generate)();
};

const Target kTargets[] = {
    {"gateway_message", quillon::fuzz::gatewayMessageOneInput, quillon::fuzz::gatewayMessageEdges,
     &Generator::gatewayMessage},
    {"service_reply", quillon::fuzz::serviceReplyOneInput, quillon::fuzz::serviceReplyEdges,
     &Generator::serviceReply},
};

int writeCorpus(const std::filesystem::path& root) {
    for (const auto& target : kTargets) {
        const auto folder = root / target.name;
        std::error_code error;
        std::filesystem::create_directories(folder, error);
        if (error) {
            std::fprintf(stderr, "cannot create %s: %s\n", folder.c_str(), error.message().c_str());
            return 1;
        }
        int index = 0;
        for (const auto& edge : target.edges()) {
            std::ofstream file(folder / ("edge-" + std::to_string(index++)), std::ios::binary);
            file.write(reinterpret_cast<const char*>(edge.bytes.data()),
                       static_cast<std::streamsize>(edge.bytes.size()));
            if (!file) {
                std::fprintf(stderr, "cannot write the corpus of %s\n", target.name);
                return 1;
            }
        }
        std::printf("%s: %d seed inputs in %s\n", target.name, index, folder.c_str());
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 1.5;
    std::uint64_t seed = 20240611;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const bool hasValue = i + 1 < argc;
        if (arg == "--seconds" && hasValue) {
            seconds = std::atof(argv[++i]);
        } else if (arg == "--seed" && hasValue) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--write-corpus" && hasValue) {
            return writeCorpus(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--seconds S] [--seed N] | --write-corpus DIR\n",
                         argv[0]);
            return 2;
        }
    }

    Generator generator(seed);
    std::printf("seed %llu, %.1f s per target\n", static_cast<unsigned long long>(seed), seconds);
    for (const auto& target : kTargets) {
        const auto edges = target.edges();
        for (const auto& edge : edges)
            target.run(edge.bytes);
        std::size_t generated = 0;
        const auto end = Clock::now() + std::chrono::duration<double>(seconds);
        while (Clock::now() < end) {
            for (int batch = 0; batch < 16; ++batch, ++generated)
                target.run((generator.*target.generate)());
        }
        std::printf("%s: %zu edge inputs and %zu generated inputs kept every invariant\n",
                    target.name, edges.size(), generated);
    }
    return 0;
}
