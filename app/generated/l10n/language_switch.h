#pragma once

#include "app/generated/l10n.h"

namespace quillon::intl {

// The language setting's effect: loads the supported locale at `languageValue` (0 English,
// 1 Simplified Chinese, 2 Traditional Chinese) and, once loaded, posts "setLanguage" so that open
// pages rebuild. A value outside 0..2 changes nothing and is logged.
engine::Future<S> applyLanguage(int languageValue);

}  // namespace quillon::intl
