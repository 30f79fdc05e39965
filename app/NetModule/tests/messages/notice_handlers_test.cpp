// Alert, news, notice, advert and coin messages, routed by the main window's message handler.
#include <QDateTime>

#include <nlohmann/json.hpp>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/alerts/warn_data.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/news/ad_data.h"
#include "app/DataBase/news/news_data_manager.h"
#include "app/DataBase/news/user_news_mgr.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/trading/business_manager.h"
#include "app/DataBase/windows/dialog_mgr.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/net_client.h"
#include "app/NetModule/tests/messages/messages_test_util.h"
#include "app/PCData/config.h"
#include "app/packages/platform/target_platform.h"

namespace quillon::messages_test {
namespace {

using Json = nlohmann::ordered_json;

// Feeds hand-built message bodies to the main window's HandleMsg and checks what they leave in the
// shared stores and which topics they post. BodyWriter lays out the fields in wire order, route()
// wraps the bytes as a native record and dispatches it, and the assertions then read WarnData,
// UserNewsMgr, AdData, UserData and DialogMgr. A Posts recorder has to exist before the message
// whose posts it counts. Notices fetched over HTTP skip route() and enter through handleNofityMsg
// with a made-up reply. The fixture keeps a window scope open during a test, and SetUp installs a
// recording dialog host, so pop-ups are only noted.
class NoticeHandlers : public Windows {
  protected:
    // The scope comes first: the dialog host is set on the DialogMgr instance reached while the
    // "main" window is current.
    void SetUp() override {
        scope_.emplace(open("main"));
        installRecordingDialogHost();
    }
    void TearDown() override {
        // The window is left before the base fixture tears down, so no scope is still held while
        // Windows::TearDown runs.
        scope_.reset();
        Windows::TearDown();
    }
    // Dispatch is synchronous. The tests check stores and posts right after this call without
    // running an event loop.
    void route(const Bytes& body) {
        MsgPacket packet(nativeRecord(body));
        HandleMsg::GetInstance().route(packet);
    }

    // Optional, so TearDown can end the scope early and a test can leave "main" and enter another
    // window.
    std::optional<engine::Engine::Scope> scope_;
};

// An alert record in list form, with the user id the gateway sends (skipped when read).
BodyWriter& alertRecord(BodyWriter& w, std::uint32_t id, const std::string& code, int type,
                        std::int64_t value, std::uint32_t time = 0, std::uint8_t count = 0) {
    // The remark is not part of the record. A list sends the remarks as a block after its last
    // record, while an add or a fired alert puts its single remark at the end. The writer is
    // returned so that the caller can chain it.
    return w.u8(count).u32(555).u32(id).str(code).u32(time).i64(value).u8(type);
}

// ---- Alerts ----

TEST_F(NoticeHandlers, AlertListGivesEachRecordItsOwnRemarkUnderItsOwnType) {
    // "zz.UNKNOWN" is left out of the catalogue on purpose: record 3 must be dropped for want of
    // an instrument.
    loadCatalogue({{"rb2410", "SHF"}, {"CL", "NYM"}});
    Posts posts({topics::kWarnChange});
    WarnData::GetInstance().addWarnData(std::make_shared<STWarn>());  // cleared by the list
    BodyWriter w(10017);
    w.u16(21).u16(3);
    alertRecord(w, 1, "rb2410.SHF", 0, 3600 * M);
    alertRecord(w, 2, "CL.NYM", 2, 3, 93000);
    alertRecord(w, 3, "zz.UNKNOWN", 1, 1);
    // Remarks pair with records by position, so "lost" belongs to the dropped third record and
    // must not land on another alert.
    w.str("跌破3600").str("开盘").str("lost");
    route(w.take());

    const auto& list = WarnData::GetInstance().list();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->iWarnID, 1);
    EXPECT_EQ(list[0]->eType(), WarnType::eWarnType_less);
    EXPECT_EQ(list[0]->remark(), "跌破3600");
    // Remarks are kept per alert type. Type 0 filled only the "less" slot, so the "more" slot
    // still reads empty.
    EXPECT_EQ(list[0]->remarkOf(WarnType::eWarnType_more), "");
    // The wire value 3600 * M is divided by a million for fPrice.
    EXPECT_DOUBLE_EQ(list[0]->fPrice, 3600);
    EXPECT_EQ(list[1]->eType(), WarnType::eWarnType_time);
    EXPECT_EQ(list[1]->remark(), "开盘");
    EXPECT_EQ(list[1]->iWarnTime, 93000);
    // One post covers the whole list. The direct addWarnData call above was recorded too and added
    // none.
    EXPECT_EQ(posts.count(topics::kWarnChange), 1);
}

TEST_F(NoticeHandlers, AlertsBeforeTheCatalogueWaitForIt) {
    BodyWriter w(10017);
    w.u16(21).u16(2);
    alertRecord(w, 1, "rb2410.SHF", 0, 1);
    alertRecord(w, 2, "CL.NYM", 1, 2);
    w.str("a").str("b");
    route(w.take());
    EXPECT_TRUE(WarnData::GetInstance().list().empty());
    // Both alerts wait, since without a catalogue neither code can be judged known or unknown.
    EXPECT_EQ(WarnData::GetInstance().pending().size(), 2u);

    // Only CL is catalogued, so the finish post moves alert 2 into the list with its remark "b"
    // and discards alert 1. Nothing stays pending for a later load.
    loadCatalogue({{"CL", "NYM"}});
    post(topics::kFinishSymbolList);
    ASSERT_EQ(WarnData::GetInstance().list().size(), 1u);
    EXPECT_EQ(WarnData::GetInstance().list()[0]->remark(), "b");
    EXPECT_TRUE(WarnData::GetInstance().pending().empty());
}

// Before the catalogue loads, the gateway's list (sub-op 21) replaces the waiting alerts, a
// delete (23) takes one by id, a clear (24) empties them and a confirmed add (22) waits too.
TEST_F(NoticeHandlers, ListsDeletesAndClearsBeforeTheCatalogueActOnTheWaitingAlerts) {
    // Steps 'a' and 'd' read ids.front(), so they need at least one id. 'l' takes any number and
    // 'c' ignores them.
    struct Step {
        char op;  // 'a' add, 'l' list of ids, 'd' delete id, 'c' clear
        std::vector<std::uint32_t> ids;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
        // Ids expected in the list once the catalogue has loaded, in list order.
        std::vector<std::int64_t> loaded;
    };
    const std::vector<Case> cases = {
        {"a second list replaces the first", {{'l', {1, 2}}, {'l', {3}}}, {3}},
        {"a delete takes the waiting alert", {{'l', {1, 2, 3}}, {'d', {2}}}, {1, 3}},
        {"a clear empties the waiting alerts", {{'l', {1, 2}}, {'a', {4}}, {'c', {}}}, {}},
        {"an add after the clear waits", {{'l', {1}}, {'c', {}}, {'a', {5}}}, {5}},
        {"a delete of an id nobody has keeps the rest", {{'a', {1}}, {'d', {9}}}, {1}},
    };
    // Turns a step into a message body. The word after the sub-op differs in meaning: a record
    // count for 'l', a result for 'a', an id count for 'd' and a flag for 'c'.
    const auto body = [](const Step& step) {
        BodyWriter w(10017);
        switch (step.op) {
            case 'l':
                w.u16(21).u16(static_cast<std::uint16_t>(step.ids.size()));
                for (const std::uint32_t id : step.ids)
                    alertRecord(w, id, "rb2410.SHF", 1, 3700 * M);
                // One empty remark per record, written after all the records, to complete the list
                // layout.
                for (std::size_t i = 0; i < step.ids.size(); ++i)
                    w.str("");
                break;
            case 'a':
                w.u16(22).u16(1);
                alertRecord(w, step.ids.front(), "rb2410.SHF", 1, 3700 * M).str("");
                break;
            case 'd':
                w.u16(23).u16(1).u32(step.ids.front());
                break;
            default:
                // The flag must be 1 for the clear to act; 0 leaves the alerts alone.
                w.u16(24).u16(1);
        }
        return w.take();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a window without a catalogue. The one loaded by the previous case would
        // send alerts straight to the list instead of leaving them waiting. Ending on SetUp also
        // leaves the fixture ready for the framework's own TearDown.
        TearDown();
        SetUp();
        for (const Step& step : c.steps)
            route(body(step));
        // Whatever the steps did, nothing may reach the visible list before the catalogue is
        // there.
        EXPECT_TRUE(WarnData::GetInstance().list().empty());
        loadCatalogue({{"rb2410", "SHF"}});
        post(topics::kFinishSymbolList);
        std::vector<std::int64_t> ids;
        for (const auto& warn : WarnData::GetInstance().list())
            ids.push_back(warn->iWarnID);
        EXPECT_EQ(ids, c.loaded);
        EXPECT_TRUE(WarnData::GetInstance().pending().empty());
    }
}

TEST_F(NoticeHandlers, AlertTypeOutsideTheThreeIsDroppedWithoutShiftingRemarks) {
    loadCatalogue({{"rb2410", "SHF"}});
    BodyWriter w(10017);
    w.u16(21).u16(2);
    alertRecord(w, 1, "rb2410.SHF", 7, 1);
    alertRecord(w, 2, "rb2410.SHF", 1, 2);
    // Record 1 has type 7 and is dropped, but its remark still has to be consumed. Otherwise alert
    // 2 would be stored with "first".
    w.str("first").str("second");
    route(w.take());
    ASSERT_EQ(WarnData::GetInstance().list().size(), 1u);
    EXPECT_EQ(WarnData::GetInstance().list()[0]->iWarnID, 2);
    EXPECT_EQ(WarnData::GetInstance().list()[0]->remark(), "second");
}

TEST_F(NoticeHandlers, AddDeleteClearAndFire) {
    loadCatalogue({{"rb2410", "SHF"}});
    Posts posts({topics::kWarnChange, topics::kAddWarnResult, topics::kTriggerWarn});

    BodyWriter add(10017);
    // In an add the second word is the gateway's result, here 1 for confirmed. It is posted on as
    // the int of kAddWarnResult.
    add.u16(22).u16(1);
    alertRecord(add, 8, "rb2410.SHF", 1, 3700 * M).str("上破");
    route(add.take());
    ASSERT_EQ(WarnData::GetInstance().list().size(), 1u);
    EXPECT_EQ(WarnData::GetInstance().list()[0]->remark(), "上破");
    EXPECT_EQ(posts.lastAs<int>(topics::kAddWarnResult), 1);
    // A confirmed add announces itself only through its result, so the change count is still zero
    // here.
    EXPECT_EQ(posts.count(topics::kWarnChange), 0);

    BodyWriter fired(10017);
    fired.u16(25);
    alertRecord(fired, 8, "rb2410.SHF", 1, 3700 * M, 0, 1);
    // A fired alert carries a quote between the record and the remark. The first value is the
    // latest price, 3701, and the rise is worked out from the quote: 3701 - 3650 = 51.
    fired.i64(3701 * M)
        .i64(3700 * M)
        .i64(3702 * M)
        .i64(50)
        .i64(3710 * M)
        .i64(3650 * M)
        .i64(3640 * M)
        .i64(3650 * M)
        .u64(0)
        .str("到了");
    route(fired.take());
    const auto warn = posts.lastAs<std::shared_ptr<STWarn>>(topics::kTriggerWarn);
    // Two checks in one: something was posted under the topic, and the shared pointer it carried
    // is not null.
    ASSERT_TRUE(warn && *warn);
    EXPECT_EQ((*warn)->iWarnCount, 1);
    EXPECT_EQ((*warn)->remark(), "到了");
    ASSERT_TRUE((*warn)->tQuote);
    EXPECT_DOUBLE_EQ((*warn)->tQuote->fPrice, 3701);
    EXPECT_DOUBLE_EQ((*warn)->tQuote->fRiseFall, 51);
    // Firing does not use the alert up; it stays listed until it is deleted or cleared.
    EXPECT_EQ(WarnData::GetInstance().list().size(), 1u);
    // The change count was zero after the add, so this warnChange came with the fired message,
    // ahead of triggerWarn.
    EXPECT_EQ(posts.names(),
              (std::vector<std::string>{"addWarnResult", "warnChange", "triggerWarn"}));

    // Clear with flag 0 changes nothing; delete posts once per id.
    route(BodyWriter(10017).u16(24).u16(0).take());
    EXPECT_EQ(WarnData::GetInstance().list().size(), 1u);
    route(BodyWriter(10017).u16(23).u16(2).u32(8).u32(99).take());
    EXPECT_TRUE(WarnData::GetInstance().list().empty());
    // One post from the firing plus two from the delete: id 99 matches no alert and still counts.
    EXPECT_EQ(posts.count(topics::kWarnChange), 3);

    // Put straight into the store, so the unknown sub-command has something to leave alone and the
    // clear has something to remove.
    auto held = std::make_shared<STWarn>();
    held->strCodeMarket = "rb2410.SHF";
    WarnData::GetInstance().addWarnData(held);
    route(BodyWriter(10017).u16(99).take());  // an unknown sub-command is ignored
    EXPECT_EQ(WarnData::GetInstance().list().size(), 1u);
    // A clear tells the list and the chart lines; a clear of an empty list tells nobody.
    const int changes = posts.count(topics::kWarnChange);
    route(BodyWriter(10017).u16(24).u16(1).take());
    EXPECT_TRUE(WarnData::GetInstance().list().empty());
    EXPECT_EQ(posts.count(topics::kWarnChange), changes + 1);
    route(BodyWriter(10017).u16(24).u16(1).take());
    EXPECT_EQ(posts.count(topics::kWarnChange), changes + 1);
}

TEST_F(NoticeHandlers, OnlyAConfirmedAddOrChangeIsStored) {
    loadCatalogue({{"rb2410", "SHF"}});
    Posts posts({topics::kAddWarnResult});
    WarnData& store = WarnData::GetInstance();
    // Alert 4 is stored at 3700 first, so a change that is not confirmed has an old value to fall
    // back on.
    BodyWriter held(10017);
    held.u16(22).u16(1);
    alertRecord(held, 4, "rb2410.SHF", 1, 3700 * M).str("old");
    route(held.take());
    ASSERT_EQ(store.list().size(), 1u);

    struct Case {
        const char* name;
        int result;
        // Value in the store after the case. The cases act on the same alert in turn, so the
        // confirmed one must come last: after it, 3700 is gone.
        std::int64_t expectedValue;
    };
    const std::vector<Case> cases = {
        {"refused change", 0, 3700 * M},
        {"failed change", 2, 3700 * M},
        {"confirmed change", 1, 3800 * M},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BodyWriter change(10017);
        change.u16(22).u16(static_cast<std::uint64_t>(c.result));
        alertRecord(change, 4, "rb2410.SHF", 1, 3800 * M).str("new");
        route(change.take());
        // The result is posted whether or not the change was stored, so a listener also hears of
        // refusals.
        EXPECT_EQ(posts.lastAs<int>(topics::kAddWarnResult), c.result);
        ASSERT_EQ(store.list().size(), 1u);
        // iWarnValue keeps the scaled wire number, unlike fPrice, so it is compared with the
        // factor M still in it.
        EXPECT_EQ(store.list()[0]->iWarnValue, c.expectedValue);
    }
    BodyWriter refusedNew(10017);
    refusedNew.u16(22).u16(0);
    alertRecord(refusedNew, 5, "rb2410.SHF", 0, 3000 * M).str("");
    route(refusedNew.take());
    EXPECT_EQ(store.list().size(), 1u) << "a refused new alert is not listed";
}

TEST_F(NoticeHandlers, ANewAlertIdIsAboveEveryIdOfTheGatewaysList) {
    loadCatalogue({{"rb2410", "SHF"}});
    WarnData& store = WarnData::GetInstance();
    EXPECT_EQ(store.nextWarnID(), 1);
    // The count is compared relative to its starting value. It rises by one for each full list,
    // not for each record in it.
    const std::uint64_t before = store.fullListCount();
    BodyWriter w(10017);
    w.u16(21).u16(3);
    alertRecord(w, 3, "rb2410.SHF", 0, 3600 * M);
    alertRecord(w, 9, "zz.UNKNOWN", 1, 1);   // not kept here, but the gateway holds it
    alertRecord(w, 12, "rb2410.SHF", 7, 1);  // a type this window drops
    w.str("").str("").str("");
    route(w.take());
    EXPECT_EQ(store.list().size(), 1u);
    EXPECT_EQ(store.fullListCount(), before + 1);
    // Only alert 3 is stored, yet ids 9 and 12 are taken at the gateway. The next id follows the
    // highest one seen, 12 + 1 = 13; counting from the stored alerts alone would give 4 and later
    // run into the others.
    EXPECT_EQ(store.nextWarnID(), 13);
}

// ---- Notices ----

struct Notice {
    std::string id;
    std::string title;
    std::string content;
    // Seconds since the epoch. userNews() writes it as 32 bits, so it must fit an unsigned 32-bit
    // number.
    std::int64_t time;
    // 1 asks for a pop-up, which is shown only if the notice is also unread and recent.
    int popup = 0;
    int type = 1;
    // 0 is unread and 1 is read; unread notices make up the red dot number.
    int status = 0;
};

// Unlike alerts, each notice carries its texts inside its own record, so skipping one cannot shift
// the texts of the next. A result other than 1 makes the handler drop the whole message.
Bytes userNews(const std::vector<Notice>& notices, int result = 1) {
    BodyWriter w(22003);
    w.u16(static_cast<std::uint16_t>(result)).u16(notices.size());
    for (const auto& n : notices)
        w.str(n.id)
            .str(n.title)
            .str(n.content)
            .u32(static_cast<std::uint32_t>(n.time))
            .u8(n.popup)
            .u8(n.type)
            .u8(n.status);
    return w.take();
}

// Notice ages are given as offsets from the real clock, because expiry and pop-ups depend on how
// old a notice is.
std::int64_t now() {
    return QDateTime::currentSecsSinceEpoch();
}

TEST_F(NoticeHandlers, PushedNoticesAreSkippedOnlyWithoutIdOrText) {
    Posts posts({topics::kUpdateDotNum});
    route(userNews({{"", "t", "c", now()},
                    {"a", "", "", now()},
                    {"b", "", "只有内容", now()},
                    {"c", "标题", "", now(), 0, 3}}));
    // A reference into the store, so the size check at the end of the test sees the state after
    // the two dropped messages.
    const auto& list = UserNewsMgr::getInstance().vtUserNews();
    // "" has no id and "a" has neither title nor content, so both go. "b" with only content and
    // "c" with only a title are enough to keep.
    ASSERT_EQ(list.size(), 2u);
    EXPECT_TRUE(UserNewsMgr::getInstance().getUserNews("b"));
    EXPECT_EQ(UserNewsMgr::getInstance().getUserNews("b")->content, "只有内容");
    EXPECT_EQ(UserNewsMgr::getInstance().getUserNews("c")->title, "标题");
    EXPECT_EQ(UserNewsMgr::getInstance().getAllRedDotNum(), 2);
    EXPECT_EQ(posts.count(topics::kUpdateDotNum), 1);

    // A result other than 1, or no notices, drops the message.
    route(userNews({{"d", "t", "c", now()}}, 0));
    route(userNews({}));
    EXPECT_EQ(list.size(), 2u);
    EXPECT_EQ(posts.count(topics::kUpdateDotNum), 1);
}

// A notice keeps its moment and reads it in the display time zone, also after a switch.
TEST_F(NoticeHandlers, NoticeTimesShowInTheDisplayZone) {
    route(userNews({{"a", "t", "c", 1718064000}}));  // 2024-06-11 00:00:00 UTC
    const UserNewsInfo* news = UserNewsMgr::getInstance().getUserNews("a");
    ASSERT_NE(news, nullptr);
    // Midnight UTC reads as 08:00 under the default display zone, eight hours ahead of UTC.
    EXPECT_EQ(news->strTime(), "2024/06/11 08:00:00");

    TimeZoneData::Init();
    TimeZoneData::UpdateTimeDiffHourAt(1718064000);
    // The setting alone is not enough: UpdateTimeZone has to follow it. The hour difference was
    // refreshed for the notice's own moment beforehand, so summer time is taken from June and not
    // from the day the test runs.
    SettingData::GetInstance().tZone.setValue(std::int64_t{1});
    TimeZoneData::UpdateTimeZone();
    ASSERT_EQ(TimeZoneData::iTimeDiffSecond(), -12 * 3600) << "New York in summer";
    // The text is worked out on each call from the stored moment: 08:00 less 12 hours is 20:00 the
    // day before.
    EXPECT_EQ(news->strTime(), "2024/06/10 20:00:00");
    // Puts the zone back to setting 0 and applies it, so the New York offset does not outlive this
    // test.
    SettingData::GetInstance().tZone.setValue(std::int64_t{0});
    TimeZoneData::UpdateTimeZone();
}

TEST_F(NoticeHandlers, AVisitorSeesANoticeUnreadOnceAndReadOnTheNextLoad) {
    UserData::GetInstance().setIsVisitor(true);
    route(userNews({{"n1", "t", "c", now()}}));
    // The read mark is already saved by this point, but the stored notice still says unread. The
    // mark counts only from the next load.
    EXPECT_EQ(UserNewsMgr::getInstance().getUserNews("n1")->status, 0);
    // The mark sits under its own prefixed key, never under the bare server id.
    EXPECT_EQ(UserDefault::GetIntForKey(HandleMsgNotice::visitorReadKey("n1"), 0), 1);
    EXPECT_EQ(UserDefault::GetIntForKey("n1", 0), 0);

    // Clears the store but not the saved preferences, so the same notice comes in again and now
    // finds its mark.
    UserNewsMgr::getInstance().clearData();
    route(userNews({{"n1", "t", "c", now()}}));
    EXPECT_EQ(UserNewsMgr::getInstance().getUserNews("n1")->status, 1);
    EXPECT_EQ(UserNewsMgr::getInstance().getAllRedDotNum(), 0);
}

TEST_F(NoticeHandlers, ANoticeIdCannotOverwriteAnotherPreference) {
    UserData::GetInstance().setIsVisitor(true);
    UserDefault::SetStringForKey("account", "13800000000");
    // The notice id equals an existing preference key. Without the prefix, saving the visitor's
    // read mark would write over that preference.
    route(userNews({{"account", "t", "c", now()}}));
    EXPECT_EQ(UserDefault::GetStringForKey("account"), "13800000000");
}

TEST_F(NoticeHandlers, ARegisteredUserKeepsTheServersStatus) {
    UserData::GetInstance().setIsVisitor(false);
    // n1 is 90 days old, far past the age at which a visitor's notice counts as read. n2 spells
    // out popup 0, type 1 and status 1.
    route(userNews({{"n1", "t", "c", now() - 90 * 86400}, {"n2", "t", "c", now(), 0, 1, 1}}));
    EXPECT_EQ(UserNewsMgr::getInstance().getUserNews("n1")->status, 0);  // old, still unread
    EXPECT_EQ(UserNewsMgr::getInstance().getUserNews("n2")->status, 1);
    // No local mark is written for a registered user; the server's status is the only source.
    EXPECT_EQ(UserDefault::GetIntForKey(HandleMsgNotice::visitorReadKey("n1"), 0), 0);
}

TEST_F(NoticeHandlers, AVisitorsOldNoticesCountAsRead) {
    UserData::GetInstance().setIsVisitor(true);
    // The two ages sit on either side of the visitor's 30-day limit.
    route(userNews({{"old", "t", "c", now() - 31 * 86400}, {"new", "t", "c", now() - 29 * 86400}}));
    EXPECT_EQ(UserNewsMgr::getInstance().getUserNews("old")->status, 1);
    EXPECT_EQ(UserNewsMgr::getInstance().getUserNews("new")->status, 0);
}

TEST_F(NoticeHandlers, OnlyRecentUnreadImportantNoticesPopUp) {
    UserData::GetInstance().setServerTime(now());
    // Each notice fails exactly one condition for a pop-up: "old" is 16 days old, "read" has
    // status 1 and "plain" does not ask for one.
    route(userNews({{"old", "t", "c", now() - 16 * 86400, 1},
                    {"read", "t", "c", now() - 3600, 1, 1, 1},
                    {"plain", "t", "c", now() - 3600, 0}}));
    EXPECT_EQ(UserNewsMgr::getInstance().getAllRedDotNum(), 2);  // old and plain are unread
    EXPECT_FALSE(DialogMgr::getInstance().current());

    route(userNews({{"hour", "t", "c", now() - 3600, 1}}));
    const DialogMgr::Entry* shown = DialogMgr::getInstance().current();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->id, "hour");
    EXPECT_EQ(shown->panel, "NotifyPanel");
    EXPECT_FALSE(shown->barrierDismissible);
}

TEST_F(NoticeHandlers, TwoPopUpsQueueAndClosingOneMarksOnlyItRead) {
    UserData::GetInstance().setServerTime(now());
    Posts posts({topics::kUpdateDotNum});
    route(userNews({{"p1", "t", "c", now() - 60, 1, 2}, {"p2", "t", "c", now() - 30, 1, 2}}));
    DialogMgr& dialogs = DialogMgr::getInstance();
    // The number includes the dialog now open: p1 is current and p2 waits behind it.
    EXPECT_EQ(dialogs.pendingCount(), 2u);
    ASSERT_TRUE(dialogs.current());
    EXPECT_EQ(dialogs.current()->id, "p1");
    EXPECT_EQ(UserNewsMgr::getInstance().getAllRedDotNum(), 2);

    // The notice's id is handed back as the dialog's result. The read mark and the move on to p2
    // both happen within this call.
    dialogs.closeCurrent(QString("p1"));
    EXPECT_EQ(UserNewsMgr::getInstance().getUserNews("p1")->status, 1);
    EXPECT_EQ(UserNewsMgr::getInstance().getUserNews("p2")->status, 0);
    EXPECT_EQ(UserNewsMgr::getInstance().getAllRedDotNum(), 1);
    ASSERT_TRUE(dialogs.current());
    EXPECT_EQ(dialogs.current()->id, "p2");
    EXPECT_EQ(posts.count(topics::kUpdateDotNum), 2);  // the batch, then the read mark
}

TEST_F(NoticeHandlers, ReadMarksFromTheGateway) {
    route(userNews({{"a", "t", "c", now()}, {"b", "t", "c", now()}}));
    // Flag 0 makes the handler ignore the message, so "a" stays unread.
    route(BodyWriter(22004).u16(0).u32(1).str("a").take());
    EXPECT_EQ(UserNewsMgr::getInstance().getAllRedDotNum(), 2);
    // The unknown id "zz" is skipped without spoiling the mark for "a": two red dots become one.
    route(BodyWriter(22004).u16(1).u32(2).str("a").str("zz").take());
    EXPECT_EQ(UserNewsMgr::getInstance().getUserNews("a")->status, 1);
    EXPECT_EQ(UserNewsMgr::getInstance().getAllRedDotNum(), 1);
}

TEST_F(NoticeHandlers, CountsBeyondTheBodyEndWithIt) {
    loadCatalogue({{"rb2410", "SHF"}});
    BodyWriter alerts(10017);
    // The count claims 65535 records but the body holds one and a stray byte. Reading has to stop
    // at the end of the body and keep what was complete. Only the alert is checked here, not its
    // remark.
    alerts.u16(21).u16(0xFFFF);
    alertRecord(alerts, 1, "rb2410.SHF", 1, 1).str("r").u8(1);
    route(alerts.take());
    EXPECT_EQ(WarnData::GetInstance().list().size(), 1u);

    BodyWriter notices(22003);
    notices.u16(1).u16(0x7FFF).str("a").str("t").str("c").u32(1).u8(0).u8(1).u8(0).u8(5);
    route(notices.take());
    // Created after the notices went in, so the single post counted below belongs to the read
    // marks alone.
    Posts posts({topics::kUpdateDotNum});
    // The claimed count is close to the top of a signed 32-bit number. The handler must neither
    // loop nor reserve by it, and it still posts once for the one id it could read.
    route(BodyWriter(22004).u16(1).u32(0x7FFFFFFF).str("a").u8(1).take());
    EXPECT_EQ(UserNewsMgr::getInstance().getUserNews("a")->status, 1);
    EXPECT_EQ(posts.count(topics::kUpdateDotNum), 1);
}

TEST_F(NoticeHandlers, NewestNoticesFirstAfterABatch) {
    // Times 1000, 3000 and 2000 arrive unsorted, so the expected order b, c, a can only come from
    // sorting by time, newest first.
    route(userNews({{"a", "t", "c", 1000}, {"b", "t", "c", 3000}, {"c", "t", "c", 2000}}));
    std::vector<std::string> order;
    for (const auto& n : UserNewsMgr::getInstance().vtUserNews())
        order.push_back(n.msgID);
    EXPECT_EQ(order, (std::vector<std::string>{"b", "c", "a"}));
}

// Fills in only the status and the body bytes, the parts these tests vary.
HttpResponse httpReply(long status, const std::string& body) {
    HttpResponse response;
    response.statusCode = status;
    response.bodyBytes.assign(body.begin(), body.end());
    return response;
}

// The JSON key for the pop-up request is "import"; only the value 1 leads to a dialog.
Json noticeItem(const std::string& id, std::int64_t time, int important, int status = 0) {
    return {{"msgID", id},         {"title", "标题"}, {"content", "内容"}, {"msgTime", time},
            {"import", important}, {"msgType", 4},    {"status", status}};
}

TEST_F(NoticeHandlers, FetchedNoticesReplaceTheStoreOnlyWhenTheFetchSucceeded) {
    route(userNews({{"kept", "t", "c", now()}}));
    HandleMsg& handler = HandleMsg::GetInstance();
    // Three ways to fail: a bad HTTP status, a body that does not parse and JSON without
    // "msgList". In each the stored notices must survive.
    handler.handleNofityMsg(0, httpReply(500, "{}"));
    handler.handleNofityMsg(0, httpReply(200, "not json"));
    handler.handleNofityMsg(0, httpReply(200, R"({"other":[]})"));
    EXPECT_TRUE(UserNewsMgr::getInstance().getUserNews("kept"));

    UserData::GetInstance().setServerTime(now());
    const Json reply = {
        {"msgList", {noticeItem("h1", now() - 60, 2), noticeItem("h2", now(), 1, 1)}}};
    // A good reply replaces the whole store, which is why "kept" disappears, whereas a pushed
    // batch only adds to it.
    handler.handleNofityMsg(0, httpReply(200, reply.dump()));
    EXPECT_FALSE(UserNewsMgr::getInstance().getUserNews("kept"));
    ASSERT_EQ(UserNewsMgr::getInstance().vtUserNews().size(), 2u);
    EXPECT_EQ(UserNewsMgr::getInstance().vtUserNews()[0].msgID, "h2");
    EXPECT_EQ(UserNewsMgr::getInstance().getUserNews("h1")->title, "标题");
    // h1 is unread and h2 arrives as read, so one red dot remains.
    EXPECT_EQ(UserNewsMgr::getInstance().getAllRedDotNum(), 1);
    // "import" 2 never pops up, and a read notice neither.
    EXPECT_FALSE(DialogMgr::getInstance().current());

    handler.handleNofityMsg(0,
                            httpReply(200, Json{{"msgList", {noticeItem("h3", now(), 1)}}}.dump()));
    ASSERT_TRUE(DialogMgr::getInstance().current());
    EXPECT_EQ(DialogMgr::getInstance().current()->id, "h3");
}

TEST_F(NoticeHandlers, FetchedNumbersWithoutA64BitValueCountAsAbsent) {
    // A visitor's notices expire after 30 days: a time of 0 is long expired.
    UserData::GetInstance().setIsVisitor(true);
    Config::GetInstance().set("NotifyExpireTime", 30);
    const struct {
        std::string id;
        // Pasted into the JSON as raw text, so the parser meets the number exactly as written
        // here.
        std::string time;
        // Shows whether the time was usable. 1e300, 1.5 and 2^64 - 1 have no signed 64-bit value,
        // so they count as 0, which is expired and stored as read (1). A recent time written with
        // ".0" is still a whole number and stays unread (0). The two 64-bit limits are valid: the
        // largest is never expired, the smallest always is.
        int status;  // as stored
    } cases[] = {
        {"huge", "1e300", 1},
        {"below", "-1e300", 1},
        {"unsigned", "18446744073709551615", 1},
        {"fraction", "1.5", 1},
        {"recent as a double", std::to_string(now()) + ".0", 0},
        {"at the end", "9223372036854775807", 0},
        {"at the start", "-9223372036854775808", 1},
    };
    // Each item also carries a status of 1e300 and a msgType of -1e300. Both count as absent, so
    // the stored status depends on expiry alone and msgType ends up as 0.
    std::string list;
    for (const auto& c : cases)
        list += std::string(list.empty() ? "" : ",") + R"({"msgID":")" + c.id +
                R"(","title":"t","msgTime":)" + c.time + R"(,"status":1e300,"msgType":-1e300})";
    HandleMsg::GetInstance().handleNofityMsg(0, httpReply(200, R"({"msgList":[)" + list + "]}"));
    for (const auto& c : cases) {
        const auto* notice = UserNewsMgr::getInstance().getUserNews(c.id);
        ASSERT_TRUE(notice) << c.id;
        EXPECT_EQ(notice->status, c.status) << c.id;
        EXPECT_EQ(notice->msgType, 0) << c.id;
    }
}

TEST_F(NoticeHandlers, ANoticeListFarBeyondAnyReplyIsRefusedUnread) {
    route(userNews({{"kept", "t", "c", now()}}));
    // Valid JSON with an empty "msgList", padded by 5 << 20 = 5,242,880 characters. Only its size
    // sets it apart from an acceptable reply, so "kept" surviving shows that the size was checked.
    std::string big = R"({"msgList":[],"pad":")" + std::string(5 << 20, 'x') + "\"}";
    HandleMsg::GetInstance().handleNofityMsg(0, httpReply(200, big));
    EXPECT_TRUE(UserNewsMgr::getInstance().getUserNews("kept"));
}

TEST_F(NoticeHandlers, NoticeQueryAddress) {
    Config::GetInstance().set("getNotify", "http://notice.test/qry");
    Config::GetInstance().set("UpdateVersion", 3033);
    UserData::GetInstance().setUserID(42);
    // UpdateVersion fills both startVer and endVer, and the "|" in the filter is percent-encoded
    // as %7C.
    EXPECT_EQ(HandleMsgNotice::getNotifyUrl(),
              "http://notice.test/qry?userid=42&startVer=3033&endVer=3033&PlatformTag=1"
              "&filter=5%7C6");
    // Platform and account state change together, so the second address shows both effects:
    // PlatformTag goes from 1 to 4, and the filter loses its value but keeps its key.
    TargetPlatform::GetInstance().setKind(TargetPlatform::Kind::macos);
    BusinessManager& business = BusinessManager::GetInstance();
    business.iAccountState = 2;
    business.eLoginStatus = BusinessLoginStatus::AccountOLogIn;
    business.iTradeNo = 7;
    EXPECT_EQ(HandleMsgNotice::getNotifyUrl(),
              "http://notice.test/qry?userid=42&startVer=3033&endVer=3033&PlatformTag=4&filter=");
}

// ---- News flash, live broadcast, adverts, user information, coins ----

TEST_F(NoticeHandlers, NewsFlashAndLiveBroadcast) {
    Posts posts({topics::kAddRemindInfo});
    // A loaded tab of every channel takes the live item at its top.
    NewsDataManager& news = NewsDataManager::GetInstance();
    // Channel -1 stands for every channel, so the item for channel 1 belongs in this tab as well.
    news.navBarList.push_back({.id = 1, .name = "全部", .channels = {-1}});
    // A placeholder item makes the tab count as loaded. The live item goes in front of it, which
    // gives the two entries checked below.
    news.navBarList.back().newsList.push_back(std::make_shared<NewsModel>());
    route(BodyWriter(1000)
              .str(R"({"id":"n9","action":1,"data":{"content":"快讯"},"channel":[1]})")
              .take());
    ASSERT_EQ(news.navBarList.back().newsList.size(), 2u);
    EXPECT_EQ(news.navBarList.back().newsList.front()->text.toStdString(), "快讯");

    route(BodyWriter(1001).str(R"({"is_live":1,"title":"早盘"})").take());
    route(BodyWriter(1001).str(R"({"is_live":0,"title":"收盘"})").take());
    const auto live = posts.reminders(RemindType::live);
    // Only the message with is_live 1 raises a reminder; the one with 0 stays silent.
    ASSERT_EQ(live.size(), 1u);
    EXPECT_NE(live[0].find("早盘"), std::string::npos);
}

struct AdCase {
    const char* name;
    std::string json;
    // The one place asked for, if any.
    std::optional<DisplayType> requested;
};

// Inherits the fixture, so each case gets its own window setup and its own request counts.
class AdvertPush : public NoticeHandlers, public ::testing::WithParamInterface<AdCase> {};

TEST_P(AdvertPush, RequestsThePlaceOnlyForThisChannel) {
    Config::GetInstance().set("adChannel", "ZephyraPC");
    route(BodyWriter(23001).str(GetParam().json).take());
    // Goes through the other places too, so a request for the wrong one would show. An empty
    // optional equals no place, which makes the expected count 0 throughout.
    for (const DisplayType place : {DisplayType::ql_home_tr, DisplayType::ql_banner,
                                    DisplayType::opening, DisplayType::alert, DisplayType::unknow})
        EXPECT_EQ(AdData::GetInstance().requestCount(place), place == GetParam().requested ? 1 : 0)
            << toString(place);
}

// The last argument names each case after its AdCase, so names must be unique and use only
// characters that gtest accepts.
INSTANTIATE_TEST_SUITE_P(
    Pushes, AdvertPush,
    ::testing::Values(
        AdCase{"Matches", R"({"event":"qad-update","data":{"app":"ZephyraPC","display":"alert"}})",
               DisplayType::alert},
        AdCase{"OtherApp", R"({"event":"qad-update","data":{"app":"Other","display":"alert"}})",
               std::nullopt},
        AdCase{"OtherEvent", R"({"event":"qad-new","data":{"app":"ZephyraPC","display":"alert"}})",
               std::nullopt},
        AdCase{"NoDisplay", R"({"event":"qad-update","data":{"app":"ZephyraPC"}})", std::nullopt},
        AdCase{"UnknownPlace",
               R"({"event":"qad-update","data":{"app":"ZephyraPC","display":"side"}})",
               std::nullopt},
        AdCase{"NotJson", "qad-update", std::nullopt}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(NoticeHandlers, UserInformationChanged) {
    Posts posts({topics::kUpdateUserInfo});
    // Flag 0 posts nothing; only the message with flag 1 leads to an update.
    route(BodyWriter(40002).u16(0).take());
    route(BodyWriter(40002).u16(1).take());
    EXPECT_EQ(posts.count(topics::kUpdateUserInfo), 1);
}

TEST_F(NoticeHandlers, CoinsGranted) {
    Posts posts({topics::kGetCoin, topics::kUpdateCoinNum, topics::kAddRemindInfo});
    // Flag 0 is dropped before the status is read: no error either.
    route(BodyWriter(40015).u8(0).u32(500).str("{}").take());
    EXPECT_EQ(posts.total(), 0);

    // The reply's own tip "x" is replaced by the fixed check-in text, while the coin number passes
    // through unchanged.
    route(BodyWriter(40015).u8(1).u32(200).str(R"({"coin":5,"tip":"x"})").take());
    const auto map = posts.lastAs<Json>(topics::kGetCoin);
    ASSERT_TRUE(map);
    EXPECT_EQ((*map)["coin"], 5);
    EXPECT_EQ((*map)["tip"], "签到成功,");
    EXPECT_EQ(posts.names(), (std::vector<std::string>{"getCoin", "updateCoinNum"}));

    // Flag 1 with a status other than 200 ends in the network error reminder, and the body is not
    // used.
    route(BodyWriter(40015).u8(1).u32(503).str("{}").take());
    EXPECT_EQ(posts.reminders(RemindType::error), (std::vector<std::string>{"网关网络异常"}));
}

TEST_F(NoticeHandlers, CoinStatePostsInEveryCase) {
    Posts posts({topics::kGetRewardState});
    UserData::GetInstance().setSignInTime(5);
    // Flag 0 leaves the sign-in time at 5 but still posts, so a waiting view gets an answer either
    // way.
    route(BodyWriter(40016).u8(0).u64(99).take());
    EXPECT_EQ(UserData::GetInstance().getSignInTime(), 5);
    route(BodyWriter(40016).u8(1).u64(1718064000).take());
    EXPECT_EQ(UserData::GetInstance().getSignInTime(), 1718064000);
    EXPECT_EQ(posts.count(topics::kGetRewardState), 2);
}

TEST_F(NoticeHandlers, CheckIn) {
    Posts posts({topics::kGetCoin, topics::kUpdateCoinNum, topics::kAddRemindInfo});
    // Two statuses must agree: the 32-bit one ahead of the body and the "status" inside the JSON.
    route(BodyWriter(40017).u32(200).str(R"({"status":200,"coin":1})").take());
    EXPECT_EQ(posts.count(topics::kGetCoin), 1);
    EXPECT_EQ(posts.count(topics::kUpdateCoinNum), 1);

    // With an outer 200, an inner status of 5 shows the server's message and an inner 0 shows
    // nothing. An outer 404 gives the general network error. None of the three grants coins.
    route(BodyWriter(40017).u32(200).str(R"({"status":5,"message":"今日已签到"})").take());
    route(BodyWriter(40017).u32(200).str(R"({"status":0,"message":"不显示"})").take());
    route(BodyWriter(40017).u32(404).str("{}").take());
    EXPECT_EQ(posts.reminders(RemindType::error),
              (std::vector<std::string>{"今日已签到", "网关网络异常"}));
    EXPECT_EQ(posts.count(topics::kGetCoin), 1);
}

TEST_F(NoticeHandlers, RewardStatus) {
    Posts posts({topics::kRewardStatus});
    // A status other than 200 and a body that does not parse are both dropped without a post.
    route(BodyWriter(40018).u32(500).str(R"({"a":1})").take());
    route(BodyWriter(40018).u32(200).str("broken").take());
    EXPECT_EQ(posts.count(topics::kRewardStatus), 0);
    route(BodyWriter(40018).u32(200).str(R"({"a":1})").take());
    ASSERT_TRUE(posts.lastAs<Json>(topics::kRewardStatus));
    EXPECT_EQ((*posts.lastAs<Json>(topics::kRewardStatus))["a"], 1);
}

TEST_F(NoticeHandlers, MainOnlyMessagesAreDroppedInAChartWindow) {
    // The main scope has to end before the chart window opens; emplace alone would call open()
    // while "main" was still current.
    scope_.reset();
    scope_.emplace(open("chart2", 2));
    Posts posts({topics::kUpdateUserInfo, topics::kGetRewardState, topics::kRewardStatus});
    route(BodyWriter(40002).u16(1).take());
    // In the main window this message posts whatever its flag says, so the silence here comes from
    // the window and not from the flag.
    route(BodyWriter(40016).u8(0).u64(0).take());
    route(userNews({{"a", "t", "c", now()}}));
    EXPECT_EQ(posts.total(), 0);
    EXPECT_TRUE(UserNewsMgr::getInstance().vtUserNews().empty());
    route(BodyWriter(40018).u32(200).str("{}").take());  // shared by every window
    EXPECT_EQ(posts.count(topics::kRewardStatus), 1);
}

}  // namespace
}  // namespace quillon::messages_test
