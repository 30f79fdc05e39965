#include "app/PCData/NetModule/byte_data_reader.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <stdexcept>

namespace quillon {

namespace {

constexpr const char* kNotEnoughBytes = "Not enough bytes to read.";

QString latin1(std::span<const std::uint8_t> bytes) {
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<qsizetype>(bytes.size()));
}

}  // namespace

void ByteDataReader::add(ByteChunk bytes) {
    const int n = static_cast<int>(bytes.size());
    queue_.push_back(castBytes(bytes, false));
    queuedLength_ += n;
    totalLength_ += n;
}

void ByteDataReader::add(std::vector<std::uint8_t> bytes) {
    add(ByteChunk::own(std::move(bytes)));
}

void ByteDataReader::popFront() {
    ByteChunk& front = queue_.front();
    queuedLength_ -= static_cast<int>(front.size());
    if (front.isOwned()) kept_.push_back(std::move(front));
    queue_.pop_front();
    position_ = 0;
}

void ByteDataReader::_clearQueue() {
    while (!queue_.empty() && position_ == static_cast<int>(queue_.front().size()))
        popFront();
}

bool ByteDataReader::_init(int n) {
    if (unread() < n) return false;
    _clearQueue();
    if (queue_.empty()) return n <= 0;
    if (static_cast<int>(queue_.front().size()) - position_ >= n) return true;

    BytesBuffer joined;
    joined.add(queue_.front().sub(static_cast<std::size_t>(position_), queue_.front().size()));
    popFront();
    while (joined.length() < n) {
        joined.add(queue_.front());
        popFront();
    }
    ByteChunk merged = joined.toBytes();
    queuedLength_ += static_cast<int>(merged.size());
    queue_.push_front(std::move(merged));
    return true;
}

std::span<const std::uint8_t> ByteDataReader::read(int n) {
    if (queue_.empty() || n < 0 || unread() < n) throw std::runtime_error(kNotEnoughBytes);
    _clearQueue();
    const auto size = static_cast<std::size_t>(n);
    if (queue_.empty()) return {};
    const ByteChunk& front = queue_.front();
    if (front.size() - static_cast<std::size_t>(position_) >= size) {
        auto view = front.bytes().subspan(static_cast<std::size_t>(position_), size);
        position_ += n;
        return view;
    }

    std::vector<std::uint8_t> gathered;
    gathered.reserve(size);
    while (gathered.size() < size) {
        _clearQueue();
        const ByteChunk& head = queue_.front();
        auto rest = head.bytes().subspan(static_cast<std::size_t>(position_));
        const std::size_t missing = size - gathered.size();
        if (rest.size() < missing) {
            gathered.insert(gathered.end(), rest.begin(), rest.end());
            position_ = static_cast<int>(head.size());
        } else {
            gathered.insert(gathered.end(), rest.begin(), rest.begin() + missing);
            position_ += static_cast<int>(missing);
        }
    }
    kept_.push_back(ByteChunk::own(std::move(gathered)));
    return kept_.back().bytes();
}

template <class T>
T ByteDataReader::decode(std::span<const std::uint8_t> bytes) const {
    std::array<std::uint8_t, sizeof(T)> raw{};
    std::memcpy(raw.data(), bytes.data(), sizeof(T));
    const bool little = order_ == ByteOrder::LittleEndian;
    if (little != (std::endian::native == std::endian::little))
        std::reverse(raw.begin(), raw.end());
    return std::bit_cast<T>(raw);
}

template <class T>
T ByteDataReader::readValue() {
    constexpr int width = static_cast<int>(sizeof(T));
    if (!_init(width)) return T{};
    T value = decode<T>(queue_.front().bytes().subspan(static_cast<std::size_t>(position_)));
    position_ += width;
    return value;
}

std::uint8_t ByteDataReader::readUint8() {
    return readValue<std::uint8_t>();
}
std::int8_t ByteDataReader::readInt8() {
    return readValue<std::int8_t>();
}
std::uint16_t ByteDataReader::readUint16() {
    return readValue<std::uint16_t>();
}
std::int16_t ByteDataReader::readInt16() {
    return readValue<std::int16_t>();
}
std::uint32_t ByteDataReader::readUint32() {
    return readValue<std::uint32_t>();
}
std::int32_t ByteDataReader::readInt32() {
    return readValue<std::int32_t>();
}
std::uint64_t ByteDataReader::readUint64() {
    return readValue<std::uint64_t>();
}
std::int64_t ByteDataReader::readInt64() {
    return readValue<std::int64_t>();
}
double ByteDataReader::readFloat32() {
    return readValue<float>();
}
double ByteDataReader::readFloat64() {
    return readValue<double>();
}

QString ByteDataReader::readString() {
    const int n = readUint16();
    if (n == 0) return QString();
    return latin1(read(n));
}

QString ByteDataReader::readUTFString() {
    const int n = readUint16();
    if (n == 0) return QString();
    const auto bytes = read(n);
    // The stateless decoder reports a sequence cut off at the end as an error too; the initial
    // byte order mark is a character of the text, not something to skip.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(n)));
    if (decoder.hasError()) return latin1(bytes);
    return text;
}

std::int32_t ByteDataReader::readDecryptKey() const {
    if (unread() < 4) return 0;
    std::array<std::uint8_t, 4> last{};
    std::size_t missing = last.size();
    for (auto chunk = queue_.rbegin(); chunk != queue_.rend() && missing > 0; ++chunk) {
        auto bytes = chunk->bytes();
        for (auto b = bytes.rbegin(); b != bytes.rend() && missing > 0; ++b)
            last[--missing] = *b;
    }
    return decode<std::int32_t>(last);
}

}  // namespace quillon
