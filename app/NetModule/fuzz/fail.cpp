/*
 * Reports a broken invariant on stderr with the whole input in hex, 32 bytes a row, then aborts so
 * the run stops there.
 */
#include <cstdio>
#include <cstdlib>

#include "app/NetModule/fuzz/fuzz_targets.h"

namespace quillon::fuzz {

void fail(const char* what, std::span<const std::uint8_t> input) {
    std::fprintf(stderr, "invariant broken: %s\ninput (%zu bytes):", what, input.size());
    for (std::size_t i = 0; i < input.size(); ++i)
        std::fprintf(stderr, "%s%02x", i % 32 == 0 ? "\n  " : " ", input[i]);
    std::fprintf(stderr, "\n");
    std::abort();
}

}  // namespace quillon::fuzz
