// The futures gateway's position-clear notice over loopback, to the session of the investor it
// names and to no other.
#include <gtest/gtest.h>

#include <chrono>

#include "sandbox/services/body.h"
#include "sandbox/services/futures/futures_gateway_service.h"
#include "sandbox/services/market/tests/gateway_client.h"

namespace quillon::sandbox {
namespace {

using namespace std::chrono_literals;
using Bytes = std::vector<std::uint8_t>;

// Two investors are logged in at once, so the test shows both that the notice arrives and that it
// goes to one session alone.
TEST(PositionClearGateway, TheNoticeReachesTheLoggedInInvestorWithoutAHeader) {
    FuturesGatewayService::Settings settings;
    settings.accounts.push_back({"9999", "0816", "other-pass", false});
    FuturesGatewayService service(settings);
    // Without a session the push reports false; the same call succeeds after the login.
    EXPECT_FALSE(service.pushPositionClear("0815")) << "not logged in yet";

    loopback::GatewayClient client(service.port(), loopback::GatewayClient::Keys::fromGateway);
    loopback::GatewayClient other(service.port(), loopback::GatewayClient::Keys::fromGateway);
    // A failed ASSERT leaves only this lambda, not the whole test.
    const auto logIn = [](loopback::GatewayClient& c, const char* investor, const char* pass) {
        c.send(BodyWriter(21200).str("futu-token").u32(0).take());
        ASSERT_TRUE(c.nextWith(3104));
        c.send(BodyWriter(3515).str("9999").str(investor).str(pass).str("t").take());
        ASSERT_TRUE(c.nextWith(3515));
    };
    logIn(client, "0815", "futu-pass");
    logIn(other, "0816", "other-pass");

    ASSERT_TRUE(service.pushPositionClear("0815"));
    // The message is the opcode alone, low byte first: 3518 is 0x0dbe. No error number or text
    // follows, unlike the login answer.
    EXPECT_EQ(client.nextWith(3518), (Bytes{0xbe, 0x0d}));
    // Silence is checked by a bounded wait of 300 ms.
    EXPECT_FALSE(other.next(300ms));
    EXPECT_FALSE(service.pushPositionClear("nobody"));
}

}  // namespace
}  // namespace quillon::sandbox
