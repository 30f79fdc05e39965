#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// The image pack file: an int32 count, then per entry a uint16 name length, the
// stored name, an int32 data length and the picture bytes, all little-endian.
// Used by the loader and by the pack builder tool, so it depends on nothing but
// the standard library.
namespace quillon::image_pack {

// Stored names are scrambled: each byte is combined with a mask that derives
// from the name's length and the byte's position only, so the same call
// restores a stored name.
std::string scrambleName(std::string_view name);

struct Entry {
    std::string name;
    std::span<const std::uint8_t> data;  // a view into the parsed bytes
};

struct Parsed {
    std::vector<Entry> entries;  // in pack order, the ones read before an error included
    std::string error;           // empty when the whole pack was read
};

// Reads every entry; a cut-short name or picture stops with "Not enough bytes
// to read.", a negative count or data length with a corrupt-pack error.
Parsed parse(std::span<const std::uint8_t> bytes);

using SourceEntry = std::pair<std::string, std::vector<std::uint8_t>>;
// Throws std::length_error for a name over 65535 bytes or a picture over 2 GiB.
std::vector<std::uint8_t> build(std::span<const SourceEntry> entries);

}  // namespace quillon::image_pack
