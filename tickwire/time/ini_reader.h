#pragma once

#include <map>
#include <string>
#include <string_view>

namespace tickwire {

// Reads key-value text with [section] lines. Names are section, "+", key (for example
// "Holiday+count"); the first value of a name wins. A value continues on following lines until a
// blank line, a line holding the separator or a section line.
std::map<std::string, std::string> readIniFile(std::string_view text, char commentMark,
                                               char separator);

}  // namespace tickwire
