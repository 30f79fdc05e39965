#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/async/result.h"
#include "engine/channels/encodable_value.h"

namespace quillon::engine {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

// The standard binary message codec. Each value is one type byte followed by its content:
//   0 null | 1 true | 2 false
//   3 int32, 4 little-endian bytes        | 4 int64, 8 bytes
//   6 float64: padding to a multiple of 8 (counted from the start of the message), 8 bytes
//   7 UTF-8 string: size, bytes           | 8 uint8 list: size, bytes
//   9 int32 list: size, pad to 4, items   | 10 int64 list: size, pad to 8, items
//   11 float64 list: size, pad to 8, items
//   12 list: size, values                 | 13 map: size, then key and value per entry
// A size is one byte below 254; 254 and a uint16 up to 0xffff; else 255 and a uint32.
// Padding bytes are zero.
class StandardMessageCodec {
  public:
    static Bytes encode(const EncodableValue& value);
    static void encodeInto(Bytes& out, const EncodableValue& value);
    // Absent on a truncated or malformed message, an unknown type byte or trailing bytes.
    // An empty message decodes to null.
    static std::optional<EncodableValue> decode(ByteSpan message);
};

struct MethodCall {
    std::string method;
    EncodableValue arguments;
};

// Method calls and reply envelopes on top of the message codec:
//   call     = string method name, then the arguments value
//   success  = byte 0, then the value
//   error    = byte 1, then code (string), message (string or null), details (any value)
//   an empty reply means that no handler implements the method.
class StandardMethodCodec {
  public:
    static Bytes encodeMethodCall(const MethodCall& call);
    static std::optional<MethodCall> decodeMethodCall(ByteSpan message);

    static Bytes encodeSuccess(const EncodableValue& value);
    static Bytes encodeError(const std::string& code, const std::string& message,
                             const EncodableValue& details = {});
    // An empty reply becomes the not-implemented failure; a malformed one a "decodeError".
    static Result<EncodableValue> decodeEnvelope(ByteSpan reply);
};

}  // namespace quillon::engine
