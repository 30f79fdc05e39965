#pragma once

#include <QRectF>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillon::screenshot {

// The UTF-8 form of a UTF-16 text; none when it holds an unpaired surrogate.
std::optional<std::string> utf8FromWide(std::u16string_view wide);
// The text itself when it is valid UTF-8 (the command line of a Unix program); none otherwise.
std::optional<std::string> utf8FromLocal(std::string_view bytes);

// The program's arguments without its name, in order, as UTF-8 texts. One that cannot be
// converted is logged and passed on as an empty text in its place.
std::vector<std::string> commandLineArgumentsUtf8(int argc, const char* const* argv);

// What a start asks for: "--shot" followed by the JSON list of the capturable areas,
// [[left,top,right,bottom],...] in device pixels of the screens.
struct ShotRequest {
    std::vector<QRectF> deviceAreas;
    // False when the list is there but cannot be read: the start still captures, with no areas.
    bool readable = true;
};
ShotRequest interpretArguments(const std::vector<std::string>& arguments);

// The rectangles of a list; elements that are not four numbers with left <= right and
// top <= bottom are logged and left out. None (and logged) when the text is no JSON list.
std::optional<std::vector<QRectF>> parseRectList(std::string_view json);

}  // namespace quillon::screenshot
