#pragma once

namespace quillon {

// The data cipher, comparators and small helpers.
struct GlobalCipher {};

}  // namespace quillon
