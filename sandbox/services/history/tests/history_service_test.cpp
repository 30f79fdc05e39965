// The history store and the market's K-line replies on a real gateway and HTTP server, met as
// the terminal meets them: a 10006 query over a client socket, then a GET of each listed file.
#include <gtest/gtest.h>

#include <httplib.h>

#include "sandbox/gateway.h"
#include "sandbox/services/body.h"
#include "sandbox/services/catalogue/catalogue_generator.h"
#include "sandbox/services/history/history_service.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/market/market_bodies.h"
#include "sandbox/services/market/market_service.h"
#include "sandbox/services/market/tests/gateway_client.h"

namespace quillon::sandbox {
namespace {

using Bytes = std::vector<std::uint8_t>;
using loopback::GatewayClient;

// A listed name's five parts.
struct Listed {
    std::string name;
    // The version equals the number of bars in the file, begin and end are the times of its first
    // and last bar, and the tag counts files from 0 at the oldest.
    std::int64_t version, begin, end, tag;
};

// Splits at the dots, so "a.2.60.120.0" gives name "a", version 2, begin 60, end 120 and tag 0.
Listed parse(const std::string& listed) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t dot; (dot = listed.find('.', start)) != std::string::npos; start = dot + 1)
        parts.push_back(listed.substr(start, dot - start));
    // The piece after the last dot has no dot to end it, so the loop leaves it for this line.
    parts.push_back(listed.substr(start));
    EXPECT_EQ(parts.size(), 5u) << listed;
    // Pads a short name with zeros after the failed expectation, so that the indexing below stays
    // in range and the test can go on to report more.
    parts.resize(5, "0");
    return {parts[0], std::stoll(parts[1]), std::stoll(parts[2]), std::stoll(parts[3]),
            std::stoll(parts[4])};
}

// The bars of a decompressed body, read apart from the sandbox's writer.
std::vector<SimBar> readRecords(const std::string& records) {
    // A record is six 64-bit integers, 6 * 8 = 48 bytes.
    EXPECT_EQ(records.size() % 48, 0u);
    std::vector<SimBar> bars;
    const Bytes bytes(records.begin(), records.end());
    BodyReader r(bytes);
    // Braced initialisers are evaluated left to right, which keeps the six reads in wire order; as
    // ordinary function arguments they would have no fixed order. A tail shorter than 48 bytes is
    // left unread.
    while (r.remaining() >= 48)
        bars.push_back({r.i64(), r.i64(), r.i64(), r.i64(), r.i64(), r.i64()});
    return bars;
}

std::vector<SimBar> readFirstBars(const Bytes& body, const std::string& code, int period) {
    BodyReader r(body);
    EXPECT_EQ(r.u16(), market::kFirstBars);
    EXPECT_EQ(r.str(), code);
    EXPECT_EQ(static_cast<int>(r.u8()), period);
    const std::size_t n = r.u32();
    std::vector<SimBar> bars;
    // Checking ok() as well stops the loop soon after the body runs out, should the count be
    // larger than the bars that follow.
    for (std::size_t i = 0; i < n && r.ok(); ++i)
        bars.push_back({r.i64(), r.i64(), r.i64(), r.i64(), r.i64(), r.i64()});
    EXPECT_TRUE(r.ok());
    EXPECT_EQ(r.remaining(), 0u);
    return bars;
}

// The download address as the terminal builds it: the base, the key with "+" as "%2B", the
// period, the file name.
std::string filePath(const std::string& base, const std::string& code, int period,
                     const std::string& name) {
    // For example, "Au(T+D).ICBCM" becomes "Au(T%2BD).ICBCM"; the other characters go through
    // unchanged.
    std::string key;
    for (const char c : code)
        key += c == '+' ? std::string("%2B") : std::string(1, c);
    return base + key + "/" + std::to_string(period) + "/" + name;
}

// Builds the chain gateway, market, history store and HTTP server afresh for each test, so steps,
// faults and request counts from one test do not reach another.
class HistoryServiceTest : public ::testing::Test {
  protected:
    HistoryServiceTest() {
        gateway_ = loopback::plainGateway();
        MarketServiceSettings market;
        // Pushed messages go to the recorder, where a test can take them, while replies to queries
        // travel over the client socket.
        market.deliver = recorder_.deliver();
        // The test of the first bars relies on this count of 50.
        market.firstBarCount = 50;
        market_ = std::make_unique<MarketService>(*gateway_, market);
        history_ = std::make_unique<HistoryService>(*market_);
        history_->mount(http_.server());
        EXPECT_TRUE(http_.start());
        // With an empty base URL this is just the path "/history/", which suits get(), where the
        // client already holds host and port.
        base_ = history_->configOverride("")["oss"].get<std::string>();
    }
    // The server stops first because its handler calls into history_. The rest go in reverse order
    // of construction, as history_ refers to the market and the market to the gateway.
    ~HistoryServiceTest() override {
        http_.stop();
        history_.reset();
        market_.reset();
        gateway_.reset();
    }

    // Sends one file query and returns the listed names, checking on the way that the reply echoes
    // code, period, time, direction and the request number 7.
    std::vector<std::string> query(GatewayClient& client, const std::string& code, int period,
                                   std::uint64_t time, int direction) {
        client.send(BodyWriter(market::kHistoryFile)
                        .str(code)
                        .u8(period)
                        .u64(time)
                        .u16(7)
                        .u8(static_cast<std::uint8_t>(direction))
                        .take());
        const auto reply = client.nextWith(market::kHistoryFile);
        EXPECT_TRUE(reply);
        if (!reply) return {};
        BodyReader r(*reply);
        // Skips the message number, which nextWith has already matched.
        r.u16();
        EXPECT_EQ(r.str(), code);
        EXPECT_EQ(r.u16(), 7u);
        // The direction crosses the wire as one byte: -1 is sent as 255 and the signed cast turns
        // it back into -1.
        EXPECT_EQ(static_cast<std::int8_t>(r.u8()), direction);
        EXPECT_EQ(static_cast<int>(r.u8()), period);
        EXPECT_EQ(r.u64(), time);
        // The count is a signed byte, so a negative value would make the loop below add no names.
        const auto n = static_cast<std::int8_t>(r.u8());
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i)
            names.push_back(r.str());
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.remaining(), 0u);
        return names;
    }
    httplib::Result get(const std::string& path) {
        httplib::Client client("127.0.0.1", http_.port());
        return client.Get(path);
    }
    // The bars of a listed file, downloaded and checked against its listed name.
    std::vector<SimBar> download(const std::string& code, int period, const std::string& listed) {
        // The path takes only the first part of the listed name; the other four serve to check
        // what comes back.
        const Listed file = parse(listed);
        const auto result = get(filePath(base_, code, period, file.name));
        EXPECT_TRUE(result);
        if (!result) return {};
        EXPECT_EQ(result->status, 200) << code << " " << listed;
        const auto records = gunzipBytes(Bytes(result->body.begin(), result->body.end()));
        EXPECT_TRUE(records) << code << " " << listed;
        if (!records) return {};
        auto bars = readRecords(*records);
        EXPECT_EQ(static_cast<std::int64_t>(bars.size()), file.version);
        // front() and back() need at least one bar.
        if (bars.empty()) return bars;
        EXPECT_EQ(bars.front().time, file.begin);
        EXPECT_EQ(bars.back().time, file.end);
        return bars;
    }

    // Declared first, so it is destroyed last and outlives the market that delivers into it.
    loopback::Recorder recorder_;
    std::unique_ptr<Gateway> gateway_;
    std::unique_ptr<MarketService> market_;
    std::unique_ptr<HistoryService> history_;
    HttpServices http_;
    std::string base_;
};

TEST_F(HistoryServiceTest, EveryInstrumentAndBasePeriodHasFilesThatJoinUp) {
    // This separate simulator only supplies the list of codes; the files themselves come from the
    // fixture's market.
    const MarketSimulator market;
    for (const auto& code : market.codes()) {
        for (int period = 1; period <= 9; ++period) {
            const auto files = market_->historyFiles(code, period);
            ASSERT_TRUE(files) << code << " " << period;
            // Asking for one file backwards from the latest time must give exactly one name, so
            // there is no instrument and period without a file.
            const auto names = files->listed(kLatestHistory, -1, 1);
            ASSERT_EQ(names.size(), 1u) << code << " " << period;
        }
        EXPECT_FALSE(market_->historyFiles(code, 0)) << code;
    }
    EXPECT_FALSE(market_->historyFiles("nope.X", 1));

    // Downloaded in full for a few kinds of instrument, oldest to newest the files join up bar
    // for bar, one period apart.
    GatewayClient client(gateway_->port());
    for (const char* code : {"rb2410.SHF", "EURUSD.FX", "Au(T+D).ICBCM", "600519.SH"}) {
        for (const int period : {1, 5, 9}) {
            std::vector<SimBar> all;
            std::vector<std::string> names;
            // Walks forward from time 1. Each further query starts at the time of the last bar
            // received, and an empty list means that the newest file has been read.
            for (auto listed = query(client, code, period, 1, 1); !listed.empty();
                 listed = query(client, code, period, all.back().time, 1)) {
                for (const auto& name : listed) {
                    const auto bars = download(code, period, name);
                    all.insert(all.end(), bars.begin(), bars.end());
                    names.push_back(name);
                }
            }
            ASSERT_FALSE(all.empty()) << code << " " << period;
            // Checks neighbours in pairs across file borders too, because the bars of all files
            // were appended to one list.
            for (std::size_t i = 1; i < all.size(); ++i) {
                ASSERT_EQ(all[i].time - all[i - 1].time, MarketSimulator::periodSeconds(period))
                    << code << " " << period << " bar " << i;
                // Each bar opens at the price where the one before closed.
                ASSERT_EQ(all[i - 1].close, all[i].open) << code << " " << period << " bar " << i;
            }
            // The names were gathered oldest first, so the tag must equal the position.
            for (std::size_t i = 0; i < names.size(); ++i)
                EXPECT_EQ(parse(names[i]).tag, static_cast<std::int64_t>(i));
            // A backward query lists the newest file first, which is the last one the forward walk
            // reached.
            EXPECT_EQ(query(client, code, period, kLatestHistory, -1).front(), names.back());
        }
    }
}

TEST_F(HistoryServiceTest, TheSameSeedGivesTheSameBytes) {
    // The default settings carry the same seed as the fixture's, which changes only the delivery
    // and the first bar count, so neither of those may affect the bytes.
    const MarketServiceSettings settings;
    MarketService again(*gateway_, settings);
    const HistoryService same(again);
    MarketServiceSettings otherSeed;
    // A seed one higher is enough to demand different contents for the same file name.
    otherSeed.market.seed += 1;
    MarketService other(*gateway_, otherSeed);
    const HistoryService different(other);
    for (const int period : {1, 4, 7}) {
        const auto name = parse(market_->historyFileNames("CL.NYM", period, kLatestHistory, -1)[0]);
        const auto body = history_->fileBody("CL.NYM", period, name.name);
        ASSERT_TRUE(body);
        EXPECT_EQ(body, same.fileBody("CL.NYM", period, name.name));
        EXPECT_NE(body, different.fileBody("CL.NYM", period, name.name));
        // With no fault set, the download must match the directly built body byte for byte.
        const auto served = get(filePath(base_, "CL.NYM", period, name.name));
        ASSERT_TRUE(served);
        EXPECT_EQ(served->body, *body);
    }
}

TEST_F(HistoryServiceTest, FaultModesLastTheirCount) {
    // Takes the second newest file; the sizes expected below count on it holding 500 bars.
    const std::string listed = market_->historyFileNames("rb2410.SHF", 2, kLatestHistory, -1)[1];
    const std::string path = filePath(base_, "rb2410.SHF", 2, parse(listed).name);
    const auto records = [&](const httplib::Result& result) {
        return gunzipBytes(Bytes(result->body.begin(), result->body.end()));
    };
    struct Case {
        HistoryFault fault;
        int status;
        bool gunzips;
        std::size_t recordBytes;  // of a whole stream
    };
    // The last row expects 500 * 48 - 8 = 23992 bytes: the stream unpacks, but its final record is
    // eight bytes short. A stream cut in half does not unpack at all.
    const Case cases[] = {
        {HistoryFault::notFound, 404, false, 0},
        {HistoryFault::truncatedGzip, 200, false, 0},
        {HistoryFault::partialRecord, 200, true, 500 * 48 - 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.fault));
        // A count of 2 covers exactly the two downloads in the loop, so the third one shows that
        // the fault ended by itself.
        history_->setFault(c.fault, 2);
        for (int i = 0; i < 2; ++i) {
            const auto result = get(path);
            ASSERT_TRUE(result);
            EXPECT_EQ(result->status, c.status);
            // A 404 carries plain text, so there is nothing to unpack.
            if (c.status != 200) continue;
            const auto body = records(result);
            EXPECT_EQ(body.has_value(), c.gunzips);
            if (body) {
                EXPECT_EQ(body->size(), c.recordBytes);
            }
        }
        // Then the file comes whole again.
        const auto whole = get(path);
        ASSERT_TRUE(whole);
        EXPECT_EQ(whole->status, 200);
        EXPECT_EQ(records(whole)->size(), 500u * 48);
    }
    // Without a count the fault stays until it is changed, so three downloads in a row fail.
    history_->setFault(HistoryFault::notFound);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(get(path)->status, 404);
    history_->setFault(HistoryFault::none);
    EXPECT_EQ(get(path)->status, 200);
    // Failed downloads count too: three cases of two faulty and one whole make 9, then 3 refused
    // and 1 served make 13.
    EXPECT_EQ(history_->requests(), 2 * 3 + 3 + 3 + 1);
}

TEST_F(HistoryServiceTest, PathsThatNameNoFileAre404) {
    const std::string name =
        parse(market_->historyFileNames("CL.NYM", 1, kLatestHistory, -1)[0]).name;
    EXPECT_EQ(get(filePath(base_, "CL.NYM", 1, name))->status, 200);
    // A base address configured without its trailing "/" and joined with one reaches the same.
    EXPECT_EQ(get(filePath(base_ + "/", "CL.NYM", 1, name))->status, 200);
    // In turn: an unknown file, the periods 0 and 10 just outside 1 to 9, an unknown instrument, a
    // name with something appended, and a path without its third part, which the route does not
    // match.
    for (const std::string& path :
         {filePath(base_, "CL.NYM", 1, "k999"), filePath(base_, "CL.NYM", 0, name),
          filePath(base_, "CL.NYM", 10, name), filePath(base_, "nope.X", 1, name),
          filePath(base_, "CL.NYM", 1, name + ".1"), base_ + "CL.NYM/1"})
        EXPECT_EQ(get(path)->status, 404) << path;
    // The key holds a "+", so this passes only if "%2B" is decoded before the market looks up the
    // code.
    EXPECT_EQ(get(filePath(base_, "Au(T+D).ICBCM", 1, "k0"))->status, 200);
}

TEST_F(HistoryServiceTest, FirstAndRealTimeBarsCarryOnFromTheNewestFile) {
    struct Case {
        std::string code;
        int period;
    };
    // Replies and pushes are expected in this order, and the loops below pair them with the cases
    // by index.
    const Case cases[] = {{"rb2410.SHF", 1}, {"EURUSD.FX", 1}, {"600519.SH", 2}, {"CL.NYM", 5}};
    GatewayClient client(gateway_->port());
    // Some bars close after the start first, so the newest file holds live bars too.
    for (int i = 0; i < 150; ++i)
        market_->step();
    // The body is 1000, the number of items, then a code and a period for each item.
    BodyWriter subscription(market::kKlineSubscription);
    subscription.u32(1000).u16(std::size(cases));
    for (const auto& c : cases)
        subscription.str(c.code).u16(c.period);
    client.send(subscription.take());
    ASSERT_TRUE(client.nextWith(market::kKlineSubscription));
    // The live bar's time: its period's end where the instrument stamps ends, else its start.
    const auto liveTime = [&](const Case& c) {
        // Reads the market's clock at each call, so the same lambda gives the right time again
        // after a further step.
        return MarketSimulator::wireBarTime(
            c.code, MarketSimulator::barOpenTime(market_->now(), c.period), c.period);
    };
    // The first bars come one reply per item before anything else is asked.
    std::vector<Bytes> replies;
    // Collected before the first file query on this client, so that each reply can be taken in
    // turn and matched with its case.
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        auto reply = client.next();
        ASSERT_TRUE(reply);
        replies.push_back(std::move(*reply));
    }
    for (std::size_t item = 0; item < std::size(cases); ++item) {
        const Case& c = cases[item];
        SCOPED_TRACE(c.code);
        const auto first = readFirstBars(replies[item], c.code, c.period);
        ASSERT_EQ(first.size(), 50u);
        const std::int64_t length = MarketSimulator::periodSeconds(c.period);
        // The last of the 50 bars is the one still open; the 49 before it have closed.
        EXPECT_EQ(first.back().time, liveTime(c));
        for (std::size_t i = 1; i < first.size(); ++i)
            ASSERT_EQ(first[i].time - first[i - 1].time, length);

        // The two newest files end one period before the live bar, and where they overlap the
        // first bars they hold the same bars.
        const auto names = query(client, c.code, c.period, kLatestHistory, -1);
        // Names come newest first, so the second is downloaded before the first to put the bars in
        // time order.
        ASSERT_EQ(names.size(), 2u);
        auto files = download(c.code, c.period, names[1]);
        const auto newest = download(c.code, c.period, names[0]);
        files.insert(files.end(), newest.begin(), newest.end());
        ASSERT_FALSE(newest.empty());
        // The files hold closed bars only, so the newest one stops one period short of the live
        // bar.
        EXPECT_EQ(newest.back().time + length, first.back().time);
        // Finds where the first bars begin within the two files; not finding that time would mean
        // a gap between the two sources.
        const auto from = std::find_if(files.begin(), files.end(), [&](const SimBar& bar) {
            return bar.time == first.front().time;
        });
        ASSERT_NE(from, files.end());
        // Compares up to the end of the files, which covers the 49 closed bars and leaves out the
        // live one that only the reply has.
        EXPECT_TRUE(std::equal(from, files.end(), first.begin()));
    }

    // Each step pushes every subscribed live bar to the session.
    recorder_.take();
    // The recorder was emptied just before, so the next take returns the pushes of this single
    // step.
    market_->step();
    const auto pushes = recorder_.take();
    ASSERT_EQ(pushes.size(), std::size(cases));
    // A push holds one bar with its period as 32 bits, unlike the first bars, where the period is
    // a single byte.
    for (std::size_t i = 0; i < pushes.size(); ++i) {
        const Case& c = cases[i];
        BodyReader r(pushes[i].second);
        EXPECT_EQ(r.u16(), market::kRealTimeBar);
        EXPECT_EQ(r.str(), c.code);
        EXPECT_EQ(static_cast<int>(r.u32()), c.period);
        const SimBar bar{r.i64(), r.i64(), r.i64(), r.i64(), r.i64(), r.i64()};
        EXPECT_TRUE(r.ok());
        EXPECT_EQ(r.remaining(), 0u);
        // The step may have opened a new bar, so the expected time is worked out after it.
        EXPECT_EQ(bar.time, liveTime(c));
        EXPECT_EQ(bar.close, market_->quote(c.code)->last);
    }
}

}  // namespace
}  // namespace quillon::sandbox
