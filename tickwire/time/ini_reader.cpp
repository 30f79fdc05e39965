#include "tickwire/time/ini_reader.h"

#include <vector>

#include "tickwire/time/text_fields.h"

namespace tickwire {
namespace {

std::string_view beforeComment(std::string_view line, char commentMark) {
    return line.substr(0, line.find(commentMark));
}

bool isSectionLine(std::string_view text) {
    return text.find('[') != std::string_view::npos;
}

}  // namespace

std::map<std::string, std::string> readIniFile(std::string_view text, char commentMark,
                                               char separator) {
    std::map<std::string, std::string> values;
    const std::vector<std::string_view> lines = splitAll(text, '\n');
    std::string section;
    size_t next = 0;
    while (next < lines.size()) {
        const std::string_view line = beforeComment(lines[next++], commentMark);
        if (isSectionLine(line)) {
            const size_t open = line.find('[');
            const size_t close = line.rfind(']');
            if (close != std::string_view::npos && close >= open + 2) {
                section = std::string(line.substr(open + 1, close - open - 1));
            }
            continue;
        }
        const size_t at = line.find(separator);
        if (at == std::string_view::npos) continue;
        const std::string_view key = line.substr(0, at);
        std::string value(line.substr(at + 1));
        while (next < lines.size()) {
            if (isBlank(lines[next])) break;
            const std::string_view more = beforeComment(lines[next], commentMark);
            // A section line ends the value too, so a key line right above a section header does
            // not swallow the header and move the next section's keys into this one.
            if (more.find(separator) != std::string_view::npos || isSectionLine(more)) break;
            if (!isBlank(more)) value.push_back('\n');
            value.append(more);
            ++next;
        }
        values.emplace(section + "+" + std::string(trimmed(key)), std::string(trimmed(value)));
    }
    return values;
}

}  // namespace tickwire
