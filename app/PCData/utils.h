#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace quillon {

// Small helpers shared by the identifiers, requests and logs.
struct Utils {
    // 32 lowercase hexadecimal digits of the MD5 digest of the UTF-8 bytes.
    static std::string MD5(std::string_view text);
    // The current Unix time in whole seconds.
    static std::int64_t GetTimeStamp();
    // "07" for 7, "12" for 12: a leading zero for 0 to 9 only.
    static std::string ToTwoDigits(std::int64_t number);
    // True for well-formed UTF-8: no overlong forms, surrogates or code points past U+10FFFF.
    static bool IsUtf8(std::string_view bytes);
};

}  // namespace quillon
