#pragma once

// The quote wall's names as the window's language writes them. Tab, list, subclass and column
// names are also what the settings and the stored column layouts keep, in Simplified Chinese:
// only what is shown is translated.
#include <QString>
#include <string>
#include <string_view>

namespace quillon {

// The shown text of a stored name; a name the text tables do not know (a user's watch-list
// group, a category of a newer symbol file) shows as it is.
QString shownWallName(std::string_view stored);
// The head of the watch-list star column, shorter than the watch-list tab's name.
QString starColumnHead();
// An amount written with the ten-thousand or hundred-million unit ("20.00万") as the window's
// language writes it: the unit of the text tables in Chinese, thousands, millions and billions
// in English ("200.00K"). Any other text comes back as it is.
std::string shownWallAmount(const std::string& text);

}  // namespace quillon
