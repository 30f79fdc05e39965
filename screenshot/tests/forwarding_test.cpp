/*
 * Checks how a second start hands its arguments to the copy already running: first the bytes of a
 * frame, then the exchange over a local socket, then the lock that decides which copy is the
 * running one. A frame is a four-byte length, highest byte first, followed by a JSON list of
 * texts. In the socket tests the blocking sender runs on its own thread while the server answers
 * from the test's event loop, so that loop must keep turning.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <future>

#include "screenshot/single_instance.h"
#include "screenshot/tests/shot_test_util.h"

namespace quillon::screenshot {
namespace {

using forwarding::Decoded;
using testing::LogCapture;
using testing::pumpUntil;

QByteArray forwardBytes(std::initializer_list<int> bytes) {
    QByteArray out;
    for (int b : bytes)
        out.append(static_cast<char>(b));
    return out;
}

struct FrameCase {
    const char* name;
    std::vector<std::string> arguments;
    QByteArray bytes;
};

// The next test takes the entry at index 1 as its sample, so a new case belongs at the end.
const std::vector<FrameCase>& forwardFrames() {
    // The length counts the bytes of the JSON text without the four in front. In the last case the
    // Chinese character counts as three and each escape as two, which gives 16, or 0x10.
    static const std::vector<FrameCase> cases = {
        {"no arguments", {}, forwardBytes({0, 0, 0, 2}) + "[]"},
        {"shot with one area",
         {"--shot", "[[1.0,2.0,3.0,4.0]]"},
         forwardBytes({0, 0, 0, 0x20}) + R"(["--shot","[[1.0,2.0,3.0,4.0]]"])"},
        {"empty text in place", {"--shot", ""}, forwardBytes({0, 0, 0, 0x0d}) + R"(["--shot",""])"},
        {"quote, backslash and Chinese",
         {"a\"b\\", "\xe6\x88\xaa"},
         forwardBytes({0, 0, 0, 0x10}) + "[\"a\\\"b\\\\\",\"\xe6\x88\xaa\"]"},
    };
    return cases;
}

TEST(ShotForwarding, FramesAreALengthAndAJsonListOfTexts) {
    for (const FrameCase& c : forwardFrames()) {
        EXPECT_EQ(forwarding::encode(c.arguments), c.bytes) << c.name;
        const Decoded decoded = forwarding::decode(c.bytes);
        EXPECT_EQ(decoded.status, Decoded::Status::Complete) << c.name;
        EXPECT_EQ(decoded.arguments, c.arguments) << c.name;
    }
}

TEST(ShotForwarding, PartsOfAFrameWaitAndBadFramesAreInvalid) {
    // The sample has 4 + 32 = 36 bytes, so the cuts run from 0 to 35. Even no bytes at all means
    // "wait for more" and not an error, as a socket may deliver a frame in pieces.
    const QByteArray whole = forwardFrames()[1].bytes;
    for (qsizetype cut = 0; cut < whole.size(); ++cut)
        EXPECT_EQ(forwarding::decode(whole.left(cut)).status, Decoded::Status::Incomplete) << cut;

    // The first case announces 0x100001 = 1048577 bytes and brings none of them. It must be
    // Invalid and not Incomplete, so the length is judged before the body arrives.
    const struct {
        const char* name;
        QByteArray bytes;
    } invalid[] = {
        {"too long", forwardBytes({0, 0x10, 0, 1})},
        {"not a list", forwardBytes({0, 0, 0, 2}) + "{}"},
        {"a number inside", forwardBytes({0, 0, 0, 3}) + "[1]"},
        {"not JSON", forwardBytes({0, 0, 0, 2}) + "[x"},
        {"bytes after the frame", forwardBytes({0, 0, 0, 2}) + "[]!"},
    };
    for (const auto& c : invalid)
        EXPECT_EQ(forwarding::decode(c.bytes).status, Decoded::Status::Invalid) << c.name;
}

class RecordingTaker final : public ArgumentsTaker {
  public:
    bool answer = true;
    std::vector<std::vector<std::string>> taken;
    bool takeArguments(const std::vector<std::string>& arguments) override {
        // Recorded before answering, so refused arguments appear in the list too.
        taken.push_back(arguments);
        return answer;
    }
};

class ShotForwardingSocket : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }

    // The second start's side runs on a thread of its own, as it blocks; the running copy's
    // side answers from this thread's event loop.
    ForwardResult forward(const std::vector<std::string>& arguments,
                          std::chrono::milliseconds patience = std::chrono::seconds(5)) {
        // The thread uses this call's arguments by reference. That holds because get() waits for
        // the thread before the function returns.
        auto result = std::async(std::launch::async,
                                 [&] { return forwardArguments(name(), arguments, patience); });
        // Pumps five seconds longer than the sender's own patience, so that a missing answer comes
        // back as the sender's result and not as a timeout here.
        pumpUntil(
            [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
            patience + std::chrono::seconds(5));
        return result.get();
    }
    // A full path inside the test's own folder, so tests running side by side do not meet. It must
    // equal the name that InstanceLock gives, as the last test checks.
    QString name() const { return folder_.filePath("quillonShot"); }

    QTemporaryDir folder_;
};

TEST_F(ShotForwardingSocket, TheRunningCopyTakesWhatASecondStartSends) {
    // Declared before the server, so it is destroyed after it and the server's pointer to it stays
    // valid.
    RecordingTaker taker;
    ArgumentServer server;
    ASSERT_TRUE(server.listen(name()));
    server.setTaker(&taker);

    EXPECT_EQ(forward({"--shot", "[[0.0,0.0,10.0,10.0]]"}), ForwardResult::Taken);
    // An empty list is a message of its own: it is delivered and appears as {} among the taken
    // arguments.
    EXPECT_EQ(forward({}), ForwardResult::Taken);
    taker.answer = false;
    EXPECT_EQ(forward({"--shot", "x"}), ForwardResult::Refused);
    EXPECT_EQ(taker.taken, (std::vector<std::vector<std::string>>{
                               {"--shot", "[[0.0,0.0,10.0,10.0]]"}, {}, {"--shot", "x"}}));
}

TEST_F(ShotForwardingSocket, ArgumentsBeforeTheCaptureIsReadyAreRefused) {
    // No taker is set, which is the state between listening and the capture being ready. The
    // sender gets a refusal at once and does not have to wait out its patience.
    ArgumentServer server;
    ASSERT_TRUE(server.listen(name()));
    LogCapture log;
    EXPECT_EQ(forward({"--shot", "[]"}), ForwardResult::Refused);
    EXPECT_TRUE(log.contains("before the capture was ready"));
}

TEST_F(ShotForwardingSocket, NoRunningCopyListeningMeansNoAnswer) {
    // Nobody will answer, so the patience is cut to 300 ms to keep the test short.
    EXPECT_EQ(forward({"--shot", "[]"}, std::chrono::milliseconds(300)), ForwardResult::NoAnswer);
}

TEST_F(ShotForwardingSocket, AStaleSocketOfADeadCopyIsReplaced) {
    RecordingTaker taker;
    {
        ArgumentServer dead;
        ASSERT_TRUE(dead.listen(name()));
    }
    // A file is left at the socket's path after its server has gone. Binding a local socket to an
    // existing path fails, so listen() has to clear it away first.
    QFile stale(name());
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    ArgumentServer server;
    ASSERT_TRUE(server.listen(name()));
    server.setTaker(&taker);
    EXPECT_EQ(forward({"a"}), ForwardResult::Taken);
}

TEST_F(ShotForwardingSocket, OneCopyHoldsTheLockUntilItEnds) {
    auto first = std::make_unique<InstanceLock>(folder_.path());
    ASSERT_TRUE(first->acquire());
    InstanceLock second(folder_.path());
    EXPECT_FALSE(second.acquire());
    // The name is available without holding the lock; a second start needs it to know where to
    // send its arguments.
    EXPECT_EQ(second.serverName(), name());
    // Destroying the lock object releases it, and the same waiting object can then acquire it.
    first.reset();
    EXPECT_TRUE(second.acquire());
}

}  // namespace
}  // namespace quillon::screenshot
