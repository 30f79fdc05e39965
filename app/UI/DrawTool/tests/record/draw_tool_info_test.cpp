// The drawing record and the drawing file, byte for byte.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "app/PCData/NetModule/byte_data_reader.h"
#include "app/PCData/NetModule/byte_data_writer.h"
#include "app/UI/DrawTool/draw_tool_info.h"

namespace quillon {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Gives two lower-case digits per byte, high half first, so 0x3F becomes "3f". Comparing these
// strings instead of the vectors makes a failed expectation print readable bytes.
std::string hex(const Bytes& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (const std::uint8_t b : bytes) {
        out.push_back(digits[b >> 4]);
        out.push_back(digits[b & 15]);
    }
    return out;
}

// Drops every character that is not a hex digit and then pairs what is left, so the spaces in the
// cases below and the newline ending a golden file do not matter. The spaces do not delimit bytes:
// "0 1" gives the single byte 0x01.
Bytes unhex(const std::string& text) {
    Bytes out;
    std::string digits;
    for (const char c : text)
        if (std::isxdigit(static_cast<unsigned char>(c))) digits.push_back(c);
    // Stops before a digit without a partner, so "abc" gives 0xAB alone.
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        out.push_back(static_cast<std::uint8_t>(std::stoi(digits.substr(i, 2), nullptr, 16)));
    return out;
}

DrawPoint point(std::int64_t time, double price) {
    DrawPoint p;
    p.setPos(time, price);
    return p;
}

// Leaves colorIndex at its default, since a level's record holds the colour itself and no index.
FibData level(QColor color, double value, bool use) {
    FibData l;
    l.color = color;
    l.value = value;
    l.isUse = use;
    return l;
}

// A record of the kind as the chart writes one: two points (one for the one-point kinds),
// colour 3, weight 2, the tail block of every saved drawing.
DrawToolInfo sample(DrawingType type) {
    DrawToolInfo info;
    info.drawingType = type;
    info.lineWeight = 2;
    info.colorIndex = 3;
    // Written as the eight-byte tail word, 0200000000000000 in the ray record below, and read back
    // both as tailWord and as tailLength.
    info.tailLength = 2;
    // The starting point for every kind; the cases below keep it, add to it or replace it.
    info.points = {point(1'700'000'000, 101.5)};
    switch (type) {
        case DrawingType::eDrawingType_HorizontalLine:
        case DrawingType::eDrawingType_VerticalLine:
        case DrawingType::eDrawingType_leftArrow:
        case DrawingType::eDrawingType_upArrow:
        case DrawingType::eDrawingType_rightArrow:
        case DrawingType::eDrawingType_downArrow:
        case DrawingType::eDrawingType_flag:
        case DrawingType::eDrawingType_priceLabel:
        case DrawingType::eDrawingType_highlighter:
            break;
        case DrawingType::eDrawingType_text:
        case DrawingType::eDrawingType_note:
            // Mixes multi-byte characters with ASCII, so a length counted in characters instead of
            // bytes would not read back equal.
            info.text = "支撑 A";
            break;
        case DrawingType::eDrawingType_anchoredText:
        case DrawingType::eDrawingType_anchoredNote:
            // Replaces the starting point: the anchored kinds are given small values here, 45 and
            // 0.25, instead of a bar time and a price.
            info.points = {point(45, 0.25)};
            info.text = "note";
            break;
        case DrawingType::eDrawingType_parallel:
        case DrawingType::eDrawingType_parallelEx:
            info.points.push_back(point(1'700'000'600, 103.25));
            info.points.push_back(point(1'700'000'300, 99));
            break;
        case DrawingType::eDrawingType_longPos:
        case DrawingType::eDrawingType_shortPos:
            // Four points in all: the first two share the price 101.5, the last two share the
            // first time, with one price above (104) and one below (99).
            info.points.push_back(point(1'700'000'600, 101.5));
            info.points.push_back(point(1'700'000'000, 104));
            info.points.push_back(point(1'700'000'000, 99));
            break;
        case DrawingType::eDrawingType_fibRetracement:
            info.points.push_back(point(1'700'000'600, 110));
            // The reader takes levels while bytes remain: records carry all ten.
            info.levels = std::vector<FibData>(10, level(QColor(128, 0, 255), 0, false));
            (*info.levels)[4] = level(QColor(0xEA, 0x46, 0x54), 0.618, true);
            break;
        case DrawingType::eDrawingType_percentage:
            info.points.push_back(point(1'700'000'600, 110));
            // One level more than the ten of the retracement, all in use, while there a single
            // level is.
            info.levels = std::vector<FibData>(11, level(QColor(255, 255, 255), 0.5, true));
            break;
        default:
            info.points.push_back(point(1'700'000'600, 99.75));
            break;
    }
    return info;
}

// The file name uses the byte stored in the record, so the ray, whose type byte is 3, is compared
// with kind3.hex.
std::string goldenPath(DrawingType type) {
    return std::string(QUILLON_DRAWTOOL_GOLDEN) + "/kind" + std::to_string(typeByte(type)) + ".hex";
}

// A file that cannot be opened gives an empty string, so a missing golden file shows up as a
// failed comparison.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The record stores prices as 32-bit floats, so both sides are narrowed before comparing; a double
// that a float cannot hold exactly would otherwise differ after one round trip. Times must match
// exactly.
bool samePoints(const DrawToolInfo& a, const DrawToolInfo& b) {
    if (a.points.size() != b.points.size()) return false;
    for (std::size_t i = 0; i < a.points.size(); ++i)
        if (a.points[i].time != b.points[i].time ||
            static_cast<float>(a.points[i].price) != static_cast<float>(b.points[i].price))
            return false;
    return true;
}

class RecordOfEachKind : public ::testing::TestWithParam<int> {};

// Checks three things in turn: the bytes equal the golden file, the fields read back equal the
// sample, and the record read back writes the same bytes again.
TEST_P(RecordOfEachKind, MatchesItsGoldenFileAndReadsBackEqual) {
    const auto type = static_cast<DrawingType>(GetParam());
    DrawToolInfo info = sample(type);
    const Bytes bytes = info.toBytes();
    // With the variable set, the golden file is rewritten first and the comparison below then
    // checks the bytes against themselves. The temporary stream closes at the end of its
    // statement, so the file is complete when it is read.
    if (std::getenv("QUILLON_UPDATE_GOLDEN")) {
        std::ofstream(goldenPath(type)) << hex(bytes) << "\n";
    }
    EXPECT_EQ(hex(bytes), hex(unhex(readText(goldenPath(type)))));

    const auto read = DrawToolInfo::LoadFromBytes(bytes);
    // Must be an ASSERT, because the lines below dereference read.info.
    ASSERT_TRUE(read.info) << read.error;
    EXPECT_EQ(read.info->drawingType, type);
    EXPECT_TRUE(samePoints(*read.info, info));
    EXPECT_EQ(read.info->colorIndex, 3);
    EXPECT_EQ(read.info->lineWeight, 2);
    EXPECT_EQ(read.info->tailWord, 2u);
    EXPECT_EQ(read.info->text, info.text);
    // Compares just the presence of a level list; its contents are covered by the byte comparison
    // of the second writing.
    EXPECT_EQ(read.info->levels.has_value(), info.levels.has_value());
    // Written again, the bytes are the same.
    DrawToolInfo again = *read.info;
    EXPECT_EQ(hex(again.toBytes()), hex(bytes));
}

// Range leaves out its end, so the kinds are 1 to 32, the same span whose neighbours 0 and 0x21
// are refused further down.
INSTANTIATE_TEST_SUITE_P(Kinds, RecordOfEachKind, ::testing::Range(1, 33),
                         [](const auto& param) { return "type" + std::to_string(param.param); });

// Numbers are stored low byte first: 1700000000 is 0x6553F100 and appears as 00f15365. A change in
// field order or width breaks this test with a readable difference, and would also make saved
// files unreadable.
TEST(DrawingRecord, ALineRecordHasTheseBytes) {
    DrawToolInfo info = sample(DrawingType::eDrawingType_ray);
    // clang-format off
    EXPECT_EQ(hex(info.toBytes()),
              "03"                  // ray
              "00000040"            // weight 2.0f
              "0300"                // colour 3
              "02"                  // visible, unlocked, two points
              "00f15365" "0000cb42"    // 1700000000, 101.5f
              "58f35365" "0080c742"    // 1700000600, 99.75f
              "0200000000000000"    // tail word 2
              "0000"                // reserved short
              "00");                // solid
    // clang-format on
}

TEST(DrawingRecord, FlagsHoldLockHideAndPointCount) {
    DrawToolInfo info = sample(DrawingType::eDrawingType_parallel);
    info.isLock = true;
    info.isHide = true;
    const Bytes bytes = info.toBytes();
    // Byte 7 follows the type (1), the weight (4) and the colour (2). Its low six bits hold the
    // point count, 3 here, and the two top bits hold lock and hide: 0x80 + 0x40 + 3 = 0xC3.
    EXPECT_EQ(bytes[7], 0xC3);
    const auto read = DrawToolInfo::LoadFromBytes(bytes);
    ASSERT_TRUE(read.info);
    EXPECT_TRUE(read.info->isLock);
    EXPECT_TRUE(read.info->isHide);
}

TEST(DrawingRecord, AFibonacciLevelIsWrittenAsColourTextAndBigEndianValue) {
    ByteDataWriter writer;
    DrawToolInfo::writeLevel(level(QColor(0xEA, 0x46, 0x54), 0.618, true), writer);
    const Bytes bytes = writer.toBytes().toVector();
    const std::string colour = "0.9176470588235294,0.27450980392156865,0.32941176470588235";
    ASSERT_EQ(colour.size(), 58u);
    // Braces make a vector of one byte with the value 58, the length prefix of the text;
    // parentheses would make 58 zero bytes.
    Bytes expected{58};
    expected.insert(expected.end(), colour.begin(), colour.end());
    // The value 0.618 as a float, 0x3F1E353F, high byte first, unlike the weight and prices of the
    // record, which are low byte first. The closing 01 is the use flag.
    expected.insert(expected.end(), {0x3F, 0x1E, 0x35, 0x3F, 0x01});
    EXPECT_EQ(hex(bytes), hex(expected));

    ByteDataReader reader;
    reader.add(bytes);
    const FibData read = DrawToolInfo::readLevel(reader);
    EXPECT_EQ(read.color, QColor(0xEA, 0x46, 0x54));
    // This is 0.618 after being narrowed to a float and widened again, so comparing with 0.618
    // itself would fail.
    EXPECT_DOUBLE_EQ(read.value, 0.6179999709129333);
    EXPECT_TRUE(read.isUse);
    // The record has no place for a palette index, so a level read back reports -1.
    EXPECT_EQ(read.colorIndex, -1);
}

// Each component is divided by 255 and written with the fewest digits that keep its value: 128 /
// 255 gives 0.5019607843137255. Whole results still carry ".0".
TEST(DrawingRecord, ColourComponentsAreShortestDecimals) {
    EXPECT_EQ(DrawToolInfo::componentText(255), "1.0");
    EXPECT_EQ(DrawToolInfo::componentText(0), "0.0");
    EXPECT_EQ(DrawToolInfo::componentText(128), "0.5019607843137255");
    // Every component survives the text.
    for (int k = 0; k < 256; ++k) {
        // Red, green and blue follow different formulas, for example 10, 245 and 5 for k = 10, so
        // a swapped component is noticed as well as a wrongly rounded one.
        ByteDataWriter writer;
        DrawToolInfo::writeLevel(level(QColor(k, 255 - k, k / 2), 0.5, false), writer);
        ByteDataReader reader;
        reader.add(writer.toBytes().toVector());
        EXPECT_EQ(DrawToolInfo::readLevel(reader).color, QColor(k, 255 - k, k / 2)) << k;
    }
}

TEST(DrawingRecord, AnEmptyTextIsAZeroLengthThenTwoZeroFloats) {
    DrawToolInfo info;
    info.drawingType = DrawingType::eDrawingType_text;
    info.points = {point(1, 1)};
    // In the check below each byte takes two characters: 32 characters are skipped for the 16
    // bytes up to the end of the point, then 20 are compared, a two-byte length and two four-byte
    // floats.
    const std::string bytes = hex(info.toBytes());
    // type, weight, colour, flags, the point, then the text part.
    EXPECT_EQ(bytes.substr(2 * (1 + 4 + 2 + 1 + 8), 2 * 10), "00000000000000000000");
}

TEST(DrawingRecord, OptionalTailFieldsMayBeMissing) {
    // A line record that stops right after its points: solid, no tail.
    const auto read = DrawToolInfo::LoadFromBytes(
        unhex("04 0000803f 0000 02 01000000 0000803f 02000000 00000040"));
    ASSERT_TRUE(read.info) << read.error;
    EXPECT_EQ(read.info->points.size(), 2u);
    // A missing tail leaves tailLength at 0, which tells such a record from one saved with the
    // tail word 2.
    EXPECT_EQ(read.info->tailLength, 0u);
    EXPECT_FALSE(read.info->isDotted);

    // A Fibonacci record without bytes after its points keeps no level list.
    const auto fib = DrawToolInfo::LoadFromBytes(
        unhex("0e 0000803f 0000 02 01000000 0000803f 02000000 00000040"));
    ASSERT_TRUE(fib.info);
    EXPECT_FALSE(fib.info->levels.has_value());

    // A circle byte of 2 is an ellipse.
    const auto circle = DrawToolInfo::LoadFromBytes(
        unhex("08 0000803f 0000 02 01000000 0000803f 02000000 00000040 02"));
    ASSERT_TRUE(circle.info);
    EXPECT_FALSE(circle.info->isCircle);
}

// The bytes are spaced hex for unhex(), the error is the exact text expected in read.error, and
// the name becomes the test's suffix, so it may hold letters and digits but no spaces.
struct DamagedCase {
    const char* name;
    const char* bytes;
    const char* error;
};

class DamagedRecord : public ::testing::TestWithParam<DamagedCase> {};

TEST_P(DamagedRecord, FailsWithItsReason) {
    const auto read = DrawToolInfo::LoadFromBytes(unhex(GetParam().bytes));
    EXPECT_FALSE(read.info);
    EXPECT_EQ(read.error, GetParam().error);
}

// Most cases declare more than they hold: the first gives a text length of 9 followed by two
// bytes, and the short point list declares two points and holds one. A negative extension length
// must fail as a short record too, and a colour that is no number has its own message.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedRecord,
    ::testing::Values(
        DamagedCase{"TextPastTheEnd", "15 0000803f 0000 01 01000000 0000803f 0900 4142",
                    "Not enough bytes to read."},
        DamagedCase{"TextAtTheEnd", "15 0000803f 0000 01 01000000 0000803f",
                    "Not enough bytes to read."},
        DamagedCase{"PointsPastTheEnd", "03 0000803f 0000 02 01000000 0000803f",
                    "Not enough bytes to read."},
        DamagedCase{"PointCutInItsPrice", "03 0000803f 0000 01 01000000 0000",
                    "Not enough bytes to read."},
        DamagedCase{"HeadCut", "03 0000803f 00", "Not enough bytes to read."},
        DamagedCase{"ColourNotANumber",
                    "0e 0000803f 0000 01 01000000 0000803f 05 612c622c63 3f000000 01",
                    "Invalid double"},
        DamagedCase{"TailBlockPastTheEnd",
                    "09 0000803f 0000 01 01000000 0000803f 0800000000000000 0000",
                    "Not enough bytes to read."},
        DamagedCase{"ExtensionPastTheEnd",
                    "1f 0000803f 0000 01 01000000 0000803f 0200000000000000 0000 ff000000 00",
                    "Not enough bytes to read."},
        DamagedCase{"ExtensionNegative",
                    "1f 0000803f 0000 01 01000000 0000803f 0200000000000000 0000 ffffffff",
                    "Not enough bytes to read."},
        DamagedCase{"PercentageWithoutExtension",
                    "1f 0000803f 0000 01 01000000 0000803f 0200000000000000 0000",
                    "Not enough bytes to read."}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(DrawingRecord, TypeBytesOutsideTheStoredKindsGiveNoRecord) {
    for (const char* bytes : {"00 0000803f", "21 0000803f", "ff"}) {
        const auto read = DrawToolInfo::LoadFromBytes(unhex(bytes));
        EXPECT_FALSE(read.info) << bytes;
        // An empty error separates a kind that is not stored from a damaged record. The lone "ff"
        // shows that the type is judged before anything after it is read, as a short record would
        // otherwise report missing bytes.
        EXPECT_TRUE(read.error.empty()) << bytes;
    }
}

TEST(DrawingRecord, RecordsThatCannotBeStoredAreRefused) {
    DrawToolInfo many = sample(DrawingType::eDrawingType_polygonalLine);
    // 64 needs a seventh bit and would spill into the flag above the count, so toBytes() refuses
    // by returning no bytes; 63 is the largest count that fits.
    many.points.assign(64, point(1'700'000'000, 1));
    EXPECT_TRUE(many.toBytes().empty()) << "six bits hold at most 63 points";
    many.points.resize(63);
    EXPECT_FALSE(many.toBytes().empty());

    DrawToolInfo late = sample(DrawingType::eDrawingType_rect);
    // 2147483648 is one more than a signed 32-bit time can hold.
    late.points[1].time = std::int64_t{1} << 31;
    EXPECT_TRUE(late.toBytes().empty()) << "a time past 32 bits";
}

TEST(DrawingFileLayout, HeaderAndFrames) {
    DrawingFile file;
    file.period = 5;
    file.version = 7;
    file.count = 2;
    // Each frame is written as a four-byte id, a four-byte length and that many bytes, after a
    // ten-byte header of period, version and a two-byte count.
    file.frames = {{10, {0xAA}}, {20, {0xBB, 0xCC}}};
    // clang-format off
    EXPECT_EQ(hex(file.toBytes()),
              "05000000" "07000000" "0200"
              "0a000000" "01000000" "aa"
              "14000000" "02000000" "bbcc");
    // clang-format on
}

TEST(DrawingFileLayout, ACountBeyondTheFramesLoadsTheFramesPresent) {
    DrawingFile file;
    file.period = 1;
    // The count is a field of its own, not derived from the frames, so it can claim five where
    // three follow.
    file.count = 5;
    file.frames = {{1, {1}}, {2, {2}}, {3, {3}}};
    auto parsed = DrawingFile::parse(file.toBytes());
    ASSERT_TRUE(parsed);
    EXPECT_EQ(parsed->frames.size(), 3u);

    // Empty frames are skipped; a frame cut by the end of the file ends the reading.
    const auto cut = DrawingFile::parse(unhex(
        "01000000 00000000 0300 01000000 00000000 02000000 01000000 aa 03000000 09000000 bb"));
    ASSERT_TRUE(cut);
    // Of the three frames, id 1 has length 0 and is skipped, id 2 is whole, and id 3 claims nine
    // bytes where one is left. The frames read before the cut are kept.
    ASSERT_EQ(cut->frames.size(), 1u);
    EXPECT_EQ(cut->frames[0].id, 2);
}

}  // namespace
}  // namespace quillon
