/*
 * Runs real servers on free loopback ports and checks their life cycle: serving, playing
 * unreachable, stopping, and refusing a taken port. The last test starts the whole sandbox and
 * follows its configuration keys to the mounted routes.
 */
#include <gtest/gtest.h>

#include "sandbox/services/http/http_sandbox.h"
#include "sandbox/services/http/http_services.h"

namespace quillon::sandbox {
namespace {

TEST(HttpServices, ServesRoutesMountedBeforeStartOnAFreePort) {
    HttpServices services;
    services.server().Get("/ping", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("pong", "text/plain");
    });
    ASSERT_TRUE(services.start());
    ASSERT_NE(services.port(), 0);
    EXPECT_EQ(services.baseUrl(), "http://127.0.0.1:" + std::to_string(services.port()));

    httplib::Client client(services.baseUrl());
    auto reply = client.Get("/ping");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    EXPECT_EQ(reply->body, "pong");
    EXPECT_EQ(client.Get("/nothing-here")->status, 404);
}

TEST(HttpServices, AnUnreachableServerAnswersEveryRequest503UntilItIsBack) {
    HttpServices services;
    int served = 0;
    services.server().Get("/ping", [&served](const httplib::Request&, httplib::Response& response) {
        // Counts handler runs, which shows whether a request got past the pre-routing step.
        ++served;
        response.set_content("pong", "text/plain");
    });
    ASSERT_TRUE(services.start());
    httplib::Client client(services.baseUrl());
    services.setReachable(false);
    EXPECT_EQ(client.Get("/ping")->status, 503);
    // Still 503 and not 404, because the pre-routing handler answers before any route is looked
    // up.
    EXPECT_EQ(client.Get("/nothing-here")->status, 503);
    EXPECT_EQ(served, 0);
    services.setReachable(true);
    EXPECT_EQ(client.Get("/ping")->body, "pong");
    EXPECT_EQ(served, 1);
}

TEST(HttpServices, StopClosesThePortAndAStoppedServerDoesNotRestart) {
    HttpServices services;
    ASSERT_TRUE(services.start());
    // Taken before stop() so that the client aims at the port that was in use.
    const std::string base = services.baseUrl();
    services.stop();
    EXPECT_FALSE(services.running());
    httplib::Client client(base);
    client.set_connection_timeout(1);
    EXPECT_FALSE(client.Get("/"));
    // A server that has run once stays used, so start() refuses before it tries to bind.
    EXPECT_FALSE(services.start());
    services.stop();  // again: nothing to do
}

TEST(HttpServices, RefusesAPortThatIsTaken) {
    HttpServices first;
    ASSERT_TRUE(first.start());
    HttpServices second;
    // Address reuse alone does not let a second socket bind a port that another is listening on.
    EXPECT_FALSE(second.start(first.port()));
}

// The destructor calls stop() at once. That only ends because start() waits until the server runs;
// otherwise the stop could come too early and the join would wait forever. Twenty rounds give such
// a race a chance to show.
TEST(HttpServices, StopRightAfterStartEnds) {
    for (int i = 0; i < 20; ++i) {
        HttpServices services;
        ASSERT_TRUE(services.start());
    }
}

TEST(HttpSandbox, TheOverrideKeysReachTheMountedServices) {
    HttpSandbox sandbox;
    ASSERT_TRUE(sandbox.start());
    const auto keys = sandbox.configOverride();
    struct Case {
        const char* key;
        const char* path;  // appended as the terminal appends it
    };
    for (const Case& c : {Case{"Login", "login"}, Case{"Login", "fast-register"}, Case{"logV1", ""},
                          Case{"futuLogo", ""}}) {
        // "Login" holds a prefix to which the route name is added, while the other two keys are
        // complete addresses and add nothing.
        const std::string url = keys.at(c.key).get<std::string>() + c.path;
        ASSERT_TRUE(url.starts_with(sandbox.services().baseUrl())) << url;
        httplib::Client client(sandbox.services().baseUrl());
        // The client already knows the host, so the base is cut off and only the path is sent. The
        // body "x" is valid for none of these routes.
        auto reply = client.Post(url.substr(sandbox.services().baseUrl().size()).c_str(), "x",
                                 "application/octet-stream");
        ASSERT_TRUE(reply) << url;
        // Mounted: the body is refused, the path is not unknown.
        EXPECT_EQ(reply->status, 400) << url;
    }
}

}  // namespace
}  // namespace quillon::sandbox
