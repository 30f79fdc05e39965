#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tickwire/frame.h"
#include "tickwire/key_transform.h"
#include "tickwire/log.h"
#include "tickwire/socks.h"

namespace tickwire {
namespace {

using Bytes = std::vector<std::uint8_t>;

std::vector<Bytes> unpackAll(FrameUnpacker& unpacker, const Bytes& stream,
                             FrameUnpacker::Result* result = nullptr) {
    std::vector<Bytes> bodies;
    const auto r = unpacker.feed(stream, [&](std::span<std::uint8_t> body) {
        bodies.emplace_back(body.begin(), body.end());
    });
    if (result) *result = r;
    return bodies;
}

TEST(FrameEncoding, WritesBigEndianTotalLengthThenBody) {
    struct Case {
        Bytes body;
        Bytes frame;
    };
    const Case cases[] = {
        {{}, {0x00, 0x02}},
        {{0x11}, {0x00, 0x03, 0x11}},
        {{0x4B, 0x45, 0x59}, {0x00, 0x05, 0x4B, 0x45, 0x59}},
    };
    for (const auto& c : cases) {
        Bytes out;
        ASSERT_TRUE(encodeFrame(c.body, out));
        EXPECT_EQ(out, c.frame);
    }
    Bytes largest(kMaxBodyLength, 0xAB);
    Bytes out;
    ASSERT_TRUE(encodeFrame(largest, out));
    EXPECT_EQ(out[0], 0x7D);  // 32000 = 0x7D00
    EXPECT_EQ(out[1], 0x00);
    EXPECT_EQ(out.size(), 32000u);
}

TEST(FrameEncoding, RefusesBodyLongerThan31998) {
    Bytes out{0x01};
    EXPECT_FALSE(encodeFrame(Bytes(kMaxBodyLength + 1, 0), out));
    EXPECT_EQ(out, Bytes{0x01});
}

TEST(FrameUnpacking, SplitsCoalescedAndSplitFrames) {
    const Bytes stream{0x00, 0x04, 0x10, 0x27, 0x00, 0x02, 0x00,
                       0x03, 0x01, 0x00, 0x05, 'a',  'b',  'c'};
    const std::vector<Bytes> expected{{0x10, 0x27}, {}, {0x01}, {'a', 'b', 'c'}};
    {
        FrameUnpacker unpacker;
        EXPECT_EQ(unpackAll(unpacker, stream), expected);
        EXPECT_EQ(unpacker.buffered(), 0u);
    }
    // Byte by byte gives the same bodies.
    FrameUnpacker unpacker;
    std::vector<Bytes> bodies;
    for (auto byte : stream) {
        for (auto& body : unpackAll(unpacker, Bytes{byte}))
            bodies.push_back(body);
    }
    EXPECT_EQ(bodies, expected);
}

TEST(FrameUnpacking, RejectsLengthsOutsideTwoTo32000) {
    struct Case {
        Bytes stream;
        FrameUnpacker::Result result;
        std::size_t bodies;
    };
    const Case cases[] = {
        {{0x00, 0x00}, FrameUnpacker::Result::BadLength, 0},
        {{0x00, 0x01}, FrameUnpacker::Result::BadLength, 0},
        {{0x7D, 0x01}, FrameUnpacker::Result::BadLength, 0},
        {{0xFF, 0xFF}, FrameUnpacker::Result::BadLength, 0},
        {{0x00, 0x03, 0x09, 0x00, 0x01}, FrameUnpacker::Result::BadLength, 1},
        {{0x7D, 0x00}, FrameUnpacker::Result::Ok, 0},  // 32000 is allowed, body still pending
    };
    for (const auto& c : cases) {
        FrameUnpacker unpacker;
        FrameUnpacker::Result result{};
        EXPECT_EQ(unpackAll(unpacker, c.stream, &result).size(), c.bodies);
        EXPECT_EQ(result, c.result) << int(c.stream[0]) << "," << int(c.stream[1]);
    }
}

// A connection unpacks straight from its read buffer; whatever the reads' boundaries, the bodies
// must be those of the copying unpacker, even when each body is changed where it lies.
TEST(FrameUnpacking, InPlaceGivesTheSameBodiesForEverySplitIntoThreeReads) {
    const Bytes stream{0x00, 0x06, 0x15, 0x27, 0x01, 0x02, 0x00, 0x02, 0x00, 0x03, 0x07,
                       0x00, 0x09, 0x15, 0x27, 'a',  'b',  'c',  'd',  'e',  0x00, 0x04,
                       0x10, 0x27, 0x00, 0x02, 0x00, 0x05, 0x01, 0x00, 0x42};
    FrameUnpacker reference;
    const auto expected = unpackAll(reference, stream);
    ASSERT_EQ(expected.size(), 7u);
    for (std::size_t first = 0; first <= stream.size(); ++first) {
        for (std::size_t second = first; second <= stream.size(); ++second) {
            SCOPED_TRACE(::testing::Message() << "reads end at " << first << ", " << second);
            FrameUnpacker unpacker;
            std::vector<Bytes> bodies;
            const std::size_t ends[] = {first, second, stream.size()};
            std::size_t begin = 0;
            for (const std::size_t end : ends) {
                Bytes read(stream.begin() + static_cast<std::ptrdiff_t>(begin),
                           stream.begin() + static_cast<std::ptrdiff_t>(end));
                const auto result = unpacker.feedInPlace(read, [&](std::span<std::uint8_t> body) {
                    bodies.emplace_back(body.begin(), body.end());
                    std::fill(body.begin(), body.end(), 0xEE);
                });
                ASSERT_EQ(result, FrameUnpacker::Result::Ok);
                // The unpacker keeps a copy of a split frame, never a view into the read.
                std::fill(read.begin(), read.end(), 0xCC);
                begin = end;
            }
            EXPECT_EQ(bodies, expected);
            EXPECT_EQ(unpacker.buffered(), 0u);
        }
    }
}

TEST(FrameUnpacking, InPlaceStopsAtABadLengthInWholeAndSplitHeaders) {
    struct Case {
        const char* name;
        std::vector<Bytes> reads;
        std::size_t bodies;
    };
    const Case cases[] = {
        {"after a whole frame", {{0x00, 0x03, 0x01, 0x00, 0x01, 0x00, 0x03, 0x02}}, 1},
        {"header split across reads", {{0x00, 0x03, 0x01, 0x7D}, {0x01, 0x00, 0x03, 0x02}}, 1},
        {"first bytes of a read", {{0x00, 0x03, 0x01}, {0xFF, 0xFF}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FrameUnpacker unpacker;
        std::size_t bodies = 0;
        auto result = FrameUnpacker::Result::Ok;
        for (auto read : c.reads) {
            result = unpacker.feedInPlace(read, [&](std::span<std::uint8_t>) { ++bodies; });
            if (result != FrameUnpacker::Result::Ok) break;
        }
        EXPECT_EQ(result, FrameUnpacker::Result::BadLength);
        EXPECT_EQ(bodies, c.bodies);
    }
}

TEST(SocketKey, IsDecimalTextOfFirstFourBytesLittleEndian) {
    struct Case {
        Bytes body;
        std::string key;
    };
    const Case cases[] = {
        {{0x00, 0x00, 0x00, 0x00}, "0"},
        {{0xFF, 0xFF, 0xFF, 0xFF}, "4294967295"},
        {{0x39, 0x30, 0x00, 0x00, 0xAA, 0xBB}, "12345"},
        {{0x01, 0x02, 0x03, 0x04}, "67305985"},
    };
    for (const auto& c : cases) {
        const auto value = keyValueFromMessage(c.body);
        ASSERT_TRUE(value);
        EXPECT_EQ(socketKeyText(*value), c.key);
    }
    EXPECT_FALSE(keyValueFromMessage(Bytes{0x01, 0x02, 0x03}));
}

TEST(KeyTransform, XorsWithKeyCharactersCyclically) {
    Bytes body{0x10, 0x27, 0x00, 0x41, 0xFF};
    applyKeyTransform(body, "12");
    EXPECT_EQ(body, (Bytes{0x10 ^ '1', 0x27 ^ '2', 0x00 ^ '1', 0x41 ^ '2', 0xFF ^ '1'}));
    applyKeyTransform(body, "12");
    EXPECT_EQ(body, (Bytes{0x10, 0x27, 0x00, 0x41, 0xFF}));

    Bytes untouched{0x01, 0x02};
    applyKeyTransform(untouched, "");
    EXPECT_EQ(untouched, (Bytes{0x01, 0x02}));
}

// The receive path's pattern must give the cyclic XOR for every key length a socket key can have
// and for bodies around and across the pattern's period.
TEST(KeyTransform, PatternGivesTheCyclicXorForEveryKeyLengthAndBodyLength) {
    const std::string keys[] = {"0",      "12",      "123",      "1234",      "12345",
                                "123456", "1234567", "12345678", "123456789", "4294967295"};
    const std::size_t lengths[] = {0,   1,   2,   15,  16,  17,  63,  64,  65,   255,
                                   256, 257, 259, 260, 261, 511, 512, 513, 1000, kMaxBodyLength};
    for (const auto& key : keys) {
        const KeyPattern pattern(key);
        EXPECT_FALSE(pattern.empty());
        for (const std::size_t length : lengths) {
            SCOPED_TRACE(::testing::Message() << "key " << key << ", " << length << " bytes");
            Bytes body(length);
            for (std::size_t i = 0; i < length; ++i)
                body[i] = static_cast<std::uint8_t>(i * 37 + 11);
            Bytes expected = body;
            applyKeyTransform(expected, key);
            pattern.apply(body);
            ASSERT_EQ(body, expected);
        }
    }
    const KeyPattern none("");
    EXPECT_TRUE(none.empty());
    Bytes untouched{0x01, 0x02};
    none.apply(untouched);
    EXPECT_EQ(untouched, (Bytes{0x01, 0x02}));
}

TEST(SocksRequests, AreByteExact) {
    EXPECT_EQ(socks5Greeting(false), (Bytes{0x05, 0x01, 0x00}));
    EXPECT_EQ(socks5Greeting(true), (Bytes{0x05, 0x02, 0x00, 0x02}));
    EXPECT_EQ(socks5CredentialsRequest({"ab", "xyz"}),
              (Bytes{0x01, 0x02, 'a', 'b', 0x03, 'x', 'y', 'z'}));

    struct Case {
        std::string host;
        std::uint16_t port;
        Bytes request;
    };
    Bytes v6{0x05, 0x01, 0x00, 0x04};
    for (int i = 0; i < 15; ++i)
        v6.push_back(0);
    v6.push_back(1);
    v6.insert(v6.end(), {0x1F, 0x90});
    const Case cases[] = {
        {"10.1.2.3", 8080, {0x05, 0x01, 0x00, 0x01, 10, 1, 2, 3, 0x1F, 0x90}},
        {"::1", 8080, v6},
        {"gw.example",
         443,
         {0x05, 0x01, 0x00, 0x03, 10, 'g', 'w', '.', 'e', 'x', 'a', 'm', 'p', 'l', 'e', 0x01,
          0xBB}},
    };
    for (const auto& c : cases) {
        const auto target = prepareSocks5Target(c.host, c.port);
        ASSERT_TRUE(target) << c.host;
        EXPECT_EQ(socks5ConnectRequest(*target), c.request) << c.host;
    }

    const auto socks4 = buildSocks4Request("192.168.0.9", 30001);
    ASSERT_TRUE(socks4);
    EXPECT_EQ(
        Bytes(socks4->begin(), socks4->end()),
        (Bytes{0x04, 0x01, 0x75, 0x31, 192, 168, 0, 9, 'z', 'g', '_', 'k', 'c', 'f', 'k', 0x00}));
}

TEST(SocksTargets, WithoutUsableTargetNothingIsPrepared) {
    EXPECT_FALSE(prepareSocks5Target("10.0.0.1", 0));
    EXPECT_FALSE(prepareSocks5Target("", 80));
    EXPECT_FALSE(prepareSocks5Target(std::string(58, 'a'), 80));
    EXPECT_TRUE(prepareSocks5Target(std::string(57, 'a'), 80));
    EXPECT_FALSE(buildSocks4Request("10.0.0.1", 0));
    EXPECT_FALSE(buildSocks4Request("::1", 80));
    EXPECT_FALSE(buildSocks4Request("gw.example", 80));
}

TEST(SocksCredentials, NeedBothAndAtMostSixtyTogether) {
    struct Case {
        std::size_t user;
        std::size_t password;
        bool stored;
    };
    const Case cases[] = {
        {30, 30, true}, {31, 30, false}, {0, 5, false}, {5, 0, false}, {1, 1, true}};
    for (const auto& c : cases) {
        EXPECT_EQ(checkProxyCredentials(std::string(c.user, 'u'), std::string(c.password, 'p'))
                      .has_value(),
                  c.stored)
            << c.user << "+" << c.password;
    }
}

TEST(SocksReplies, AreJudgedOnEverythingGathered) {
    using P = ReplyProgress;
    EXPECT_EQ(socks5TwoByteReply(Bytes{0x05}), P::NeedMore);
    EXPECT_EQ(socks5TwoByteReply(Bytes{0x05, 0x00}), P::Complete);
    EXPECT_EQ(socks5TwoByteReply(Bytes{0x05, 0x00, 0x00}), P::ServerError);

    // Bytes past a whole reply belong to the gateway: the reply is complete at its own length.
    struct Case {
        Bytes reply;
        P progress;
        std::size_t length;
    };
    Bytes domain{0x05, 0x00, 0x00, 0x03, 10};
    for (int i = 0; i < 10; ++i)
        domain.push_back('d');
    domain.insert(domain.end(), {0x00, 0x50});
    Bytes domainShort(domain.begin(), domain.end() - 1);
    Bytes domainAndFrame = domain;
    domainAndFrame.insert(domainAndFrame.end(), {0x00, 0x04, 0x34, 0x12});
    Bytes v6(22, 0);
    v6[0] = 0x05;
    v6[3] = 0x04;
    const Case cases[] = {
        {{0x05, 0x00, 0x00, 0x01, 1}, P::NeedMore, 0},
        {{0x05, 0x00, 0x00, 0x01, 1, 2, 3, 4, 0}, P::NeedMore, 0},
        {{0x05, 0x00, 0x00, 0x01, 1, 2, 3, 4, 0, 80}, P::Complete, 10},
        {{0x05, 0x00, 0x00, 0x01, 1, 2, 3, 4, 0, 80, 9}, P::Complete, 10},
        {{0x05, 0x01, 0x00, 0x01, 1, 2, 3, 4, 0, 80}, P::ServerError, 0},
        {{0x05, 0x00, 0x00, 0x09, 0, 0}, P::Complete, 6},
        {{0x05, 0x00, 0x00, 0x09, 0, 0, 0, 2}, P::Complete, 6},
        {domain, P::Complete, 17},
        {domainShort, P::NeedMore, 0},
        {domainAndFrame, P::Complete, 17},
        {v6, P::Complete, 22},
    };
    ASSERT_EQ(domain.size(), 17u);
    for (const auto& c : cases) {
        const auto reply = socks5ConnectReply(c.reply);
        EXPECT_EQ(reply.progress, c.progress) << c.reply.size();
        EXPECT_EQ(reply.length, c.length) << c.reply.size();
    }
}

TEST(SocksReplies, Socks4CodeNeedsExactlyEightBytes) {
    EXPECT_EQ(socks4ReplyCode(Bytes{0x00, 90, 0, 0, 0, 0, 0, 0}), std::optional<std::uint8_t>(90));
    EXPECT_EQ(socks4ReplyCode(Bytes{0x04, 91, 0, 0, 0, 0, 0, 0}), std::optional<std::uint8_t>(91));
    EXPECT_FALSE(socks4ReplyCode(Bytes{0x00, 90, 0, 0, 0}));
}

class Lines : public LogSink {
  public:
    void write(LogLevel level, std::string_view text) override {
        lines.emplace_back(level, std::string(text));
    }
    std::vector<std::pair<LogLevel, std::string>> lines;
};

TEST(LogSinkLines, AreFormedAtOrAboveTheMinimumAndCut) {
    auto sink = std::make_shared<Lines>();
    setLogSink(sink, static_cast<int>(LogLevel::Warning));
    logLine(LogLevel::Info, "dropped %d", 1);
    logLine(LogLevel::Warning, "kept %s,%u", "a", 7u);
    logLine(LogLevel::Error, "%s", std::string(50000, 'x').c_str());
    setLogSink(nullptr);
    logLine(LogLevel::Error, "after removal");
    ASSERT_EQ(sink->lines.size(), 2u);
    EXPECT_EQ(sink->lines[0], std::make_pair(LogLevel::Warning, std::string("kept a,7")));
    EXPECT_EQ(sink->lines[1].second.size(), 40959u);
}

}  // namespace
}  // namespace tickwire
