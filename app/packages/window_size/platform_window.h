#pragma once

#include <optional>

#include "engine/async/result.h"
#include "engine/channels/encodable_value.h"

namespace quillon {

// A rectangle in device pixels. On the window-control channel it travels as
// [left, top, width, height] of floats.
struct Rect {
    double left = 0;
    double top = 0;
    double right = 0;
    double bottom = 0;

    static Rect fromLTWH(double left, double top, double width, double height) {
        return {left, top, left + width, top + height};
    }
    double width() const { return right - left; }
    double height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

struct Screen {
    Rect frame;
    // The usable part of the screen (without task bars).
    Rect visibleFrame;
    // Device pixels per logical pixel.
    double scaleFactor = 1.0;
    bool operator==(const Screen&) const = default;
};

struct PlatformWindow {
    Rect frame;
    double scaleFactor = 1.0;
    // The screen that holds the window; absent when the platform names none.
    std::optional<Screen> screen;
    bool operator==(const PlatformWindow&) const = default;
};

// Channel layouts of the types above. Readers fail on a value of the wrong kind; integers are
// taken as numbers too.
engine::EncodableValue writeRect(const Rect& rect);
engine::Result<Rect> readRect(const engine::EncodableValue& value);
engine::Result<Screen> readScreen(const engine::EncodableValue& value);
engine::Result<PlatformWindow> readPlatformWindow(const engine::EncodableValue& value);

// A float of an answer (an integer is widened); fails on any other kind.
engine::Result<double> readNumber(const engine::EncodableValue& value, const char* what);

// The failure of an answer that does not have the expected layout.
engine::Failure invalidAnswer(std::string message);

}  // namespace quillon
