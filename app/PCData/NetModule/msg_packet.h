#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/PCData/NetModule/byte_data_reader.h"
#include "app/PCData/NetModule/byte_data_writer.h"
#include "tickwire/tickwire.h"

namespace quillon {

// The one message type: a writer whose first field is the opcode, or a reader over a received
// native record, an HTTP response body or bytes from a file. Every number is little-endian.
// Texts are QStrings; "one character per byte" forms read as Latin-1.
class MsgPacket {
  public:
    // A writer.
    MsgPacket();
    // A reader over a record handed over by the socket library; the packet owns it from now on
    // and `destroy` releases it (with free, the library's allocator).
    explicit MsgPacket(ReceiveData* pReceiveData);
    MsgPacket(const MsgPacket&) = delete;
    MsgPacket& operator=(const MsgPacket&) = delete;
    MsgPacket(MsgPacket&&) noexcept;
    MsgPacket& operator=(MsgPacket&&) noexcept;
    // Releases a record that `destroy` has not released yet.
    ~MsgPacket();

    // Reads an HTTP response body (kept by reference); unscrambles it in place first when
    // `decrypt` is set.
    void initWithResponse(std::vector<std::uint8_t> body, bool decrypt);
    void initWithByteData(std::vector<std::uint8_t> bytes);
    void initSendMsg(int opcode);

    int getOpcode();
    int iSenderId() const { return iSenderId_; }
    std::optional<int> iContentLen() const { return iContentLen_; }
    bool bEncrypted() const { return bEncrypted_; }

    // Inline: a quote body is several dozen of these.
    std::int64_t readInt8() { return reader_.readInt8(); }
    std::int64_t readUint8() { return reader_.readUint8(); }
    std::int64_t readInt16() { return reader_.readInt16(); }
    std::int64_t readUint16() { return reader_.readUint16(); }
    std::int64_t readInt32() { return reader_.readInt32(); }
    std::int64_t readUint32() { return reader_.readUint32(); }
    std::int64_t readInt64() { return reader_.readInt64(); }
    std::int64_t readUint64() { return static_cast<std::int64_t>(reader_.readUint64()); }
    double readFloat64() { return reader_.readFloat64(); }
    bool readBoolean() { return reader_.readUint8() != 0; }
    // The counted texts give "" at the end of the body; a count larger than the rest of the body
    // throws as readChar does.
    QString readString();
    // readString's text as its bytes, one per character, without a QString: code keys.
    std::string readLatin1String();
    QString readUTFString();
    QString readCString2();
    // A one-byte view into the body; valid until `destroy`. Throws ByteReadError
    // "Not enough bytes to read." past the end.
    std::span<const std::uint8_t> readChar();
    // A character field of n bytes; throws past the end as readChar does.
    QString readCharToString(int n);
    bool isReadEnd() const;

    void writeInt8(std::int64_t v);
    void writeUint8(std::int64_t v);
    void writeUint16(std::int64_t v);
    void writeInt32(std::int64_t v);
    void writeUint32(std::int64_t v);
    void writeInt64(std::int64_t v);
    void writeUint64(std::int64_t v);
    void writeFloat64(double v);
    void writeBoolean(bool v);
    // A null QString is written as the empty text.
    void writeString(const QString& text);
    void writeUTFString(const QString& text);
    void write255String(const QString& text);
    void writeCharByString(const QString& text);
    void writeBytes(std::span<const std::uint8_t> bytes);

    // The bytes to send in memory from malloc; the caller frees them with free after the native
    // call and passes iContentLen() as the length.
    std::uint8_t* getContent();
    // The same bytes as a list: the body of the HTTP posts.
    std::vector<std::uint8_t> getUint8Content();
    // Releases a received record and its bytes; does nothing for other packets, also when
    // called again.
    void destroy();

    void randEncryption();
    void encryption(const QString& key);
    void randDecrypt(std::span<std::uint8_t> body);

  private:
    void initReader();

    // Owned from construction until destroy; the reader reads its bytes in place.
    ReceiveData* pReceiveData_ = nullptr;
    ByteDataReader reader_{ByteOrder::LittleEndian};
    ByteDataWriter writer_{ByteOrder::LittleEndian};
    std::optional<int> iOpcode_;
    std::optional<int> iContentLen_ = 0;
    bool bEncrypted_ = false;
    std::vector<std::uint8_t> encryptedData_;
    int iSenderId_ = 0;
};

// Runs `read` over a received packet. One that ends before the fields it is read for is dropped
// with a log line naming it (opcode, length, sender): one bad push must not fail its window.
void readOrDrop(MsgPacket& packet, const std::function<void()>& read);

}  // namespace quillon
