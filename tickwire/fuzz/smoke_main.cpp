// A short run of the fuzz targets for the test suite, without libFuzzer: the hand-made edge
// inputs first, then inputs made by a seeded generator until the time is up. The generator builds
// mostly well-formed streams and replies and then damages them, so the deep paths (keys,
// transform, the check message, long frames) are reached in seconds.
//
//   tickwire_fuzz_smoke [--seconds S] [--seed N]   each target for S seconds (default 1.5)
//   tickwire_fuzz_smoke --write-corpus DIR          the edge inputs as seed files for libFuzzer

#include <random>
#include <string>

#include "tickwire/fuzz/edge_inputs.h"
#include "tickwire/fuzz/fuzz_targets.h"
#include "tickwire/fuzz/smoke_driver.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using tickwire::fuzz::EdgeInput;

// Makes one input per call from a single random sequence that both targets share. smokeMain runs
// each target until its time is up, so the same seed repeats the first target's inputs but may
// start the second target at another point of the sequence.
class Generator {
  public:
    explicit Generator(std::uint64_t seed) : random_(seed) {}

    Bytes receivePathInput() {
        const bool keyed = chance(50);
        // Bit 0 of the first byte says whether the stream is keyed; the other seven bits are zero
        // in about a quarter of the inputs. A drawn 0x37 is masked to 0x36, and a keyed stream
        // makes it 0x37 again.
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
                        // 31998 body bytes plus the two of the header make 32000, the longest
                        // length in range.
                        appendFrame(out, randomBytes(chance(50) ? 31998 : below(31999)));
                        break;
                    }
                    [[fallthrough]];
                default:
                    if (keyed && key.empty()) {
                        const Bytes message = randomBytes(4 + below(3));
                        // The key is the decimal text of the first four bytes, low byte first, as
                        // keyValueFromMessage and socketKeyText derive it: 01 02 00 00 gives the
                        // text 513. This message itself goes out untransformed, and the bodies
                        // that pass through transform before it stay plain, as the key is still
                        // empty.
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
        // Byte 0 is kept, so damage never changes the option bits chosen above.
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
                // For type 3 the length byte was just pushed, and out.back() is read before append
                // grows the vector. A length of 5 gives 4 + 1 + 5 + 2 = 12 bytes in all.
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
        // A bound of 0 would wrap bound - 1 to the largest size_t, so it returns 0 without a draw.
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
    // The key index restarts with every body, as in applyKeyTransform, so a frame can be decoded
    // without the ones before it.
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
        // The high byte goes first, unlike the little-endian key value, and bits above the low 16
        // are dropped: 32001 is sent as 7D 01.
        out.push_back(static_cast<std::uint8_t>(length >> 8));
        out.push_back(static_cast<std::uint8_t>(length));
    }
    static void appendFrame(Bytes& out, const Bytes& body) {
        // The length counts its own two bytes, so an empty body gives 00 02.
        appendHeader(out, body.size() + 2);
        append(out, body);
    }
    // Flips, drops or cuts a little, past the first `keep` bytes, in a third of the inputs.
    void damage(Bytes& out, std::size_t keep) {
        if (out.size() <= keep || !chance(33)) return;
        // The early return leaves at least one byte past the kept ones, so this is a valid index:
        // 10 bytes with keep 1 give 1 to 9.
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

// Targets run in this order, and each name is also the folder that --write-corpus creates.
const Target kTargets[] = {
    {"receive_path", tickwire::fuzz::receivePathOneInput, tickwire::fuzz::receivePathEdges,
     &Generator::receivePathInput},
    {"socks_reply", tickwire::fuzz::socksRepliesOneInput, tickwire::fuzz::socksReplyEdges,
     &Generator::socksReplyInput},
};

}  // namespace

int main(int argc, char** argv) {
    return fuzz_smoke::smokeMain<Generator, EdgeInput>(argc, argv, kTargets, 20240611);
}
