// The alert form's sends against the sandbox's quote gateway over loopback: the new alert's id
// from the gateway's own list, refusals and lost answers, and nothing sent while disconnected.
#include "app/PCUI/tests/chart_alerts/warn_gateway_fixture.h"
#include "app/generated/l10n.h"

namespace quillon::alerts_test {
namespace {

using WarnSubmit = WarnGateway;

// Three alerts stand at the gateway, but the window's store knows only id 7. Taking the id from
// the store would give 8 and overwrite an alert already held, so the send asks for the gateway's
// list first and takes 9 + 1 = 10.
TEST_F(WarnSubmit, ANewAlertTakesTheIdAboveTheGatewaysWholeListAndOverwritesNothing) {
    connect();
    gatewayHolds(7, "rb2410.SHF");
    // One the window has not heard of yet, and the highest one on an instrument it drops.
    gatewayHolds(8, "rb2410.SHF");
    gatewayHolds(9, "zz.UNKNOWN");
    // gatewayHolds also reaches the window's store, where the refused-change test below reads its
    // alert. The store is therefore emptied and given back only 7, which makes it lag behind the
    // gateway.
    WarnData::GetInstance().clear();
    WarnData::GetInstance().addWarnData([] {
        auto held = std::make_shared<STWarn>();
        held->iWarnID = 7;
        held->strCodeMarket = "rb2410.SHF";
        return held;
    }());
    // Counted after connecting and filling the gateway, so bodies sent during the setup don't
    // shift the two positions checked below.
    const std::size_t sentBefore = alertBodies().size();

    submitter().submit("rb2410.SHF", std::nullopt, rise(3700.5), 3650);
    ASSERT_TRUE(pump([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, (std::vector<bool>{true}));
    EXPECT_EQ(loading_->texts, (std::vector<std::string>{"添加中.."}));
    EXPECT_EQ(loading_->dismissed, 1);
    EXPECT_EQ(reminds, (std::vector<std::string>{S().earlyWarningOper2().toStdString()}));

    const auto sent = alertBodies();
    ASSERT_EQ(sent.size(), sentBefore + 2);
    EXPECT_EQ(sent[sentBefore], BodyWriter(10017).u16(21).take()) << "the list first";
    // The add carries the id worked out from the list, 10, and the price as a whole number of
    // millionths: 3700.5 becomes 3'700'500'000.
    BodyWriter add(10017);
    add.u16(22).u8(0).u32(kUser).u32(10).str("rb2410.SHF").u32(0).i64(3'700'500'000).u8(1);
    add.str("上破");
    EXPECT_EQ(sent[sentBefore + 1], add.take());
    std::vector<std::uint32_t> ids;
    for (const auto& a : market_->alerts(kUser))
        ids.push_back(a.id);
    // 7, 8 and 9 are still there beside 10, so the add replaced none of them.
    EXPECT_EQ(ids, (std::vector<std::uint32_t>{7, 8, 9, 10}));
    ASSERT_TRUE(WarnData::GetInstance().getWarnByID(10));
}

// The outcome arrives through the event loop, hence the pump before each check. A refused add must
// leave no trace on either side: neither the window's store nor the gateway may list it.
TEST_F(WarnSubmit, ARefusedAlertIsNotListedAndTheFormHearsTheFailure) {
    connect();
    rules_.refuseNext();
    submitter().submit("rb2410.SHF", std::nullopt, rise(3700), 3650);
    ASSERT_TRUE(pump([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, (std::vector<bool>{false}));
    EXPECT_EQ(reminds, (std::vector<std::string>{"预警添加失败，请检测预警数据是否正确"}));
    EXPECT_TRUE(WarnData::GetInstance().list().empty());
    EXPECT_TRUE(market_->alerts(kUser).empty());
}

// A change passes the existing id, 3, where a new alert passes nullopt. The store may take the new
// price only once the gateway has accepted it, so after the refusal both still hold 3000.
TEST_F(WarnSubmit, ARefusedChangeLeavesTheStoredAlertAsItWas) {
    connect();
    gatewayHolds(3, "rb2410.SHF");
    ASSERT_EQ(WarnData::GetInstance().getWarnByID(3)->iWarnValue, 3000 * M);

    rules_.refuseNext();
    submitter().submit("rb2410.SHF", 3, rise(3100), 3050);
    ASSERT_TRUE(pump([&] { return outcomes.size() == 1; }));
    EXPECT_FALSE(outcomes.back());
    EXPECT_EQ(WarnData::GetInstance().getWarnByID(3)->iWarnValue, 3000 * M);
    EXPECT_EQ(market_->alerts(kUser)[0].value, 3000 * M);

    // The refusal covered one request, so the same change now goes through. This also shows that a
    // failed attempt doesn't block the next one on the same submitter.
    submitter_->submit("rb2410.SHF", 3, rise(3100), 3050);
    ASSERT_TRUE(pump([&] { return outcomes.size() == 2; }));
    EXPECT_TRUE(outcomes.back());
    EXPECT_EQ(WarnData::GetInstance().getWarnByID(3)->iWarnValue, 3100 * M);
    EXPECT_EQ(WarnData::GetInstance().getWarnByID(3)->remark(), "上破");
}

// With no answer coming, only the submitter's own time limit can end the wait; 300 ms keeps the
// test short. The loading notice must still be dismissed, exactly once, and the user reads the
// same message as for a refusal.
TEST_F(WarnSubmit, ALostAnswerEndsWithTheFailureMessage) {
    connect();
    rules_.dropNext();
    submitter(300ms).submit("rb2410.SHF", std::nullopt, rise(3700), 3650);
    ASSERT_TRUE(pump([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, (std::vector<bool>{false}));
    EXPECT_EQ(loading_->dismissed, 1);
    EXPECT_EQ(reminds, (std::vector<std::string>{"预警添加失败，请检测预警数据是否正确"}));
}

TEST_F(WarnSubmit, NothingIsSentWhileTheGatewayIsDisconnected) {
    // Never connected: the form waits out its time and reports the failure.
    submitter(300ms).submit("rb2410.SHF", std::nullopt, rise(3700), 3650);
    ASSERT_TRUE(pump([&] { return !outcomes.empty(); }));
    EXPECT_EQ(outcomes, (std::vector<bool>{false}));
    EXPECT_EQ(reminds, (std::vector<std::string>{"预警添加失败，请检测预警数据是否正确"}));
    EXPECT_TRUE(gateway_->received().empty());
}

// Calls the rules directly, without a gateway: judge gives 0 for a refusal, 1 for an acceptance
// and nullopt when no answer is to be sent. Types 0 and 1 need a value above zero.
TEST_F(WarnSubmit, TheSandboxRefusesAPriceOfZeroOrBelow) {
    sandbox::AlertRules rules;
    sandbox::SimAlert alert;
    alert.type = 1;
    alert.value = 0;
    EXPECT_EQ(rules.judge(alert), 0);
    alert.type = 0;
    alert.value = -1;
    EXPECT_EQ(rules.judge(alert), 0);
    alert.type = 2;
    alert.value = 3;
    EXPECT_EQ(rules.judge(alert), 1) << "a time alert's value is its count";
    rules.dropNext();
    EXPECT_EQ(rules.judge(alert), std::nullopt);
    EXPECT_EQ(rules.judge(alert), 1) << "one request only";
}

}  // namespace
}  // namespace quillon::alerts_test
