#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Small text helpers shared by the time-table readers.
namespace tickwire {

// Every piece between separators, empty ones included ("a,,b," gives four pieces).
std::vector<std::string_view> splitAll(std::string_view text, char separator);

// Pieces as a line reader sees them: an empty last piece is not counted ("a,b," gives two).
std::vector<std::string_view> splitFields(std::string_view text, char separator);

std::string withoutSpaces(std::string_view text);

// Leading spaces, an optional sign, then digits with spaces allowed between them; the value is
// clamped to 32 bits. Anything else gives no value (callers read it as 0).
std::optional<int32_t> wholeTextInt(std::string_view text);

// Reads like the C library's atoi: leading white space, a sign, digits up to the first other
// character; 0 when there are none. Clamped to 32 bits instead of overflowing.
int32_t leadingInt(std::string_view text);

// Without space, tab, CR, LF, vertical tab and form feed at both ends.
std::string_view trimmed(std::string_view text);

bool isBlank(std::string_view text);

}  // namespace tickwire
