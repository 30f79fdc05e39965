#pragma once

#include <QDateTime>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace quillon {

// Base64 of HMAC-SHA1 over the UTF-8 bytes of text, keyed with the UTF-8 bytes of key.
std::string hmacSign(std::string_view key, std::string_view text);
// Base64 of the MD5 digest of the bytes.
std::string md5File(std::span<const std::uint8_t> bytes);
// The moment in UTC as "EEE, dd MMM yyyy HH:mm:ss GMT" with English names.
std::string httpDate(const QDateTime& moment);
std::string httpDateNow();

// Letters, digits, '-' and '.', not empty and not starting or ending with '.' or '-'.
bool isHostName(std::string_view text);

}  // namespace quillon
