/*
 * Tests NetClient's requests: which callbacks run, in which engine, what is logged or shown, when
 * a try is repeated and what goes over the wire. A test starts requests inside an Engine::Scope,
 * leaves the scope and pumps the loop until an Outcome has filled. An HTTP status counts as an
 * answer, whereas a connection failure leads to the error callback, a log line and usually a
 * toast. To show that something does not happen, tests pump on for longer than the 2 s between
 * tries and then compare counts.
 */
#include <QThread>

#include "app/NetModule/apis.h"
#include "app/NetModule/net_client.h"
#include "app/NetModule/tests/http/http_test_support.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/config.h"
#include "app/PCData/utils.h"
#include "engine/core/application.h"
#include "sandbox/services/body.h"

namespace quillon::testing {
namespace {

using engine::Engine;
using namespace std::chrono_literals;

// What the callbacks of one request saw.
struct Outcome {
    std::vector<HttpResponse> responses;
    std::vector<int> tags;
    int errors = 0;
    std::vector<Engine*> engines;  // current engine at each callback

    NetCallback callback() {
        // The callback keeps a pointer to this Outcome, so the Outcome must not move or go away
        // before the request is over.
        return [this](int tag, const HttpResponse& response) {
            tags.push_back(tag);
            responses.push_back(response);
            engines.push_back(Engine::current());
            // Answers have to arrive on the application's thread, whatever thread did the network
            // work.
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
        };
    }
    NetErrorCallback onError() {
        return [this] {
            ++errors;
            engines.push_back(Engine::current());
        };
    }
    // True after an answer or an error, so a wait ends early on the wrong one and the checks after
    // it name the difference.
    bool settled() const { return !responses.empty() || errors > 0; }
};

class NetClientTest : public NetTest {
  protected:
    Capture& capture() { return captureOf(*main); }
    // The text, with its two spaces at the end, is common to the log lines of the different
    // request methods, so this counts their failures together.
    std::size_t errorLines() { return capture().linesWith(" error url:  ").size(); }
};

TEST_F(NetClientTest, EveryStatusReachesTheCallbackWithItsTagAndNothingElse) {
    for (int status : {200, 404, 500}) {
        Outcome outcome;
        {
            Engine::Scope scope(*main);
            // The tag differs per round, for example 411 for status 404. Repeat is switched on to
            // show that a status does not set off the retry.
            NetClient::Get(server.url("/status/" + std::to_string(status)), 7 + status,
                           outcome.callback(),
                           {.errorCallback = outcome.onError(), .repeat = true});
        }
        ASSERT_TRUE(pumpUntil([&] { return outcome.settled(); })) << status;
        ASSERT_EQ(outcome.responses.size(), 1u);
        EXPECT_EQ(outcome.tags[0], 7 + status);
        EXPECT_EQ(outcome.responses[0].statusCode, status);
        EXPECT_EQ(outcome.responses[0].body(), "status " + std::to_string(status));
        EXPECT_EQ(outcome.responses[0].headers.get("content-type"), "text/plain");
        EXPECT_EQ(outcome.errors, 0);
    }
    // A status is an answer, not a failure: nothing is retried, logged or shown.
    pumpFor(2500ms);
    // The wait above is longer than the gap between two tries, so a repeated request would have
    // raised these counts.
    EXPECT_EQ(server.hits("/status/404"), 1);
    EXPECT_EQ(server.hits("/status/500"), 1);
    EXPECT_EQ(errorLines(), 0u);
    EXPECT_TRUE(capture().toasts.empty());
}

TEST_F(NetClientTest, ResultsArriveInTheEngineThatAsked) {
    Engine& chart = makeEngine("chart2");
    Outcome inMain, inChart;
    {
        // The engine current at the time of the call gets the answer. Both scopes are closed
        // before the loop runs, so the client has to restore the engine for each callback.
        Engine::Scope scope(chart);
        NetClient::Get(server.url("/slow/150"), 1, inChart.callback());
    }
    {
        Engine::Scope scope(*main);
        NetClient::Get(server.url("/status/200"), 2, inMain.callback());
        NetClient::Get("http://127.0.0.1:" + std::to_string(closedPort()) + "/x", 3, {},
                       {.errorCallback = inMain.onError()});
    }
    ASSERT_TRUE(pumpUntil(
        [&] { return inMain.responses.size() == 1 && inMain.errors == 1 && inChart.settled(); }));
    // One answer and one error, both delivered in main.
    EXPECT_EQ(inMain.engines, (std::vector<Engine*>{main, main}));
    EXPECT_EQ(inChart.engines, std::vector<Engine*>{&chart});
    // Each engine logs and shows its own failures.
    EXPECT_EQ(captureOf(*main).toasts.size(), 1u);
    EXPECT_TRUE(captureOf(chart).toasts.empty());
}

// The case the retry exists for: three tries 2 s apart, then one tip and one error callback.
TEST_F(NetClientTest, GetWithRepeatAgainstAClosedPortTriesThreeTimesTwoSecondsApart) {
    const std::string url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/config";
    Outcome outcome;
    engine::Future<engine::Unit> first;
    const auto start = std::chrono::steady_clock::now();
    {
        Engine::Scope scope(*main);
        // The returned future covers the first try alone: it is ready after the first failure
        // while the repeats are still to come.
        first = NetClient::Get(url, 0, outcome.callback(),
                               {.errorCallback = outcome.onError(), .repeat = true});
    }
    ASSERT_TRUE(pumpUntil([&] { return first.isReady(); }));
    EXPECT_LT(std::chrono::steady_clock::now() - start, 1s);
    EXPECT_EQ(outcome.errors, 0);  // the first failure is retried, not reported

    ASSERT_TRUE(pumpUntil([&] { return outcome.errors > 0; }, 8s));
    // The " , " after the address ties the match to this exact URL and to the failure lines of
    // Get.
    const auto lines = capture().linesWith("NetClient.Get error url:  " + url + " , ");
    ASSERT_EQ(lines.size(), 3u);
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto gap = lines[i].at - lines[i - 1].at;
        // The limits leave room around the 2 s pause for timer precision and for the connection
        // attempt itself.
        EXPECT_GT(gap, 1900ms);
        EXPECT_LT(gap, 3000ms);
    }
    EXPECT_EQ(capture().toasts, std::vector<std::string>{"Network connection unavailable"});
    // Longer than one more pause, so a fourth try or a second error callback would show up below.
    pumpFor(2500ms);
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_TRUE(outcome.responses.empty());
    EXPECT_EQ(capture().linesWith(url).size(), 3u);
}

TEST_F(NetClientTest, OnlyGetAndPostMsgWithRepeatRetry) {
    const std::string url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/x";
    struct Case {
        const char* name;
        std::function<void(Outcome&)> start;
        // False for the calls that are started without an error callback; for them the log line
        // and the toast are the visible signs.
        bool hasErrorCallback;
        std::size_t tips;
    };
    const std::vector<Case> cases = {
        {"Get without repeat",
         [&](Outcome& o) { NetClient::Get(url, 0, o.callback(), {.errorCallback = o.onError()}); },
         true, 1},
        {"Get with repeatTime only",
         [&](Outcome& o) {
             // The number of repeats has no effect while repeat itself is off.
             NetClient::Get(url, 0, o.callback(), {.errorCallback = o.onError(), .repeatTime = 5});
         },
         true, 1},
        {"Get with repeat and no tries left",
         [&](Outcome& o) {
             // Repeat is on with zero repeats, so the first failure is final. The toast is
             // switched off, yet the error callback must still run.
             NetClient::Get(url, 0, o.callback(),
                            {.bShowTip = false,
                             .errorCallback = o.onError(),
                             .repeat = true,
                             .repeatTime = 0});
         },
         true, 0},
        {"GetWithHeader",
         [&](Outcome& o) { NetClient::GetWithHeader(url, 0, Apis::myHttpHeaders(), o.callback()); },
         false, 1},
        {"GetWithHeader without tip",
         [&](Outcome& o) {
             NetClient::GetWithHeader(url, 0, Apis::myHttpHeaders(), o.callback(), false);
         },
         false, 0},
        {"PostWithHeader",
         [&](Outcome& o) {
             NetClient::PostWithHeader(url, 0, "{}", Apis::myHttpHeaders(), o.callback());
         },
         false, 1},
        {"Post",
         [&](Outcome& o) {
             NetClient::Post(url, {1, 2}, o.callback(), o.onError());
         },
         true, 1},
        {"PostMsg without repeat",
         [&](Outcome& o) {
             MsgPacket packet;
             packet.writeUint8(1);
             NetClient::PostMsg(url, 0, packet, o.callback(), {.errorCallback = o.onError()});
         },
         true, 1},
    };
    std::size_t failures = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Toasts and log lines pile up in the one capture over the loop, so each case compares
        // with the count before it.
        const std::size_t tipsBefore = capture().toasts.size();
        Outcome outcome;
        {
            Engine::Scope scope(*main);
            c.start(outcome);
        }
        ++failures;
        ASSERT_TRUE(pumpUntil([&] { return errorLines() == failures; }));
        // The log line ends the wait; this extra time lets the toast and the error callback follow
        // before they are counted.
        pumpFor(100ms);
        EXPECT_EQ(outcome.errors, c.hasErrorCallback ? 1 : 0);
        EXPECT_EQ(capture().toasts.size() - tipsBefore, c.tips);
    }
    // None of them comes back.
    pumpFor(2300ms);
    // One line per case, after waiting longer than a retry pause: no case was tried twice.
    EXPECT_EQ(errorLines(), cases.size());
}

TEST_F(NetClientTest, PostMsgWithRepeatRetriesTransportFailures) {
    const std::string url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/login";
    Outcome outcome;
    {
        Engine::Scope scope(*main);
        MsgPacket packet;
        packet.writeUint8(1);
        // repeatTime counts the tries after the first, so 1 gives two tries and two log lines, but
        // one toast.
        NetClient::PostMsg(url, 0, packet, outcome.callback(),
                           {.errorCallback = outcome.onError(), .repeat = true, .repeatTime = 1});
    }
    ASSERT_TRUE(pumpUntil([&] { return outcome.errors > 0; }, 6s));
    EXPECT_EQ(capture().linesWith("NetClient.PostMsg error url:  " + url).size(), 2u);
    EXPECT_EQ(capture().toasts.size(), 1u);
}

TEST_F(NetClientTest, AFailureInsideTheCallbackIsLoggedButNeverRetried) {
    int calls = 0;
    Outcome outcome;
    {
        Engine::Scope scope(*main);
        NetClient::Get(server.url("/status/200"), 0,
                       [&](int, const HttpResponse&) {
                           ++calls;
                           // The server did answer, so this exception comes from the caller's own
                           // code. It ends in the error callback, and repeat does not send the
                           // request again.
                           throw std::runtime_error("malformed reply body");
                       },
                       {.errorCallback = outcome.onError(), .repeat = true});
    }
    ASSERT_TRUE(pumpUntil([&] { return outcome.errors > 0; }));
    pumpFor(2500ms);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(server.hits("/status/200"), 1);
    EXPECT_EQ(outcome.errors, 1);
    const auto lines =
        capture().linesWith("NetClient.Get error url:  " + server.url("/status/200"));
    ASSERT_EQ(lines.size(), 1u);
    // The exception's own text must reach the log line.
    EXPECT_NE(lines[0].text.find("malformed reply body"), std::string::npos);
    // Not a socket failure: no tip.
    EXPECT_TRUE(capture().toasts.empty());
}

TEST_F(NetClientTest, AnUnusableUrlFailsWithoutSendingOrTip) {
    for (const std::string url :
         {"not a url", "ftp://127.0.0.1/x", "file:///etc/passwd", "http://"}) {
        SCOPED_TRACE(url);
        Outcome outcome;
        {
            Engine::Scope scope(*main);
            NetClient::Get(url, 0, outcome.callback(), {.errorCallback = outcome.onError()});
        }
        ASSERT_TRUE(pumpUntil([&] { return outcome.errors > 0; }));
        // The failure is still logged with the URL as given, although no request could be made
        // from it.
        EXPECT_EQ(capture().linesWith("NetClient.Get error url:  " + url + " , ").size(), 1u);
        EXPECT_TRUE(outcome.responses.empty());
    }
    EXPECT_TRUE(capture().toasts.empty());
}

TEST_F(NetClientTest, ARequestThatStallsFailsAsASocketFailure) {
    Outcome outcome;
    const auto start = std::chrono::steady_clock::now();
    {
        Engine::Scope scope(*main);
        // Set before the request starts. The server needs 3 s to answer, so a limit of 1 s runs
        // out first.
        Config::GetInstance().set(NetClient::kStallTimeoutKey, 1);
        NetClient::Get(server.url("/slow/3000"), 0, outcome.callback(),
                       {.errorCallback = outcome.onError()});
    }
    ASSERT_TRUE(pumpUntil([&] { return outcome.settled(); }));
    // Below the 3 s of the route, so the failure came from the limit and not from a late answer.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 2500ms);
    EXPECT_EQ(outcome.errors, 1);
    EXPECT_EQ(capture().toasts, std::vector<std::string>{"Network connection unavailable"});
}

TEST_F(NetClientTest, ASlowTransferThatKeepsMovingOutlivesTheStallLimit) {
    // Under a one-second limit, side by side: a reply that sends nothing for 3 s fails, and 40
    // chunks 50 ms apart (twice the limit in all, never a second without bytes) arrive whole.
    // A total limit would fail both or neither.
    Outcome stalled;
    Outcome trickle;
    {
        Engine::Scope scope(*main);
        Config::GetInstance().set(NetClient::kStallTimeoutKey, 1);
        NetClient::Get(server.url("/slow/3000"), 1, stalled.callback(),
                       {.errorCallback = stalled.onError()});
        NetClient::Get(server.url("/trickle/40"), 2, trickle.callback(),
                       {.errorCallback = trickle.onError()});
    }
    ASSERT_TRUE(pumpUntil([&] { return stalled.settled() && trickle.settled(); }, 10000ms));
    EXPECT_EQ(stalled.errors, 1);
    EXPECT_TRUE(stalled.responses.empty());
    EXPECT_EQ(trickle.errors, 0);
    ASSERT_EQ(trickle.responses.size(), 1u);
    // The full 40960 bytes, so the stream was not cut when the limit had passed.
    EXPECT_EQ(trickle.responses[0].bodyBytes.size(), 40u * 1024u);
}

TEST_F(NetClientTest, HeadersAndBodiesGoOutExactly) {
    RawHttpServer raw;
    Outcome outcome;
    {
        Engine::Scope scope(*main);
        HttpHeaders headers = Apis::myHttpHeaders();
        // Setting x-version again replaces its value but keeps its place, while the new x-token
        // goes to the end; the order check below relies on both.
        headers.set("x-version", "1.1.0").set("x-token", "");
        NetClient::GetWithHeader(raw.url("/g"), 1, headers, outcome.callback());
        NetClient::PostWithHeader(raw.url("/p"), 2, R"({"a":"中"})", Apis::myHttpHeaders(),
                                  outcome.callback());
        // Contains 0 and 255 to show that the body is sent as bytes, not as text that stops at a
        // zero.
        NetClient::Post(raw.url("/b"), {0, 1, 2, 255}, outcome.callback());
    }
    ASSERT_TRUE(pumpUntil([&] { return outcome.responses.size() == 3; }));
    std::map<std::string, RawHttpServer::Request> byPath;
    // The three requests run side by side and may arrive in any order, so they are looked up by
    // method and path, such as "GET /g".
    for (const auto& request : raw.requests())
        byPath[request.head.substr(0, request.head.find(" HTTP/"))] = request;
    ASSERT_EQ(byPath.size(), 3u);

    const std::string get = byPath.at("GET /g").head;
    // Each pattern includes the line breaks on both sides, so it matches a whole header line with
    // exactly this value.
    const auto type = get.find("\r\nContent-Type: application/json; charset=utf-8\r\n");
    const auto version = get.find("\r\nx-version: 1.1.0\r\n");
    const auto appId = get.find("\r\nx-app-id: Rw7tPq2mZk9vBd4s\r\n");
    const auto token = get.find("\r\nx-token:\r\n");
    ASSERT_NE(type, std::string::npos) << get;
    ASSERT_NE(token, std::string::npos) << get;
    EXPECT_TRUE(type < version && version < appId && appId < token) << get;

    const auto& post = byPath.at("POST /p");
    EXPECT_EQ(post.body, R"({"a":"中"})");
    // Still the default: the change to x-version above stayed in that one set of headers.
    EXPECT_NE(post.head.find("\r\nx-version: 1.0.0\r\n"), std::string::npos);

    // No headers of the client's own: no form content type, no 100-continue.
    const auto& bytes = byPath.at("POST /b");
    // The length is given because the first byte is zero, where a plain literal would end.
    EXPECT_EQ(bytes.body, std::string("\0\1\2\xff", 4));
    EXPECT_EQ(bytes.head.find("Content-Type"), std::string::npos) << bytes.head;
    EXPECT_EQ(bytes.head.find("Expect"), std::string::npos) << bytes.head;
    // Post answers with tag 0 whatever the others use.
    EXPECT_EQ(std::count(outcome.tags.begin(), outcome.tags.end(), 0), 1);
}

TEST_F(NetClientTest, PostMsgSendsAScrambledPacketThatTheLoginServiceReads) {
    // The service puts this address and port into its reply, where the end of the test reads them
    // back.
    server.sandbox().login().setGateway("127.0.0.1", 17001);
    Outcome outcome;
    std::vector<std::uint8_t> written;
    {
        Engine::Scope scope(*main);
        MsgPacket packet;
        // The service reads the fields by position, so the order and the width of these writes are
        // part of the format.
        packet.writeInt8(0);
        packet.writeString("13800000000");
        packet.writeString(QString::fromStdString(Utils::MD5("demo1234")));
        packet.writeString("windows");
        packet.writeString("device-1");
        packet.writeString("4.3.3");
        packet.writeUint8(0);
        packet.writeUint8(1);
        packet.writeUint32(0);
        packet.writeString("CN");
        // Taken before randEncryption changes the content, as the plain text to compare with what
        // the service decoded.
        written = packet.getUint8Content();
        packet.randEncryption();
        NetClient::PostMsg(server.url("/login/login"), 5, packet, outcome.callback());
    }
    ASSERT_TRUE(pumpUntil([&] { return outcome.settled(); }));
    const auto received = server.sandbox().login().received();
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].plainBody, written);
    // The bytes on the wire must differ from the plain ones, otherwise the scrambling was skipped.
    EXPECT_NE(received[0].wireBody, written);

    ASSERT_EQ(outcome.responses.size(), 1u);
    EXPECT_EQ(outcome.tags[0], 5);
    MsgPacket reply;
    reply.initWithResponse(outcome.responses[0].bodyBytes, true);
    EXPECT_EQ(reply.readInt16(), 1);
    // Each read moves on to the next field, so this one is needed although its value is not
    // checked.
    reply.readUint32();
    EXPECT_GT(reply.readUint32(), 0);
    EXPECT_EQ(reply.readString().size(), 16);
    EXPECT_EQ(reply.readString(), "127.0.0.1");
    EXPECT_EQ(reply.readUint16(), 17001);
}

TEST_F(NetClientTest, PostMsgSendsAnUnscrambledPacketAsWritten) {
    Outcome outcome;
    std::vector<std::uint8_t> written;
    {
        Engine::Scope scope(*main);
        MsgPacket packet;
        packet.writeUint16(21100);
        packet.writeString("KEY");
        written = packet.getUint8Content();
        // Sent without randEncryption, so the bytes that /echo returns must equal the written
        // content.
        NetClient::PostMsg(server.url("/echo"), 0, packet, outcome.callback());
    }
    ASSERT_TRUE(pumpUntil([&] { return outcome.settled(); }));
    ASSERT_EQ(outcome.responses.size(), 1u);
    EXPECT_EQ(outcome.responses[0].bodyBytes, written);
    EXPECT_EQ(outcome.responses[0].headers.get("X-Echo-Method"), "POST");
}

TEST_F(NetClientTest, AnAnswerForAnEngineThatIsGoneIsDropped) {
    Engine& chart = makeEngine("chart2");
    bool called = false;
    {
        Engine::Scope scope(chart);
        // Two requests are open when the engine goes: one waits for its answer, the other has a
        // failure that would be repeated. Neither may call back into the deleted engine.
        NetClient::Get(server.url("/slow/200"), 0,
                       [&](int, const HttpResponse&) { called = true; });
        NetClient::Get("http://127.0.0.1:" + std::to_string(closedPort()) + "/x", 0, {},
                       {.errorCallback = [&] { called = true; }, .repeat = true});
    }
    deleteEngine(chart);
    // The route counts a request on arrival, 200 ms before it answers. The wait after this covers
    // both that answer and the 2 s retry pause.
    pumpUntil([&] { return server.hits("/slow/200") == 1; });
    pumpFor(2500ms);
    EXPECT_FALSE(called);
}

TEST_F(NetClientTest, OutsideAnyWindowARequestFailsAtOnce) {
    bool called = false;
    // No scope is open, so there is no current engine to deliver to. The future is already failed
    // on return, without any pumping.
    auto done = NetClient::Get(server.url("/status/200"), 0,
                               [&](int, const HttpResponse&) { called = true; });
    ASSERT_TRUE(done.isReady());
    EXPECT_FALSE(done.result().ok());
    pumpFor(300ms);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace quillon::testing
