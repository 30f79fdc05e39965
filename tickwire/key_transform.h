#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tickwire {

// The socket key is the decimal text of the first four bytes of the gateway's first body, read as
// a little-endian uint32. Fewer than four bytes carry no key.
std::optional<std::uint32_t> keyValueFromMessage(std::span<const std::uint8_t> body);
std::string socketKeyText(std::uint32_t value);

// XORs byte i with key character (i mod key length); its own inverse. An empty key leaves the
// bytes alone.
void applyKeyTransform(std::span<std::uint8_t> bytes, std::string_view key);

// The same transform for the receive path: the key repeated to a whole number of copies of at
// least 256 bytes, so a body is XORed in straight runs the compiler turns into vector code.
// Built once per socket key.
class KeyPattern {
  public:
    KeyPattern() = default;
    explicit KeyPattern(std::string_view key);

    bool empty() const { return pattern_.empty(); }
    void apply(std::span<std::uint8_t> bytes) const;

  private:
    std::vector<std::uint8_t> pattern_;
};

}  // namespace tickwire
