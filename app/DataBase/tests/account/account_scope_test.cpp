// The stamp an HTTP request carries for the account it was asked for: which ends make its reply
// one of an ended account, and that such a reply runs nothing.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/DataBase/account/account_scope.h"
#include "app/DataBase/tests/account/account_test_support.h"

namespace quillon::account_test {
namespace {

using End = topics::AccountEnd;

// Runs each test inside the scope of a window of its own, since stamps and account ends act on the
// current window. The scope is an optional member so that it can open in SetUp and close at a
// chosen moment.
class AccountStampTest : public AccountWindows {
  protected:
    void SetUp() override { scope_.emplace(open("main")); }
    void TearDown() override {
        // Released first, so the scope does not outlive the window that the base class tears down.
        scope_.reset();
        AccountWindows::TearDown();
    }
    std::optional<Engine::Scope> scope_;
};

TEST_F(AccountStampTest, AReplyIsTakenOnlyUntilAnEndReachesItsAccount) {
    // The user's end reaches all four kinds of request, whereas a futures, simulated or bank end
    // reaches only its own kind.
    const struct {
        End asked;
        End ended;
        bool taken;
    } cases[] = {
        {End::User, End::User, false},       {End::User, End::Futures, true},
        {End::User, End::Bank, true},        {End::Futures, End::User, false},
        {End::Futures, End::Futures, false}, {End::Futures, End::Simulated, true},
        {End::Simulated, End::User, false},  {End::Simulated, End::Simulated, false},
        {End::Bank, End::User, false},       {End::Bank, End::Bank, false},
        {End::Bank, End::Futures, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "asked for " << static_cast<int>(c.asked) << ", end "
                                          << static_cast<int>(c.ended));
        int ran = 0;
        // The wrapped reply and the stamp must both exist before the end, as they stand for a
        // request already under way.
        auto reply = forAccount([&ran](int status) { ran += status; }, c.asked);
        const AccountStamp stamp(c.asked);
        endAccount(c.ended);
        EXPECT_EQ(stamp.current(), c.taken);
        // The status is added up, so a swallowed reply leaves 0 and a second run would show as 2.
        reply(1);
        EXPECT_EQ(ran, c.taken ? 1 : 0);
    }
}

TEST_F(AccountStampTest, OnlyALoginOfAnotherAccountEndsTheSignedInOnesReplies) {
    AccountScope& scope = AccountScope::GetInstance();
    scope.signedIn("user:100001:0");
    const AccountStamp first(End::User);
    scope.signedIn("user:100001:0");
    EXPECT_TRUE(first.current()) << "the same account again";
    scope.signedIn("user:100002:0");
    EXPECT_FALSE(first.current());
    // Taken after the second login, so only the visitor's login can end it.
    const AccountStamp second(End::Futures);
    scope.signedIn("visitor:0:500001");
    EXPECT_FALSE(second.current()) << "the user's end reaches the futures account under it";
}

}  // namespace
}  // namespace quillon::account_test
