#include "app/PCData/NetModule/byte_data_reader.h"

#include <QByteArrayView>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace quillon {

namespace {

constexpr const char* kNotEnoughBytes = "Not enough bytes to read.";

QString latin1(std::span<const std::uint8_t> bytes) {
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<qsizetype>(bytes.size()));
}

}  // namespace

ByteDataReader& ByteDataReader::operator=(ByteDataReader&& other) noexcept {
    if (this == &other) return *this;
    // Moving a vector keeps its buffer, so the views and the read position stay valid.
    order_ = other.order_;
    first_ = std::exchange(other.first_, {});
    firstBytes_ = std::exchange(other.firstBytes_, {});
    hasFirst_ = std::exchange(other.hasFirst_, false);
    later_ = std::exchange(other.later_, {});
    kept_ = std::exchange(other.kept_, {});
    at_ = std::exchange(other.at_, nullptr);
    end_ = std::exchange(other.end_, nullptr);
    current_ = std::exchange(other.current_, 0);
    laterLength_ = std::exchange(other.laterLength_, 0);
    totalLength_ = std::exchange(other.totalLength_, 0);
    return *this;
}

void ByteDataReader::add(ByteChunk bytes) {
    const int n = static_cast<int>(bytes.size());
    totalLength_ += n;
    if (!hasFirst_) {
        first_ = std::move(bytes);
        hasFirst_ = true;
        at_ = first_.bytes().data();
        end_ = at_ + first_.size();
        return;
    }
    later_.push_back(std::move(bytes));
    laterLength_ += n;
}

void ByteDataReader::add(std::vector<std::uint8_t> bytes) {
    if (hasFirst_) {
        add(ByteChunk::own(std::move(bytes)));
        return;
    }
    firstBytes_ = std::move(bytes);
    add(ByteChunk::view(firstBytes_));
}

void ByteDataReader::nextChunk() {
    ++current_;
    const auto bytes = chunk(current_).bytes();
    laterLength_ -= static_cast<int>(bytes.size());
    at_ = bytes.data();
    end_ = at_ + bytes.size();
}

void ByteDataReader::skipUsedChunks() {
    while (at_ == end_ && current_ + 1 < chunkCount())
        nextChunk();
}

void ByteDataReader::gather(std::uint8_t* out, std::size_t n) {
    while (n > 0) {
        skipUsedChunks();
        const std::size_t take = std::min(n, static_cast<std::size_t>(end_ - at_));
        std::copy_n(at_, take, out);
        at_ += take;
        out += take;
        n -= take;
    }
}

std::span<const std::uint8_t> ByteDataReader::read(int n) {
    if (!hasFirst_ || n < 0 || unread() < n) throw ByteReadError(kNotEnoughBytes);
    skipUsedChunks();
    const auto size = static_cast<std::size_t>(n);
    if (static_cast<std::size_t>(end_ - at_) >= size) {
        const std::span<const std::uint8_t> view(at_, size);
        at_ += size;
        return view;
    }
    std::vector<std::uint8_t> gathered(size);
    gather(gathered.data(), size);
    kept_.push_back(ByteChunk::own(std::move(gathered)));
    return kept_.back().bytes();
}

std::span<const std::uint8_t> ByteDataReader::readStringBytes() {
    const int n = readUint16();
    if (n == 0) return {};
    return read(n);
}

QString ByteDataReader::readString() {
    const auto bytes = readStringBytes();
    if (bytes.empty()) return QString();
    return latin1(bytes);
}

QString ByteDataReader::readUTFString() {
    const auto bytes = readStringBytes();
    if (bytes.empty()) return QString();
    // The stateless decoder reports a sequence cut off at the end as an error too; the initial
    // byte order mark is a character of the text, not something to skip.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless |
                                                       QStringConverter::Flag::ConvertInitialBom);
    QString text =
        decoder.decode(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (decoder.hasError()) return latin1(bytes);
    return text;
}

std::int32_t ByteDataReader::readDecryptKey() const {
    if (unread() < 4) return 0;
    std::array<std::uint8_t, 4> last{};
    std::size_t missing = last.size();
    for (std::size_t i = chunkCount(); i > 0 && missing > 0; --i) {
        const auto bytes = chunk(i - 1).bytes();
        for (auto b = bytes.rbegin(); b != bytes.rend() && missing > 0; ++b)
            last[--missing] = *b;
    }
    return decode<std::int32_t>(last.data());
}

}  // namespace quillon
