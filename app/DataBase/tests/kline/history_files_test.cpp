#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "app/DataBase/kline/history_decoder.h"
#include "app/DataBase/kline/history_file.h"
#include "app/DataBase/kline/history_pack.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/tests/kline/kline_test_support.h"
#include "app/PCData/global_files.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/http/http_services.h"

namespace quillon::kline_test {
namespace {

TEST(HistoryFileName, TakesExactlyFiveDottedPartsWithNumbersAfterTheName) {
    const auto file = HistoryFile::fromListedName("k1.3.1700000000.1700600000.12", "rb2405.SHF");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->strFileName, "k1");
    EXPECT_EQ(file->iVersion, 3);
    EXPECT_EQ(file->iBeginTime, 1700000000);
    EXPECT_EQ(file->iEndTime, 1700600000);
    EXPECT_EQ(file->iTag, 12);
    EXPECT_EQ(file->strCodeMarket, "rb2405.SHF");
    for (const char* bad :
         {"k1.3.1700000000.1700600000", "k1.3.1.2.3.4", "k1.x.1.2.3", "k1.3.1.2.", ""})
        EXPECT_FALSE(HistoryFile::fromListedName(bad, "A.B")) << bad;
}

TEST(HistoryFileName, AddressEncodesTheKeyAndCachePathRefusesEscapes) {
    auto file = *HistoryFile::fromListedName("k1.3.1.2.12", "");
    file.initUrl("https://oss.example/h/", "ES+H4.CME", 2);
    EXPECT_EQ(file.strUrl, "https://oss.example/h/ES%2BH4.CME/2/k1");
    EXPECT_EQ(file.strLocalName, "k1.3");
    file.initUrl("https://oss.example/h", "a/b?c", 1);
    EXPECT_EQ(file.strUrl, "https://oss.example/h/a%2Fb%3Fc/1/k1");

    EXPECT_EQ(file.iQuoteType, 1);
    EXPECT_EQ(HistoryFiles::getCachePath("rb2405.SHF", 5, "k1.3"), "history/rb2405.SHF/5/k1.3");
    for (const auto& [code, name] :
         std::vector<std::pair<std::string, std::string>>{{"../x", "k1.3"},
                                                          {"a/b", "k1.3"},
                                                          {"a\\b", "k1.3"},
                                                          {"A.B", "..k"},
                                                          {"", "k1.3"},
                                                          {"A.B", ""}})
        EXPECT_FALSE(HistoryFiles::getCachePath(code, 1, name)) << code << " " << name;
}

TEST(HistoryFileName, YearBackKeepsTheYearsWidthAndWraps) {
    struct Case {
        const char* key;
        const char* market;
        bool czc;
        std::optional<std::string> back;
    };
    const Case cases[] = {
        {"rb2405.SHF", "SHF", false, "rb2305.SHF"},  {"rb2305.SHF", "SHF", false, "rb2205.SHF"},
        {"rb0005.SHF", "SHF", false, "rb9905.SHF"},  {"rb1005.SHF", "SHF", false, "rb0905.SHF"},
        {"SR005.CZC", "CZC", true, "SR905.CZC"},     {"SR105.CZC", "CZC", true, "SR005.CZC"},
        {"rb888.SHF", "SHF", false, std::nullopt},  // no two-character month after the year
        {"rb24051.SHF", "SHF", false, std::nullopt}, {"rb.SHF", "SHF", false, std::nullopt},
        {"rb2405", "SHF", false, "rb2305.SHF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HistoryFiles::yearBackKey(c.key, c.market, c.czc), c.back) << c.key;
}

TEST(HistoryFileBody, DecodesWholeRecordsOnlyAndCapsTheInflatedSize) {
    const std::vector<S_KLine> wire = {wireBar(1700000000, 1 * M, 2 * M, M / 2, 3 * M / 2, 7),
                                       wireBar(1700000060, 2 * M, 3 * M, 2 * M, 3 * M, -1)};
    Bytes body = records(wire);
    const auto inflated = HistoryFiles::gunzip(gzip(body));
    ASSERT_TRUE(inflated);
    EXPECT_EQ(*inflated, body);

    body.resize(body.size() + 20, 0xAB);  // a part record after the last whole one
    const auto bars = HistoryFiles::decodeBars(body);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].iTime, 1700000000);
    EXPECT_DOUBLE_EQ(bars[0].fLow, 0.5);
    EXPECT_EQ(bars[1].volume, 0);
    EXPECT_EQ(HistoryFiles::decodeBars(body, 1700000001).size(), 1u);

    // Zeros inflate a thousandfold: a small body can claim any size.
    const Bytes bomb = gzip(Bytes(4096 * 48, 0));
    EXPECT_TRUE(HistoryFiles::gunzip(bomb));
    EXPECT_FALSE(HistoryFiles::gunzip(bomb, 4096 * 48 - 1));

    // Bytes after the gzip member are ignored; a trailer that understates the size is not
    // believed, and one that disagrees with the body is refused.
    Bytes trailing = gzip(records(wire));
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});
    EXPECT_EQ(HistoryFiles::gunzip(trailing), records(wire));
    const Bytes zeros(4096 * 48, 0);
    Bytes understated = gzip(zeros);
    std::fill(understated.end() - 4, understated.end(), 0);
    EXPECT_FALSE(HistoryFiles::gunzip(understated));

    Bytes damaged = gzip(records(wire));
    damaged[damaged.size() / 2] ^= 0xFF;
    EXPECT_FALSE(HistoryFiles::gunzip(damaged));
    EXPECT_FALSE(HistoryFiles::gunzip(Bytes{'n', 'o', 't', 'g', 'z'}));
    EXPECT_FALSE(HistoryFiles::gunzip(Bytes{}));
}

// A file inflated into its bars' own memory decodes as its inflated body does, with the gzip
// checksum or without it (a pack record's own checksum has covered the bytes), whatever the
// member's header holds; only the checksum itself is left unchecked without it.
TEST(HistoryFileBody, InflatesIntoItsOwnBarsAsTheBodyDecodes) {
    std::vector<S_KLine> wire;
    for (int i = 0; i < 40; ++i)
        wire.push_back(wireBar(1700000000 + i * 60, (100 + i) * M, (101 + i) * M, (99 + i) * M,
                               (100 + i) * M + M / 2, i - 3));
    // Records that carry no bar, among the first and the last: the bars after them move up.
    wire[0].time = 0;
    wire[7].open = 0;
    wire[8].close = 0;
    wire[39].low = 0;
    const Bytes body = records(wire);
    Bytes cut = body;
    cut.resize(cut.size() - 20);
    // The member's header with optional parts, each of which its reader steps over.
    const auto withHeader = [](const Bytes& member, std::uint8_t flags) {
        Bytes out(member.begin(), member.begin() + 10);
        out[3] = flags;
        if (flags & 0x04) out.insert(out.end(), {3, 0, 'x', 'y', 'z'});
        if (flags & 0x08) out.insert(out.end(), {'k', '1', 0});
        if (flags & 0x10) out.insert(out.end(), {'n', 'o', 't', 'e', 0});
        if (flags & 0x02) out.insert(out.end(), {0x12, 0x34});
        out.insert(out.end(), member.begin() + 10, member.end());
        return out;
    };
    const Bytes member = gzip(body);
    Bytes junkAfter = member;
    junkAfter.insert(junkAfter.end(), {'j', 'u', 'n', 'k'});
    Bytes badCrc = member;
    badCrc[badCrc.size() - 8] ^= 0x01;
    Bytes badSize = member;
    badSize[badSize.size() - 1] ^= 0x01;
    // A block of the reserved type: damage the stream's own structure catches.
    Bytes badBlock = member;
    badBlock[10] = 0x07;
    Bytes reserved = member;
    reserved[3] = 0x20;
    const Bytes zeros = gzip(Bytes(4096 * 48, 0));
    enum class Want { same, none, sameUncheckedOnly };
    const struct {
        const char* what;
        Bytes bytes;
        // How many of the records it holds whole.
        std::size_t whole;
        Want want;
    } cases[] = {
        {"plain", member, 40, Want::same},
        {"a trailing part record", gzip(cut), 39, Want::same},
        {"bytes after the member", junkAfter, 40, Want::same},
        {"every optional header part", withHeader(member, 0x1E), 40, Want::same},
        {"a name only", withHeader(member, 0x08), 40, Want::same},
        {"no record carries a bar", zeros, 0, Want::same},
        {"a wrong checksum", badCrc, 40, Want::sameUncheckedOnly},
        {"a wrong size", badSize, 40, Want::none},
        {"a block of no type", badBlock, 40, Want::none},
        {"a reserved flag", reserved, 40, Want::none},
        {"cut short", Bytes(member.begin(), member.end() - 30), 40, Want::none},
        {"a header only", Bytes(member.begin(), member.begin() + 12), 40, Want::none},
        {"an empty body", gzip({}), 0, Want::none},
        {"no gzip", Bytes{'n', 'o', 't', 'g', 'z'}, 0, Want::none},
        {"nothing", Bytes{}, 0, Want::none},
    };
    for (const auto& c : cases)
        for (const bool checkCrc : {true, false})
            for (const std::int64_t notBefore :
                 {std::int64_t{0}, std::int64_t{1700000000 + 20 * 60}}) {
                const auto bars = HistoryFiles::inflateBars(c.bytes, notBefore, checkCrc);
                const bool decodes =
                    c.want == Want::same || (c.want == Want::sameUncheckedOnly && !checkCrc);
                ASSERT_EQ(bars.has_value(), decodes) << c.what << " " << checkCrc;
                if (!bars) continue;
                std::vector<KLine> expected;
                for (std::size_t i = 0; i < c.whole; ++i)
                    if (wire[i].carriesBar() && wire[i].time >= notBefore)
                        expected.emplace_back(wire[i]);
                ASSERT_EQ(bars->size(), expected.size()) << c.what << " " << checkCrc;
                for (std::size_t i = 0; i < expected.size(); ++i) {
                    const KLine& a = (*bars)[i];
                    const KLine& b = expected[i];
                    EXPECT_TRUE(a.iTime == b.iTime && a.fOpen == b.fOpen && a.fHight == b.fHight &&
                                a.fLow == b.fLow && a.fClose == b.fClose && a.volume == b.volume)
                        << c.what << " " << checkCrc << " bar " << i;
                }
            }
    EXPECT_EQ(HistoryFiles::inflateBars(member)->size(), 36u);
    EXPECT_EQ(HistoryFiles::inflateBars(member, 1700000000 + 20 * 60, false)->size(), 19u);
}

TEST(HistoryFileChain, NumbersColoursAndTagsTheFilesBarsInOrderAcrossFiles) {
    // A flat bar takes the flag of the bar before it, also across a file's edge; the first
    // flat bar of all counts as falling.
    const HistoryDecoder::File files[] = {
        {4, {bar(100, 5, 5, 5, 5, 1), bar(160, 5, 6, 4, 6, 1)}},
        {7, {}},
        {9, {bar(220, 6, 6, 6, 6, 2), bar(280, 6, 7, 5, 5.5, 3), bar(340, 5, 5, 5, 5, 4)}},
    };
    const HistoryDecoder::Nodes nodes = HistoryDecoder::chainNodes(files, 10);
    struct Row {
        std::int64_t time;
        int tag;
        bool red;
    };
    const Row rows[] = {
        {100, 4, false}, {160, 4, true}, {220, 9, true}, {280, 9, false}, {340, 9, false}};
    ASSERT_EQ(nodes.size(), std::size(rows));
    EXPECT_GE(nodes.capacity(), nodes.size() + 10);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(nodes[i].iIndex, static_cast<int>(i));
        EXPECT_EQ(nodes[i].iTime, rows[i].time) << i;
        EXPECT_EQ(nodes[i].iFileTag, rows[i].tag) << i;
        EXPECT_EQ(nodes[i].bRed, rows[i].red) << i;
    }
    EXPECT_TRUE(HistoryDecoder::chainNodes({}, 0).empty());
}

TEST(HistoryFileBody, RecordsWithoutATimeOrWithAZeroPriceAreLeftOut) {
    const std::vector<S_KLine> wire = {
        wireBar(1700000000, 1 * M, 2 * M, M / 2, 3 * M / 2, 7),
        wireBar(0, 1 * M, 2 * M, M / 2, 3 * M / 2, 7),
        wireBar(-60, 1 * M, 2 * M, M / 2, 3 * M / 2, 7),
        wireBar(1700000060, 0, 2 * M, M / 2, 3 * M / 2, 7),
        wireBar(1700000120, 1 * M, 0, M / 2, 3 * M / 2, 7),
        wireBar(1700000180, 1 * M, 2 * M, 0, 3 * M / 2, 7),
        wireBar(1700000240, 1 * M, 2 * M, M / 2, 0, 7),
        wireBar(1700000300, 1 * M, 2 * M, M / 2, 3 * M / 2, 0),  // no volume is a bar
    };
    const auto bars = HistoryFiles::decodeBars(records(wire));
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].iTime, 1700000000);
    EXPECT_EQ(bars[1].iTime, 1700000300);
}

TEST(HistoryPackRecord, HeaderBytesAndTheHeadersAReaderRefuses) {
    const Bytes body{1, 2, 3};
    const HistoryPackRecord record = HistoryPackRecord::of("k.1", body);
    std::array<std::uint8_t, HistoryPackRecord::kHeaderBytes> header{};
    record.toBytes(header);
    const std::array<std::uint8_t, 16> expected{'Q', 'H', 'P', 1, 3,    0,    0,    0,
                                                3,   0,   0,   0, 0x28, 0x4F, 0x45, 0xB8};
    EXPECT_EQ(header, expected);
    ASSERT_TRUE(HistoryPackRecord::fromBytes(header));
    EXPECT_TRUE(HistoryPackRecord::fromBytes(header)->holds("k.1", body));
    EXPECT_EQ(HistoryPackRecord::fromBytes(header)->recordBytes(), 16u + 3 + 3);
    EXPECT_FALSE(record.holds("k.2", body));
    EXPECT_FALSE(record.holds("k.1", Bytes{1, 2, 4}));

    const struct {
        const char* what;
        std::size_t at;
        std::uint8_t value;
    } refused[] = {{"another magic", 0, 'X'},
                   {"another version", 3, 2},
                   {"no name", 4, 0},
                   {"a name too long", 5, 1},
                   {"a body too long", 11, 0x7F}};
    for (const auto& c : refused) {
        auto bad = header;
        bad[c.at] = c.value;
        EXPECT_FALSE(HistoryPackRecord::fromBytes(bad)) << c.what;
    }
    EXPECT_FALSE(HistoryPackRecord::fromBytes(std::span(header).first(15))) << "cut short";
}

// A folder of its own below the temporary folder, gone with the fixture.
class HistoryPackFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
        root_ = std::filesystem::temp_directory_path() /
                ("quillon-pack-" + std::to_string(::getpid()) + "-" + test->name());
        std::filesystem::remove_all(root_);
        folder_ = (root_ / "history" / "CL.NYM" / "1").string();
    }
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::filesystem::path pack() const { return std::filesystem::path(folder_) / "history.pack"; }
    Bytes packBytes() const {
        std::ifstream in(pack(), std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    void writePack(const Bytes& bytes) const {
        std::ofstream(pack(), std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    std::vector<std::string> namesInFolder() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static std::size_t recordBytes(const HistoryPacks::Copy& copy) {
        return HistoryPackRecord::kHeaderBytes + copy.name.size() + copy.bytes.size();
    }

    std::filesystem::path root_;
    std::string folder_;
};

// Downloads decode and go into the folder's pack, whatever stood there before; a copy read from
// the pack is not appended again, and a later download of a name supersedes the earlier.
TEST_F(HistoryPackFolder, ADownloadGoesIntoThePackAndReadsBackFromIt) {
    const Bytes first = historyFile(1600000000, 5);
    const Bytes download = historyFile(1700000000, 300);
    HistoryDecoder::Cache cache;
    const auto run = [&](Bytes bytes) {
        HistoryDecoder::Job job;
        job.bytes = std::move(bytes);
        job.inPack = job.bytes.empty();
        job.cacheFolder = folder_;
        job.cacheName = "k.1";
        return HistoryDecoder::run(std::move(job), cache);
    };
    ASSERT_TRUE(run(first));
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"history.pack"});
    const HistoryDecoder::Bars bars = run(download);
    ASSERT_TRUE(bars);
    EXPECT_EQ(bars->bars.size(), 300u);
    const std::size_t size = packBytes().size();
    EXPECT_EQ(size, 2 * HistoryPackRecord::kHeaderBytes + 6 + first.size() + download.size());

    for (HistoryPacks* packs : {static_cast<HistoryPacks*>(nullptr), new HistoryPacks}) {
        // The decoder's own index and that of another window read the same.
        const std::unique_ptr<HistoryPacks> owned(packs);
        const auto read = packs ? packs->read(folder_, "k.1") : cache.read(folder_, "k.1");
        EXPECT_EQ(read, download);
        EXPECT_FALSE(packs ? packs->read(folder_, "k.2") : cache.read(folder_, "k.2"));
    }
    const HistoryDecoder::Bars again = run({});
    ASSERT_TRUE(again);
    ASSERT_EQ(again->bars.size(), bars->bars.size());
    EXPECT_EQ(again->bars.back().iTime, bars->bars.back().iTime);
    EXPECT_DOUBLE_EQ(again->bars.back().fClose, bars->bars.back().fClose);
    EXPECT_EQ(packBytes().size(), size);
}

// A copy's record made beforehand goes into the pack byte for byte as one made on append; one
// made for other lengths is made again rather than written.
TEST_F(HistoryPackFolder, ARecordMadeBeforehandIsWrittenAsOneMadeOnAppend) {
    const Bytes bytes = historyFile(1700000000, 4);
    const Bytes longer = historyFile(1700000000, 5);
    const struct {
        const char* what;
        std::optional<HistoryPackRecord> record;
    } cases[] = {
        {"none", std::nullopt},
        {"made for it", HistoryPackRecord::of("k.1", bytes)},
        {"made for a longer body", HistoryPackRecord::of("k.1", longer)},
        {"made for a longer name", HistoryPackRecord::of("k.10", bytes)},
    };
    std::optional<Bytes> first;
    for (const auto& c : cases) {
        std::filesystem::remove_all(root_);
        const HistoryPacks::Copy copy{"k.1", bytes, c.record};
        ASSERT_TRUE(HistoryPacks().append(folder_, std::span(&copy, 1))) << c.what;
        if (!first) first = packBytes();
        EXPECT_EQ(packBytes(), *first) << c.what;
        EXPECT_EQ(HistoryPacks().read(folder_, "k.1"), bytes) << c.what;
    }
}

// A scan ends at a record cut short, one whose length runs past the end and one that fails its
// checksum: nothing from there on is read, and the next append cuts the pack there first.
TEST_F(HistoryPackFolder, ADamagedOrTornRecordEndsTheScanAndIsCutBeforeTheNextAppend) {
    const std::vector<HistoryPacks::Copy> copies = {{"a.1", historyFile(1700000000, 4)},
                                                    {"b.1", historyFile(1700001000, 4)},
                                                    {"c.1", historyFile(1700002000, 4)}};
    const std::size_t a = recordBytes(copies[0]);
    const std::size_t b = recordBytes(copies[1]);
    const std::size_t c = recordBytes(copies[2]);
    enum class Damage { none, tornTail, tornHeader, lengthPastTheEnd, badChecksum, middleBody };
    const struct {
        Damage damage;
        // Of a, b, c, what reads back; then where the next append goes.
        std::string readable;
        std::size_t cutAt;
    } cases[] = {
        {Damage::none, "abc", a + b + c},   {Damage::tornTail, "ab", a + b},
        {Damage::tornHeader, "ab", a + b},  {Damage::lengthPastTheEnd, "ab", a + b},
        {Damage::badChecksum, "ab", a + b}, {Damage::middleBody, "a", a},
    };
    for (const auto& k : cases) {
        const int n = static_cast<int>(k.damage);
        std::filesystem::remove_all(root_);
        HistoryPacks writer;
        ASSERT_TRUE(writer.append(folder_, copies)) << n;
        Bytes bytes = packBytes();
        ASSERT_EQ(bytes.size(), a + b + c) << n;
        switch (k.damage) {
            case Damage::none:
                break;
            case Damage::tornTail:
                bytes.resize(a + b + c / 2);
                break;
            case Damage::tornHeader:
                bytes.resize(a + b + 7);
                break;
            case Damage::lengthPastTheEnd:
                bytes[a + b + 9] = 0x10;
                break;
            case Damage::badChecksum:
                bytes[a + b + 12] ^= 0xFF;
                break;
            case Damage::middleBody:
                bytes[a + b - 20] ^= 0x01;
                break;
        }
        writePack(bytes);
        HistoryPacks reader;
        for (std::size_t i = 0; i < copies.size(); ++i) {
            const bool readable = k.readable.find(static_cast<char>('a' + i)) != std::string::npos;
            const auto read = reader.read(folder_, copies[i].name);
            EXPECT_EQ(read.has_value(), readable) << n << " " << copies[i].name;
            if (read) {
                EXPECT_EQ(*read, copies[i].bytes) << n;
            }
            // Nor does the writer, whose index was made before the damage, misread it.
            const auto stale = writer.read(folder_, copies[i].name);
            if (stale) {
                EXPECT_EQ(*stale, copies[i].bytes) << n << " " << copies[i].name;
            }
        }
        const HistoryPacks::Copy again{"b.1", historyFile(1700001000, 6)};
        ASSERT_TRUE(reader.append(folder_, std::span(&again, 1))) << n;
        EXPECT_EQ(packBytes().size(), k.cutAt + recordBytes(again)) << n;
        HistoryPacks fresh;
        EXPECT_EQ(fresh.read(folder_, "b.1"), again.bytes) << n;
        EXPECT_EQ(fresh.read(folder_, "a.1").has_value(), k.cutAt >= a) << n;
        EXPECT_EQ(fresh.read(folder_, "c.1").has_value(), k.cutAt > a + b) << n;
    }
}

// Superseded records are rewritten away once they pass half the pack: the pack stays within
// twice what it holds, and what it holds reads back the same to any reader.
TEST_F(HistoryPackFolder, SupersededRecordsAreCompactedAwayOnceTheyPassHalfThePack) {
    HistoryPacks packs;
    const HistoryPacks::Copy keep{"keep.1", historyFile(1690000000, 20)};
    ASSERT_TRUE(packs.append(folder_, std::span(&keep, 1)));
    // Another window has the pack open while it is rewritten under it.
    HistoryPacks other;
    EXPECT_EQ(other.read(folder_, "keep.1"), keep.bytes);
    HistoryPacks::Copy last;
    std::size_t largest = 0;
    for (int round = 0; round < 30; ++round) {
        last = {"n.1", historyFile(1700000000, 10 + round % 7)};
        ASSERT_TRUE(packs.append(folder_, std::span(&last, 1))) << round;
        const std::size_t size = packBytes().size();
        const std::size_t live = recordBytes(keep) + recordBytes(last);
        largest = std::max(largest, size);
        EXPECT_LE(size, 2 * live + recordBytes(last)) << round;
    }
    EXPECT_LT(largest, 4 * (recordBytes(keep) + recordBytes(last)));
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"history.pack"});
    for (HistoryPacks* reader : {&packs, &other}) {
        EXPECT_EQ(reader->read(folder_, "n.1"), last.bytes);
        EXPECT_EQ(reader->read(folder_, "keep.1"), keep.bytes);
    }
}

// Two windows, each with its own index and descriptor (as two terminals have), append to one
// pack at once, each superseding its own records and so compacting the pack under the other:
// every last copy reads back whole.
TEST_F(HistoryPackFolder, TwoWritersNeverInterleaveAndEachSeesTheOthersRecords) {
    constexpr int kRounds = 40;
    const auto copyOf = [](int writer, int round) {
        return HistoryPacks::Copy{"w" + std::to_string(writer) + "." + std::to_string(round % 5),
                                  historyFile(1700000000 + writer * 100000, round % 9 + 1)};
    };
    std::vector<std::thread> writers;
    for (int w = 0; w < 2; ++w)
        writers.emplace_back([&, w] {
            HistoryPacks packs;
            for (int r = 0; r < kRounds; ++r) {
                const HistoryPacks::Copy copy = copyOf(w, r);
                EXPECT_TRUE(packs.append(folder_, std::span(&copy, 1)));
                EXPECT_EQ(packs.read(folder_, copy.name), copy.bytes) << w << " " << r;
            }
        });
    for (std::thread& writer : writers)
        writer.join();
    HistoryPacks reader;
    for (int w = 0; w < 2; ++w)
        for (int r = kRounds - 5; r < kRounds; ++r)
            EXPECT_EQ(reader.read(folder_, copyOf(w, r).name), copyOf(w, r).bytes) << w << r;
    EXPECT_EQ(namesInFolder(), std::vector<std::string>{"history.pack"});
}

// A window that shows many instruments keeps only a few packs open, and reads every one.
TEST_F(HistoryPackFolder, OnlyAFewPacksStayOpenAndEveryOneStillReads) {
    const auto openDescriptors = [] {
        return std::distance(std::filesystem::directory_iterator("/proc/self/fd"),
                             std::filesystem::directory_iterator());
    };
    constexpr int kFolders = 20;
    const auto folderOf = [&](int f) { return folder_ + std::to_string(f); };
    const auto copyOf = [](int f) {
        return HistoryPacks::Copy{"k.1", historyFile(1700000000 + f * 1000, f % 4 + 1)};
    };
    for (int f = 0; f < kFolders; ++f) {
        const HistoryPacks::Copy copy = copyOf(f);
        ASSERT_TRUE(HistoryPacks().append(folderOf(f), std::span(&copy, 1)));
    }
    const auto before = openDescriptors();
    HistoryPacks packs;
    for (int round = 0; round < 2; ++round)
        for (int f = 0; f < kFolders; ++f)
            EXPECT_EQ(packs.read(folderOf(f), "k.1"), copyOf(f).bytes) << round << " " << f;
    EXPECT_LE(openDescriptors() - before, 8);
}

// Copies handed over while another runner writes are written by that runner: none is lost or
// cut, in whichever folder.
TEST_F(HistoryPackFolder, CopiesFromManyRunnersAreAllKeptWhole) {
    constexpr int kRunners = 4;
    constexpr int kCopies = 25;
    const auto copyOf = [](int r, int c) { return historyFile(1700000000 + r * 100000, c + 1); };
    const auto folderOf = [&](int r) {
        return r % 2 ? (std::filesystem::path(folder_).parent_path() / "2").string() : folder_;
    };
    HistoryDecoder::Cache cache;
    std::vector<std::thread> runners;
    for (int r = 0; r < kRunners; ++r)
        runners.emplace_back([&, r] {
            for (int c = 0; c < kCopies; ++c)
                cache.keep(folderOf(r),
                           {std::to_string(r) + "." + std::to_string(c), copyOf(r, c)});
        });
    for (std::thread& runner : runners)
        runner.join();
    HistoryPacks reader;
    for (int r = 0; r < kRunners; ++r)
        for (int c = 0; c < kCopies; ++c)
            EXPECT_EQ(reader.read(folderOf(r), std::to_string(r) + "." + std::to_string(c)),
                      copyOf(r, c))
                << r << " " << c;
}

// A folder that cannot be made (a file stands where it would go) keeps nothing and fails no
// load; a pack that is a folder is no pack, nor is a link, and what it links to stays as it is.
TEST_F(HistoryPackFolder, APackThatCannotBeWrittenKeepsNothingAndDecodesAllTheSame) {
    const HistoryPacks::Copy copy{"k.1", historyFile(1700000000, 3)};
    const std::filesystem::path elsewhere = root_ / "elsewhere";
    enum class Way { fileForFolder, folderForPack, linkForPack };
    for (const Way way : {Way::fileForFolder, Way::folderForPack, Way::linkForPack}) {
        std::filesystem::remove_all(root_);
        if (way == Way::fileForFolder) {
            std::filesystem::create_directories(std::filesystem::path(folder_).parent_path());
            std::ofstream(folder_).put('x');
        } else if (way == Way::folderForPack) {
            std::filesystem::create_directories(pack());
        } else {
            std::filesystem::create_directories(folder_);
            std::ofstream(elsewhere).put('x');
            std::filesystem::create_symlink(elsewhere, pack());
        }
        HistoryPacks packs;
        EXPECT_FALSE(packs.append(folder_, std::span(&copy, 1)));
        EXPECT_FALSE(packs.read(folder_, "k.1"));
        HistoryDecoder::Cache cache;
        HistoryDecoder::Job job;
        job.bytes = copy.bytes;
        job.cacheFolder = folder_;
        job.cacheName = copy.name;
        const HistoryDecoder::Bars bars = HistoryDecoder::run(std::move(job), cache);
        ASSERT_TRUE(bars);
        EXPECT_EQ(bars->bars.size(), 3u);
        if (way == Way::linkForPack) {
            EXPECT_EQ(std::filesystem::file_size(elsewhere), 1u);
        }
    }
}

// A history-file store on loopback: files by path, each answered with its status.
class HistoryStore {
  public:
    HistoryStore() {
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            ++hits_[request.path];
            released_.wait(lock, [&] { return !held_.contains(request.path); });
            const auto it = files_.find(request.path);
            if (it == files_.end()) {
                response.status = 404;
                return;
            }
            response.status = it->second.first;
            const Bytes& body = it->second.second;
            response.set_content(std::string(body.begin(), body.end()), "application/gzip");
        });
        // One request per connection, so that stopping does not wait out a kept-alive one.
        server_.set_keep_alive_max_count(1);
        // A load asks for dozens of files at once.
        port_ = sandbox::bindLoopback(server_);
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HistoryStore() {
        release();
        server_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/h/"; }
    void put(const std::string& path, Bytes body, int status = 200) {
        std::lock_guard lock(mutex_);
        files_[path] = {status, std::move(body)};
    }
    // Requests for a held path are answered once it is released.
    void hold(const std::string& path) {
        std::lock_guard lock(mutex_);
        held_.insert(path);
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            held_.clear();
        }
        released_.notify_all();
    }
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }
    int total() {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& [path, count] : hits_)
            n += count;
        return n;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::set<std::string> held_;
    std::map<std::string, std::pair<int, Bytes>> files_;
    std::map<std::string, int> hits_;
};

// A download's cache copy may be written just after the load it came with is shown. `name`:
// "history/<key>/<period>/<local name>", kept in the pack of its folder.
bool cachedAs(const std::string& name, const Bytes& bytes) {
    const std::size_t slash = name.rfind('/');
    const std::string folder = *GlobalFiles::resolveDataPath(name.substr(0, slash));
    return engine::testing::pumpUntil(
        [&] { return HistoryPacks().read(folder, name.substr(slash + 1)) == bytes; });
}

class HistoryCycle : public KLineWindow {
  protected:
    void SetUp() override {
        KLineWindow::SetUp();
        setOss(store_.base());
    }
    // A 1-minute chart of `code` that has asked for the latest history.
    KLineParse& chart(const std::string& code, const std::string& market,
                      QuoteType type = QuoteType::QuoteType_MINUTE) {
        stock_ = std::make_unique<StockInfo>(code, market);
        chart_ = std::make_unique<KLineParse>(type, KLineViewType::normal, 3);
        chart_->fChartWidth = 800;
        chart_->setStockInfo(stock_.get());
        chart_->setKLineTimeType(type);
        return *chart_;
    }
    HistoryFileResult reply(const std::string& key, std::vector<std::string> names,
                            std::int64_t time = HistoryFiles::kLatestTime, int direction = -1) {
        HistoryFileResult r;
        r.strCodeMarket = key;
        r.iChartIndex = 3;
        r.iDirection = direction;
        r.iQuoteType = quoteTypeIndex(chart_->eBaseQuoteType);
        r.iTime = time;
        r.iCount = static_cast<int>(names.size());
        r.vtFileName = std::move(names);
        return r;
    }
    // The files come over HTTP on loopback, one connection each: on a loaded machine a load of
    // many takes seconds.
    bool settled() {
        return engine::testing::pumpUntil([&] { return chart_->bLoadFinish; },
                                          std::chrono::seconds(15));
    }

    // The chart's loading has ended, the window running with no scope open as it runs.
    bool loadingEnds() {
        scope_.reset();
        const bool ended = engine::testing::pumpUntil([&] { return !chart_->isLoadingHistory(); },
                                                      std::chrono::seconds(5));
        scope_.emplace(*engines_.front());
        return ended;
    }

    HistoryStore store_;
    std::unique_ptr<StockInfo> stock_;
    std::unique_ptr<KLineParse> chart_;
};

TEST_F(HistoryCycle, LatestReplyDownloadsItsNewestFileAndTakesTheOthersFromTheCache) {
    KLineParse& k = chart("ES+H4", "CME");
    ASSERT_EQ(network_->requests.size(), 1u);
    EXPECT_EQ(network_->requests[0].time, HistoryFiles::kLatestTime);
    EXPECT_EQ(network_->requests[0].code, "ES+H4.CME");

    const Bytes newest = historyFile(1700003600, 10);
    const Bytes older = historyFile(1700000000, 5);
    // The store sees the decoded path.
    store_.put("/h/ES+H4.CME/1/n", newest);
    store_.put("/h/ES+H4.CME/1/o", older);
    // Both are cached; only the older one may come from there.
    GlobalFiles::SaveToFile(historyFile(1700003600, 3), "history/ES+H4.CME/1/n.1");
    GlobalFiles::SaveToFile(older, "history/ES+H4.CME/1/o.1");

    k.getHistoryFileName(
        reply("ES+H4.CME", {"n.1.1700003600.1700004140.8", "o.1.1700000000.1700000240.7"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(network_->urls, std::vector<std::string>{store_.base() + "ES%2BH4.CME/1/n"});
    EXPECT_EQ(store_.hits("/h/ES+H4.CME/1/n"), 1);
    EXPECT_EQ(store_.hits("/h/ES+H4.CME/1/o"), 0);
    ASSERT_EQ(k.vtKLineNode.size(), 15u);
    for (std::size_t i = 0; i < k.vtKLineNode.size(); ++i) {
        EXPECT_EQ(k.vtKLineNode[i].iIndex, static_cast<int>(i));
        EXPECT_EQ(k.vtKLineNode[i].iFileTag, i < 5 ? 7 : 8);
    }
    EXPECT_EQ(k.vtHistoryFile.front()->strFileName, "o");
    EXPECT_EQ(k.vtHistoryFile.back()->iEndTime, 1700003600 + 9 * 60);
    // The download replaced the cached copy, still compressed.
    EXPECT_TRUE(cachedAs("history/ES+H4.CME/1/n.1", newest));
    EXPECT_EQ(k.iNextHistoryTime, 1700000000 - 1);
}

TEST_F(HistoryCycle, ListedFilesAskForTheirOrderPoints) {
    auto log = std::make_shared<std::vector<std::string>>();
    engine::PortRegistry::current().install<KLineOrderPoints>(
        std::make_shared<RecordingOrderPoints>(log));
    struct Case {
        QuoteType period;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {QuoteType::QuoteType_MINUTE,
         {"addOrderPointMsg rb2409 1700003600 1700007799",
          "addOrderPointMsg rb2409 1700000000 1700000299"}},
        {QuoteType::QuoteType_WEEKLY, {}},
        {QuoteType::QuoteType_timeShar1min, {}},
    };
    for (const Case& c : cases) {
        log->clear();
        KLineParse& k = chart("rb2409", "SHF", c.period);
        k.getHistoryFileName(
            reply("rb2409.SHF", {"n.1.1700003600.1700004140.8", "o.1.1700000000.1700000240.7"}));
        std::vector<std::string> asked;
        for (const std::string& line : *log)
            if (line.starts_with("addOrderPointMsg")) asked.push_back(line);
        EXPECT_EQ(asked, c.asked) << toString(c.period);
    }
}

// The store names each period's files alike: a cached "o" of another period is not this
// period's "o", or a daily chart would show 5-minute bars.
TEST_F(HistoryCycle, AnotherPeriodsCachedFileOfTheSameNameIsNotTaken) {
    KLineParse& k = chart("ES+H4", "CME");
    const Bytes older = historyFile(1700000000, 5);
    store_.put("/h/ES+H4.CME/1/n", historyFile(1700003600, 10));
    store_.put("/h/ES+H4.CME/1/o", older);
    GlobalFiles::SaveToFile(historyFile(1600000000, 7), "history/ES+H4.CME/2/o.1");

    k.getHistoryFileName(
        reply("ES+H4.CME", {"n.1.1700003600.1700004140.8", "o.1.1700000000.1700000240.7"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(store_.hits("/h/ES+H4.CME/1/o"), 1);
    ASSERT_EQ(k.vtKLineNode.size(), 15u);
    EXPECT_EQ(k.vtKLineNode.front().iTime, 1700000000);
    EXPECT_TRUE(cachedAs("history/ES+H4.CME/1/o.1", older));
}

TEST_F(HistoryCycle, ACorruptCachedFileIsDownloadedAgain) {
    KLineParse& k = chart("CL", "NYM");
    const Bytes older = historyFile(1700000000, 5);
    store_.put("/h/CL.NYM/1/n", historyFile(1700003600, 10));
    store_.put("/h/CL.NYM/1/o", older);
    Bytes corrupt = older;
    corrupt[corrupt.size() / 2] ^= 0xFF;
    GlobalFiles::SaveToFile(corrupt, "history/CL.NYM/1/o.1");

    k.getHistoryFileName(
        reply("CL.NYM", {"n.1.1700003600.1700004140.8", "o.1.1700000000.1700000240.7"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(store_.hits("/h/CL.NYM/1/o"), 1);
    EXPECT_EQ(k.vtKLineNode.size(), 15u);
    EXPECT_FALSE(k.hasFailedHistory());
    EXPECT_TRUE(cachedAs("history/CL.NYM/1/o.1", older));
}

// Whether a copy is cached is found out when it is read: one that is not there, is empty or is
// no file at all is downloaded as a damaged one is.
TEST_F(HistoryCycle, ACachedCopyThatIsMissingEmptyOrNoFileIsDownloaded) {
    enum class Copy { missing, empty, folder };
    const struct {
        const char* code;
        Copy copy;
    } cases[] = {{"CL", Copy::missing}, {"HO", Copy::empty}, {"NG", Copy::folder}};
    for (const auto& c : cases) {
        const std::string key = std::string(c.code) + ".NYM";
        KLineParse& k = chart(c.code, "NYM");
        const Bytes older = historyFile(1700000000, 5);
        store_.put("/h/" + key + "/1/n", historyFile(1700003600, 10));
        store_.put("/h/" + key + "/1/o", older);
        const std::string cached = "history/" + key + "/1/o.1";
        const std::string full = *GlobalFiles::resolveDataPath(cached);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        if (c.copy == Copy::empty) std::ofstream(full, std::ios::binary).flush();
        if (c.copy == Copy::folder) std::filesystem::create_directories(full);

        k.getHistoryFileName(
            reply(key, {"n.1.1700003600.1700004140.8", "o.1.1700000000.1700000240.7"}));
        ASSERT_TRUE(settled()) << c.code;
        EXPECT_EQ(store_.hits("/h/" + key + "/1/o"), 1) << c.code;
        EXPECT_EQ(k.vtKLineNode.size(), 15u) << c.code;
        EXPECT_FALSE(k.hasFailedHistory()) << c.code;
        // A folder in the way stays; the download goes into the pack all the same.
        EXPECT_TRUE(cachedAs(cached, older)) << c.code;
    }
}

// A copy kept before packs reads as it did, and moves into the pack: the next load takes it
// from there and the folder holds only the pack.
TEST_F(HistoryCycle, ACopyKeptBeforePacksIsReadOnceAndMovedIntoThePack) {
    const Bytes older = historyFile(1700000000, 5);
    store_.put("/h/CL.NYM/1/n", historyFile(1700003600, 10));
    store_.put("/h/CL.NYM/1/o", older);
    GlobalFiles::SaveToFile(older, "history/CL.NYM/1/o.1");
    const std::string loose = *GlobalFiles::resolveDataPath("history/CL.NYM/1/o.1");
    for (int load = 0; load < 2; ++load) {
        KLineParse& k = chart("CL", "NYM");
        k.getHistoryFileName(
            reply("CL.NYM", {"n.1.1700003600.1700004140.8", "o.1.1700000000.1700000240.7"}));
        ASSERT_TRUE(settled()) << load;
        EXPECT_EQ(k.vtKLineNode.size(), 15u) << load;
        EXPECT_EQ(k.vtKLineNode.front().iTime, 1700000000) << load;
        EXPECT_TRUE(cachedAs("history/CL.NYM/1/o.1", older)) << load;
        EXPECT_TRUE(engine::testing::pumpUntil([&] { return !std::filesystem::exists(loose); }));
    }
    EXPECT_EQ(store_.hits("/h/CL.NYM/1/o"), 0);
    EXPECT_EQ(store_.hits("/h/CL.NYM/1/n"), 2);
}

// A record of the pack damaged on the disk, or cut off by a crash, is never shown: that file
// is downloaded again and the chart shows what the first load did.
TEST_F(HistoryCycle, ADamagedPackRecordIsDownloadedAgain) {
    enum class Damage { flippedByte, cutTail };
    for (const Damage damage : {Damage::flippedByte, Damage::cutTail}) {
        const std::string code = damage == Damage::flippedByte ? "HO" : "NG";
        const std::string key = code + ".NYM";
        const Bytes older = historyFile(1700000000, 5);
        store_.put("/h/" + key + "/1/n", historyFile(1700003600, 10));
        store_.put("/h/" + key + "/1/o", older);
        const auto load = [&] {
            KLineParse& k = chart(code, "NYM");
            k.getHistoryFileName(
                reply(key, {"n.1.1700003600.1700004140.8", "o.1.1700000000.1700000240.7"}));
            EXPECT_TRUE(settled()) << code;
            std::vector<std::pair<std::int64_t, double>> bars;
            for (const KLineNode& node : k.vtKLineNode)
                bars.emplace_back(node.iTime, node.fClose);
            return bars;
        };
        const auto shown = load();
        ASSERT_EQ(shown.size(), 15u) << code;
        ASSERT_TRUE(cachedAs("history/" + key + "/1/o.1", older)) << code;
        Bytes bytes = *GlobalFiles::GetFileData("history/" + key + "/1/history.pack");
        const auto at = static_cast<std::size_t>(
            std::search(bytes.begin(), bytes.end(), older.begin(), older.end()) - bytes.begin());
        ASSERT_LT(at, bytes.size()) << code;
        if (damage == Damage::flippedByte)
            bytes[at + older.size() / 2] ^= 0x40;
        else
            bytes.resize(at + older.size() / 2);
        GlobalFiles::SaveToFile(bytes, "history/" + key + "/1/history.pack");
        EXPECT_EQ(load(), shown) << code;
        EXPECT_EQ(store_.hits("/h/" + key + "/1/o"), 2) << code;
        EXPECT_TRUE(cachedAs("history/" + key + "/1/o.1", older)) << code;
    }
}

// Bursts of decodes, smaller and larger than what a runner takes at a time: each answer is its
// own file's bars, given once, and every good download's copy is in the pack, read back as the
// same bars; a damaged download keeps nothing.
TEST_F(HistoryCycle, EveryDecodeOfABurstGetsItsOwnFileOnceAndEveryGoodCopyIsKept) {
    // File i: i % 7 + 1 bars from its own start, so that no two files' bars look alike.
    const auto fileOf = [](int i) { return historyFile(1700000000 + i * 100000, i % 7 + 1); };
    for (const int burst : {1, 2, 7, 8, 9, 17, 40}) {
        const std::string folder =
            *GlobalFiles::resolveDataPath("history/B" + std::to_string(burst) + ".X/1");
        const int damaged = burst > 2 ? burst / 2 : -1;
        const auto decodeAll = [&](bool fromPack) {
            std::map<int, std::vector<HistoryDecoder::Bars>> answers;
            for (int i = 0; i < burst; ++i) {
                HistoryDecoder::Job job;
                if (!fromPack) job.bytes = i == damaged ? Bytes{0x1F, 0x8B, 8, 0, 1} : fileOf(i);
                job.inPack = fromPack;
                job.cacheFolder = folder;
                job.cacheName = "k" + std::to_string(i) + ".1";
                HistoryDecoder::GetInstance().decode(std::move(job), [&answers, i](auto bars) {
                    answers[i].push_back(std::move(bars));
                });
            }
            EXPECT_TRUE(engine::testing::pumpUntil([&] {
                return answers.size() == static_cast<std::size_t>(burst);
            })) << burst
                << " " << fromPack;
            return answers;
        };
        for (const bool fromPack : {false, true}) {
            const auto answers = decodeAll(fromPack);
            for (int i = 0; i < burst; ++i) {
                const auto it = answers.find(i);
                ASSERT_NE(it, answers.end()) << burst << " " << fromPack << " " << i;
                ASSERT_EQ(it->second.size(), 1u) << burst << " " << fromPack << " " << i;
                const HistoryDecoder::Bars& bars = it->second.front();
                ASSERT_EQ(bars.has_value(), i != damaged) << burst << " " << fromPack << " " << i;
                if (!bars) continue;
                const auto expected = HistoryFiles::decodeBars(*HistoryFiles::gunzip(fileOf(i)));
                ASSERT_EQ(bars->bars.size(), expected.size()) << burst << " " << i;
                for (std::size_t b = 0; b < expected.size(); ++b) {
                    EXPECT_EQ(bars->bars[b].iTime, expected[b].iTime) << burst << " " << i;
                    EXPECT_EQ(bars->bars[b].fClose, expected[b].fClose) << burst << " " << i;
                }
            }
            // The copies are kept once the burst's queue has run dry, maybe after the answers.
            if (!fromPack) {
                EXPECT_TRUE(engine::testing::pumpUntil([&] {
                    HistoryPacks packs;
                    for (int i = 0; i < burst; ++i)
                        if (i != damaged &&
                            packs.read(folder, "k" + std::to_string(i) + ".1") != fileOf(i))
                            return false;
                    return true;
                })) << burst;
            }
        }
    }
}

// Where the cache folder cannot be made, every load downloads and shows its bars.
TEST_F(HistoryCycle, ACacheFolderThatCannotBeWrittenFailsNoLoad) {
    GlobalFiles::SaveToFile(Bytes{'x'}, "history/CL.NYM");
    store_.put("/h/CL.NYM/1/n", historyFile(1700003600, 10));
    store_.put("/h/CL.NYM/1/o", historyFile(1700000000, 5));
    for (int load = 1; load <= 2; ++load) {
        KLineParse& k = chart("CL", "NYM");
        k.getHistoryFileName(
            reply("CL.NYM", {"n.1.1700003600.1700004140.8", "o.1.1700000000.1700000240.7"}));
        ASSERT_TRUE(settled()) << load;
        EXPECT_EQ(k.vtKLineNode.size(), 15u) << load;
        EXPECT_FALSE(k.hasFailedHistory()) << load;
        EXPECT_EQ(store_.hits("/h/CL.NYM/1/o"), load);
    }
}

// Only files in order that do not overlap are put in front as one run; others join bar by bar,
// each time once, the later file's bar standing.
TEST_F(HistoryCycle, OverlappingOrUnorderedFilesJoinInTimeOrderWithEachTimeOnce) {
    const std::int64_t t = 1700000000;
    const Bytes backwards = gzip(records({wireBar(t + 600, 3 * M, 3 * M, 3 * M, 3 * M, 3),
                                          wireBar(t + 540, 2 * M, 2 * M, 2 * M, 2 * M, 2),
                                          wireBar(t + 480, M, M, M, M, 1)}));
    const struct {
        const char* code;
        Bytes newer;
        std::vector<std::int64_t> times;
        // The tag of each bar, by position.
        std::vector<int> tags;
    } cases[] = {
        {"CL",
         historyFile(t + 180, 4),
         {t, t + 60, t + 120, t + 180, t + 240, t + 300, t + 360},
         {1, 1, 1, 2, 2, 2, 2}},
        {"HO",
         backwards,
         {t, t + 60, t + 120, t + 180, t + 240, t + 480, t + 540, t + 600},
         {1, 1, 1, 1, 1, 2, 2, 2}},
    };
    for (const auto& c : cases) {
        const std::string key = std::string(c.code) + ".NYM";
        KLineParse& k = chart(c.code, "NYM");
        store_.put("/h/" + key + "/1/b", c.newer);
        store_.put("/h/" + key + "/1/a", historyFile(t, 5));
        k.getHistoryFileName(
            reply(key, {"b.1.1700000180.1700000600.2", "a.1.1700000000.1700000240.1"}));
        ASSERT_TRUE(settled()) << c.code;
        ASSERT_EQ(k.vtKLineNode.size(), c.times.size()) << c.code;
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            EXPECT_EQ(k.vtKLineNode[i].iTime, c.times[i]) << c.code << " " << i;
            EXPECT_EQ(k.vtKLineNode[i].iFileTag, c.tags[i]) << c.code << " " << i;
            EXPECT_EQ(k.vtKLineNode[i].iIndex, static_cast<int>(i)) << c.code;
        }
    }
}

// More files than come back to the window at one time, and than are looked up in the cache
// one by one, some cached and some not, one cached copy empty and one a folder: every one
// arrives, and they join as one run in order.
TEST_F(HistoryCycle, ManyFilesFromTheCacheAndTheStoreAllJoinInOrder) {
    KLineParse& k = chart("CL", "NYM");
    constexpr int kFiles = 70;
    constexpr int kBars = 3;
    const std::int64_t t = 1700000000;
    std::vector<std::string> names;
    for (int f = kFiles; f-- > 0;) {
        const std::int64_t begin = t + std::int64_t{f} * kBars * 60;
        const std::string name = "k" + std::to_string(f);
        const Bytes file = historyFile(begin, kBars);
        const std::string cached = "history/CL.NYM/1/" + name + ".1";
        if (f % 2 == 0 && f != kFiles - 1)
            GlobalFiles::SaveToFile(file, cached);
        else
            store_.put("/h/CL.NYM/1/" + name, file);
        // Listed with the folder's files, the empty copy fails its check; the folder is no file.
        if (f == 1) GlobalFiles::SaveToFile(Bytes{}, cached);
        if (f == 3) std::filesystem::create_directories(*GlobalFiles::resolveDataPath(cached));
        names.push_back(name + ".1." + std::to_string(begin) + "." +
                        std::to_string(begin + (kBars - 1) * 60) + "." + std::to_string(f));
    }
    k.getHistoryFileName(reply("CL.NYM", names));
    ASSERT_TRUE(settled());
    EXPECT_EQ(store_.total(), kFiles / 2);
    ASSERT_EQ(k.vtKLineNode.size(), static_cast<std::size_t>(kFiles * kBars));
    for (std::size_t i = 0; i < k.vtKLineNode.size(); ++i) {
        const KLineNode& node = k.vtKLineNode[i];
        EXPECT_EQ(node.iTime, t + static_cast<std::int64_t>(i) * 60) << i;
        EXPECT_EQ(node.iFileTag, static_cast<int>(i) / kBars) << i;
        EXPECT_EQ(node.iIndex, static_cast<int>(i));
    }
}

// Its listed times still say where the history goes on.
TEST_F(HistoryCycle, AFileWithoutBarsKeepsItsListedTimes) {
    KLineParse& k = chart("CL", "NYM");
    store_.put("/h/CL.NYM/1/n", historyFile(1700003600, 10));
    // Only records that carry no bar.
    store_.put("/h/CL.NYM/1/o", gzip(records({wireBar(0, M, M, M, M, 1)})));
    k.getHistoryFileName(
        reply("CL.NYM", {"n.1.1700003600.1700004140.8", "o.1.1700000000.1700000240.7"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(k.vtKLineNode.size(), 10u);
    EXPECT_EQ(k.vtKLineNode.front().iTime, 1700003600);
    EXPECT_EQ(k.vtHistoryFile.front()->iBeginTime, 1700000000);
    EXPECT_EQ(k.iNextHistoryTime, 1700000000 - 1);
}

TEST_F(HistoryCycle, NewerRepliesAreWalkedBackwardsAndBadNamesSkipped) {
    KLineParse& k = chart("CL", "NYM");
    store_.put("/h/CL.NYM/1/a", historyFile(1700000000, 2));
    store_.put("/h/CL.NYM/1/b", historyFile(1700001000, 2));
    k.getHistoryFileName(
        reply("CL.NYM", {"a.1.1700000000.1700000060.1", "bad.1.2.3", "b.1.1700001000.1700001060.2"},
              1699999999, 1));
    ASSERT_TRUE(settled());
    ASSERT_EQ(network_->urls.size(), 2u);
    EXPECT_TRUE(network_->urls[0].ends_with("/b")) << network_->urls[0];
    EXPECT_TRUE(network_->urls[1].ends_with("/a")) << network_->urls[1];
    EXPECT_EQ(k.vtKLineNode.size(), 4u);
}

TEST_F(HistoryCycle, EachTimeIsAskedOnceAndOtherRepliesAreIgnored) {
    KLineParse& k = chart("CL", "NYM");
    EXPECT_FALSE(k.requestHistoryFileOfTime(HistoryFiles::kLatestTime, -1));
    EXPECT_TRUE(k.requestHistoryFileOfTime(1700000000, -1));
    EXPECT_FALSE(k.requestHistoryFileOfTime(1700000000, -1));
    EXPECT_EQ(network_->requests.size(), 2u);

    HistoryFileResult other = reply("GC.CMX", {"a.1.1.2.3"});
    k.getHistoryFileName(other);
    HistoryFileResult period = reply("CL.NYM", {"a.1.1.2.3"});
    period.iQuoteType = 2;
    k.getHistoryFileName(period);
    EXPECT_TRUE(k.vtHistoryFile.empty());
    EXPECT_TRUE(network_->urls.empty());
}

TEST_F(HistoryCycle, EmptyRepliesStepFuturesContractsBackAYearUntilOneBringsNothing) {
    KLineParse& k = chart("rb2405", "SHF");
    k.getHistoryFileName(reply("rb2405.SHF", {}));
    ASSERT_EQ(network_->requests.size(), 2u);
    EXPECT_EQ(network_->requests[1].code, "rb2305.SHF");
    EXPECT_EQ(network_->requests[1].time, HistoryFiles::kLatestTime);
    EXPECT_FALSE(k.bLoadFinish);

    // rb2305 brings a file; a later empty reply steps on to rb2205.
    store_.put("/h/rb2305.SHF/1/a", historyFile(1680000000, 3));
    k.getHistoryFileName(reply("rb2305.SHF", {"a.1.1680000000.1680000120.4"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(k.vtKLineNode.size(), 3u);
    k.getHistoryFileName(reply("rb2305.SHF", {}, 1679999999));
    EXPECT_EQ(network_->requests.back().code, "rb2205.SHF");
    EXPECT_EQ(network_->requests.back().time, 1679999999);
    EXPECT_FALSE(k.bNoMoreHistory);
    // rb2205 brings nothing at all: loading ends.
    k.getHistoryFileName(reply("rb2205.SHF", {}, 1679999999));
    EXPECT_TRUE(k.bNoMoreHistory);
    EXPECT_TRUE(k.bLoadFinish);
}

// rb2305 and rb2405 name their files alike: each contract's are cached under its own key.
TEST_F(HistoryCycle, AYearBackContractsFilesAreCachedUnderItsOwnKey) {
    KLineParse& k = chart("rb2405", "SHF");
    GlobalFiles::SaveToFile(historyFile(1690000000, 4), "history/rb2405.SHF/1/k0.1");
    k.getHistoryFileName(reply("rb2405.SHF", {}));
    ASSERT_EQ(network_->requests.back().code, "rb2305.SHF");
    const Bytes older = historyFile(1680000000, 5);
    store_.put("/h/rb2305.SHF/1/k1", historyFile(1680003600, 3));
    store_.put("/h/rb2305.SHF/1/k0", older);
    k.getHistoryFileName(
        reply("rb2305.SHF", {"k1.1.1680003600.1680003720.2", "k0.1.1680000000.1680000240.1"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(store_.hits("/h/rb2305.SHF/1/k0"), 1);
    ASSERT_EQ(k.vtKLineNode.size(), 8u);
    EXPECT_EQ(k.vtKLineNode.front().iTime, 1680000000);
    EXPECT_TRUE(cachedAs("history/rb2305.SHF/1/k0.1", older));
}

TEST_F(HistoryCycle, EmptyRepliesEndLoadingAtOnceForOtherInstruments) {
    for (const auto& [code, market] : std::vector<std::pair<std::string, std::string>>{
             {"600000", "SH"}, {"CL", "NYM"}, {"SR0", "CZC"}}) {
        KLineParse& k = chart(code, market);
        const std::size_t asked = network_->requests.size();
        k.getHistoryFileName(reply(code + "." + market, {}));
        EXPECT_TRUE(k.bNoMoreHistory) << code;
        EXPECT_EQ(network_->requests.size(), asked) << code;
    }
}

// Older files go in front of the bars a chart already has: every index is its position and each
// flat bar takes the colour of the bar before it, across the join too.
TEST_F(HistoryCycle, OlderFilesJoinInFrontWithPositionsAndColoursOfTheWholeList) {
    KLineParse& k = chart("CL", "NYM");
    const std::int64_t live = 1700010000;
    FirstKLine first;
    first.strCodeMarket = "CL.NYM";
    first.iQuoteType = quoteTypeIndex(QuoteType::QuoteType_MINUTE);
    first.vtKLine = {bar(live, 1, 1, 1, 1, 1), bar(live + 60, 2, 2.5, 1.5, 1.8, 1),
                     bar(live + 120, 1.8, 1.8, 1.8, 1.8, 1)};
    k.addFirstKLine(first);
    ASSERT_EQ(k.vtKLineNode.size(), 3u);
    EXPECT_FALSE(k.vtKLineNode[0].bRed);

    // Each history bar closes above its open.
    store_.put("/h/CL.NYM/1/b", historyFile(1700001000, 3));
    store_.put("/h/CL.NYM/1/a", historyFile(1700000000, 2));
    k.getHistoryFileName(
        reply("CL.NYM", {"b.1.1700001000.1700001120.2", "a.1.1700000000.1700000060.1"}));
    ASSERT_TRUE(settled());
    ASSERT_EQ(k.vtKLineNode.size(), 8u);
    struct Row {
        std::int64_t time;
        int tag;
        bool red;
    };
    const Row rows[] = {
        {1700000000, 1, true},
        {1700000060, 1, true},
        {1700001000, 2, true},
        {1700001060, 2, true},
        {1700001120, 2, true},
        {live, KLineNode::kNoFileTag, true},
        {live + 60, KLineNode::kNoFileTag, false},
        {live + 120, KLineNode::kNoFileTag, false},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const KLineNode& node = k.vtKLineNode[i];
        EXPECT_EQ(node.iIndex, static_cast<int>(i));
        EXPECT_EQ(node.iTime, rows[i].time) << i;
        EXPECT_EQ(node.iFileTag, rows[i].tag) << i;
        EXPECT_EQ(node.bRed, rows[i].red) << i;
    }
    EXPECT_NEAR(k.vtKLineNode[2].fChange(), 0.01, 1e-9);
    EXPECT_EQ(k.iNextHistoryTime, 1700000000 - 1);
}

// The files of one reply are merged together, but one that is slow to come does not keep the
// others off the chart.
TEST_F(HistoryCycle, ASlowFileDoesNotKeepTheOthersOffTheChart) {
    KLineParse& k = chart("CL", "NYM");
    store_.put("/h/CL.NYM/1/c", historyFile(1700002000, 4));
    store_.put("/h/CL.NYM/1/b", historyFile(1700001000, 3));
    store_.put("/h/CL.NYM/1/a", historyFile(1700000000, 2));
    store_.hold("/h/CL.NYM/1/c");
    k.getHistoryFileName(
        reply("CL.NYM", {"c.1.1700002000.1700002180.3", "b.1.1700001000.1700001120.2",
                         "a.1.1700000000.1700000060.1"}));
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return k.vtKLineNode.size() == 5u; }));
    EXPECT_FALSE(k.bLoadFinish);
    EXPECT_EQ(k.vtKLineNode.front().iTime, 1700000000);

    store_.release();
    ASSERT_TRUE(settled());
    ASSERT_EQ(k.vtKLineNode.size(), 9u);
    for (std::size_t i = 0; i < k.vtKLineNode.size(); ++i)
        EXPECT_EQ(k.vtKLineNode[i].iIndex, static_cast<int>(i));
    EXPECT_EQ(k.vtKLineNode.back().iTime, 1700002000 + 3 * 60);
}

TEST_F(HistoryCycle, AFileFailingBothTriesEndsLoadingAndCanBeRetried) {
    KLineParse& k = chart("CL", "NYM");
    store_.put("/h/CL.NYM/1/a", Bytes{'x'}, 500);
    store_.put("/h/CL.NYM/1/b", historyFile(1700001000, 2));
    k.getHistoryFileName(
        reply("CL.NYM", {"b.1.1700001000.1700001060.2", "a.1.1700000000.1700000060.1"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(store_.hits("/h/CL.NYM/1/a"), 2);
    EXPECT_TRUE(k.hasFailedHistory());
    EXPECT_FALSE(k.bNoMoreHistory);
    EXPECT_EQ(k.vtKLineNode.size(), 2u);

    store_.put("/h/CL.NYM/1/a", historyFile(1700000000, 2));
    k.retryHistoryFiles();
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return k.vtKLineNode.size() == 4u; }));
    EXPECT_FALSE(k.hasFailedHistory());
    EXPECT_EQ(store_.hits("/h/CL.NYM/1/a"), 3);
}

TEST_F(HistoryCycle, ABodyThatIsNotGzipIsTriedTwiceAndADeadStoreOnce) {
    KLineParse& k = chart("CL", "NYM");
    store_.put("/h/CL.NYM/1/a", Bytes{'n', 'o', 'p', 'e'});
    k.getHistoryFileName(reply("CL.NYM", {"a.1.1700000000.1700000060.1"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(store_.hits("/h/CL.NYM/1/a"), 2);
    EXPECT_TRUE(k.hasFailedHistory());

    setOss("http://127.0.0.1:1/h/");
    chart("GC", "CMX");
    chart_->getHistoryFileName(reply("GC.CMX", {"a.1.1700000000.1700000060.1"}));
    ASSERT_TRUE(settled());
    EXPECT_TRUE(chart_->hasFailedHistory());
}

TEST_F(HistoryCycle, AnAnswerForAnEarlierLoadIsDropped) {
    KLineParse& k = chart("CL", "NYM");
    store_.put("/h/CL.NYM/1/a", historyFile(1700000000, 2));
    k.getHistoryFileName(reply("CL.NYM", {"a.1.1700000000.1700000060.1"}));
    k.setKLineTimeType(QuoteType::QuoteType_Item5MINUTES);
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return store_.total() == 1; }));
    engine::testing::wait(100);
    EXPECT_TRUE(k.vtKLineNode.empty());
    EXPECT_TRUE(k.vtHistoryFile.empty());
}

TEST_F(HistoryCycle, AGapOfFileTagsBetweenVisibleBarsAsksForNewerHistory) {
    KLineParse& k = chart("CL", "NYM");
    std::vector<KLine> bars;
    for (int i = 0; i < 4; ++i)
        bars.push_back(bar(1700000000 + i * 60, 1, 2, 0.5, 1.5, 1));
    k.insertHistoryKLine({bars[0], bars[1]}, 3);
    k.insertHistoryKLine({bars[2], bars[3]}, 5);
    k.fOffsetX = 0;
    k.fLastDragX = -1;
    const std::size_t asked = network_->requests.size();
    k.checkRequestHistoryFile();
    ASSERT_EQ(network_->requests.size(), asked + 1);
    EXPECT_EQ(network_->requests.back().time, 1700000060 + 1);
    EXPECT_EQ(network_->requests.back().direction, 1);

    // First and real-time bars carry no file: no gap there.
    KLineParse& live = chart("GC", "CMX");
    live.insertHistoryKLine({bars[0]}, KLineNode::kNoFileTag);
    live.insertHistoryKLine({bars[3]}, 9);
    const std::size_t before = network_->requests.size();
    live.checkRequestHistoryFile();
    EXPECT_EQ(network_->requests.size(), before);
}

// Older history asked while the chart is scrolled past its oldest bar: the chart loads while
// the reply is awaited, and replies that are not the one asked for (another instrument, another
// period) leave it waiting. A reply that never comes (a comeback or another sign-in dropped it)
// ends the loading once its wait is over, and the time is not asked again.
TEST_F(HistoryCycle, OlderHistoryLoadsUntilItsReplyOrTheReplyWaitEnds) {
    KLineParse& k = chart("CL", "NYM");
    k.historyReplyWait = std::chrono::milliseconds(300);
    store_.put("/h/CL.NYM/1/a", historyFile(1700000000, 2));
    store_.hold("/h/CL.NYM/1/a");
    EXPECT_TRUE(k.isLoadingHistory());
    k.getHistoryFileName(reply("CL.NYM", {"a.1.1700000000.1700000060.1"}));
    // The reply has come; its file is still on its way.
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return store_.total() == 1; }));
    EXPECT_TRUE(k.isLoadingHistory());
    store_.release();
    ASSERT_TRUE(settled());

    // Its bars in, the chart scrolled past the oldest of them asks for older ones.
    k.fOffsetX = 100;
    k.checkRequestHistoryFile();
    const std::size_t asked = network_->requests.size();
    const std::int64_t older = network_->requests.back().time;
    EXPECT_EQ(older, 1700000000 - 1);
    EXPECT_TRUE(k.isLoadingHistory());
    HistoryFileResult period = reply("CL.NYM", {}, older);
    period.iQuoteType = 2;
    for (const HistoryFileResult& other : {reply("GC.CMX", {}, older), period}) {
        k.getHistoryFileName(other);
        EXPECT_TRUE(k.isLoadingHistory()) << other.strCodeMarket << " " << other.iQuoteType;
    }
    EXPECT_FALSE(k.bNoMoreHistory);
    ASSERT_TRUE(loadingEnds());
    k.checkRequestHistoryFile();
    EXPECT_EQ(network_->requests.size(), asked);
    EXPECT_FALSE(k.bNoMoreHistory);
}

// The loading ends with the reply it waited for: at once for one with nothing older, and with
// a period switch, whose own first request is then the one awaited.
TEST_F(HistoryCycle, TheAwaitedReplyOrAPeriodSwitchEndsTheWaitForIt) {
    struct Case {
        const char* what;
        bool switchPeriod;
    };
    for (const Case& c : {Case{"an empty reply", false}, Case{"a period switch", true}}) {
        SCOPED_TRACE(c.what);
        KLineParse& k = chart("CL", "NYM");
        k.historyReplyWait = std::chrono::milliseconds(300);
        ASSERT_TRUE(k.requestHistoryFileOfTime(1600000000, -1));
        if (c.switchPeriod) {
            k.setKLineTimeType(QuoteType::QuoteType_Item5MINUTES);
            // The new load's own request, made with the default wait, is still out.
            EXPECT_TRUE(k.isLoadingHistory());
            k.getHistoryFileName(reply("CL.NYM", {}));
        } else {
            k.getHistoryFileName(reply("CL.NYM", {}, 1600000000));
            // The latest one is still out.
            EXPECT_TRUE(k.isLoadingHistory());
            k.getHistoryFileName(reply("CL.NYM", {}));
        }
        EXPECT_FALSE(k.isLoadingHistory());
        EXPECT_TRUE(k.bNoMoreHistory);
    }
}

TEST_F(HistoryCycle, AJumpThatFindsNoBarGivesUpAfterFourTicks) {
    KLineParse& k = chart("CL", "NYM");
    k.jumpToTime(1600000000);
    EXPECT_EQ(network_->requests.back().time, 1600000000);
    EXPECT_EQ(k.fLastDragX, -1);
    ASSERT_TRUE(
        engine::testing::pumpUntil([&] { return k.iJumpTime == 0; }, std::chrono::seconds(12)));
    EXPECT_EQ(k.iJumpTry, 4);
}

}  // namespace
}  // namespace quillon::kline_test
