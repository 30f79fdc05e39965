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

// Each lane of `yes` where the mask's lane is set, else of `no`.
inline DoublePair pickLanes(DoublePairBits mask, DoublePair yes, DoublePair no) {
    return pairOf((mask & bitsOf(yes)) | (~mask & bitsOf(no)));
}

// Each lane where the mask's lane is set, else 0.
inline DoublePair keepLanes(DoublePairBits mask, DoublePair v) {
    return pairOf(mask & bitsOf(v));
}

// a > b ? yes : no, as a select in the vector unit rather than a branch: for comparisons
// that the prices make random.
inline double pickIfGreater(double a, double b, double yes, double no) {
    return pickLanes(splat(a) > splat(b), splat(yes), splat(no))[0];
}

// std::abs of each lane: its sign bit cleared.
inline DoublePair absLanes(DoublePair v) {
    return pairOf(bitsOf(v) & ~bitsOf(splat(-0.0)));
}

// Each lane, or 1 where it is 0.
inline DoublePair nonZeroOrOne(DoublePair v) {
    return pickLanes(v == splat(0), splat(1), v);
}

}  // namespace quillon
