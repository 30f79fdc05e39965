#include <gtest/gtest.h>

#include <QString>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/PCData/NetModule/byte_data_reader.h"
#include "app/PCData/NetModule/byte_data_writer.h"
#include "app/PCData/NetModule/tests/packet/bytes_test_util.h"

namespace quillon {
namespace {

using testing::Bytes;
using testing::hex;

TEST(ByteDataWriterTest, WritesEachFormByteExact) {
    struct Case {
        const char* name;
        std::function<void(ByteDataWriter&)> write;
        std::string expected;
        ByteOrder order = ByteOrder::LittleEndian;
    };
    const Case cases[] = {
        {"int8 keeps the low bits", [](ByteDataWriter& w) { w.writeInt8(0x1FE); }, "FE"},
        {"uint16", [](ByteDataWriter& w) { w.writeUint16(0x0102); }, "02 01"},
        {"int16 negative", [](ByteDataWriter& w) { w.writeInt16(-2); }, "FE FF"},
        {"int32 -1", [](ByteDataWriter& w) { w.writeInt32(-1); }, "FF FF FF FF"},
        {"uint32 max", [](ByteDataWriter& w) { w.writeUint32(4294967295LL); }, "FF FF FF FF"},
        {"int64", [](ByteDataWriter& w) { w.writeInt64(0x0102030405060708LL); },
         "08 07 06 05 04 03 02 01"},
        {"uint64 max", [](ByteDataWriter& w) { w.writeUint64(~0ULL); }, "FF FF FF FF FF FF FF FF"},
        {"float32", [](ByteDataWriter& w) { w.writeFloat32(1.5); }, "00 00 C0 3F"},
        {"float64", [](ByteDataWriter& w) { w.writeFloat64(-2.25); }, "00 00 00 00 00 00 02 C0"},
        {"string", [](ByteDataWriter& w) { w.writeString("abc"); }, "03 00 61 62 63"},
        {"short string", [](ByteDataWriter& w) { w.write255String("abc"); }, "03 61 62 63"},
        {"UTF string", [](ByteDataWriter& w) { w.writeUTFString(QString::fromUtf8("é中")); },
         "05 00 C3 A9 E4 B8 AD"},
        {"string keeps low 8 bits",
         [](ByteDataWriter& w) { w.writeString(QString::fromUtf8("é中")); }, "02 00 E9 2D"},
        {"empty texts",
         [](ByteDataWriter& w) {
             w.writeString(QString());
             w.write255String("");
             w.writeUTFString(QString());
         },
         "00 00 00 00 00"},
        {"big-endian uint16", [](ByteDataWriter& w) { w.writeUint16(0x0102); }, "01 02",
         ByteOrder::BigEndian},
        {"big-endian int32", [](ByteDataWriter& w) { w.writeInt32(-2); }, "FF FF FF FE",
         ByteOrder::BigEndian},
        {"big-endian string length", [](ByteDataWriter& w) { w.writeString("a"); }, "00 01 61",
         ByteOrder::BigEndian},
        {"nothing", [](ByteDataWriter&) {}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteDataWriter writer(c.order);
        c.write(writer);
        EXPECT_EQ(hex(writer.toBytes().bytes()), c.expected);
    }
}

TEST(ByteDataWriterTest, ByteRunsKeepTheirPlaceAmongValues) {
    ByteDataWriter writer;
    writer.writeInt8(1);
    writer.write(Bytes{0xAA, 0xBB, 0xCC});
    writer.writeInt16(2);
    writer.write(Bytes{});
    writer.write(Bytes{0xDD});
    EXPECT_EQ(hex(writer.toBytes().bytes()), "01 AA BB CC 02 00 DD");
}

TEST(ByteDataWriterTest, ValuesStraddlingScratchBlocksRoundTrip) {
    // One leading byte puts every 16th uint64 across the end of a 128-byte block.
    ByteDataWriter writer;
    writer.writeUint8(0x5A);
    for (std::int64_t i = 0; i < 100; ++i) {
        writer.writeInt64(i * 0x0101010101LL - 7);
        writer.writeInt16(static_cast<std::int16_t>(i));
    }
    writer.write(Bytes{0xEE});
    writer.writeFloat64(3.25);
    const ByteChunk bytes = writer.toBytes();
    ASSERT_EQ(bytes.size(), 1u + 100u * 10u + 1u + 8u);

    ByteDataReader reader;
    reader.add(bytes);
    EXPECT_EQ(reader.readUint8(), 0x5A);
    for (std::int64_t i = 0; i < 100; ++i) {
        ASSERT_EQ(reader.readInt64(), i * 0x0101010101LL - 7) << i;
        ASSERT_EQ(reader.readInt16(), i) << i;
    }
    EXPECT_EQ(reader.readUint8(), 0xEE);
    EXPECT_EQ(reader.readFloat64(), 3.25);
    EXPECT_TRUE(reader.isReadEnd());
}

TEST(ByteDataWriterTest, ASingleByteRunIsNotCopied) {
    const std::array<std::uint8_t, 3> memory = {1, 2, 3};
    ByteDataWriter writer;
    writer.write(ByteChunk::view(memory));
    EXPECT_EQ(writer.toBytes().bytes().data(), memory.data());
}

TEST(ByteDataWriterTest, ToBytesCanBeCalledAgainAndWritingGoesOn) {
    ByteDataWriter writer;
    writer.writeUint16(0x0201);
    EXPECT_EQ(hex(writer.toBytes().bytes()), "01 02");
    writer.writeUint8(3);
    EXPECT_EQ(hex(writer.toBytes().bytes()), "01 02 03");
}

TEST(ByteDataWriterTest, TextsLongerThanTheirLengthFieldAreCut) {
    struct Case {
        const char* name;
        std::function<void(ByteDataWriter&)> write;
        std::size_t lengthWidth;
        std::string lengthBytes;
        std::size_t total;
    };
    const Case cases[] = {
        {"string at the limit", [](ByteDataWriter& w) { w.writeString(QString(65535, 'a')); }, 2,
         "FF FF", 2 + 65535},
        {"string over it", [](ByteDataWriter& w) { w.writeString(QString(70000, 'a')); }, 2,
         "FF FF", 2 + 65535},
        {"short string over it", [](ByteDataWriter& w) { w.write255String(QString(300, 'a')); }, 1,
         "FF", 1 + 255},
        // 32767 two-byte characters and one ASCII letter fill the field exactly.
        {"UTF at the limit",
         [](ByteDataWriter& w) { w.writeUTFString("a" + QString(32767, QChar(0xE9))); }, 2, "FF FF",
         2 + 65535},
        // 32768 two-byte characters: cutting at 65535 would split the last one.
        {"UTF over it, on a character boundary",
         [](ByteDataWriter& w) { w.writeUTFString(QString(32768, QChar(0xE9))); }, 2, "FE FF",
         2 + 65534},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteDataWriter writer;
        c.write(writer);
        const ByteChunk bytes = writer.toBytes();
        ASSERT_EQ(bytes.size(), c.total);
        EXPECT_EQ(hex(bytes.bytes().first(c.lengthWidth)), c.lengthBytes);
    }

    ByteDataWriter writer;
    writer.writeUTFString(QString(32768, QChar(0xE9)));
    ByteDataReader reader;
    reader.add(writer.toBytes());
    EXPECT_EQ(reader.readUTFString(), QString(32767, QChar(0xE9)));
}

}  // namespace
}  // namespace quillon
