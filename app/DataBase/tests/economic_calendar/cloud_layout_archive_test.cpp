/*
 * Checks the codec that packs a cloud layout as JSON into a zip with a single entry and reads it
 * back. Archives are built with QuaZip directly, or patched byte by byte, so that a mistake shared
 * by encoder and decoder cannot hide itself. A refused archive gives no layout but a fault that
 * names the stage reached: the zip, its entry, the JSON or the members.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include <QBuffer>
#include <QByteArray>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>
#include <quazip/quazipnewinfo.h>

#include "app/DataBase/cloud_layout/cloud_layout_archive.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using Bytes = std::vector<std::uint8_t>;

// A zip of the given entries, written apart from the codec.
Bytes zipOf(const std::vector<std::pair<QString, std::string>>& entries) {
    // The inner block ends the zip and its buffer before the bytes are copied out. Closing the zip
    // writes the central directory, without which the archive could not be opened.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        QuaZip zip(&buffer);
        EXPECT_TRUE(zip.open(QuaZip::mdCreate));
        for (const auto& [name, content] : entries) {
            QuaZipFile file(&zip);
            EXPECT_TRUE(file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)));
            file.write(content.data(), static_cast<qint64>(content.size()));
            file.close();
        }
        zip.close();
    }
    return {bytes.begin(), bytes.end()};
}

CloudLayout sample() {
    CloudLayout layout;
    layout.version = 3033;
    // The JSON type keeps members in insertion order, so layouts can be compared by their dumped
    // text.
    layout.setting = {{"tZone", 2}, {"showGrid", false}, {"skin", 0}};
    layout.chart = Json::array({{{"code", "XAUUSD.FX"}, {"klineType", 5}, {"scaleX", 1.5}}});
    layout.indicator = {{"3", Json::array({{{"value", 12}}})}};
    return layout;
}

TEST(CloudLayoutArchive, RoundTripsOneDeflatedEntryNamedData) {
    const auto archive = encodeCloudLayout(sample());
    ASSERT_TRUE(archive);
    // A zip's local header: "PK\3\4", then the version, flags and method 8 (deflate).
    ASSERT_GT(archive->size(), 30u);
    EXPECT_EQ(Bytes(archive->begin(), archive->begin() + 4), (Bytes{'P', 'K', 3, 4}));
    EXPECT_EQ((*archive)[8], 8);
    EXPECT_EQ((*archive)[9], 0);
    // Zip numbers are stored low byte first. The name begins right after the fixed 30 bytes of the
    // header.
    const std::uint16_t nameLength = (*archive)[26] | ((*archive)[27] << 8);
    EXPECT_EQ(nameLength, 4);
    EXPECT_EQ(std::string(archive->begin() + 30, archive->begin() + 34), "data");

    const CloudLayoutRead read = decodeCloudLayout(*archive);
    ASSERT_TRUE(read.layout);
    EXPECT_EQ(read.layout->toJson().dump(), sample().toJson().dump());
    // Members in their order, no indentation.
    EXPECT_EQ(sample().toJson().dump().substr(0, 26), R"({"version":3033,"setting":)");

    QByteArray bytes(reinterpret_cast<const char*>(archive->data()), archive->size());
    QBuffer buffer(&bytes);
    QuaZip zip(&buffer);
    ASSERT_TRUE(zip.open(QuaZip::mdUnzip));
    EXPECT_EQ(zip.getFileNameList(), QStringList{"data"});
}

TEST(CloudLayoutArchive, EmptyGroupsKeepTheirShapes) {
    // Untouched groups must be written as {} and [] rather than null, because the decoder insists
    // on each group's shape.
    CloudLayout layout;
    layout.version = 1;
    const auto read = decodeCloudLayout(*encodeCloudLayout(layout));
    ASSERT_TRUE(read.layout);
    EXPECT_EQ(read.layout->toJson().dump(),
              R"({"version":1,"setting":{},"chart":[],"indicator":{}})");
    // No "version" counts as 0.
    const auto old =
        decodeCloudLayout(zipOf({{"data", R"({"setting":{},"chart":[],"indicator":{}})"}}));
    ASSERT_TRUE(old.layout);
    // Only a missing version is forgiven; one of the wrong type is refused, and so is a missing
    // group.
    EXPECT_EQ(old.layout->version, 0);
}

TEST(CloudLayoutArchive, RefusesDamagedOrForeignArchives) {
    Bytes flipped = *encodeCloudLayout(sample());
    // A byte of the deflated content: the entry's checksum no longer matches.
    flipped[40] ^= 0x5A;
    Bytes cut = *encodeCloudLayout(sample());
    // The central directory sits at the end of a zip, so half an archive has lost it.
    cut.resize(cut.size() / 2);
    struct Case {
        const char* what;
        Bytes archive;
        CloudLayoutFault fault;
    };
    const Case cases[] = {
        {"not a zip", Bytes{'h', 'e', 'l', 'l', 'o'}, CloudLayoutFault::NotZip},
        {"empty body", Bytes{}, CloudLayoutFault::NotZip},
        {"damaged content", flipped, CloudLayoutFault::NotZip},
        {"cut short", cut, CloudLayoutFault::NotZip},
        {"no entry data", zipOf({{"other", "{}"}}), CloudLayoutFault::NoDataEntry},
        {"not JSON", zipOf({{"data", "{oops"}}), CloudLayoutFault::BadJson},
        {"chart not a list",
         zipOf({{"data", R"({"version":1,"setting":{},"chart":{},"indicator":{}})"}}),
         CloudLayoutFault::WrongMember},
        {"setting missing", zipOf({{"data", R"({"version":1,"chart":[],"indicator":{}})"}}),
         CloudLayoutFault::WrongMember},
        {"version a text",
         zipOf({{"data", R"({"version":"9","setting":{},"chart":[],"indicator":{}})"}}),
         CloudLayoutFault::WrongMember},
    };
    for (const Case& c : cases) {
        const CloudLayoutRead read = decodeCloudLayout(c.archive);
        EXPECT_FALSE(read.layout) << c.what;
        EXPECT_EQ(read.fault, c.fault) << c.what;
    }
}

// The layout's JSON text padded with one setting to exactly `size` bytes.
std::string layoutTextOf(std::size_t size) {
    // The fixed parts take 19 and 29 bytes, so a size of 1024 gets 976 spaces. `size` must be at
    // least 48, or the unsigned subtraction wraps round.
    const std::string head = R"({"setting":{"pad":")";
    const std::string tail = R"("},"chart":[],"indicator":{}})";
    return head + std::string(size - head.size() - tail.size(), ' ') + tail;
}

// Writes `size` as the entry's uncompressed size into the local header and the central directory.
Bytes declaringSize(Bytes archive, std::uint32_t size) {
    // Writes four bytes, lowest first: 1024 becomes 00 04 00 00.
    auto put = [&](std::size_t at) {
        for (int i = 0; i < 4; ++i)
            archive[at + i] = static_cast<std::uint8_t>(size >> (8 * i));
    };
    put(22);
    const Bytes central{'P', 'K', 1, 2};
    // The local header starts the file, with the size at offset 22. The central record comes after
    // content of varying length, so it has to be found by its signature; there the size is at
    // offset 24.
    const auto at = std::search(archive.begin(), archive.end(), central.begin(), central.end());
    EXPECT_NE(at, archive.end());
    if (at != archive.end()) put(static_cast<std::size_t>(at - archive.begin()) + 24);
    return archive;
}

TEST(CloudLayoutArchive, ReadsADataEntryUpToTheLimitAndRefusesALargerOne) {
    const std::size_t limit = kCloudLayoutMaxData;
    const Bytes small = zipOf({{"data", layoutTextOf(1024)}});
    struct Case {
        const char* what;
        Bytes archive;
        bool read;
    };
    // The last two cases lie about their size. One holds 1024 bytes and is refused for what it
    // declares; the other declares 1024 and is refused for what it really inflates to, so neither
    // figure can be checked alone.
    const Case cases[] = {
        {"at the limit", zipOf({{"data", layoutTextOf(limit)}}), true},
        // A few kilobytes of spaces that inflate past the limit.
        {"one byte past the limit", zipOf({{"data", layoutTextOf(limit + 1)}}), false},
        {"far past the limit", zipOf({{"data", layoutTextOf(6 * limit)}}), false},
        {"declaring gigabytes", declaringSize(small, 0xFFFFFF00u), false},
        {"declaring less than it holds",
         declaringSize(zipOf({{"data", layoutTextOf(limit + 4096)}}), 1024), false},
    };
    for (const Case& c : cases) {
        // The archives stay small however much they inflate, so the compressed size says nothing
        // about the limit.
        EXPECT_LT(c.archive.size(), 64u * 1024) << c.what;
        const CloudLayoutRead read = decodeCloudLayout(c.archive);
        EXPECT_EQ(read.layout.has_value(), c.read) << c.what;
        if (!c.read) {
            EXPECT_EQ(read.fault, CloudLayoutFault::NotZip) << c.what;
        }
    }
    // The same archive with its true size is read, so the refusal above came from the declared
    // size alone.
    EXPECT_TRUE(decodeCloudLayout(small).layout);
}

}  // namespace
}  // namespace quillon
