#pragma once

#include <cstddef>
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
// least 256 bytes (the period), followed by kSlack bytes more of the cycle, so that any 16 bytes
// from a position inside the period can be loaded at once. Built once per socket key.
class KeyPattern {
  public:
    static constexpr std::size_t kSlack = 16;

    KeyPattern() = default;
    explicit KeyPattern(std::string_view key);

    bool empty() const { return period_ == 0; }
    // Byte i of a body is XORed with data()[i % period()]; data() holds period() + kSlack bytes.
    std::size_t period() const { return period_; }
    const std::uint8_t* data() const { return pattern_.data(); }
    void apply(std::span<std::uint8_t> bytes) const;
    // `from` XORed into `to` (from.size() bytes; the two may be the same place); with an empty
    // key a plain copy.
    void copy(std::uint8_t* to, std::span<const std::uint8_t> from) const;

  private:
    std::vector<std::uint8_t> pattern_;
    std::size_t period_ = 0;
};

}  // namespace tickwire
