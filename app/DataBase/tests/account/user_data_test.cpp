// The user record of a window and the account it stores for the next start.
#include <gtest/gtest.h>
#include <QDateTime>

#include <QDir>
#include <QFile>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/tests/account/account_test_support.h"
#include "app/PCData/credential_store.h"
#include "app/PCData/global_files.h"
#include "app/PCData/user_default.h"

namespace quillon::account_test {
namespace {

using Json = nlohmann::ordered_json;

// The tests play out program starts: one window stores an account, its scope ends, and a window
// opened afterwards reads it back. Ordinary values go through UserDefault into the preference
// file, while passwords and the token belong in the credential store. A start calls loadSecrets()
// before loadAccount(), since the secrets have to be at hand when the account is put together.
class UserRecord : public AccountWindows {};

// An id counts from 1 upwards. Zero, a negative number or no id at all falls back to the guest id,
// and without that the text is empty.
TEST_F(UserRecord, UserIdTextPrefersARealUserIdThenTheGuestId) {
    struct Case {
        std::optional<std::int64_t> userId;
        std::optional<std::int64_t> guestId;
        const char* text;
    };
    const Case cases[] = {
        {std::nullopt, std::nullopt, ""},
        {std::nullopt, 500001, "500001"},
        {0, 500001, "500001"},
        {-3, 500001, "500001"},
        {0, std::nullopt, ""},
        {1024, 500001, "1024"},
        {1, std::nullopt, "1"},
    };
    for (const Case& c : cases) {
        // Opened anew for each case, so that ids do not carry over: the fifth case expects an
        // empty text right after cases with a guest id.
        Engine::Scope scope(open("main"));
        UserData& user = UserData::GetInstance();
        if (c.userId) user.setUserID(*c.userId);
        if (c.guestId) user.setGuestID(*c.guestId);
        EXPECT_EQ(user.getStrUserID(), c.text);
    }
}

TEST_F(UserRecord, ANewRecordIsAVisitorOnTheLocalClock) {
    Engine::Scope scope(open("main"));
    UserData& user = UserData::GetInstance();
    EXPECT_TRUE(user.isVisitor());
    EXPECT_EQ(user.getSignInTime(), -1);
    // Without a server time the local clock is used. The 2 seconds allow for the clock moving on
    // between the two readings.
    EXPECT_NEAR(static_cast<double>(user.getServerTime()),
                static_cast<double>(QDateTime::currentSecsSinceEpoch()), 2.0);
    // In a new record the flag still reads true after being set to false.
    user.setDataFinish(false);
    EXPECT_TRUE(user.dataFinish());
}

// Setting the time already counts as one second, and each update adds another. Reading adds
// nothing: 1700000000 reads as ...001, and the next update returns ...002.
TEST_F(UserRecord, TheServerClockRunsAtThePaceOfItsTicks) {
    Engine::Scope scope(open("main"));
    UserData& user = UserData::GetInstance();
    user.setServerTime(1'700'000'000);
    EXPECT_EQ(user.getServerTime(), 1'700'000'001);
    EXPECT_EQ(user.updateServerTime(), 1'700'000'002);
    EXPECT_EQ(user.updateServerTime(), 1'700'000'003);
    for (std::int64_t unset : {0, -5}) {
        // Taken before the call, so that with the reading after it the two bounds hold even if a
        // second passes in between. The extra 1 is the second that setting the time adds.
        const std::int64_t before = QDateTime::currentSecsSinceEpoch();
        user.setServerTime(unset);
        EXPECT_GE(user.getServerTime(), before + 1);
        EXPECT_LE(user.getServerTime(), QDateTime::currentSecsSinceEpoch() + 1);
    }
}

TEST_F(UserRecord, TheStoredAccountLoadsAsVisitorOrAccountUser) {
    struct Case {
        const char* name;
        std::function<void()> stored;
        bool found;
        bool visitor;
        const char* account;
        const char* token;
        const char* password;
        const char* country;
    };
    // The password tells the two roads apart: a visitor's stored one replaces "typed", while an
    // account user's record keeps it. A visitor gets no token even though one is stored, and a
    // missing country code becomes "CN".
    const std::vector<Case> cases{
        {"nothing stored", [] {}, false, false, "", "", "typed", "CN"},
        {"a visitor",
         [] {
             UserDefault::SetBoolForKey("Visitor_Users", true);
             UserDefault::SetStringForKey("fast-account", "visitor500001");
             storeSecret("fast-password", "v-pass");
             storeSecret("xtoken", "user-token");
         },
         true, true, "visitor500001", "", "v-pass", "CN"},
        {"an account user",
         [] {
             UserDefault::SetStringForKey("account", "13800000000");
             UserDefault::SetStringForKey("country_code", "HK");
             storeSecret("xtoken", "user-token");
         },
         true, false, "13800000000", "user-token", "typed", "HK"},
        {"an account user without area",
         [] { UserDefault::SetStringForKey("account", "13800000000"); }, true, false, "13800000000",
         "", "typed", "CN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, as values stored by the case before would
        // otherwise be found.
        freshFolder();
        {
            Engine::Scope scope(open("main"));
            // Stored in a window of its own whose scope ends before the next one opens, so the
            // values have to come back from storage and not from memory.
            c.stored();
        }
        Engine::Scope scope(open("main"));
        loadSecrets();
        UserData& user = UserData::GetInstance();
        // Set before loading, to show whether loadAccount() replaces the password or leaves it.
        user.setPassword("typed");
        EXPECT_EQ(user.loadAccount(), c.found);
        EXPECT_EQ(user.isVisitor(), c.visitor);
        EXPECT_EQ(user.getAccount(), c.account);
        EXPECT_EQ(user.getToken(), c.token);
        EXPECT_EQ(user.getPassword(), c.password);
        EXPECT_EQ(user.getCountryCode(), c.country);
    }
}

// Logging out clears the account, the token and the sign-in time, and takes up the stored visitor
// if there is one. The return value says whether there was.
TEST_F(UserRecord, LoggingOutFallsBackToTheStoredVisitor) {
    for (const bool visitorStored : {true, false}) {
        SCOPED_TRACE(visitorStored ? "with a visitor" : "without a visitor");
        freshFolder();
        Engine::Scope scope(open("main"));
        loadSecrets();
        UserData& user = UserData::GetInstance();
        // The visitor is saved first, because saveFastAccountPsd() stores the account and password
        // that the record holds at that moment.
        if (visitorStored) {
            user.setAccount("visitor500001");
            user.setPassword("v-pass");
            user.saveFastAccountPsd();
        }
        user.setAccount("13800000000");
        user.setPassword("demo1234");
        user.setCountryCode("CN");
        user.setToken("user-token");
        user.setSignInTime(1'700'000'000);
        user.saveAccountPsd();

        EXPECT_EQ(user.exitAccount(), visitorStored);
        EXPECT_TRUE(user.isVisitor());
        EXPECT_EQ(user.getAccount(), visitorStored ? "visitor500001" : "");
        EXPECT_EQ(user.getPassword(), visitorStored ? "v-pass" : "");
        EXPECT_EQ(user.getToken(), "");
        EXPECT_EQ(user.getSignInTime(), -1);
        // The "?" would come back for a missing entry, so this shows that the account is stored as
        // an empty text.
        EXPECT_EQ(UserDefault::GetStringForKey("account", "?"), "");
        // The next start is marked as a visitor's even when no visitor account is stored.
        EXPECT_TRUE(UserDefault::GetBoolForKey("Visitor_Users"));
        // The token must leave the credential store too, or the next start could sign in with it.
        EXPECT_EQ(readSecret("xtoken"), std::nullopt);
    }
}

TEST_F(UserRecord, SecretsReachOnlyTheCredentialStore) {
    {
        Engine::Scope scope(open("main"));
        loadSecrets();
        UserData& user = UserData::GetInstance();
        user.setAccount("visitor500001");
        user.setPassword("visitor-secret");
        user.saveFastAccountPsd();
        user.setAccount("13800000000");
        user.setPassword("demo1234");
        user.setCountryCode("CN");
        user.setToken("token-0123456789abcdef");
        user.saveAccountPsd();
        // Lets queued work run while the window is still current, before the file is read.
        drainEvents();
    }
    const QByteArray preferences = preferenceFile();
    for (const char* secret : {"visitor-secret", "demo1234", "token-0123456789abcdef"})
        EXPECT_FALSE(preferences.contains(secret)) << secret;
    // The account number may stand in the file. Finding it also shows that the file was written,
    // without which the checks above would pass on an empty one.
    EXPECT_TRUE(preferences.contains("13800000000"));

    // The next start logs in with the token alone.
    Engine::Scope scope(open("main"));
    loadSecrets();
    UserData& user = UserData::GetInstance();
    ASSERT_TRUE(user.loadAccount());
    EXPECT_FALSE(user.isVisitor());
    EXPECT_EQ(user.getToken(), "token-0123456789abcdef");
    // The password was saved but is not loaded for an account user; the token takes its place.
    EXPECT_EQ(user.getPassword(), "");
}

// A token found in the preference file is moved by loadSecrets(): it loads as usual, is gone from
// the file and is then read from the credential store.
TEST_F(UserRecord, ASecretLeftInThePreferenceFileMovesToTheCredentialStore) {
    {
        Engine::Scope scope(open("main"));
        UserDefault::SetStringForKey("account", "13800000000");
        UserDefault::SetStringForKey("xtoken", "old-plain-token");
        // Marks the stored account as a full one, so that loadAccount() takes the token along.
        UserDefault::SetBoolForKey("Visitor_Users", false);
    }
    Engine::Scope scope(open("main"));
    loadSecrets();
    UserData& user = UserData::GetInstance();
    ASSERT_TRUE(user.loadAccount());
    EXPECT_EQ(user.getToken(), "old-plain-token");
    EXPECT_FALSE(preferenceFile().contains("old-plain-token"));
    EXPECT_EQ(readSecret("xtoken"), "old-plain-token");
}

// The plain copy may be removed only after the credential store has taken the secret. Until then
// the token must load from where it is, and a later start tries the move again.
TEST_F(UserRecord, ASecretTheCredentialStoreRefusesStaysInThePreferenceFile) {
    QString blocked;
    {
        Engine::Scope scope(open("main"));
        UserDefault::SetStringForKey("account", "13800000000");
        UserDefault::SetStringForKey("xtoken", "old-plain-token");
        UserDefault::SetBoolForKey("Visitor_Users", false);
        // The store writes its file through a ".part" beside it: a folder there makes it refuse.
        blocked = QString::fromStdString(
            *GlobalFiles::resolveDataPath(std::string(CredentialStore::kFileName) + ".part"));
    }
    // Made after the first window's scope has ended and before the second start, so the store's
    // first attempt to take the token already fails.
    ASSERT_TRUE(QDir().mkpath(blocked));
    {
        Engine::Scope scope(open("main"));
        loadSecrets();
        UserData& user = UserData::GetInstance();
        ASSERT_TRUE(user.loadAccount());
        EXPECT_EQ(user.getToken(), "old-plain-token");
        // A removal might be written late, so queued work runs before the file is checked.
        drainEvents();
        EXPECT_TRUE(preferenceFile().contains("old-plain-token")) << "not lost";
    }
    // Once the store takes it, the plain copy goes.
    ASSERT_TRUE(QDir(blocked).removeRecursively());
    // A new start with the way free: loadSecrets() alone completes the move, without
    // loadAccount().
    Engine::Scope scope(open("main"));
    loadSecrets();
    drainEvents();
    EXPECT_FALSE(preferenceFile().contains("old-plain-token"));
    EXPECT_EQ(readSecret("xtoken"), "old-plain-token");
}

// A chart window does not load the stored account. The main window packs its user into JSON and
// the chart window unpacks it, replacing whatever its own record held.
TEST_F(UserRecord, AChartWindowTakesTheUserFromItsStartArgument) {
    struct Case {
        const char* name;
        std::optional<std::int64_t> userId;
        const char* token;
        bool visitor;
        bool simulated;
    };
    const Case cases[] = {
        {"signed in", 1024, "user-token", false, true},
        {"nobody", std::nullopt, "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Engine& main = open("main");
        Engine& chart = open("chart2", 2);
        Json data = Json::object();
        {
            Engine::Scope scope(main);
            UserData& user = UserData::GetInstance();
            if (c.userId) user.setUserID(*c.userId);
            user.setToken(c.token);
            user.setIsVisitor(c.visitor);
            // The flag lives outside the record, which gets a function to read it and one to write
            // it. Packing needs the reader, so the main window passes just that, and the chart
            // window below passes just the writer.
            user.setSimulatedFlag([&c] { return c.simulated; }, {});
            user.packFloatData(data);
        }
        // A missing id and an empty token are both packed as null, not left out, so the chart
        // window can clear its own values.
        EXPECT_EQ(data["userID"], c.userId ? Json(*c.userId) : Json(nullptr));
        EXPECT_EQ(data["token"], *c.token ? Json(c.token) : Json(nullptr));
        EXPECT_EQ(data["simulated"], c.simulated);
        Engine::Scope scope(chart);
        UserData& user = UserData::GetInstance();
        // An optional, so that a writer that was not called differs from one called with false.
        std::optional<bool> simulated;
        user.setSimulatedFlag({}, [&](bool on) { simulated = on; });
        // Values opposite to the expected ones: in the "nobody" case the 77 and the "stale" token
        // have to be gone after unpacking, not merely left unset.
        user.setUserID(77);
        user.setToken("stale");
        user.setIsVisitor(!c.visitor);
        // Goes through text and back, as a start argument would, so nothing can depend on the JSON
        // object in memory.
        user.unpackFloatData(Json::parse(data.dump()));
        EXPECT_EQ(user.getUserID(), c.userId);
        EXPECT_EQ(user.getToken(), c.token);
        EXPECT_EQ(user.isVisitor(), c.visitor);
        EXPECT_EQ(simulated, c.simulated);
    }
}

// The storage key holds the user id and the number passed in. Without a user the id part is empty,
// giving "IndicatorList__1", and user 1024 gets "IndicatorList_1024_1".
TEST_F(UserRecord, IndicatorOrderIsKeptPerUser) {
    Engine::Scope scope(open("main"));
    UserData& user = UserData::GetInstance();
    user.setIndicatorOrder(1, {"MA", "BOLL"});
    EXPECT_EQ(UserDefault::GetStringListForKey("IndicatorList__1"),
              (std::vector<std::string>{"MA", "BOLL"}));
    user.setUserID(1024);
    // After the user changes, the order saved without a user must not show through; the new user
    // starts with an empty list.
    EXPECT_TRUE(user.getIndicatorOrder(1).empty());
    user.setIndicatorOrder(1, {"KDJ"});
    EXPECT_EQ(UserDefault::GetStringListForKey("IndicatorList_1024_1"),
              (std::vector<std::string>{"KDJ"}));
    EXPECT_EQ(user.getIndicatorOrder(1), (std::vector<std::string>{"KDJ"}));
}

}  // namespace
}  // namespace quillon::account_test
