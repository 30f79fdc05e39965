#include "tickwire/time/time_log.h"

#include <string>

namespace tickwire {

void timeLog(LogLevel level, std::string_view text) {
    // Control characters from a corrupt file would break the line; show them escaped.
    static constexpr char kHex[] = "0123456789abcdef";
    std::string line;
    line.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20) {
            line.push_back(c);
        } else {
            line.append("\\x").push_back(kHex[byte >> 4]);
            line.push_back(kHex[byte & 0xf]);
        }
    }
    logLine(level, "%s", line.c_str());
}

}  // namespace tickwire
