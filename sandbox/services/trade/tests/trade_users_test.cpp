// The simulated accounts of the trade gateway belong to users: a session sees, and trades on,
// only the accounts of the user whose token it logged in with.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "sandbox/services/body.h"
#include "sandbox/services/market/tests/gateway_client.h"
#include "sandbox/services/trade/trade_gateway_service.h"
#include "sandbox/wire.h"

namespace quillon::sandbox {
namespace {

using loopback::GatewayClient;
using namespace std::chrono_literals;

constexpr std::uint16_t kOrderReport = 30007;

class TradeUsersTest : public ::testing::Test {
  protected:
    void SetUp() override {
        service_.linkUsers([](const std::string& token) -> std::optional<std::string> {
            if (token == "second-token") return "100002";
            return std::nullopt;
        });
        service_.setPrice("XAUUSD.FX", 2330);
    }
    // A session logged in with the token, its account list read.
    std::vector<std::string> logIn(GatewayClient& client, const std::string& token) {
        client.send(BodyWriter(21108).str(token).u8(2).u32(3033).take());
        const auto login = client.nextWith(21108);
        EXPECT_TRUE(login);
        if (!login) return {};
        BodyReader result{std::span(*login).subspan(2)};
        if (result.u16() != 1) return {};
        client.send(BodyWriter(31005).take());
        const auto list = client.nextWith(31004);
        EXPECT_TRUE(list);
        if (!list) return {};
        BodyReader r{std::span(*list).subspan(2)};
        r.u32();
        std::vector<std::string> accounts(r.u16());
        for (std::string& a : accounts)
            a = r.str();
        // The rest of the log-in push: funds, positions and the bank server's state.
        EXPECT_TRUE(client.nextWith(4200));
        return accounts;
    }
    static std::vector<std::uint8_t> marketBuy(const std::string& account) {
        return BodyWriter(30003)
            .str("c1")
            .str("XAUUSD")
            .str("FX")
            .f64(0)
            .i64(100)
            .u8('B')
            .u8('0')
            .f64(0)
            .f64(0)
            .u32(0)
            .str(account)
            .take();
    }
    // The account and error of an order report.
    static std::pair<std::string, int> reportOf(const std::vector<std::uint8_t>& body) {
        BodyReader r{std::span(body).subspan(2)};
        r.u32();
        for (int i = 0; i < 4; ++i)
            r.str();
        r.f64();
        r.i64();
        r.u8();
        r.u8();
        for (int i = 0; i < 5; ++i)
            r.i64();
        r.f64();
        r.u8();
        r.f64();
        r.i64();
        r.f64();
        const int error = static_cast<int>(r.u16());
        r.f64();
        r.f64();
        r.f64();
        return {r.str(), error};
    }

    TradeGatewayService service_{TradeGatewayService::Settings{}};
};

TEST_F(TradeUsersTest, EachSessionSeesAndTradesOnlyItsUsersAccounts) {
    GatewayClient first(service_.port(), GatewayClient::Keys::fromGateway);
    GatewayClient second(service_.port(), GatewayClient::Keys::fromGateway);
    EXPECT_EQ(logIn(first, "trade-token"),
              (std::vector<std::string>{"100001.FXSpot", "100001.TD"}));
    EXPECT_EQ(logIn(second, "second-token"),
              (std::vector<std::string>{"100002.FXSpot", "100002.TD"}));

    // The first user's fill is reported to the first user's session only.
    first.send(marketBuy("100001.FXSpot"));
    const auto filled = first.nextWith(kOrderReport);
    ASSERT_TRUE(filled);
    EXPECT_EQ(reportOf(*filled), (std::pair<std::string, int>{"100001.FXSpot", 0}));
    // The second user cannot order on the first user's account.
    second.send(marketBuy("100001.FXSpot"));
    const auto refused = second.nextWith(kOrderReport);
    ASSERT_TRUE(refused);
    EXPECT_EQ(reportOf(*refused).second, 7);
    // Nor close the first user's order, nor hear of it again when its books are resent.
    second.send(BodyWriter(30013).str("").str("S1").take());
    const auto closing = second.nextWith(kOrderReport);
    ASSERT_TRUE(closing);
    EXPECT_EQ(reportOf(*closing).second, 8);
    second.send(BodyWriter(31010).take());
    second.send(marketBuy("100002.FXSpot"));
    const auto own = second.nextWith(kOrderReport);
    ASSERT_TRUE(own);
    EXPECT_EQ(reportOf(*own), (std::pair<std::string, int>{"100002.FXSpot", 0}));
}

TEST_F(TradeUsersTest, ATokenNoLoginGaveOutIsRefused) {
    GatewayClient client(service_.port(), GatewayClient::Keys::fromGateway);
    client.send(BodyWriter(21108).str("forged").u8(2).u32(3033).take());
    const auto login = client.nextWith(21108);
    ASSERT_TRUE(login);
    BodyReader r{std::span(*login).subspan(2)};
    EXPECT_EQ(r.u16(), 2);
}

}  // namespace
}  // namespace quillon::sandbox
