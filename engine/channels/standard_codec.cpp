#include "engine/channels/standard_codec.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace quillon::engine {
namespace {

static_assert(std::endian::native == std::endian::little, "the codec writes host order");

enum Type : std::uint8_t {
    kNull = 0,
    kTrue = 1,
    kFalse = 2,
    kInt32 = 3,
    kInt64 = 4,
    kFloat64 = 6,
    kString = 7,
    kUint8List = 8,
    kInt32List = 9,
    kInt64List = 10,
    kFloat64List = 11,
    kList = 12,
    kMap = 13,
};

template <class T>
void put(Bytes& out, T v) {
    const auto* p = reinterpret_cast<const std::uint8_t*>(&v);
    out.insert(out.end(), p, p + sizeof(T));
}

void putSize(Bytes& out, std::size_t n) {
    if (n < 254) {
        out.push_back(static_cast<std::uint8_t>(n));
    } else if (n <= 0xffff) {
        out.push_back(254);
        put(out, static_cast<std::uint16_t>(n));
    } else {
        out.push_back(255);
        put(out, static_cast<std::uint32_t>(n));
    }
}

void align(Bytes& out, std::size_t to) {
    while (out.size() % to != 0)
        out.push_back(0);
}

template <class T>
void putArray(Bytes& out, const std::vector<T>& items) {
    putSize(out, items.size());
    if constexpr (sizeof(T) > 1) align(out, sizeof(T));
    const auto* p = reinterpret_cast<const std::uint8_t*>(items.data());
    out.insert(out.end(), p, p + items.size() * sizeof(T));
}

class Reader {
  public:
    explicit Reader(ByteSpan data) : data_(data) {}

    bool atEnd() const { return pos_ == data_.size(); }

    template <class T>
    bool get(T& v) {
        if (data_.size() - pos_ < sizeof(T)) return false;
        std::memcpy(&v, data_.data() + pos_, sizeof(T));
        pos_ += sizeof(T);
        return true;
    }

    bool getSize(std::size_t& n) {
        std::uint8_t b = 0;
        if (!get(b)) return false;
        if (b < 254) {
            n = b;
        } else if (b == 254) {
            std::uint16_t v = 0;
            if (!get(v)) return false;
            n = v;
        } else {
            std::uint32_t v = 0;
            if (!get(v)) return false;
            n = v;
        }
        return true;
    }

    bool align(std::size_t to) {
        const std::size_t mod = pos_ % to;
        if (mod == 0) return true;
        const std::size_t skip = to - mod;
        if (data_.size() - pos_ < skip) return false;
        pos_ += skip;
        return true;
    }

    template <class T>
    bool getArray(std::vector<T>& items) {
        std::size_t n = 0;
        if (!getSize(n)) return false;
        if constexpr (sizeof(T) > 1) {
            if (!align(sizeof(T))) return false;
        }
        if ((data_.size() - pos_) / sizeof(T) < n) return false;
        items.resize(n);
        // An empty list may have no storage, and memcpy must not see a null pointer.
        if (n > 0) std::memcpy(items.data(), data_.data() + pos_, n * sizeof(T));
        pos_ += n * sizeof(T);
        return true;
    }

    bool getValue(EncodableValue& out, int depth = 0) {
        // Deep nesting only comes from a hostile or broken message.
        if (depth > 64) return false;
        std::uint8_t type = 0;
        if (!get(type)) return false;
        switch (type) {
            case kNull:
                out = EncodableValue();
                return true;
            case kTrue:
                out = true;
                return true;
            case kFalse:
                out = false;
                return true;
            case kInt32: {
                std::int32_t v = 0;
                if (!get(v)) return false;
                out = v;
                return true;
            }
            case kInt64: {
                std::int64_t v = 0;
                if (!get(v)) return false;
                out = v;
                return true;
            }
            case kFloat64: {
                double v = 0;
                if (!align(8) || !get(v)) return false;
                out = v;
                return true;
            }
            case kString: {
                std::size_t n = 0;
                if (!getSize(n) || n > data_.size() - pos_) return false;
                out = std::string(reinterpret_cast<const char*>(data_.data() + pos_), n);
                pos_ += n;
                return true;
            }
            case kUint8List:
                return getTyped<std::uint8_t>(out);
            case kInt32List:
                return getTyped<std::int32_t>(out);
            case kInt64List:
                return getTyped<std::int64_t>(out);
            case kFloat64List:
                return getTyped<double>(out);
            case kList: {
                std::size_t n = 0;
                if (!getSize(n) || n > data_.size() - pos_) return false;
                EncodableList list(n);
                for (auto& item : list)
                    if (!getValue(item, depth + 1)) return false;
                out = std::move(list);
                return true;
            }
            case kMap: {
                std::size_t n = 0;
                if (!getSize(n) || n > data_.size() - pos_) return false;
                EncodableMap map;
                for (std::size_t i = 0; i < n; ++i) {
                    EncodableValue k, v;
                    if (!getValue(k, depth + 1) || !getValue(v, depth + 1)) return false;
                    map.set(std::move(k), std::move(v));
                }
                out = std::move(map);
                return true;
            }
            default:
                return false;
        }
    }

  private:
    template <class T>
    bool getTyped(EncodableValue& out) {
        std::vector<T> items;
        if (!getArray(items)) return false;
        out = std::move(items);
        return true;
    }

    ByteSpan data_;
    std::size_t pos_ = 0;
};

}  // namespace

void StandardMessageCodec::encodeInto(Bytes& out, const EncodableValue& value) {
    std::visit(
        [&out](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::monostate>) {
                out.push_back(kNull);
            } else if constexpr (std::is_same_v<V, bool>) {
                out.push_back(v ? kTrue : kFalse);
            } else if constexpr (std::is_same_v<V, std::int32_t>) {
                out.push_back(kInt32);
                put(out, v);
            } else if constexpr (std::is_same_v<V, std::int64_t>) {
                out.push_back(kInt64);
                put(out, v);
            } else if constexpr (std::is_same_v<V, double>) {
                out.push_back(kFloat64);
                align(out, 8);
                put(out, v);
            } else if constexpr (std::is_same_v<V, std::string>) {
                out.push_back(kString);
                putSize(out, v.size());
                out.insert(out.end(), v.begin(), v.end());
            } else if constexpr (std::is_same_v<V, std::vector<std::uint8_t>>) {
                out.push_back(kUint8List);
                putArray(out, v);
            } else if constexpr (std::is_same_v<V, std::vector<std::int32_t>>) {
                out.push_back(kInt32List);
                putArray(out, v);
            } else if constexpr (std::is_same_v<V, std::vector<std::int64_t>>) {
                out.push_back(kInt64List);
                putArray(out, v);
            } else if constexpr (std::is_same_v<V, std::vector<double>>) {
                out.push_back(kFloat64List);
                putArray(out, v);
            } else if constexpr (std::is_same_v<V, EncodableList>) {
                out.push_back(kList);
                putSize(out, v.size());
                for (const auto& item : v)
                    encodeInto(out, item);
            } else {
                static_assert(std::is_same_v<V, EncodableMap>);
                out.push_back(kMap);
                putSize(out, v.size());
                for (const auto& [k, item] : v) {
                    encodeInto(out, k);
                    encodeInto(out, item);
                }
            }
        },
        static_cast<const EncodableVariant&>(value));
}

Bytes StandardMessageCodec::encode(const EncodableValue& value) {
    Bytes out;
    encodeInto(out, value);
    return out;
}

std::optional<EncodableValue> StandardMessageCodec::decode(ByteSpan message) {
    if (message.empty()) return EncodableValue();
    Reader reader(message);
    EncodableValue value;
    if (!reader.getValue(value) || !reader.atEnd()) return std::nullopt;
    return value;
}

Bytes StandardMethodCodec::encodeMethodCall(const MethodCall& call) {
    Bytes out;
    StandardMessageCodec::encodeInto(out, call.method);
    StandardMessageCodec::encodeInto(out, call.arguments);
    return out;
}

std::optional<MethodCall> StandardMethodCodec::decodeMethodCall(ByteSpan message) {
    Reader reader(message);
    EncodableValue method, arguments;
    if (!reader.getValue(method) || !method.as<std::string>()) return std::nullopt;
    if (!reader.atEnd() && !reader.getValue(arguments)) return std::nullopt;
    if (!reader.atEnd()) return std::nullopt;
    return MethodCall{*method.as<std::string>(), std::move(arguments)};
}

Bytes StandardMethodCodec::encodeSuccess(const EncodableValue& value) {
    Bytes out{0};
    StandardMessageCodec::encodeInto(out, value);
    return out;
}

Bytes StandardMethodCodec::encodeError(const std::string& code, const std::string& message,
                                       const EncodableValue& details) {
    Bytes out{1};
    StandardMessageCodec::encodeInto(out, code);
    StandardMessageCodec::encodeInto(out, message.empty() ? EncodableValue() : message);
    StandardMessageCodec::encodeInto(out, details);
    return out;
}

Result<EncodableValue> StandardMethodCodec::decodeEnvelope(ByteSpan reply) {
    if (reply.empty()) return Failure::notImplemented();
    Reader reader(reply);
    std::uint8_t kind = 0;
    reader.get(kind);
    if (kind == 0) {
        EncodableValue value;
        if (reader.getValue(value) && reader.atEnd()) return value;
    } else if (kind == 1) {
        EncodableValue code, message, details, stack;
        if (reader.getValue(code) && code.as<std::string>() && reader.getValue(message) &&
            (message.isNull() || message.as<std::string>()) && reader.getValue(details) &&
            (reader.atEnd() || (reader.getValue(stack) && reader.atEnd()))) {
            const auto* text = message.as<std::string>();
            return Failure{*code.as<std::string>(), text ? *text : std::string(),
                           std::move(details)};
        }
    }
    return Failure{"decodeError", "malformed reply envelope", {}};
}

}  // namespace quillon::engine
