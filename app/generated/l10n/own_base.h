#pragma once

#include <QString>
#include <cstddef>

namespace quillon::intl {

// What the accessor of the terminal's own texts does besides its getters: the text in the
// language of the window current at the call, English outside any window or before a language
// is loaded.
class OwnBase {
  protected:
    static QString textAt(std::size_t index);
};

}  // namespace quillon::intl
