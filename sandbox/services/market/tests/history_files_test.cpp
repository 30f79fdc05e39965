/*
 * Checks how bars are serialised into fixed-width records and cut into named history files. Each
 * test builds synthetic minute bars, hands them to HistoryFiles and compares what comes back with
 * values worked out from the same bars. A name holds index, bar count, first time, last time and
 * the index again, while a lookup takes the first part alone.
 */
#include <gtest/gtest.h>

#include "sandbox/services/market/history_files.h"

namespace quillon::sandbox {
namespace {

// n one-minute bars opening every minute from `open`.
std::vector<SimBar> minuteBars(std::size_t n, std::int64_t open = 1718064000) {
    std::vector<SimBar> bars;
    for (std::size_t i = 0; i < n; ++i) {
        // Each bar sits one price unit above the one before and has its own volume, so a file cut
        // at the wrong bar cannot compare equal.
        const auto price = static_cast<std::int64_t>(100 + i) * kPriceUnit;
        bars.push_back({open + static_cast<std::int64_t>(i) * 60, price + 2, price, price - 1,
                        price + 1, static_cast<std::int64_t>(i)});
    }
    return bars;
}

TEST(HistoryFileRecord, IsSixLittleEndianInt64HighBeforeOpen) {
    const SimBar bar{0x0102030405060708, 123456789, 2, -3, 0x7FFFFFFFFFFFFFFF, -5};
    const std::string records = klineRecords(std::vector<SimBar>{bar, SimBar{}});
    // 123456789 is 0x075BCD15, so its lowest byte 0x15 comes first, and -3 is 0xFD followed by
    // seven sign bytes of 0xFF.
    const unsigned char expected[] = {
        0x08, 0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01,  // time
        0x15, 0xCD, 0x5B, 0x07, 0x00, 0x00, 0x00, 0x00,  // high 123456789
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,  // open
        0xFD, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // low -3
        0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F,  // close
        0xFB, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,  // volume -5
    };
    ASSERT_EQ(records.size(), 2 * kKLineRecordBytes);
    // The length is given explicitly because the records contain zero bytes, where a C string
    // would end.
    EXPECT_EQ(records.substr(0, 48), std::string(reinterpret_cast<const char*>(expected), 48));
    EXPECT_EQ(records.substr(48), std::string(48, '\0'));
    EXPECT_TRUE(klineRecords({}).empty());
}

TEST(HistoryFiles, CutsTheBarsIntoFilesFromTheOldest) {
    // With the default file size 1234 bars make files of 500, 500 and 234, and only the newest is
    // short.
    const auto bars = minuteBars(1234);
    const HistoryFiles files("EURUSD.FX", 1, bars);
    ASSERT_EQ(files.fileCount(), 3u);
    const auto t = [&](std::size_t i) { return std::to_string(bars[i].time); };
    const std::string k0 = "k0.500." + t(0) + "." + t(499) + ".0";
    const std::string k1 = "k1.500." + t(500) + "." + t(999) + ".1";
    const std::string k2 = "k2.234." + t(1000) + "." + t(1233) + ".2";

    struct Case {
        std::uint64_t time;
        int direction;
        std::vector<std::string> names;
    };
    // Direction -1 lists files that begin strictly before the time, newest first; 1 lists those
    // that begin strictly after it, oldest first. At bar 1000's own time -1 leaves out k2, which
    // begins there, and one second later includes it.
    const Case cases[] = {
        {kLatestHistory, -1, {k2, k1}},
        {kLatestHistory + 5, -1, {k2, k1}},
        {static_cast<std::uint64_t>(bars[1000].time), -1, {k1, k0}},  // bars before the time
        {static_cast<std::uint64_t>(bars[1000].time) + 1, -1, {k2, k1}},
        {static_cast<std::uint64_t>(bars[0].time), -1, {}},
        {1, -1, {}},
        {static_cast<std::uint64_t>(bars[499].time) + 1, 1, {k1, k2}},  // files beginning after
        {static_cast<std::uint64_t>(bars[500].time), 1, {k2}},
        {1, 1, {k0, k1}},
        {kLatestHistory, 1, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(files.listed(c.time, c.direction, 2), c.names) << c.time << " " << c.direction;
    EXPECT_EQ(files.listed(kLatestHistory, -1, 5), (std::vector<std::string>{k2, k1, k0}));

    const auto newest = files.file("k2");
    ASSERT_TRUE(newest);
    EXPECT_EQ(*newest, std::vector<SimBar>(bars.begin() + 1000, bars.end()));
    EXPECT_EQ(files.file("k0")->front(), bars.front());
    // An index past the last file, a leading zero, a sign, a missing number, a full name and a
    // number too large for 64 bits all find nothing.
    for (const char* bad : {"k3", "k01", "k", "k-1", "x1", "k1.500", "", "k99999999999999999999"})
        EXPECT_FALSE(files.file(bad)) << bad;
}

TEST(HistoryFiles, CutsFilesOfTheSizeAsked) {
    const auto bars = minuteBars(1000);
    const auto t = [&](std::size_t i) { return std::to_string(bars[i].time); };
    const HistoryFiles halves("EURUSD.FX", 1, bars, 500);
    EXPECT_EQ(halves.fileCount(), 2u);
    EXPECT_EQ(halves.listed(kLatestHistory, -1, 2),
              (std::vector<std::string>{"k1.500." + t(500) + "." + t(999) + ".1",
                                        "k0.500." + t(0) + "." + t(499) + ".0"}));
    // 1000 bars at 400 a file give 400, 400 and 200, so k1 begins at bar 400.
    const HistoryFiles thirds("EURUSD.FX", 1, bars, 400);
    EXPECT_EQ(thirds.fileCount(), 3u);
    EXPECT_EQ(thirds.file("k2")->size(), 200u);
    EXPECT_EQ(thirds.file("k1")->front(), bars[400]);
    // A size of 0 keeps every bar in files of one.
    EXPECT_EQ(HistoryFiles("EURUSD.FX", 1, minuteBars(3), 0).fileCount(), 3u);
}

TEST(HistoryFiles, EndStampedInstrumentsListAndHoldTheirBarsEnds) {
    const auto bars = minuteBars(3);
    const HistoryFiles files("rb2410.SHF", 1, bars);
    const auto held = files.file("k0");
    ASSERT_TRUE(held);
    ASSERT_EQ(held->size(), 3u);
    // A one-minute bar of this market is stamped with its end, 60 seconds after its open, in the
    // file and in its name alike; the close stays as it was.
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ((*held)[i].time, bars[i].time + 60);
        EXPECT_EQ((*held)[i].close, bars[i].close);
    }
    EXPECT_EQ(files.listed(kLatestHistory, -1, 2),
              std::vector<std::string>{"k0.3." + std::to_string(bars[0].time + 60) + "." +
                                       std::to_string(bars[2].time + 60) + ".0"});
    EXPECT_EQ(HistoryFiles("rb2410.SHF", 1, {}).fileCount(), 0u);
    EXPECT_TRUE(HistoryFiles("rb2410.SHF", 1, {}).listed(kLatestHistory, -1, 2).empty());
}

}  // namespace
}  // namespace quillon::sandbox
