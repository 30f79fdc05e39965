#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <thread>

#include "loopback_util.h"
#include "sandbox/gateway.h"
#include "tickwire/receive_path.h"
#include "tickwire/receive_queue.h"

namespace tickwire::testing {
namespace {

TEST(MessageBuffer, LoadsStartsAppendsAndReadsLittleEndian) {
    MsgPacket packet;
    EXPECT_FALSE(packet.loadBody16(Bytes{0x01}));
    ASSERT_TRUE(packet.loadBody16(Bytes{0x15, 0x27, 0x78, 0x56, 0x34, 0x12, 0xAA}));
    EXPECT_EQ(packet.opcode(), 10005u);
    EXPECT_EQ(packet.length(), 7u);
    EXPECT_EQ(packet.readI32(), 0x12345678);
    EXPECT_EQ(packet.readU16(), 0u);  // one byte left: warns and yields 0
    EXPECT_EQ(packet.readPosition(), 8u);

    packet.startMessage16(21100);
    ASSERT_TRUE(packet.appendU16(0xBEEF));
    EXPECT_EQ(Bytes(packet.bytes().begin(), packet.bytes().end()), (Bytes{0x6C, 0x52, 0xEF, 0xBE}));
    EXPECT_EQ(packet.opcode(), 21100u);

    // A limited buffer never reaches 64000 bytes.
    EXPECT_TRUE(packet.loadBody16(Bytes(63999, 0x01)));
    EXPECT_FALSE(packet.loadBody16(Bytes(64000, 0x01)));
}

TEST(PacketQueue, DeliveryCopiesIntoEveryQueueOldestFirst) {
    QueueMap map;
    map.queues[0] = std::make_shared<CPacketMgr>();
    map.queues[2] = std::make_shared<CPacketMgr>();
    deliver(map, Bytes{0x01, 0x27, 0x09}, 30001);
    deliver(map, Bytes{0x07}, 30001);  // no opcode: never queued
    postStatus(map, 30001, 4);
    deliver(map, Bytes{0x02, 0x27}, 3002);
    for (auto& [key, queue] : map.queues) {
        SCOPED_TRACE(key);
        const std::vector<std::pair<Bytes, std::int64_t>> expected{
            {{0x01, 0x27, 0x09}, 30001}, {{0x31, 0x75, 0x04, 0x00}, 30001}, {{0x02, 0x27}, 3002}};
        for (const auto& [bytes, sender] : expected) {
            auto packet = queue->popPending();
            ASSERT_TRUE(packet);
            EXPECT_EQ(Bytes(packet->bytes().begin(), packet->bytes().end()), bytes);
            EXPECT_EQ(packet->sender(), sender);
        }
        EXPECT_FALSE(queue->popPending());
    }
    deliver(map, Bytes{0x01, 0x27}, 30001);
    deliver(map, Bytes{0x02, 0x27}, 3002);
    map.queues[0]->discardPendingFrom(30001);
    EXPECT_EQ(map.queues[0]->popPending()->sender(), 3002);
    EXPECT_EQ(map.queues[2]->pendingCount(), 2u);
}

// The pop side moves the whole pending list over at once; messages it holds must still be the
// oldest, and discards must reach them as well as those still pending.
TEST(PacketQueue, PopSideBatchKeepsOrderAndDiscardsReachIt) {
    CPacketMgr queue;
    const auto push = [&](std::uint8_t tag, std::uint16_t sender) {
        ASSERT_TRUE(queue.pushPending(Bytes{tag, 0x27}, sender));
    };
    const auto popTag = [&]() -> int {
        auto packet = queue.popPending();
        return packet ? packet->bytes()[0] : -1;
    };
    push(1, 60002);
    push(2, 30001);
    push(3, 60002);
    EXPECT_EQ(popTag(), 1);  // 2 and 3 now sit with the pop side
    push(4, 30001);
    push(5, 60002);
    EXPECT_EQ(queue.pendingCount(), 4u);
    queue.discardPendingFrom(60002);  // 3 on the pop side, 5 still pending
    EXPECT_EQ(queue.pendingCount(), 2u);
    EXPECT_EQ(popTag(), 2);
    push(6, 60002);
    EXPECT_EQ(popTag(), 4);
    EXPECT_EQ(popTag(), 6);
    EXPECT_EQ(popTag(), -1);

    push(7, 60002);
    EXPECT_EQ(popTag(), 7);
    push(8, 60002);
    push(9, 60002);
    EXPECT_EQ(popTag(), 8);
    queue.discardPending();  // 9 on the pop side
    EXPECT_EQ(queue.pendingCount(), 0u);
    EXPECT_EQ(popTag(), -1);
}

TEST(PacketQueue, PopIntoLeavesARefusedMessageFirst) {
    CPacketMgr queue;
    constexpr std::size_t kMessages = 200;
    for (std::size_t i = 0; i < kMessages; ++i)
        ASSERT_TRUE(queue.pushPending(Bytes{static_cast<std::uint8_t>(i), 0x27}, 60002));
    EXPECT_FALSE(queue.popInto([](const QueuedMessage&) { return false; }));
    EXPECT_EQ(queue.pendingCount(), kMessages);
    for (std::size_t i = 0; i < kMessages; ++i) {
        int seen = -1;
        ASSERT_TRUE(queue.popInto([&](const QueuedMessage& message) {
            seen = message.bytes[0];
            return true;
        }));
        EXPECT_EQ(seen, static_cast<int>(i & 0xFF));
    }
    EXPECT_FALSE(queue.popInto([](const QueuedMessage&) { return true; }));
}

// A body of `size` bytes whose every byte tells its sequence number apart from its neighbours'.
Bytes numberedBody(std::uint32_t sequence, std::size_t size) {
    Bytes body(size);
    for (std::size_t i = 0; i < size; ++i)
        body[i] = static_cast<std::uint8_t>(sequence * 31 + i);
    return body;
}

std::size_t sizeOf(std::uint32_t sequence) {
    // From the smallest body up to several hundred bytes, and now and then the largest a buffer
    // takes, which seldom fits the rest of a block.
    if (sequence % 997 == 500) return ByteBuffer::kMaxLength - 1;
    return 2 + (sequence * 7919) % 700;
}

// Runs of messages that fill blocks unevenly: a run is cut where the block ends, a block is
// chained, read to its end and reused; discards reach messages in every block.
TEST(PacketQueue, BlocksChainWhenFullAndAreReusedOnceRead) {
    CPacketMgr queue;
    RecordWriter records;
    std::uint32_t pushed = 0;
    std::uint32_t popped = 0;
    const auto pushRun = [&](std::uint32_t count) {
        records.clear();
        for (std::uint32_t i = 0; i < count; ++i, ++pushed)
            ASSERT_TRUE(records.add(numberedBody(pushed, sizeOf(pushed)), 3002 + pushed % 2));
        queue.pushRecords(records.bytes());
    };
    // Pops everything, skipping the sequence numbers a discard took; how many were popped.
    const auto popAll = [&](bool oddSendersDiscarded) {
        std::uint32_t count = 0;
        while (auto packet = queue.popPending()) {
            while (oddSendersDiscarded && popped % 2 == 1)
                ++popped;
            const Bytes expected = numberedBody(popped, sizeOf(popped));
            EXPECT_EQ(Bytes(packet->bytes().begin(), packet->bytes().end()), expected) << popped;
            EXPECT_EQ(packet->sender(), 3002 + popped % 2);
            ++popped;
            ++count;
        }
        return count;
    };
    // Far more than one block, then drained.
    for (int run = 0; run < 40; ++run)
        pushRun(97);
    EXPECT_GT(queue.blockCount(), 5u);
    EXPECT_EQ(queue.pendingCount(), pushed);
    EXPECT_EQ(popAll(false), pushed);
    // The same load again takes no new block.
    const std::size_t blocks = queue.blockCount();
    for (int round = 0; round < 3; ++round) {
        for (int run = 0; run < 40; ++run)
            pushRun(97);
        popAll(false);
    }
    EXPECT_EQ(queue.blockCount(), blocks);

    // One sender's messages go in every block they lie in, the pop side's included.
    pushRun(300);
    popAll(false);
    for (int run = 0; run < 20; ++run)
        pushRun(97);
    ASSERT_TRUE(queue.popPending());
    ++popped;
    queue.discardPendingFrom(3003);
    std::uint32_t kept = 0;
    for (std::uint32_t i = popped; i < pushed; ++i)
        kept += i % 2 == 0 ? 1 : 0;
    EXPECT_EQ(queue.pendingCount(), kept);
    EXPECT_EQ(popAll(true), kept);

    // A clear drops everything, and what comes after it is read from where the writers are.
    for (int run = 0; run < 20; ++run)
        pushRun(97);
    queue.discardPending();
    EXPECT_EQ(queue.pendingCount(), 0u);
    EXPECT_FALSE(queue.popPending());
    popped = pushed;
    pushRun(50);
    EXPECT_EQ(popAll(false), 50u);
    EXPECT_EQ(queue.blockCount(), blocks);
}

TEST(PacketQueue, RefusesBodiesAMessageBufferRefuses) {
    CPacketMgr queue;
    RecordWriter records;
    for (const std::size_t size : {std::size_t{0}, std::size_t{1}, ByteBuffer::kMaxLength}) {
        SCOPED_TRACE(size);
        EXPECT_FALSE(queue.pushPending(Bytes(size, 0x01), 60002));
        EXPECT_FALSE(records.add(Bytes(size, 0x01), 60002));
    }
    EXPECT_TRUE(records.empty());
    ASSERT_TRUE(queue.pushPending(Bytes(ByteBuffer::kMaxLength - 1, 0x01), 60002));
    auto packet = queue.popPending();
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->length(), ByteBuffer::kMaxLength - 1);
    EXPECT_EQ(queue.pendingCount(), 0u);
}

// The receive path over plain byte spans, as a fuzzer drives it.
class RecordingListener : public ReceiveListener {
  public:
    void onSocketKey(std::uint32_t value, const std::string& key) override {
        keys.emplace_back(value, key);
    }
    std::vector<std::pair<std::uint32_t, std::string>> keys;
};

// Bodies are XORed with the key while they are copied into the block, in 16- and 8-byte stores:
// every tail length, a start on either half of 16 bytes, runs across the pattern's period, and no
// key at all must give the cyclic XOR of the bytes handed in.
TEST(PacketQueue, WritesEveryBodyLengthAtEitherAlignmentKeyedOrPlain) {
    std::vector<std::size_t> lengths;
    for (std::size_t length = 2; length <= 40; ++length)
        lengths.push_back(length);
    for (const std::size_t length :
         {63, 64, 65, 255, 256, 257, 258, 259, 260, 261, 262, 519, 520, 521,
          static_cast<int>(kMaxBodyLength), static_cast<int>(ByteBuffer::kMaxLength - 1)})
        lengths.push_back(length);
    for (const std::string key : {"", "0", "12", "1234567", "4294967295"}) {
        SCOPED_TRACE("key '" + key + "'");
        const KeyPattern pattern(key);
        CPacketMgr queue;
        RecordWriter records;
        std::vector<Bytes> expected;
        for (const std::size_t length : lengths) {
            const Bytes body = numberedBody(static_cast<std::uint32_t>(length), length);
            Bytes plain = body;
            applyKeyTransform(plain, key);
            // The second copy starts on the other half of 16 bytes from the first.
            for (int copy = 0; copy < 2; ++copy) {
                if (copy == 1 && RecordWriter::recordSize(length) % 16 == 0) {
                    EXPECT_TRUE(records.add(Bytes(10, 0x5A), 3002));
                    expected.push_back(Bytes(10, 0x5A));
                }
                EXPECT_TRUE(records.add(body, 3002, pattern));
                expected.push_back(plain);
            }
        }
        queue.pushRecords(records.bytes());
        std::set<std::uintptr_t> halves;
        for (std::size_t i = 0; i < expected.size(); ++i) {
            ASSERT_TRUE(queue.popInto([&](const QueuedMessage& message) {
                EXPECT_EQ(message.sender, 3002);
                EXPECT_TRUE(std::equal(message.bytes.begin(), message.bytes.end(),
                                       expected[i].begin(), expected[i].end()))
                    << "message " << i << ", " << expected[i].size() << " bytes";
                halves.insert(reinterpret_cast<std::uintptr_t>(message.bytes.data()) % 16);
                return true;
            }));
        }
        EXPECT_EQ(halves.size(), 2u);
        EXPECT_FALSE(queue.popPending());
    }
}

// Frames split across reads anywhere, and a record that ends a block exactly, just fits or just
// misses: both queues of the map get every body whole, un-keyed and in order.
TEST(ReceivePathBytes, FramesAcrossReadsAndBlockEndsArriveWholeInEveryQueue) {
    const std::string key = "4294967295";
    // 1500 records of 72 bytes leave 23072 bytes of the first block.
    constexpr std::size_t kQuotes = 1500;
    static_assert(CPacketMgr::kBlockBytes - kQuotes * RecordWriter::recordSize(64) == 23072);
    struct Case {
        std::size_t fillerBody;
        std::size_t readSize;
    };
    const Case cases[] = {
        {23064, 1},     {23064, 4093}, {23064, 65536}, {23057, 7},
        {23057, 65536}, {23065, 4093}, {23065, 1},     {23056, 65536},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "filler " << c.fillerBody << " bytes, reads of " << c.readSize);
        std::vector<Bytes> bodies;
        for (std::uint32_t i = 0; i < kQuotes; ++i)
            bodies.push_back(numberedBody(i, 64));
        bodies.push_back(numberedBody(kQuotes, c.fillerBody));
        for (std::uint32_t i = 0; i < 800; ++i)
            bodies.push_back(numberedBody(kQuotes + 1 + i, std::min(sizeOf(i), kMaxBodyLength)));
        Bytes stream{0x00, 0x06, 0xFF, 0xFF, 0xFF, 0xFF};
        for (Bytes body : bodies) {
            applyKeyTransform(body, key);
            ASSERT_TRUE(encodeFrame(body, stream));
        }

        QueueMap map;
        map.queues[0] = std::make_shared<CPacketMgr>();
        map.queues[3] = std::make_shared<CPacketMgr>();
        RecordingListener listener;
        ReceivePath path(true, 60002, map, listener);
        for (std::size_t at = 0; at < stream.size(); at += c.readSize) {
            Bytes read(stream.begin() + static_cast<std::ptrdiff_t>(at),
                       stream.begin() +
                           static_cast<std::ptrdiff_t>(std::min(stream.size(), at + c.readSize)));
            ASSERT_EQ(path.feedInPlace(read), ReceivePath::Result::Ok) << at;
        }
        ASSERT_EQ(listener.keys.size(), 1u);
        EXPECT_EQ(listener.keys[0].second, key);
        for (auto& [number, queue] : map.queues) {
            SCOPED_TRACE(number);
            for (std::size_t i = 0; i < bodies.size(); ++i) {
                auto packet = queue->popPending();
                ASSERT_TRUE(packet) << i;
                ASSERT_EQ(Bytes(packet->bytes().begin(), packet->bytes().end()), bodies[i]) << i;
                EXPECT_EQ(packet->sender(), 60002);
            }
            EXPECT_FALSE(queue->popPending());
        }
    }
}

// A writer and a reader on their own threads, the writer always ahead by many blocks or just
// one message: every message arrives once, whole and in order.
TEST(PacketQueue, OneWriterOneReaderAcrossBlocks) {
    CPacketMgr queue;
    constexpr std::uint32_t kMessages = 60000;
    std::thread writer([&] {
        RecordWriter records;
        std::uint32_t sequence = 0;
        while (sequence < kMessages) {
            records.clear();
            const std::uint32_t run = 1 + sequence % 300;
            for (std::uint32_t i = 0; i < run && sequence < kMessages; ++i, ++sequence)
                records.add(numberedBody(sequence, sizeOf(sequence)), 60002);
            queue.pushRecords(records.bytes());
            if (sequence % 7 == 0) std::this_thread::yield();
        }
    });
    std::uint32_t next = 0;
    bool whole = true;
    while (next < kMessages && whole) {
        const bool got = queue.popInto([&](const QueuedMessage& message) {
            const Bytes expected = numberedBody(next, sizeOf(next));
            whole =
                message.sender == 60002 && std::equal(expected.begin(), expected.end(),
                                                      message.bytes.begin(), message.bytes.end());
            return true;
        });
        if (got) ++next;
    }
    writer.join();
    EXPECT_TRUE(whole) << next;
    EXPECT_EQ(next, kMessages);
    EXPECT_FALSE(queue.popPending());
}

TEST(ReceivePathBytes, TakesKeyThenReversesTransformAndDropsOpcodeOne) {
    QueueMap map;
    map.queues[0] = std::make_shared<CPacketMgr>();
    RecordingListener listener;
    ReceivePath path(true, 60002, map, listener);
    // Key 12 ("12"), then opcode 1 and opcode 0x2715, both transformed with "12".
    Bytes stream{0x00, 0x06, 0x0C, 0x00, 0x00, 0x00};
    Bytes check{0x01 ^ '1', 0x00 ^ '2'};
    Bytes quote{0x15 ^ '1', 0x27 ^ '2', 0x33 ^ '1'};
    stream.insert(stream.end(), {0x00, 0x02});  // heartbeat
    stream.insert(stream.end(), {0x00, 0x04});
    stream.insert(stream.end(), check.begin(), check.end());
    stream.insert(stream.end(), {0x00, 0x05});
    stream.insert(stream.end(), quote.begin(), quote.end());
    EXPECT_EQ(path.feed(stream), ReceivePath::Result::Ok);
    ASSERT_EQ(listener.keys.size(), 1u);
    EXPECT_EQ(listener.keys[0].second, "12");
    auto packet = map.queues[0]->popPending();
    ASSERT_TRUE(packet);
    EXPECT_EQ(Bytes(packet->bytes().begin(), packet->bytes().end()), (Bytes{0x15, 0x27, 0x33}));
    EXPECT_FALSE(map.queues[0]->popPending());

    path.reset();
    EXPECT_EQ(path.feed(Bytes{0x00, 0x05, 0x01, 0x02, 0x03}), ReceivePath::Result::ShortKey);
    path.reset();
    EXPECT_EQ(path.feed(Bytes{0x7D, 0x01}), ReceivePath::Result::BadLength);
}

using quillon::sandbox::Gateway;
using quillon::sandbox::GatewaySession;

TEST(FanOut, OneBodyReachesEveryRegisteredKeyWithItsSender) {
    Gateway gateway;
    // Echo on the session that asked, so only the trade socket produces the body.
    gateway.registerHandler(0x3333, [](GatewaySession& session,
                                       std::span<const std::uint8_t> body) { session.send(body); });
    SocketList list(fastSettings());
    list.registerKey(2);
    for (const std::uint16_t id : {60002, 30001, 3002})
        list.create(gatewayParams(id, gateway.port(), true));
    Inbox main(list, 0);
    Inbox chart(list, 2);
    for (const std::uint16_t id : {60002, 30001, 3002}) {
        ASSERT_TRUE(main.waitForStatus(id, 1));
        ASSERT_TRUE(list.send(id, bytesOf("KEY")));
        ASSERT_TRUE(main.waitForStatus(id, 2));
    }
    const Bytes order{0x33, 0x33, 0x01, 0x02};
    ASSERT_TRUE(list.send(30001, order));
    for (auto* inbox : {&main, &chart}) {
        ASSERT_TRUE(inbox->waitFor([](const auto& m) {
            return !m.empty() && m.back().bytes.size() == 4 && m.back().bytes[0] == 0x33;
        }));
        std::this_thread::sleep_for(20ms);
        EXPECT_EQ(inbox->bodies(), (std::vector<Message>{{30001, order}}));
        EXPECT_EQ(inbox->drain().size(), 7u);  // statuses 1 and 2 of each socket, and the body
    }
}

}  // namespace
}  // namespace tickwire::testing
