#pragma once

#include <cstdint>
#include <cstring>

// Two doubles in one vector register, for loops that run windows or bars side by side. Written
// out rather than left to the compiler, which otherwise shuffles overlapping windows' values
// between registers instead of loading them. Each lane rounds as the scalar operation does.

namespace quillon {

using DoublePair = double __attribute__((vector_size(16)));
using DoublePairBits = std::int64_t __attribute__((vector_size(16)));

inline DoublePair loadPair(const double* p) {
    DoublePair v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

inline void storePair(double* p, DoublePair v) {
    std::memcpy(p, &v, sizeof v);
}

inline DoublePair splat(double x) {
    return DoublePair{x, x};
}

inline DoublePairBits bitsOf(DoublePair v) {
    DoublePairBits bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

inline DoublePair pairOf(DoublePairBits bits) {
    DoublePair v;
    std::memcpy(&v, &bits, sizeof v);
    return v;
}

// std::abs of each lane: its sign bit cleared.
inline DoublePair abs(DoublePair v) {
    return pairOf(bitsOf(v) & ~bitsOf(splat(-0.0)));
}

// Each lane, or 1 where it is 0.
inline DoublePair nonZeroOrOne(DoublePair v) {
    const DoublePairBits zero = v == splat(0);
    return pairOf((zero & bitsOf(splat(1))) | (~zero & bitsOf(v)));
}

}  // namespace quillon
