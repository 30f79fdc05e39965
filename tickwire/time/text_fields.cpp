/*
 * Splits text into pieces, strips blanks and turns digits into bounded 32-bit numbers. The
 * splitting and trimming functions return views into the caller's buffer, so that buffer has to
 * outlive the pieces. Both number readers gather digits through appendDigit and finish in
 * clampToInt32; they differ in whether a foreign character rejects the whole text or just ends the
 * number.
 */
#include "tickwire/time/text_fields.h"

#include <algorithm>
#include <limits>

namespace tickwire {
namespace {

constexpr std::string_view kWhiteSpace = " \t\r\n\v\f";

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

int32_t clampToInt32(bool negative, int64_t magnitude) {
    const int64_t value = negative ? -magnitude : magnitude;
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

// Saturates just past the 32-bit range so long digit runs cannot overflow.
int64_t appendDigit(int64_t magnitude, char digit) {
    // 2^32 lies beyond both 32-bit limits, so a capped value still clamps to the right end, and
    // one more step from it (2^32 * 10 + 9) stays far inside int64.
    constexpr int64_t kCeiling = int64_t{1} << 32;
    return std::min(kCeiling, magnitude * 10 + (digit - '0'));
}

}  // namespace

std::vector<std::string_view> splitAll(std::string_view text, char separator) {
    std::vector<std::string_view> pieces;
    size_t from = 0;
    while (true) {
        const size_t at = text.find(separator, from);
        if (at == std::string_view::npos) {
            // Reached even for empty text, so the result has at least one piece: "" gives one
            // empty view.
            pieces.push_back(text.substr(from));
            return pieces;
        }
        pieces.push_back(text.substr(from, at - from));
        from = at + 1;
    }
}

std::vector<std::string_view> splitFields(std::string_view text, char separator) {
    auto pieces = splitAll(text, separator);
    // back() relies on splitAll returning at least one piece. A single empty piece is dropped:
    // "a,," keeps "a" and "", while "" gives no fields.
    if (pieces.back().empty()) pieces.pop_back();
    return pieces;
}

std::string withoutSpaces(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        if (c != ' ') out.push_back(c);
    }
    return out;
}

std::optional<int32_t> wholeTextInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    bool anyDigit = false;
    int64_t magnitude = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        // Spaces are skipped anywhere after the sign, so "- 1 2" reads as -12; a tab rejects the
        // text.
        if (c == ' ') continue;
        if (!isDigit(c)) return std::nullopt;
        anyDigit = true;
        magnitude = appendDigit(magnitude, c);
    }
    if (!anyDigit) return std::nullopt;
    return clampToInt32(negative, magnitude);
}

int32_t leadingInt(std::string_view text) {
    size_t i = 0;
    while (i < text.size() && kWhiteSpace.find(text[i]) != std::string_view::npos)
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    int64_t magnitude = 0;
    for (; i < text.size() && isDigit(text[i]); ++i)
        magnitude = appendDigit(magnitude, text[i]);
    return clampToInt32(negative, magnitude);
}

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(kWhiteSpace);
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(kWhiteSpace);
    return text.substr(first, last - first + 1);
}

bool isBlank(std::string_view text) {
    return text.find_first_not_of(kWhiteSpace) == text.npos;
}

}  // namespace tickwire
