#pragma once

#include <cstddef>

namespace quillon {

// Folds v into h; the codes built with it are never stored, only compared within a run.
inline void hashCombine(std::size_t& h, std::size_t v) {
    h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2);
}

}  // namespace quillon
