/*
 * Turns a start's raw command line into a capture request. commandLineArgumentsUtf8 yields the
 * arguments as UTF-8 texts; interpretArguments looks through them for "--shot" and hands the text
 * after it to parseRectList, which checks each element with rectOf. Bad input is logged rather
 * than thrown: an unconvertible argument becomes an empty text, a bad rectangle is dropped, and an
 * unreadable list leaves a request without areas. Nothing is kept between calls.
 */
#include "screenshot/arguments.h"

#include <QDebug>
#include <cmath>
#include <nlohmann/json.hpp>

#ifdef Q_OS_WIN
#include <windows.h>
// after windows.h
#include <shellapi.h>
#endif

namespace quillon::screenshot {
namespace {

// Does no checking of its own: the caller must pass a code point up to U+10FFFF that is no
// surrogate. U+20AC takes the third branch and becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool isHighSurrogate(char16_t u) {
    return u >= 0xD800 && u <= 0xDBFF;
}
bool isLowSurrogate(char16_t u) {
    return u >= 0xDC00 && u <= 0xDFFF;
}

// The rectangle of one list element, or why it is none.
std::optional<QRectF> rectOf(const nlohmann::json& element, std::string& why) {
    // An object with four members also has size 4, so the size alone would not do.
    if (!element.is_array() || element.size() != 4) {
        why = "it is not a list of four numbers";
        return std::nullopt;
    }
    double edge[4];
    for (std::size_t i = 0; i < 4; ++i) {
        if (!element[i].is_number()) {
            why = "it is not a list of four numbers";
            return std::nullopt;
        }
        edge[i] = element[i].get<double>();
    }
    // Equal edges pass, so an area of zero width or height is still returned here.
    if (edge[2] < edge[0] || edge[3] < edge[1]) {
        why = "its right or bottom edge lies before its left or top edge";
        return std::nullopt;
    }
    // In QRectF the far corner is exclusive: [10,20,110,70] gives 100 by 50.
    return QRectF(QPointF(edge[0], edge[1]), QPointF(edge[2], edge[3]));
}

}  // namespace

std::optional<std::string> utf8FromWide(std::u16string_view wide) {
    std::string out;
    out.reserve(wide.size());
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char16_t u = wide[i];
        if (isHighSurrogate(u)) {
            // The bounds test comes first, so a high surrogate at the very end is refused without
            // reading past it.
            if (i + 1 >= wide.size() || !isLowSurrogate(wide[i + 1])) return std::nullopt;
            const char16_t low = wide[++i];
            // Each half carries ten bits: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = U+1F600.
            appendUtf8(out, 0x10000 + ((char32_t(u) - 0xD800) << 10) + (char32_t(low) - 0xDC00));
        } else if (isLowSurrogate(u)) {
            return std::nullopt;
        } else {
            appendUtf8(out, u);
        }
    }
    return out;
}

// Only validates: the decoded value c serves the range check, and the result is a copy of the
// input bytes.
std::optional<std::string> utf8FromLocal(std::string_view bytes) {
    for (std::size_t i = 0; i < bytes.size();) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        std::size_t length = 0;
        char32_t c = 0;
        // The smallest code point that needs this length. C0 80 decodes to 0, which is below 0x80,
        // so it is refused as overlong.
        char32_t least = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            c = lead & 0x1F;
            least = 0x80;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            c = lead & 0x0F;
            least = 0x800;
        } else if ((lead & 0xF8) == 0xF0) {
            length = 4;
            c = lead & 0x07;
            least = 0x10000;
        } else {
            return std::nullopt;
        }
        // Must come before the loop, which reads up to length - 1 bytes past the lead.
        if (i + length > bytes.size()) return std::nullopt;
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(bytes[i + k]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms, encoded surrogates and code points past U+10FFFF are not UTF-8.
        if (c < least || (c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) return std::nullopt;
        i += length;
    }
    return std::string(bytes);
}

#ifdef Q_OS_WIN
// Windows hands main() its arguments in the ANSI code page; the wide command line holds them all.
std::vector<std::string> commandLineArgumentsUtf8(int, const char* const*) {
    int count = 0;
    wchar_t** list = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!list) {
        qWarning("the command line cannot be split; the capture starts without arguments");
        return {};
    }
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) {
        // wchar_t has 16 bits on Windows, so the list can be read as UTF-16 up to its terminator.
        std::optional<std::string> text =
            utf8FromWide(std::u16string_view(reinterpret_cast<const char16_t*>(list[i])));
        if (!text) {
            qWarning("argument %d holds an unpaired surrogate; it is passed on as an empty text",
                     i);
            // The empty text holds the place: if it were dropped, the argument after a bad list
            // would be taken for the list of "--shot".
            text.emplace();
        }
        arguments.push_back(std::move(*text));
    }
    // The whole list is one block, freed once after the last text is converted.
    LocalFree(list);
    return arguments;
}
#else
std::vector<std::string> commandLineArgumentsUtf8(int argc, const char* const* argv) {
    std::vector<std::string> arguments;
    for (int i = 1; i < argc; ++i) {
        // A string_view must not be built from a null pointer, so a null entry counts as empty.
        std::optional<std::string> text = utf8FromLocal(argv[i] ? argv[i] : "");
        if (!text) {
            qWarning("argument %d is not valid UTF-8; it is passed on as an empty text", i);
            text.emplace();
        }
        arguments.push_back(std::move(*text));
    }
    return arguments;
}
#endif

std::optional<std::vector<QRectF>> parseRectList(std::string_view json) {
    // Without exceptions a syntax error gives a discarded value, which is no array, so broken JSON
    // and JSON of another kind both end in the branch below. "[]" is a valid list and gives an
    // empty vector.
    const auto list = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
    if (!list.is_array()) {
        // A string_view need not end in a null character, hence the explicit length.
        qWarning("the list of capturable areas is no JSON list: %.*s", int(json.size()),
                 json.data());
        return std::nullopt;
    }
    std::vector<QRectF> rects;
    for (std::size_t i = 0; i < list.size(); ++i) {
        std::string why;
        if (std::optional<QRectF> rect = rectOf(list[i], why))
            rects.push_back(*rect);
        else
            qWarning("capturable area %zu is left out: %s (%s)", i + 1, why.c_str(),
                     list[i].dump().c_str());
    }
    return rects;
}

// When "--shot" comes more than once, the last one decides both fields.
ShotRequest interpretArguments(const std::vector<std::string>& arguments) {
    ShotRequest request;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        if (arguments[i] != "--shot") {
            qWarning("ignoring the argument \"%s\"", arguments[i].c_str());
            continue;
        }
        if (i + 1 >= arguments.size()) {
            qWarning("\"--shot\" comes without its list of capturable areas");
            request.readable = false;
            continue;
        }
        // Stepping i consumes the list, so the loop does not report it as an ignored argument.
        std::optional<std::vector<QRectF>> areas = parseRectList(arguments[++i]);
        request.readable = areas.has_value();
        request.deviceAreas = areas.value_or(std::vector<QRectF>{});
    }
    return request;
}

}  // namespace quillon::screenshot
