#pragma once

// The terminal's own texts, in the form of the message tables: per locale 2 × n slots, slot 2i
// the i-th key and slot 2i + 1 its text, keys in ascending byte order and the same in all three.

#include <span>
#include <string_view>

namespace quillon::intl {

std::span<const std::string_view> ownSlots_en();
std::span<const std::string_view> ownSlots_zh_CN();
std::span<const std::string_view> ownSlots_zh_TW();

}  // namespace quillon::intl
