#pragma once

#include <cstdint>
#include <cstring>

// Two doubles in one vector register, for loops that run windows or bars side by side. Written
// out rather than left to the compiler, which otherwise shuffles overlapping windows' values
// between registers instead of loading them. Each lane rounds as the scalar operation does.

// A loop that sets its pace by divisions or long chains of lanes, built a second time for 256-bit
// vectors where the processor has them (the loader picks the build): four lanes divide in the
// time two do. AVX2 only, never FMA: a fused multiply-add rounds once where the plain build
// rounds twice, and both builds must give the same bits.
#if defined(__x86_64__) && defined(__ELF__) && \
    (defined(__clang__) ? __clang_major__ >= 14 : defined(__GNUC__))
#define QUILLON_WIDE_LOOP __attribute__((target_clones("avx2", "default")))
#else
#define QUILLON_WIDE_LOOP
#endif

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
