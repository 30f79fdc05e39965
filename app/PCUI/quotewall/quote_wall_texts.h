#pragma once

// The quote wall's names as the window's language writes them. Tab, list, subclass and column
// names are also what the settings and the stored column layouts keep, in Simplified Chinese:
// only what is shown is translated.
#include <QString>
#include <string>
#include <string_view>

#include "app/generated/l10n/amount_text.h"

namespace quillon {

// The shown text of a stored name; a name the text tables do not know (a user's watch-list
// group, a category of a newer symbol file) shows as it is.
QString shownWallName(std::string_view stored);
// The head of the watch-list star column, shorter than the watch-list tab's name.
QString starColumnHead();

}  // namespace quillon
