/*
 * Exercises MsgPacket without a socket: the bytes its writers produce, what its readers take back,
 * scrambling and unscrambling, and the release of a received record. A packet is filled by the
 * writers, from a byte list through packetOver, from a response with optional unscrambling, or
 * around a record from makeRecord. The readers share one read position, and getOpcode moves it
 * too, so the order of calls inside a test matters. Each test that wraps a record ends by calling
 * destroy on the packet that then holds it. Bodies are mostly compared as hex text.
 */
#include <gtest/gtest.h>

#include <QString>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/tests/packet/bytes_test_util.h"
#include "app/PCData/utils.h"

namespace quillon {
namespace {

using testing::Bytes;
using testing::codePoints;
using testing::hex;

// A record as the socket library hands it over: zero-filled record and bytes from calloc.
ReceiveData* makeRecord(const Bytes& body, std::uint16_t socketId) {
    // The caller receives both blocks. The tests pass the record on to a MsgPacket and release it
    // through destroy().
    auto* record = static_cast<ReceiveData*>(std::calloc(1, sizeof(ReceiveData)));
    record->length = static_cast<std::int32_t>(body.size());
    // The extra byte keeps the request above zero for an empty body, where calloc may return null.
    // It is not counted in length.
    record->data = static_cast<std::uint8_t*>(std::calloc(body.size() + 1, 1));
    // An empty vector may give a null data pointer, which memcpy must not be handed even for zero
    // bytes.
    if (!body.empty()) std::memcpy(record->data, body.data(), body.size());
    record->socketId = socketId;
    return record;
}

// Gives a reader that starts at the first byte. Nothing is taken as an opcode unless the test
// calls getOpcode.
MsgPacket packetOver(const Bytes& bytes) {
    MsgPacket packet;
    packet.initWithByteData(bytes);
    return packet;
}

// Copies what getContent returns and frees it, since that block belongs to the caller and is
// released with std::free. The length is asked for only after getContent has run.
Bytes sentBytes(MsgPacket& packet) {
    std::uint8_t* content = packet.getContent();
    Bytes bytes(content, content + packet.iContentLen().value_or(0));
    std::free(content);
    return bytes;
}

// The key appended in plain at the end of a scrambled body.
std::int32_t trailingKey(const Bytes& body) {
    // The body must hold at least four bytes. memcpy is used because the key can start at an
    // unaligned address.
    std::int32_t key = 0;
    std::memcpy(&key, body.data() + body.size() - 4, 4);
    return key;
}

TEST(MsgPacketTest, WriterStartsWithTheOpcode) {
    MsgPacket packet;
    // A fresh packet reports 0 and not an empty optional, which would compare unequal to 0.
    EXPECT_EQ(packet.iContentLen(), 0);
    packet.initSendMsg(21100);
    packet.writeUint8(2);
    EXPECT_EQ(packet.getOpcode(), 21100);
    // 21100 is 0x526C and goes out low byte first as 6C 52, followed by the field. Both ways of
    // fetching the body must agree.
    EXPECT_EQ(hex(packet.getUint8Content()), "6C 52 02");
    EXPECT_EQ(hex(sentBytes(packet)), "6C 52 02");
    EXPECT_EQ(packet.iContentLen(), 3);
    EXPECT_FALSE(packet.bEncrypted());
}

TEST(MsgPacketTest, WritesEachFormByteExact) {
    struct Case {
        const char* name;
        std::function<void(MsgPacket&)> write;
        std::string expected;
    };
    // Each case writes into a fresh packet without an opcode, so the expected text is the field
    // alone. String lengths count encoded bytes, not characters: "é中" is two characters but five
    // UTF-8 bytes, hence 05 00. writeString puts a two-byte length in front, write255String a
    // single byte. writeCharByString keeps only the first UTF-8 byte, so "中文" gives E4.
    const Case cases[] = {
        {"int8", [](MsgPacket& p) { p.writeInt8(-1); }, "FF"},
        {"uint8", [](MsgPacket& p) { p.writeUint8(255); }, "FF"},
        {"uint16", [](MsgPacket& p) { p.writeUint16(4050); }, "D2 0F"},
        {"int32", [](MsgPacket& p) { p.writeInt32(-2); }, "FE FF FF FF"},
        {"uint32", [](MsgPacket& p) { p.writeUint32(0x80000000LL); }, "00 00 00 80"},
        {"int64", [](MsgPacket& p) { p.writeInt64(-2); }, "FE FF FF FF FF FF FF FF"},
        {"uint64 from its signed bits", [](MsgPacket& p) { p.writeUint64(-1); },
         "FF FF FF FF FF FF FF FF"},
        {"float64", [](MsgPacket& p) { p.writeFloat64(1.0); }, "00 00 00 00 00 00 F0 3F"},
        {"booleans",
         [](MsgPacket& p) {
             p.writeBoolean(true);
             p.writeBoolean(false);
         },
         "01 00"},
        {"null string", [](MsgPacket& p) { p.writeString(QString()); }, "00 00"},
        {"null UTF string", [](MsgPacket& p) { p.writeUTFString(QString()); }, "00 00"},
        {"string", [](MsgPacket& p) { p.writeString("abc"); }, "03 00 61 62 63"},
        {"short string", [](MsgPacket& p) { p.write255String("abc"); }, "03 61 62 63"},
        {"UTF string", [](MsgPacket& p) { p.writeUTFString(QString::fromUtf8("é中")); },
         "05 00 C3 A9 E4 B8 AD"},
        {"char of empty text", [](MsgPacket& p) { p.writeCharByString(""); }, "00"},
        {"char of ASCII", [](MsgPacket& p) { p.writeCharByString("AB"); }, "41"},
        {"char of Chinese", [](MsgPacket& p) { p.writeCharByString(QString::fromUtf8("中文")); },
         "E4"},
        {"char of Latin-1", [](MsgPacket& p) { p.writeCharByString(QString::fromUtf8("é")); },
         "C3"},
        {"raw bytes",
         [](MsgPacket& p) {
             // The fields on both sides show that writeBytes adds no length of its own and keeps
             // its place in the order.
             p.writeUint8(1);
             p.writeBytes(Bytes{0xAA, 0xBB});
             p.writeUint8(2);
         },
         "01 AA BB 02"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MsgPacket packet;
        c.write(packet);
        EXPECT_EQ(hex(packet.getUint8Content()), c.expected);
    }
}

TEST(MsgPacketTest, WriteBytesCopiesTheCallersBytes) {
    MsgPacket packet;
    {
        Bytes run = {1, 2, 3};
        packet.writeBytes(run);
        // The new content has the same size, so the vector can reuse its storage, and a packet
        // that merely pointed there would show 09 09 09. The content is fetched only after run is
        // gone.
        run.assign({9, 9, 9});
    }
    EXPECT_EQ(hex(packet.getUint8Content()), "01 02 03");
}

TEST(MsgPacketTest, ReadsAReceivedRecordInPlace) {
    ReceiveData* record = makeRecord({0xD2, 0x0F, 0x01, 0x00}, 3002);
    // Kept to prove below that readChar returns a view into the record itself and not a copy. The
    // view lies at data + 2 because the opcode took two bytes.
    const std::uint8_t* data = record->data;
    MsgPacket packet(record);
    EXPECT_EQ(packet.iSenderId(), 3002);
    EXPECT_EQ(packet.iContentLen(), 4);
    EXPECT_EQ(packet.getOpcode(), 4050);
    EXPECT_EQ(packet.getOpcode(), 4050);  // remembered, not read again
    const auto view = packet.readChar();
    EXPECT_EQ(view.data(), data + 2);
    EXPECT_EQ(packet.readUint8(), 0);
    EXPECT_TRUE(packet.isReadEnd());
    packet.destroy();
}

TEST(MsgPacketTest, OpcodeThenFirstField) {
    MsgPacket packet(makeRecord({0xD2, 0x0F, 0x01, 0x00}, 3002));
    EXPECT_EQ(packet.getOpcode(), 4050);
    // getOpcode has moved past D2 0F, so this reads 01 00, which is 1. Had the position stayed at
    // the start, it would read 4050 again.
    EXPECT_EQ(packet.readUint16(), 1);
    EXPECT_TRUE(packet.isReadEnd());
    packet.destroy();
}

TEST(MsgPacketTest, ReadsEachFormLittleEndian) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::function<std::string(MsgPacket&)> read;
        std::string expected;
    };
    // Every integer reader is printed through one signed 64-bit path. It holds the largest uint32,
    // 4294967295, while readUint64 hands back signed bits, so eight FF bytes print as -1.
    auto number = [](std::int64_t v) { return std::to_string(v); };
    // readString makes one character of each byte, so E9 becomes U+00E9, while readUTFString
    // decodes E4 B8 AD into the single character U+4E2D. In the last case a four-byte read over a
    // one-byte body gives 0 instead of throwing, and the byte itself still reads as 1.
    const Case cases[] = {
        {"int8", {0x80}, [&](MsgPacket& p) { return number(p.readInt8()); }, "-128"},
        {"uint8", {0x80}, [&](MsgPacket& p) { return number(p.readUint8()); }, "128"},
        {"int16", {0x00, 0x80}, [&](MsgPacket& p) { return number(p.readInt16()); }, "-32768"},
        {"uint16", {0x00, 0x80}, [&](MsgPacket& p) { return number(p.readUint16()); }, "32768"},
        {"int32",
         {0xFF, 0xFF, 0xFF, 0xFF},
         [&](MsgPacket& p) { return number(p.readInt32()); },
         "-1"},
        {"uint32",
         {0xFF, 0xFF, 0xFF, 0xFF},
         [&](MsgPacket& p) { return number(p.readUint32()); },
         "4294967295"},
        {"int64",
         {1, 0, 0, 0, 0, 0, 0, 0x80},
         [&](MsgPacket& p) { return number(p.readInt64()); },
         "-9223372036854775807"},
        {"uint64 in signed bits", Bytes(8, 0xFF),
         [&](MsgPacket& p) { return number(p.readUint64()); }, "-1"},
        {"float64",
         {0, 0, 0, 0, 0, 0, 0x02, 0xC0},
         [](MsgPacket& p) { return std::to_string(p.readFloat64()); },
         "-2.250000"},
        {"string",
         {0x02, 0x00, 0x61, 0xE9},
         [](MsgPacket& p) { return codePoints(p.readString()); },
         "U+0061 U+00E9"},
        {"UTF string",
         {0x03, 0x00, 0xE4, 0xB8, 0xAD},
         [](MsgPacket& p) { return codePoints(p.readUTFString()); },
         "U+4E2D"},
        {"character field",
         {0x61, 0xE9, 0x62, 0x63},
         [](MsgPacket& p) { return codePoints(p.readCharToString(3)); },
         "U+0061 U+00E9 U+0062"},
        {"past the end",
         {0x01},
         [&](MsgPacket& p) { return number(p.readInt32()) + "/" + number(p.readUint8()); },
         "0/1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MsgPacket packet = packetOver(c.bytes);
        EXPECT_EQ(c.read(packet), c.expected);
    }
}

TEST(MsgPacketTest, AnyNonZeroByteReadsAsTrue) {
    const std::pair<std::uint8_t, bool> cases[] = {
        {0x00, false}, {0x01, true}, {0x05, true}, {0xFF, true}};
    for (const auto& [byte, expected] : cases) {
        MsgPacket packet = packetOver({byte});
        EXPECT_EQ(packet.readBoolean(), expected) << int(byte);
    }
    // With nothing left to read, the answer is false and no exception is thrown.
    EXPECT_FALSE(packetOver({}).readBoolean());
}

TEST(MsgPacketTest, CStringLengthTakesOneOrTwoBytes) {
    struct Case {
        const char* name;
        Bytes lengthBytes;
        int length;
    };
    // Each length byte carries seven bits, lowest group first, and a set high bit means another
    // byte follows. 85 01 is 5 + 1 * 128 = 133, and 81 02 is 1 + 2 * 128 = 257.
    const Case cases[] = {
        {"empty", {0x00}, 0},
        {"short", {0x03}, 3},
        {"longest in one", {0x7F}, 127},
        {"two bytes", {0x80, 0x01}, 128},
        {"85 01", {0x85, 0x01}, 133},
        {"high byte", {0x81, 0x02}, 257},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Bytes bytes = c.lengthBytes;
        for (int i = 0; i < c.length; ++i)
            bytes.push_back(static_cast<std::uint8_t>('a' + i % 26));
        bytes.push_back(0x5A);  // the next field
        MsgPacket packet = packetOver(bytes);
        const QString text = packet.readCString2();
        EXPECT_EQ(text.size(), c.length);
        if (c.length > 2) {
            EXPECT_EQ(text.left(3), "abc");
        }
        // Reading 0x5A proves that exactly the length bytes and the text were consumed.
        EXPECT_EQ(packet.readUint8(), 0x5A);
    }
    // The length says 133 but three bytes follow, so the read throws instead of returning a
    // shortened text.
    MsgPacket cut = packetOver({0x85, 0x01, 0x61, 0x62, 0x63});
    EXPECT_THROW(cut.readCString2(), std::runtime_error);
}

TEST(MsgPacketTest, CharacterReadsPastTheEndFail) {
    MsgPacket packet = packetOver({0x61});
    EXPECT_THROW(packet.readCharToString(2), std::runtime_error);
    // The failed two-byte read must leave the position alone, or this byte would be lost.
    EXPECT_EQ(hex(packet.readChar()), "61");
    // Written out with try and catch because the message text is checked as well as the type.
    try {
        packet.readChar();
        FAIL() << "readChar past the end did not fail";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Not enough bytes to read.");
    }
    MsgPacket writer;
    EXPECT_THROW(writer.readChar(), std::runtime_error);
}

TEST(MsgPacketTest, KnownKeyScramblesAllButTheLastFourBytes) {
    MsgPacket packet;
    packet.writeBytes(Bytes{0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70});
    // The key is text whose characters are used in turn. No key is appended here, so the length
    // stays 7, unlike after randEncryption.
    packet.encryption("12");
    EXPECT_TRUE(packet.bEncrypted());
    EXPECT_EQ(packet.iContentLen(), 7);
    // 10^'1' 20^'2' 30^'1', then four bytes in plain.
    EXPECT_EQ(hex(packet.getUint8Content()), "21 12 01 40 50 60 70");

    MsgPacket unkeyed;
    unkeyed.writeUint8(1);
    unkeyed.encryption("");
    EXPECT_FALSE(unkeyed.bEncrypted());
    EXPECT_EQ(hex(unkeyed.getUint8Content()), "01");
}

TEST(MsgPacketTest, RandomScrambleRoundTrip) {
    MsgPacket packet;
    packet.initSendMsg(21105);
    packet.writeString("user");
    packet.writeUTFString(QString::fromUtf8("口令"));
    packet.writeInt64(-5);
    const Bytes plain = packet.getUint8Content();

    const std::int64_t before = Utils::GetTimeStamp();
    packet.randEncryption();
    const Bytes scrambled = packet.getUint8Content();
    // An assertion that stops the test, because the loop below indexes scrambled by the plain
    // size. The four extra bytes are the key.
    ASSERT_EQ(scrambled.size(), plain.size() + 4);
    EXPECT_TRUE(packet.bEncrypted());
    EXPECT_EQ(packet.iContentLen(), static_cast<int>(scrambled.size()));

    const std::int32_t key = trailingKey(scrambled);
    EXPECT_GE(key, before);
    // The scramble uses the key's decimal text, not its four bytes. With a ten-digit key, byte 10
    // is combined with the first digit again.
    const std::string keyText = std::to_string(key);
    for (std::size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(scrambled[i], plain[i] ^ keyText[i % keyText.size()]) << i;

    MsgPacket response;
    response.initWithResponse(scrambled, true);
    // Unscrambling takes the four key bytes off the reported length but leaves them in the
    // readable data.
    EXPECT_EQ(response.iContentLen(), static_cast<int>(plain.size()));
    EXPECT_EQ(response.getOpcode(), 21105);
    EXPECT_EQ(response.readString(), "user");
    EXPECT_EQ(response.readUTFString(), QString::fromUtf8("口令"));
    EXPECT_EQ(response.readInt64(), -5);
    EXPECT_FALSE(response.isReadEnd());  // the key stays unread
    EXPECT_EQ(response.readInt32(), key);

    // randDecrypt rewrites the list it is given, so it works on a copy. The key still follows the
    // plain bytes there, hence the comparison of the front part only.
    Bytes inPlace = scrambled;
    MsgPacket other;
    other.randDecrypt(inPlace);
    EXPECT_EQ(hex(std::span(inPlace).first(plain.size())), hex(plain));
    EXPECT_EQ(other.iContentLen(), static_cast<int>(plain.size()));
}

TEST(MsgPacketTest, ContentOfAScrambledPacketIsNotRebuilt) {
    MsgPacket packet;
    packet.initSendMsg(21110);
    packet.writeUint8(1);
    packet.randEncryption();
    const Bytes scrambled = packet.getUint8Content();
    packet.writeUint8(2);  // too late: the scrambled body is what goes out
    EXPECT_EQ(hex(sentBytes(packet)), hex(scrambled));
    EXPECT_EQ(packet.iContentLen(), static_cast<int>(scrambled.size()));
    EXPECT_EQ(hex(packet.getUint8Content()), hex(scrambled));
}

TEST(MsgPacketTest, UnscramblesWithTheKeysSignedText) {
    // "ab" scrambled with the key -5, whose text is "-5".
    const Bytes body = {'a' ^ '-', 'b' ^ '5', 0xFB, 0xFF, 0xFF, 0xFF};
    MsgPacket packet;
    packet.initWithResponse(body, true);
    // Six bytes less the four of the key leave 2. The minus sign counts as the first key
    // character, so 'a' pairs with '-' and 'b' with '5'.
    EXPECT_EQ(packet.iContentLen(), 2);
    EXPECT_EQ(packet.readCharToString(2), "ab");
}

TEST(MsgPacketTest, ShortResponsesAreNotUnscrambled) {
    // None of these bodies can hold a four-byte key, so they are kept whole although unscrambling
    // is requested.
    const Bytes cases[] = {{}, {0x01}, {0x01, 0x02, 0x03}};
    for (const Bytes& body : cases) {
        SCOPED_TRACE(hex(body));
        MsgPacket packet;
        packet.initWithResponse(body, true);
        EXPECT_EQ(packet.iContentLen(), static_cast<int>(body.size()));
        Bytes read;
        while (!packet.isReadEnd())
            read.push_back(static_cast<std::uint8_t>(packet.readUint8()));
        EXPECT_EQ(hex(read), hex(body));
    }
    MsgPacket plain;
    // Without the request, even a body long enough for a key keeps its full length.
    plain.initWithResponse({0x31, 0x32, 0x33, 0x34, 0x35}, false);
    EXPECT_EQ(plain.iContentLen(), 5);
    EXPECT_EQ(plain.readUint8(), 0x31);
}

TEST(MsgPacketTest, DestroyReleasesARecordOnce) {
    // A packet without a record takes repeated destroy calls and can still be written to
    // afterwards.
    MsgPacket writer;
    writer.destroy();
    writer.destroy();
    writer.writeUint8(1);
    EXPECT_EQ(hex(writer.getUint8Content()), "01");

    // A second release of the same blocks would abort the process.
    MsgPacket received(makeRecord({0x01, 0x02, 0x03, 0x04}, 60002));
    EXPECT_EQ(received.getOpcode(), 0x0201);
    received.destroy();
    received.destroy();
    EXPECT_EQ(received.readUint16(), 0);  // nothing is read from released memory
    EXPECT_TRUE(received.isReadEnd());
}

TEST(MsgPacketTest, MovingHandsTheRecordOver) {
    MsgPacket first(makeRecord({0x34, 0x12, 0x07}, 30001));
    MsgPacket second(std::move(first));
    first.destroy();  // no longer the owner
    EXPECT_EQ(second.iSenderId(), 30001);
    EXPECT_EQ(second.getOpcode(), 0x1234);

    MsgPacket third;
    third = std::move(second);
    second.destroy();
    // The read position moves along with the record: second consumed the opcode, so third
    // continues at the third byte.
    EXPECT_EQ(third.readUint8(), 7);
    third.destroy();
}

TEST(MsgPacketTest, BrokenRecordsReadAsEmpty) {
    // A null record acts as an empty body: opcode 0, at the end at once, and destroy has nothing
    // to release.
    MsgPacket none(nullptr);
    EXPECT_EQ(none.getOpcode(), 0);
    EXPECT_TRUE(none.isReadEnd());
    none.destroy();

    ReceiveData* negative = makeRecord({0x01}, 60002);
    // The byte 0x01 is really there, but a negative length must make the body count as empty, so
    // the read gives 0.
    negative->length = -3;
    MsgPacket packet(negative);
    EXPECT_EQ(packet.readUint8(), 0);
    packet.destroy();
}

}  // namespace
}  // namespace quillon
