#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace quillon::sandbox {

// An RGB colour of a generated picture.
struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

// A PNG file of `width` × `height` RGB pixels given row by row (8 bits a channel, no
// interlace), as bytes in a string ready to serve.
std::string encodePng(int width, int height, std::span<const Rgb> pixels);

}  // namespace quillon::sandbox
