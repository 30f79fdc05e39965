// The HTTP port over the client: each kind of request goes out as the client's operation for it
// sends it, and a request without an answer fails once its repeats are over.
#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/NetModule/client_http_transport.h"
#include "app/NetModule/tests/http/http_test_support.h"
#include "app/PCData/http_transport.h"

namespace quillon::testing {
namespace {

using engine::Engine;
using Method = HttpTransport::Request::Method;
using namespace std::chrono_literals;

class ClientHttpTransportTest : public NetTest {
  protected:
    // The main window's scope is held only while the request is started. The returned future
    // outlives it, and the tests pump until it is ready.
    engine::Future<HttpTransport::Answer> ask(HttpTransport::Request request) {
        Engine::Scope scope(*main);
        return http->request(std::move(request));
    }
    Capture& capture() { return captureOf(*main); }

    std::shared_ptr<HttpTransport> http = makeClientHttpTransport();
};

// Sends four requests that differ in method, header set and body, then reads the raw text the
// server received. This checks the exact header lines, their order and the bytes of the body.
TEST_F(ClientHttpTransportTest, RequestsGoOutWithTheHeadersTheirCallersAsked) {
    RawHttpServer raw;
    const std::vector<engine::Future<HttpTransport::Answer>> answers = {
        ask({.url = raw.url("/plain")}),
        ask({.url = raw.url("/json"), .jsonHeaders = true}),
        ask({.method = Method::post,
             .url = raw.url("/token"),
             .jsonHeaders = true,
             .body = R"({"path":"avatar"})",
             .headers = {{"x-version", "1.0"}},
             .showTip = false}),
        ask({.method = Method::post, .url = raw.url("/bytes"), .body = std::string("\0\1\xff", 3)}),
    };
    // All four requests are under way at once and may finish in any order, so the wait is for the
    // whole set.
    ASSERT_TRUE(pumpUntil([&] {
        return std::all_of(answers.begin(), answers.end(),
                           [](const auto& a) { return a.isReady(); });
    }));
    for (const auto& answer : answers) {
        ASSERT_TRUE(answer.result().ok());
        EXPECT_EQ(answer.result()->status, 200);
        EXPECT_EQ(std::string(answer.result()->body.begin(), answer.result()->body.end()), "{}");
    }
    std::map<std::string, RawHttpServer::Request> byLine;
    // Keyed by method and path, cut before the protocol version: "GET /plain HTTP/1.1" becomes
    // "GET /plain". Arrival order therefore does not matter, and four keys show that each request
    // reached the server.
    for (const auto& request : raw.requests())
        byLine[request.head.substr(0, request.head.find(" HTTP/"))] = request;
    ASSERT_EQ(byLine.size(), 4u);

    EXPECT_EQ(byLine.at("GET /plain").head.find("x-app-id"), std::string::npos);
    const std::string& json = byLine.at("GET /json").head;
    EXPECT_NE(json.find("\r\nContent-Type: application/json; charset=utf-8\r\n"), std::string::npos)
        << json;
    // The line breaks on both sides pin the whole header line, so a longer or shorter version
    // number does not match.
    EXPECT_NE(json.find("\r\nx-version: 1.0.0\r\n"), std::string::npos) << json;
    // The caller's header takes the place of the JSON services' one of that name.
    const auto& token = byLine.at("POST /token");
    EXPECT_EQ(token.body, R"({"path":"avatar"})");
    const auto version = token.head.find("\r\nx-version: 1.0\r\n");
    const auto appId = token.head.find("\r\nx-app-id: ");
    ASSERT_NE(version, std::string::npos) << token.head;
    // The caller's x-version has to stand before x-app-id, so its position is checked as well as
    // its value.
    EXPECT_LT(version, appId) << token.head;
    EXPECT_EQ(token.head.find("x-version: 1.0.0"), std::string::npos) << token.head;
    const auto& bytes = byLine.at("POST /bytes");
    // The length of 3 is given explicitly because the first byte is zero. Built from the literal
    // alone, the string would be empty.
    EXPECT_EQ(bytes.body, std::string("\0\1\xff", 3));
    EXPECT_EQ(bytes.head.find("Content-Type"), std::string::npos) << bytes.head;
    // Every answer ends the request: the client logged no failure.
    EXPECT_TRUE(capture().linesWith(" error url:  ").empty());
}

// Here ok() means that an answer arrived, not that its status is good: 404 and 500 complete the
// future just as 200 does, with status and body passed on.
TEST_F(ClientHttpTransportTest, AnAnswerOfAnyStatusCompletesTheRequest) {
    for (int status : {200, 404, 500}) {
        auto answer = ask({.url = server.url("/status/" + std::to_string(status)), .repeat = true});
        ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); })) << status;
        ASSERT_TRUE(answer.result().ok()) << status;
        EXPECT_EQ(answer.result()->status, status);
        EXPECT_EQ(std::string(answer.result()->body.begin(), answer.result()->body.end()),
                  "status " + std::to_string(status));
    }
}

// Requests go to a port where nothing listens, so each attempt fails. Without repeat there is one
// attempt, with it three, and only then does the future fail with "httpError".
TEST_F(ClientHttpTransportTest, WithoutAnAnswerTheRequestFailsOnceItsAttemptsAreOver) {
    const std::string url = "http://127.0.0.1:" + std::to_string(closedPort()) + "/x";
    // The expected attempts are counted as log lines containing the URL, and the expected tips as
    // toasts shown.
    struct Case {
        const char* name;
        HttpTransport::Request request;
        std::size_t attempts;
        std::size_t tips;
    };
    const Case cases[] = {
        {"plain GET", {.url = url}, 1, 1},
        {"JSON GET", {.url = url, .jsonHeaders = true}, 1, 1},
        {"JSON POST without the tip",
         {.method = Method::post, .url = url, .jsonHeaders = true, .showTip = false},
         1,
         0},
        {"plain POST", {.method = Method::post, .url = url}, 1, 1},
        {"repeated GET", {.url = url, .repeat = true}, 3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one URL and one capture, so what earlier cases left behind is
        // subtracted. The repeated GET must add three lines but a single toast, which shows that
        // the tip waits for the end of the attempts.
        const std::size_t linesBefore = capture().linesWith(url).size();
        const std::size_t tipsBefore = capture().toasts.size();
        auto answer = ask(c.request);
        // The limit is set to eight seconds to leave room for the case that makes three attempts.
        ASSERT_TRUE(pumpUntil([&] { return answer.isReady(); }, 8s));
        EXPECT_FALSE(answer.result().ok());
        EXPECT_EQ(answer.result().failure().code, "httpError");
        EXPECT_EQ(capture().linesWith(url).size() - linesBefore, c.attempts);
        EXPECT_EQ(capture().toasts.size() - tipsBefore, c.tips);
    }
}

}  // namespace
}  // namespace quillon::testing
