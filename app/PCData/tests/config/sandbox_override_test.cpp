// The sandbox's configuration override against the built-in configuration: a demo run that uses
// it asks no host but this machine.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <httplib.h>

#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "app/PCData/config.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/gateway.h"
#include "sandbox/services/config/unserved_addresses.h"
#include "sandbox/services/full_sandbox.h"
#include "sandbox/services/http/http_sandbox.h"

namespace quillon {
namespace {

using engine::Application;
using engine::Engine;

// A text value that names a web address, or host names for sockets ("a.example|b.example").
bool isAddress(const std::string& value) {
    static const std::regex address(R"(^https?://.*)");
    static const std::regex hosts(
        R"(^[a-z0-9-]+(\.[a-z0-9-]+)*\.[a-z]+(\|[a-z0-9-]+(\.[a-z0-9-]+)*\.[a-z]+)*$)");
    return std::regex_match(value, address) || std::regex_match(value, hosts);
}

std::vector<std::string> pieces(const std::string& value) {
    std::vector<std::string> out;
    std::size_t from = 0;
    while (true) {
        const std::size_t bar = value.find('|', from);
        out.push_back(value.substr(from, bar - from));
        if (bar == std::string::npos) return out;
        from = bar + 1;
    }
}

// A terminal that reconnects while a restarted sandbox is still laying out its market must be
// refused, not logged in by a gateway whose history handlers are not there yet.
TEST(SandboxOverride, TheGatewayRefusesDialsUntilEveryServiceHasStarted) {
    const auto dials = [](std::uint16_t port) {
        const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_port = htons(port);
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        const bool connected = ::connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0;
        ::close(fd);
        return connected;
    };
    sandbox::FullSandbox sandbox({});
    const std::uint16_t port = sandbox.gateway().port();
    EXPECT_FALSE(dials(port)) << "before start";
    ASSERT_TRUE(sandbox.start());
    EXPECT_TRUE(dials(port)) << "after start";
}

TEST(SandboxOverride, PointsEveryBuiltInAddressAtThisMachine) {
    unsetenv(Config::kOverrideVariable);
    Engine& engine = Application::instance()->createEngine({.key = "main"});
    std::vector<std::pair<std::string, std::string>> addresses;
    {
        Engine::Scope scope(engine);
        const Config& config = Config::GetInstance();
        for (const std::string& key : config.keys())
            if (config[key].is_string() && isAddress(config.getString(key)))
                addresses.emplace_back(key, config.getString(key));
    }
    delete &engine;
    engine::testing::drainEvents();
    ASSERT_GT(addresses.size(), 150u);

    sandbox::FullSandbox sandbox({});
    ASSERT_TRUE(sandbox.start());
    const nlohmann::ordered_json keys = sandbox.configOverride();
    const std::string base = sandbox.http().services().baseUrl();
    std::vector<std::string> leftOut, outside;
    for (const auto& [key, builtIn] : addresses) {
        const auto it = keys.find(key);
        if (it == keys.end() || !it->is_string()) {
            leftOut.push_back(key);
            continue;
        }
        for (const std::string& piece : pieces(it->get<std::string>()))
            if (piece != base && !piece.starts_with(base + "/") && piece != "127.0.0.1")
                outside.push_back(key + " = " + piece);
    }
    // No key is left to its built-in host.
    EXPECT_EQ(leftOut, std::vector<std::string>{});
    EXPECT_EQ(outside, std::vector<std::string>{});

    // The remote configuration is an object that changes nothing; an unserved address says so.
    httplib::Client client(base);
    const auto config = client.Get(sandbox::RemoteConfigFile::kPath);
    ASSERT_TRUE(config);
    EXPECT_EQ(config->status, 200);
    EXPECT_EQ(config->body, "{}");
    // The trade-rule page is one of those the sandbox leaves unserved.
    const std::string page = keys.at("TradeRule").get<std::string>().substr(base.size());
    const auto unserved = client.Get(page);
    ASSERT_TRUE(unserved);
    EXPECT_EQ(unserved->status, 404);
    sandbox.stop();
}

// The terminal's scramble of a user-info body: each character exclusive-or the key's character at
// that place, plus 7 (ASCII bodies stay one byte a character).
std::string scrambled(const std::string& text, const std::string& key) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i)
        out.push_back(static_cast<char>((text[i] ^ key[i % key.size()]) + 7));
    return out;
}

// The signed-in demo user sees the phone number the login service holds for the account.
TEST(SandboxOverride, TheUserInfoServiceKnowsTheLoginServicesAccounts) {
    sandbox::FullSandbox sandbox({});
    ASSERT_TRUE(sandbox.start());
    const std::string base = sandbox.http().services().baseUrl();
    const std::string path =
        sandbox.configOverride().at("userInfo").get<std::string>().substr(base.size());
    httplib::Client client(base);
    const auto phoneOf = [&](std::uint64_t uid) {
        const std::string key = "42";
        const auto reply =
            client.Post(path, {{"x-aid", key}},
                        scrambled(R"({"uid":)" + std::to_string(uid) + "}", key), "text/plain");
        EXPECT_TRUE(reply && reply->status == 200);
        const auto body = nlohmann::json::parse(reply ? reply->body : "", nullptr, false);
        return body.is_object() ? body.value("phone", std::string()) : std::string();
    };
    EXPECT_EQ(phoneOf(100001), "13800000000");
    EXPECT_EQ(phoneOf(777), "13900000777") << "an id no account has";
    sandbox.stop();
}

}  // namespace
}  // namespace quillon
