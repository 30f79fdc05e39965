// A short run of the fuzz targets for the test suite, without libFuzzer: the hand-made edge
// inputs first, then inputs made by a seeded generator until the time is up. The generator builds
// mostly well-formed streams and replies and then damages them, so the deep paths (keys,
// transform, the check message, long frames) are reached in seconds.
//
//   tickwire_fuzz_smoke [--seconds S] [--seed N]   each target for S seconds (default 1.5)
//   tickwire_fuzz_smoke --write-corpus DIR          the edge inputs as seed files for libFuzzer

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <string_view>

#include "tickwire/fuzz/edge_inputs.h"
#include "tickwire/fuzz/fuzz_targets.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using Clock = std::chrono::steady_clock;
using tickwire::fuzz::EdgeInput;

class Generator {
  public:
    explicit Generator(std::uint64_t seed) : random_(seed) {}

    Bytes receivePathInput() {
        const bool keyed = chance(50);
        Bytes out{static_cast<std::uint8_t>((keyed ? 1 : 0) | (below(4) == 0 ? 0 : byte() & 0xFE))};
        std::string key;
        const std::size_t frames = 1 + below(12);
        for (std::size_t i = 0; i < frames; ++i) {
            switch (below(10)) {
                case 0:
                    append(out, {0x00, 0x02});
                    break;
                case 1:
                    // A length outside 2..32000.
                    appendHeader(out,
                                 pick({0, 1, 32001, 0xFFFF, static_cast<std::size_t>(byte() % 2)}));
                    break;
                case 2:
                    appendFrame(out, transform({0x01, 0x00, byte()}, key));
                    break;
                case 3:
                    appendFrame(out, randomBytes(below(3)));
                    break;
                case 4:
                    if (chance(10)) {
                        appendFrame(out, randomBytes(chance(50) ? 31998 : below(31999)));
                        break;
                    }
                    [[fallthrough]];
                default:
                    if (keyed && key.empty()) {
                        const Bytes message = randomBytes(4 + below(3));
                        key = std::to_string(message[0] | (std::uint32_t{message[1]} << 8) |
                                             (std::uint32_t{message[2]} << 16) |
                                             (std::uint32_t{message[3]} << 24));
                        appendFrame(out, message);
                    } else {
                        appendFrame(out, transform(randomBytes(2 + below(80)), key));
                    }
                    break;
            }
        }
        damage(out, 1);
        return out;
    }

    Bytes socksReplyInput() {
        Bytes out;
        switch (below(4)) {
            case 0:
                out = {0x05, pickByte({0x00, 0x02, 0xFF, byte()})};
                break;
            case 1:
                out = {0x00,  pickByte({90, 91, byte()}), byte(), byte(), byte(), byte(), byte(),
                       byte()};
                break;
            default: {
                const std::uint8_t type = pickByte({1, 3, 4, byte()});
                out = {0x05, static_cast<std::uint8_t>(chance(80) ? 0 : byte()), 0x00, type};
                const std::size_t address = type == 1 ? 4 : type == 4 ? 16 : 0;
                if (type == 3) out.push_back(static_cast<std::uint8_t>(below(64)));
                append(out, randomBytes(type == 3 ? out.back() : address));
                append(out, randomBytes(2));
                break;
            }
        }
        if (chance(30)) append(out, randomBytes(below(4)));
        if (chance(30)) out.resize(below(out.size() + 1));
        damage(out, 0);
        return out;
    }

  private:
    bool chance(int percent) { return below(100) < static_cast<std::size_t>(percent); }
    std::size_t below(std::size_t bound) {
        return bound == 0 ? 0 : std::uniform_int_distribution<std::size_t>(0, bound - 1)(random_);
    }
    std::uint8_t byte() { return static_cast<std::uint8_t>(below(256)); }
    std::size_t pick(std::initializer_list<std::size_t> values) {
        return *(values.begin() + below(values.size()));
    }
    std::uint8_t pickByte(std::initializer_list<std::size_t> values) {
        return static_cast<std::uint8_t>(pick(values));
    }
    Bytes randomBytes(std::size_t count) {
        Bytes out(count);
        for (auto& b : out)
            b = byte();
        return out;
    }
    static Bytes transform(Bytes body, const std::string& key) {
        if (key.empty()) return body;
        for (std::size_t i = 0; i < body.size(); ++i)
            body[i] ^= static_cast<std::uint8_t>(key[i % key.size()]);
        return body;
    }
    static void append(Bytes& out, const Bytes& bytes) {
        out.insert(out.end(), bytes.begin(), bytes.end());
    }
    static void appendHeader(Bytes& out, std::size_t length) {
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(length));
    }
    static void appendFrame(Bytes& out, const Bytes& body) {
        appendHeader(out, body.size() + 2);
        append(out, body);
    }
    // Flips, drops or cuts a little, past the first `keep` bytes, in a third of the inputs.
    void damage(Bytes& out, std::size_t keep) {
        if (out.size() <= keep || !chance(33)) return;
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
    {"receive_path", tickwire::fuzz::receivePathOneInput, tickwire::fuzz::receivePathEdges,
     &Generator::receivePathInput},
    {"socks_reply", tickwire::fuzz::socksRepliesOneInput, tickwire::fuzz::socksReplyEdges,
     &Generator::socksReplyInput},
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
