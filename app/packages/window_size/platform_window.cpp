/*
 * Converts between channel values and Rect, Screen and PlatformWindow. The readers nest:
 * readPlatformWindow calls readScreen and readRect, which end in readNumber. The first part that
 * fails ends the whole read and its failure is handed up unchanged, so a caller gets a complete
 * value or a failure, not a half-filled one.
 */
#include "app/packages/window_size/platform_window.h"

#include <fmt/format.h>

namespace quillon {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::Failure;
using engine::Result;

Failure invalidAnswer(std::string message) {
    return Failure{"invalidAnswer", std::move(message), {}};
}

Result<double> readNumber(const EncodableValue& value, const char* what) {
    // A double is taken as it is; an integer is widened, so 100 reads as 100.0. Text, null and
    // bools end in the failure, with `what` naming the part.
    if (auto* d = value.as<double>()) return *d;
    if (auto i = value.asInteger()) return static_cast<double>(*i);
    return invalidAnswer(fmt::format("{} is not a number", what));
}

EncodableValue writeRect(const Rect& rect) {
    // Width and height go out, not right and bottom: Rect{100, 50, 900, 650} becomes [100, 50,
    // 800, 600].
    return EncodableList{rect.left, rect.top, rect.width(), rect.height()};
}

Result<Rect> readRect(const EncodableValue& value) {
    static constexpr const char* kParts[] = {"left", "top", "width", "height"};
    auto* list = value.as<EncodableList>();
    // The length is checked before the loop indexes the list, so index 3 exists there.
    if (!list || list->size() != 4) return invalidAnswer("a rectangle must be a list of four");
    double parts[4];
    for (std::size_t i = 0; i < 4; ++i) {
        auto number = readNumber((*list)[i], kParts[i]);
        if (!number) return number.failure();
        parts[i] = *number;
    }
    return Rect::fromLTWH(parts[0], parts[1], parts[2], parts[3]);
}

namespace {

Result<Rect> readRectMember(const EncodableValue& map, const char* key) {
    auto* member = map.member(key);
    if (!member) return invalidAnswer(fmt::format("missing \"{}\"", key));
    return readRect(*member);
}

Result<double> readScaleFactor(const EncodableValue& map) {
    auto* member = map.member("scaleFactor");
    if (!member) return invalidAnswer("missing \"scaleFactor\"");
    return readNumber(*member, "scaleFactor");
}

}  // namespace

Result<Screen> readScreen(const EncodableValue& value) {
    if (!value.as<EncodableMap>()) return invalidAnswer("a screen must be a map");
    auto frame = readRectMember(value, "frame");
    if (!frame) return frame.failure();
    auto visible = readRectMember(value, "visibleFrame");
    if (!visible) return visible.failure();
    auto scale = readScaleFactor(value);
    if (!scale) return scale.failure();
    return Screen{*frame, *visible, *scale};
}

Result<PlatformWindow> readPlatformWindow(const EncodableValue& value) {
    if (!value.as<EncodableMap>()) return invalidAnswer("the window information must be a map");
    auto frame = readRectMember(value, "frame");
    if (!frame) return frame.failure();
    auto scale = readScaleFactor(value);
    if (!scale) return scale.failure();
    PlatformWindow window{*frame, *scale, std::nullopt};
    // A missing member and a null both leave the screen absent, but a screen that is present and
    // malformed fails the whole window.
    if (auto* screen = value.member("screen"); screen && !screen->isNull()) {
        auto read = readScreen(*screen);
        if (!read) return read.failure();
        window.screen = *read;
    }
    return window;
}

}  // namespace quillon
