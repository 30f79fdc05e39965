#pragma once

// The generated text tables: per locale one flat array of 2 × n slots, slot 2i the i-th key and
// slot 2i + 1 its text, keys in ascending byte order.

#include <span>
#include <string_view>

namespace quillon::intl {

std::span<const std::string_view> messageSlots_en();
std::span<const std::string_view> messageSlots_zh_CN();
std::span<const std::string_view> messageSlots_zh_TW();

}  // namespace quillon::intl
