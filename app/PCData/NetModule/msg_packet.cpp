#include "app/PCData/NetModule/msg_packet.h"

#include <QByteArray>

#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <stdexcept>
#include <utility>

#include <fmt/format.h>

#include "app/PCData/log_utils.h"
#include "app/PCData/utils.h"

namespace quillon {

namespace {

QString latin1(std::span<const std::uint8_t> bytes) {
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<qsizetype>(bytes.size()));
}

// XORs bytes [0, count) with the key text's character codes, repeating the text.
void scramble(std::span<std::uint8_t> bytes, std::size_t count, const QString& key) {
    const auto keyLength = static_cast<std::size_t>(key.size());
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] ^=
            static_cast<std::uint8_t>(key.at(static_cast<qsizetype>(i % keyLength)).unicode());
}

}  // namespace

MsgPacket::MsgPacket() = default;

MsgPacket::MsgPacket(ReceiveData* pReceiveData) : pReceiveData_(pReceiveData) {
    if (!pReceiveData_) {
        LogUtils::e("MsgPacket: no received record");
        return;
    }
    iSenderId_ = pReceiveData_->socketId;
    iContentLen_ = pReceiveData_->length;
    initReader();
}

MsgPacket::MsgPacket(MsgPacket&& other) noexcept
    : pReceiveData_(std::exchange(other.pReceiveData_, nullptr)),
      reader_(std::move(other.reader_)),
      writer_(std::move(other.writer_)),
      iOpcode_(other.iOpcode_),
      iContentLen_(other.iContentLen_),
      bEncrypted_(other.bEncrypted_),
      encryptedData_(std::move(other.encryptedData_)),
      iSenderId_(other.iSenderId_) {}

MsgPacket& MsgPacket::operator=(MsgPacket&& other) noexcept {
    if (this == &other) return *this;
    destroy();
    pReceiveData_ = std::exchange(other.pReceiveData_, nullptr);
    reader_ = std::move(other.reader_);
    writer_ = std::move(other.writer_);
    iOpcode_ = other.iOpcode_;
    iContentLen_ = other.iContentLen_;
    bEncrypted_ = other.bEncrypted_;
    encryptedData_ = std::move(other.encryptedData_);
    iSenderId_ = other.iSenderId_;
    return *this;
}

MsgPacket::~MsgPacket() {
    destroy();
}

void MsgPacket::initReader() {
    const std::int32_t length = pReceiveData_->length;
    if (length < 0 || (length > 0 && !pReceiveData_->data)) {
        LogUtils::e(fmt::format("MsgPacket: record of socket {} has no bytes for length {}",
                                iSenderId_, length));
        return;
    }
    if (length == 0) return;
    reader_.add(ByteChunk::view({pReceiveData_->data, static_cast<std::size_t>(length)}));
}

void MsgPacket::initWithResponse(std::vector<std::uint8_t> body, bool decrypt) {
    iContentLen_ = static_cast<int>(body.size());
    if (decrypt) randDecrypt(body);
    reader_.add(std::move(body));
}

void MsgPacket::initWithByteData(std::vector<std::uint8_t> bytes) {
    reader_.add(std::move(bytes));
}

void MsgPacket::initSendMsg(int opcode) {
    iOpcode_ = opcode;
    writer_.writeUint16(opcode);
}

int MsgPacket::getOpcode() {
    if (!iOpcode_) {
        if (reader_.isReadEnd()) return 0;
        iOpcode_ = reader_.readUint16();
    }
    return *iOpcode_;
}

QString MsgPacket::readString() {
    return reader_.readString();
}
std::string MsgPacket::readLatin1String() {
    const auto bytes = reader_.readStringBytes();
    return std::string(bytes.begin(), bytes.end());
}
QString MsgPacket::readUTFString() {
    return reader_.readUTFString();
}

QString MsgPacket::readCString2() {
    int length = reader_.readUint8();
    if (length >= 128) length = (length - 128) + 128 * reader_.readUint8();
    if (length == 0) return QString();
    return latin1(reader_.read(length));
}

std::span<const std::uint8_t> MsgPacket::readChar() {
    return reader_.read(1);
}

QString MsgPacket::readCharToString(int n) {
    return latin1(reader_.read(n));
}

bool MsgPacket::isReadEnd() const {
    return reader_.isReadEnd();
}

void MsgPacket::writeInt8(std::int64_t v) {
    writer_.writeInt8(v);
}
void MsgPacket::writeUint8(std::int64_t v) {
    writer_.writeUint8(v);
}
void MsgPacket::writeUint16(std::int64_t v) {
    writer_.writeUint16(v);
}
void MsgPacket::writeInt32(std::int64_t v) {
    writer_.writeInt32(v);
}
void MsgPacket::writeUint32(std::int64_t v) {
    writer_.writeUint32(v);
}
void MsgPacket::writeInt64(std::int64_t v) {
    writer_.writeInt64(v);
}
void MsgPacket::writeUint64(std::int64_t v) {
    writer_.writeUint64(static_cast<std::uint64_t>(v));
}
void MsgPacket::writeFloat64(double v) {
    writer_.writeFloat64(v);
}
void MsgPacket::writeBoolean(bool v) {
    writer_.writeUint8(v ? 1 : 0);
}
void MsgPacket::writeString(const QString& text) {
    writer_.writeString(text);
}
void MsgPacket::writeUTFString(const QString& text) {
    writer_.writeUTFString(text);
}
void MsgPacket::write255String(const QString& text) {
    writer_.write255String(text);
}

void MsgPacket::writeCharByString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    writer_.writeUint8(utf8.isEmpty() ? 0 : static_cast<std::uint8_t>(utf8.front()));
}

// Copied: the caller's bytes need not outlive this call.
void MsgPacket::writeBytes(std::span<const std::uint8_t> bytes) {
    writer_.write(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
}

std::uint8_t* MsgPacket::getContent() {
    std::span<const std::uint8_t> bytes;
    ByteChunk written;
    if (bEncrypted_) {
        bytes = encryptedData_;
    } else {
        written = writer_.toBytes();
        bytes = written.bytes();
        iContentLen_ = static_cast<int>(bytes.size());
    }
    // malloc(0) may answer null; one byte keeps the result freeable and non-null.
    auto* content = static_cast<std::uint8_t*>(std::malloc(std::max<std::size_t>(bytes.size(), 1)));
    if (!content) {
        LogUtils::e(fmt::format("MsgPacket: no memory for {} bytes to send", bytes.size()));
        return nullptr;
    }
    if (!bytes.empty()) std::memcpy(content, bytes.data(), bytes.size());
    return content;
}

std::vector<std::uint8_t> MsgPacket::getUint8Content() {
    if (bEncrypted_) return encryptedData_;
    return writer_.toBytes().toVector();
}

void MsgPacket::destroy() {
    if (!pReceiveData_) return;
    // The reader's views point into the record: forget them before the memory goes.
    reader_ = ByteDataReader(ByteOrder::LittleEndian);
    std::free(pReceiveData_->data);
    std::free(pReceiveData_);
    pReceiveData_ = nullptr;
}

void MsgPacket::randEncryption() {
    const std::int64_t now = Utils::GetTimeStamp();
    constexpr std::int64_t kLimit = std::numeric_limits<std::int32_t>::max();
    // The key travels as an int32: the random part leaves room for the clock.
    const std::int64_t bound = std::max<std::int64_t>(kLimit - now, 0);
    std::random_device device;
    std::mt19937_64 generator(device());
    std::uniform_int_distribution<std::int64_t> distribution(0, bound);
    // Past 2038 the sum no longer fits: the int32 as sent (and its text) stays the key.
    const auto key = static_cast<std::int32_t>(distribution(generator) + now);
    writer_.writeInt32(key);
    encryption(QString::number(key));
}

void MsgPacket::encryption(const QString& key) {
    if (key.isEmpty()) return;
    std::vector<std::uint8_t> bytes = writer_.toBytes().toVector();
    if (bytes.size() > 4) scramble(bytes, bytes.size() - 4, key);
    encryptedData_ = std::move(bytes);
    bEncrypted_ = true;
    iContentLen_ = static_cast<int>(encryptedData_.size());
}

void MsgPacket::randDecrypt(std::span<std::uint8_t> body) {
    if (body.size() <= 3) return;
    ByteDataReader keyReader(ByteOrder::LittleEndian);
    keyReader.add(ByteChunk::view(body));
    const QString key = QString::number(keyReader.readDecryptKey());
    const std::size_t plainLength = body.size() - 4;
    iContentLen_ = static_cast<int>(plainLength);
    scramble(body, plainLength, key);
}

void readOrDrop(MsgPacket& packet, const std::function<void()>& read) {
    try {
        read();
    } catch (const ByteReadError& error) {
        LogUtils::e(fmt::format("dropped message {} of {} bytes from {}: {}", packet.getOpcode(),
                                packet.iContentLen().value_or(0), packet.iSenderId(),
                                error.what()));
    }
}

}  // namespace quillon
