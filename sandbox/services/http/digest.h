#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Digests as the services check them, on OpenSSL directly (not the terminal's helpers, so that
// tests compare the two).
namespace quillon::sandbox {

// 32 lowercase hexadecimal digits.
std::string md5Hex(std::string_view text);
// Base64 of the MD5 digest.
std::string md5Base64(std::span<const std::uint8_t> bytes);
// Base64 of HMAC-SHA1(key, text).
std::string hmacSha1Base64(std::string_view key, std::string_view text);

}  // namespace quillon::sandbox
