#include <gtest/gtest.h>

#include <QString>

#include <array>
#include <bit>
#include <functional>
#include <memory>
#include <numeric>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/PCData/NetModule/byte_data_reader.h"
#include "app/PCData/NetModule/bytes_buffer.h"
#include "app/PCData/NetModule/tests/packet/bytes_test_util.h"

namespace quillon {
namespace {

using testing::Bytes;
using testing::codePoints;
using testing::hex;

ByteDataReader readerOver(std::vector<Bytes> chunks, ByteOrder order = ByteOrder::LittleEndian) {
    ByteDataReader reader(order);
    for (Bytes& chunk : chunks)
        reader.add(std::move(chunk));
    return reader;
}

TEST(ByteDataReaderTest, ReadsNumbersInTheChosenByteOrder) {
    struct Case {
        ByteOrder order;
        std::uint16_t first;
        std::uint32_t second;
        std::int16_t third;
    };
    const Case cases[] = {
        {ByteOrder::LittleEndian, 513, 0x06050403, 2055},
        {ByteOrder::BigEndian, 258, 0x03040506, 1800},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order == ByteOrder::LittleEndian ? "little" : "big");
        ByteDataReader reader = readerOver({{1, 2, 3, 4, 5, 6, 7, 8}}, c.order);
        EXPECT_EQ(reader.readUint16(), c.first);
        EXPECT_EQ(reader.readUint32(), c.second);
        EXPECT_EQ(reader.readInt16(), c.third);
        EXPECT_TRUE(reader.isReadEnd());
        EXPECT_EQ(reader.offsetInBytes(), 8);
    }
}

TEST(ByteDataReaderTest, SignedAndUnsignedReadsOfTheSameBytes) {
    struct Case {
        const char* name;
        std::function<std::string(ByteDataReader&)> read;
        std::string expected;
        int width;
    };
    const Case cases[] = {
        {"int8", [](ByteDataReader& r) { return std::to_string(r.readInt8()); }, "-1", 1},
        {"uint8", [](ByteDataReader& r) { return std::to_string(r.readUint8()); }, "255", 1},
        {"int16", [](ByteDataReader& r) { return std::to_string(r.readInt16()); }, "-1", 2},
        {"uint16", [](ByteDataReader& r) { return std::to_string(r.readUint16()); }, "65535", 2},
        {"int32", [](ByteDataReader& r) { return std::to_string(r.readInt32()); }, "-1", 4},
        {"uint32", [](ByteDataReader& r) { return std::to_string(r.readUint32()); }, "4294967295",
         4},
        {"int64", [](ByteDataReader& r) { return std::to_string(r.readInt64()); }, "-1", 8},
        {"uint64", [](ByteDataReader& r) { return std::to_string(r.readUint64()); },
         "18446744073709551615", 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteDataReader reader = readerOver({Bytes(9, 0xFF)});
        EXPECT_EQ(c.read(reader), c.expected);
        EXPECT_EQ(reader.offsetInBytes(), c.width);
    }
}

TEST(ByteDataReaderTest, ReadsIeeeFloats) {
    ByteDataReader reader =
        readerOver({{0x00, 0x00, 0xC0, 0x3F, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x02, 0xC0}});
    EXPECT_EQ(reader.readFloat32(), 1.5);
    EXPECT_EQ(reader.readFloat64(), -2.25);
    EXPECT_TRUE(reader.isReadEnd());
}

TEST(ByteDataReaderTest, ReadsPastTheEndGiveZeroAndMoveNothing) {
    ByteDataReader reader = readerOver({{0x34, 0x12, 0x56}});
    EXPECT_EQ(reader.readUint32(), 0u);
    EXPECT_EQ(reader.readFloat64(), 0.0);
    EXPECT_EQ(reader.offsetInBytes(), 0);
    EXPECT_EQ(reader.readUint16(), 0x1234);
    EXPECT_EQ(reader.readUint8(), 0x56);
    EXPECT_TRUE(reader.isReadEnd());
    EXPECT_EQ(reader.readUint32(), 0u);
    EXPECT_EQ(reader.readString(), QString());
    EXPECT_EQ(reader.readUTFString(), QString());
    EXPECT_EQ(reader.offsetInBytes(), 3);
}

TEST(ByteDataReaderTest, ValuesAcrossChunkBoundariesAreMerged) {
    // The same eight bytes split in different ways must read the same.
    const std::vector<std::vector<int>> splits = {
        {8}, {1, 7}, {2, 6}, {3, 3, 2}, {1, 2, 4, 1}, {7, 1}, {1, 1, 1, 1, 1, 1, 1, 1},
    };
    for (const auto& split : splits) {
        SCOPED_TRACE(::testing::PrintToString(split));
        std::vector<Bytes> chunks;
        std::uint8_t next = 1;
        for (int size : split) {
            Bytes chunk;
            for (int i = 0; i < size; ++i)
                chunk.push_back(next++);
            chunks.push_back(chunk);
        }
        ByteDataReader reader = readerOver(chunks);
        EXPECT_EQ(reader.readUint8(), 0x01);
        EXPECT_EQ(reader.offsetInBytes(), 1);
        EXPECT_EQ(reader.readUint16(), 0x0302);
        EXPECT_EQ(reader.offsetInBytes(), 3);
        EXPECT_EQ(reader.readUint32(), 0x07060504u);
        EXPECT_EQ(reader.offsetInBytes(), 7);
        EXPECT_EQ(reader.readUint8(), 0x08);
        EXPECT_EQ(reader.offsetInBytes(), 8);
        EXPECT_TRUE(reader.isReadEnd());
    }
}

TEST(ByteDataReaderTest, TwoChunksMergeIntoOneValue) {
    ByteDataReader reader = readerOver({{0x01, 0x02}, {0x03, 0x04}});
    EXPECT_EQ(reader.readUint32(), 67305985u);
    EXPECT_EQ(reader.offsetInBytes(), 4);
    EXPECT_TRUE(reader.isReadEnd());
}

TEST(ByteDataReaderTest, EmptyChunksAreSkipped) {
    ByteDataReader reader = readerOver({{}, {0x01}, {}, {}, {0x02, 0x03}, {}});
    EXPECT_EQ(reader.readUint16(), 0x0201);
    EXPECT_EQ(testing::bytesOf(reader.read(1)), Bytes{0x03});
}

TEST(ByteDataReaderTest, ReadReturnsTheNextBytesAcrossChunks) {
    struct Case {
        const char* name;
        std::vector<Bytes> chunks;
        int skip;  // single bytes read first
        int count;
        Bytes expected;
        Bytes rest;
    };
    const Case cases[] = {
        {"inside one chunk", {{0x0A, 0x0B, 0x0C}}, 1, 2, {0x0B, 0x0C}, {}},
        {"straddling two", {{0x0A, 0x0B}, {0x0C, 0x0D}}, 1, 2, {0x0B, 0x0C}, {0x0D}},
        {"a whole chunk then part", {{0x0A, 0x0B}, {0x0C, 0x0D}}, 0, 3, {0x0A, 0x0B, 0x0C}, {0x0D}},
        {"over three", {{0x01}, {0x02, 0x03}, {0x04, 0x05}}, 0, 4, {1, 2, 3, 4}, {5}},
        {"ending on a boundary", {{0x01, 0x02}, {0x03}, {0x04}}, 1, 2, {2, 3}, {4}},
        {"nothing", {{0x01}}, 0, 0, {}, {0x01}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteDataReader reader = readerOver(c.chunks);
        for (int i = 0; i < c.skip; ++i)
            reader.readUint8();
        EXPECT_EQ(hex(reader.read(c.count)), hex(c.expected));
        EXPECT_EQ(reader.offsetInBytes(), c.skip + c.count);
        Bytes rest;
        while (!reader.isReadEnd())
            rest.push_back(reader.readUint8());
        EXPECT_EQ(hex(rest), hex(c.rest));
    }
}

TEST(ByteDataReaderTest, ReadInsideAViewChunkDoesNotCopy) {
    const std::array<std::uint8_t, 4> memory = {1, 2, 3, 4};
    ByteDataReader reader;
    reader.add(ByteChunk::view(memory));
    reader.readUint8();
    const auto view = reader.read(2);
    EXPECT_EQ(view.data(), memory.data() + 1);
    EXPECT_EQ(view.size(), 2u);
}

TEST(ByteDataReaderTest, ReadingTooManyBytesFailsAndMovesNothing) {
    ByteDataReader reader = readerOver({{0x01, 0x02}, {0x03, 0x04}});
    try {
        reader.read(5);
        FAIL() << "read past the end did not fail";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Not enough bytes to read.");
    }
    EXPECT_EQ(reader.offsetInBytes(), 0);
    EXPECT_EQ(reader.readUint32(), 0x04030201u);

    ByteDataReader empty;
    EXPECT_THROW(empty.read(0), std::runtime_error);
    EXPECT_THROW(reader.read(-1), std::runtime_error);
}

TEST(ByteDataReaderTest, ViewsStayValidAfterTheirChunkIsLeftBehind) {
    auto first = std::make_shared<const Bytes>(Bytes{0x11, 0x22, 0x33});
    std::weak_ptr<const Bytes> watch = first;
    ByteDataReader reader;
    reader.add(ByteChunk(std::move(first)));
    reader.add(Bytes{0x44, 0x55});
    reader.add(Bytes{0x66});

    const auto inChunk = reader.read(2);      // a view into the first chunk
    const auto gathered = reader.read(2);     // 33 44, joined
    const auto merged = reader.readUint16();  // 55 66, merged
    EXPECT_EQ(merged, 0x6655);
    EXPECT_TRUE(reader.isReadEnd());

    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(hex(inChunk), "11 22");
    EXPECT_EQ(hex(gathered), "33 44");
}

// The reader reads straight from the chunk's memory: it must stop at the chunk's end even when
// more memory follows it.
TEST(ByteDataReaderTest, ReadsNeverLookPastTheEndOfAViewChunk) {
    struct Case {
        const char* name;
        std::function<std::uint64_t(ByteDataReader&)> read;
        int width;
    };
    const Case cases[] = {
        {"uint16", [](ByteDataReader& r) { return r.readUint16(); }, 2},
        {"uint32", [](ByteDataReader& r) { return r.readUint32(); }, 4},
        {"int64", [](ByteDataReader& r) { return static_cast<std::uint64_t>(r.readInt64()); }, 8},
        {"float64", [](ByteDataReader& r) { return std::bit_cast<std::uint64_t>(r.readFloat64()); },
         8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One byte short of the value, then guard bytes that are not part of the chunk.
        std::array<std::uint8_t, 16> memory{};
        memory.fill(0xEE);
        for (int i = 0; i < c.width - 1; ++i)
            memory[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(i + 1);
        ByteDataReader alone;
        alone.add(ByteChunk::view(std::span(memory).first(static_cast<std::size_t>(c.width - 1))));
        EXPECT_EQ(c.read(alone), 0u);
        EXPECT_EQ(alone.offsetInBytes(), 0);
        EXPECT_THROW(alone.read(c.width), std::runtime_error);

        // Followed by a second chunk, the value takes its last byte from there, not the guard.
        ByteDataReader joined;
        joined.add(ByteChunk::view(std::span(memory).first(static_cast<std::size_t>(c.width - 1))));
        joined.add(Bytes{0x00, 0x7F});
        Bytes expected(memory.begin(), memory.begin() + c.width - 1);
        expected.push_back(0x00);
        ByteDataReader reference = readerOver({expected});
        EXPECT_EQ(c.read(joined), c.read(reference));
        EXPECT_EQ(joined.offsetInBytes(), c.width);
        EXPECT_EQ(joined.readUint8(), 0x7F);
        EXPECT_TRUE(joined.isReadEnd());
    }
}

TEST(ByteDataReaderTest, AMovedReaderGoesOnWhereItStoppedAndTheOldOneIsEmpty) {
    auto source = std::make_unique<ByteDataReader>();
    source->add(Bytes{0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07});
    source->add(Bytes{0x08, 0x09});
    EXPECT_EQ(source->readUint16(), 0x0201);
    const auto view = source->read(2);

    ByteDataReader moved(std::move(*source));
    EXPECT_TRUE(source->isReadEnd());
    EXPECT_EQ(source->offsetInBytes(), 0);
    EXPECT_EQ(source->readUint32(), 0u);
    EXPECT_THROW(source->read(0), std::runtime_error);
    source.reset();

    EXPECT_EQ(hex(view), "03 04");
    EXPECT_EQ(moved.offsetInBytes(), 4);
    EXPECT_EQ(moved.readUint32(), 0x08070605u);

    ByteDataReader target = readerOver({{0xAA, 0xBB}});
    target = std::move(moved);
    EXPECT_EQ(target.offsetInBytes(), 8);
    EXPECT_EQ(target.readUint8(), 0x09);
    EXPECT_TRUE(target.isReadEnd());
    EXPECT_EQ(hex(view), "03 04");
}

TEST(ByteDataReaderTest, ReadStringBytesIsAViewOfTheTextsBytes) {
    const std::array<std::uint8_t, 9> memory = {0x03, 0x00, 0x61, 0xE9, 0xFF,
                                                0x00, 0x00, 0x05, 0x00};
    ByteDataReader reader;
    reader.add(ByteChunk::view(memory));
    const auto text = reader.readStringBytes();
    EXPECT_EQ(hex(text), "61 E9 FF");
    EXPECT_EQ(text.data(), memory.data() + 2);
    EXPECT_TRUE(reader.readStringBytes().empty());
    EXPECT_EQ(reader.offsetInBytes(), 7);
    // A length beyond the data fails as read does.
    EXPECT_THROW(reader.readStringBytes(), std::runtime_error);
}

TEST(ByteDataReaderTest, ReadStringGivesOneCharacterPerByte) {
    ByteDataReader reader = readerOver({{0x03, 0x00, 0x61, 0xE9, 0xFF}});
    EXPECT_EQ(codePoints(reader.readString()), "U+0061 U+00E9 U+00FF");
    EXPECT_TRUE(reader.isReadEnd());
}

TEST(ByteDataReaderTest, ReadUtfStringFallsBackToOneCharacterPerByte) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::string expected;
    };
    const Case cases[] = {
        {"valid", {0x05, 0x00, 0xC3, 0xA9, 0xE4, 0xB8, 0xAD}, "U+00E9 U+4E2D"},
        {"not UTF-8", {0x02, 0x00, 0xFF, 0xFE}, "U+00FF U+00FE"},
        {"overlong", {0x02, 0x00, 0xC0, 0x80}, "U+00C0 U+0080"},
        {"surrogate", {0x03, 0x00, 0xED, 0xA0, 0x80}, "U+00ED U+00A0 U+0080"},
        {"beyond U+10FFFF", {0x04, 0x00, 0xF4, 0x90, 0x80, 0x80}, "U+00F4 U+0090 U+0080 U+0080"},
        {"cut off", {0x03, 0x00, 0x41, 0xE4, 0xB8}, "U+0041 U+00E4 U+00B8"},
        {"byte order mark kept", {0x04, 0x00, 0xEF, 0xBB, 0xBF, 0x41}, "U+FEFF U+0041"},
        {"four-byte character", {0x04, 0x00, 0xF0, 0x9F, 0x98, 0x80}, "U+D83D U+DE00"},
        {"zero length", {0x00, 0x00, 0x41}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteDataReader reader = readerOver({c.bytes});
        EXPECT_EQ(codePoints(reader.readUTFString()), c.expected);
    }
}

TEST(ByteDataReaderTest, TextLongerThanTheRestFails) {
    ByteDataReader latin = readerOver({{0x05, 0x00, 0x61, 0x62}});
    EXPECT_THROW(latin.readString(), std::runtime_error);
    ByteDataReader utf = readerOver({{0x05, 0x00, 0x61, 0x62}});
    EXPECT_THROW(utf.readUTFString(), std::runtime_error);
}

TEST(ByteDataReaderTest, DecryptKeyIsTheLastFourQueuedBytes) {
    struct Case {
        const char* name;
        std::vector<Bytes> chunks;
        std::int32_t expected;
    };
    const Case cases[] = {
        {"one chunk", {{0x61, 0x62, 0xC0, 0x1D, 0xFE, 0xFF}}, -123456},
        {"key split over chunks", {{0x61, 0x62, 0xC0}, {0x1D, 0xFE}, {0xFF}}, -123456},
        {"only the key", {{0x15, 0xCD, 0x5B, 0x07}}, 123456789},
        {"too short", {{0x01, 0x02, 0x03}}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ByteDataReader reader = readerOver(c.chunks);
        EXPECT_EQ(reader.readDecryptKey(), c.expected);
        EXPECT_EQ(reader.offsetInBytes(), 0);
    }
}

TEST(BytesBufferTest, OneChunkIsReturnedItselfUnlessCopying) {
    const std::array<std::uint8_t, 3> memory = {1, 2, 3};
    BytesBuffer shared;
    shared.add(ByteChunk::view(memory));
    EXPECT_EQ(shared.toBytes().bytes().data(), memory.data());

    BytesBuffer copying(true);
    copying.add(ByteChunk::view(memory));
    const ByteChunk copy = copying.toBytes();
    EXPECT_NE(copy.bytes().data(), memory.data());
    EXPECT_EQ(hex(copy.bytes()), "01 02 03");
}

TEST(BytesBufferTest, JoinsChunksInOrder) {
    BytesBuffer buffer;
    buffer.add(ByteChunk::own({1, 2}));
    buffer.add(ByteChunk::own({}));
    buffer.add(ByteChunk::own({3}), true);
    buffer.add(ByteChunk::own({4, 5, 6}));
    EXPECT_EQ(buffer.length(), 6);
    EXPECT_EQ(hex(buffer.toBytes().bytes()), "01 02 03 04 05 06");
    EXPECT_EQ(hex(BytesBuffer().toBytes().bytes()), "");
}

TEST(CastBytesTest, KeepsOrCopiesByteListsAndNarrowsOtherIntegers) {
    const ByteChunk chunk = ByteChunk::own({7, 8});
    EXPECT_EQ(castBytes(chunk, false).bytes().data(), chunk.bytes().data());
    const ByteChunk copy = castBytes(chunk, true);
    EXPECT_NE(copy.bytes().data(), chunk.bytes().data());
    EXPECT_EQ(hex(copy.bytes()), "07 08");

    const std::vector<int> numbers = {0x1FF, -1, 65, 256};
    EXPECT_EQ(hex(castBytes(std::span<const int>(numbers), false).bytes()), "FF FF 41 00");
}

}  // namespace
}  // namespace quillon
