// Request bodies, byte for byte against bodies written with the sandbox's own writer.
#include <span>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/alerts/st_warn.h"
#include "app/DataBase/kline/kline.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/handle_min_quote_msg.h"
#include "app/NetModule/handle_msg.h"
#include "app/NetModule/handle_msg_user_data.h"
#include "app/NetModule/tests/messages/messages_test_util.h"

namespace quillon::messages_test {
namespace {

// Keeps one main window current from SetUp to TearDown, so the singletons a test sets up, such as
// SettingData and UserData, are the ones the builders read in the same window.
class RequestBodies : public Windows {
  protected:
    void SetUp() override { scope_.emplace(open("main")); }
    void TearDown() override {
        // The scope refers to the engine, and Windows::TearDown deletes that engine after opening
        // a scope of its own, so this one has to end first.
        scope_.reset();
        Windows::TearDown();
    }
    std::optional<engine::Engine::Scope> scope_;
};

// One subscription: intervalSeconds is stored in quoteInterval2 before the build, and name becomes
// the suffix of the test's name, so it has to be unique and made of letters, digits or
// underscores.
struct SubscriptionCase {
    const char* name;
    int intervalSeconds;
    std::vector<std::string> codes;
};

class CodeSubscriptions : public RequestBodies,
                          public ::testing::WithParamInterface<SubscriptionCase> {};

TEST_P(CodeSubscriptions, CarryTheIntervalInMillisecondsAndTheCodesInOrder) {
    const auto& c = GetParam();
    SettingData::GetInstance().quoteInterval2 = c.intervalSeconds;
    // Both builders must yield the same layout and differ only in the opcode, so one expectation
    // is built per opcode and compared.
    for (const auto& [opcode, build] :
         std::vector<std::pair<int, MsgPacket (*)(const std::vector<std::string>&)>>{
             {10003, &HandleMsgQuote::buildAdvQuote}, {10020, &HandleMsgQuote::buildShortQuote}}) {
        BodyWriter expected(static_cast<std::uint16_t>(opcode));
        // The setting is in seconds and the wire in milliseconds: 3 is sent as 3000. The count is
        // 16 bits wide and stands before the codes, so the empty case ends right after a count of
        // 0.
        expected.u32(c.intervalSeconds * 1000).u16(c.codes.size());
        for (const auto& code : c.codes)
            expected.str(code);
        MsgPacket packet = build(c.codes);
        EXPECT_EQ(bytesOf(packet), expected.bytes()) << opcode;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sets, CodeSubscriptions,
    ::testing::Values(SubscriptionCase{"Empty", 1, {}},
                      SubscriptionCase{"DefaultInterval", 1, {"rb2410.SHF", "CL.NYM"}},
                      SubscriptionCase{"IntervalThree", 3, {"AUTD.ICBCM"}},
                      SubscriptionCase{"KeepsOrder", 1, {"b.X", "a.X", "c.X"}}),
    [](const auto& param) { return std::string(param.param.name); });

struct PeriodCase {
    const char* text;
    int sent;
};

// The number after the colon is mapped when the item is constructed, not when the packet is built.
// In the table 0, 1, 3, 5 and 9 stay as they are, 10, 12 and 22 become 1, 13 to 15 become 2, and
// 16 and 21 become 4.
TEST_F(RequestBodies, KLineItemsGoOutWithTheirBasePeriod) {
    const PeriodCase cases[] = {
        {"X.SHF:0", 0},  {"X.SHF:1", 1},  {"X.SHF:5", 5},  {"X.SHF:9", 9},  {"X.SHF:10", 1},
        {"X.SHF:12", 1}, {"X.SHF:13", 2}, {"X.SHF:14", 2}, {"X.SHF:15", 2}, {"X.SHF:16", 4},
        {"X.SHF:21", 4}, {"X.SHF:22", 1}, {"X.SHF:3", 3},
    };
    for (const auto& c : cases) {
        const KLineQuoteItem item{std::string_view(c.text)};
        EXPECT_EQ(item.strCodeMarket, "X.SHF") << c.text;
        EXPECT_EQ(item.iQuoteType, c.sent) << c.text;
    }
    // An item made from its parts is mapped the same way.
    EXPECT_EQ(KLineQuoteItem("X.SHF", 19).iQuoteType, 4);

    SettingData::GetInstance().quoteInterval2 = 2;
    // Each item is its code followed by a 16-bit period, after the interval and the count. The
    // first item was given 14 and goes out as 2; the second was given 5 and keeps it.
    MsgPacket packet = HandleMsgQuote::buildAllKlineQuote(
        {KLineQuoteItem{std::string_view("rb2410.SHF:14")}, KLineQuoteItem("CL.NYM", 5)});
    BodyWriter expected(10002);
    expected.u32(2000).u16(2).str("rb2410.SHF").u16(2).str("CL.NYM").u16(5);
    EXPECT_EQ(bytesOf(packet), expected.bytes());
}

TEST_F(RequestBodies, HistoryFileQueryLayout) {
    // The arguments are not in wire order: the leading 7 is sent as 16 bits near the end, after
    // the 64-bit value. 3140000000 is above 2147483647, so passing it through a signed 32-bit
    // integer would spoil it, and -1 is sent as the single byte 0xFF.
    MsgPacket packet = HandleMsgQuote::buildFindHistoryFile(7, "rb2410.SHF", 2, 3140000000ll, -1);
    BodyWriter expected(10006);
    expected.str("rb2410.SHF").u8(2).u64(3140000000ull).u16(7).u8(0xFF);
    EXPECT_EQ(bytesOf(packet), expected.bytes());
}

TEST_F(RequestBodies, MiniQuoteSubscriptionAsksForTwoSeconds) {
    MsgPacket empty = HandleMinQuoteMsg::buildShortQuote({});
    EXPECT_EQ(bytesOf(empty), BodyWriter(10020).u32(2000).u16(0).bytes());
    SettingData::GetInstance().quoteInterval2 = 5;  // the mini-quote process ignores the setting
    // With the setting at 5, a builder that read it would send 5000; the expected interval is
    // still 2000.
    MsgPacket two = HandleMinQuoteMsg::buildShortQuote({"a.SH", "b.SZ"});
    EXPECT_EQ(bytesOf(two), BodyWriter(10020).u32(2000).u16(2).str("a.SH").str("b.SZ").bytes());
}

TEST_F(RequestBodies, AlertRequestsNeedTheUserId) {
    STWarn warn;
    warn.iWarnID = 9;
    warn.strCodeMarket = "rb2410.SHF";
    // 3700000000 does not fit a signed 32-bit integer, so this value also proves that the field is
    // 64 bits wide.
    warn.iWarnValue = 3700'000000;
    warn.setEType(WarnType::eWarnType_less);
    warn.addRemark("到价");

    // No user id has been set in this window yet, so both builders return an empty optional. The
    // delete gets a non-empty list here, which leaves the missing id as the reason for the
    // refusal.
    EXPECT_FALSE(HandleMsgNotice::buildWarnOperate(warn));
    EXPECT_FALSE(HandleMsgNotice::buildDeleteWarn({1}));

    UserData::GetInstance().setUserID(4321);
    auto operate = HandleMsgNotice::buildWarnOperate(warn);
    ASSERT_TRUE(operate);
    BodyWriter expected(10017);
    // All three alert requests share opcode 10017 and are told apart by the 16-bit number that
    // follows: 22 for this one, 23 for the delete and 21 for the full list. The user id takes 32
    // bits here, whereas the user-data bodies carry it in 64.
    expected.u16(22)
        .u8(0)
        .u32(4321)
        .u32(9)
        .str("rb2410.SHF")
        .u32(0)
        .i64(3700'000000)
        .u8(0)
        .str("到价");
    EXPECT_EQ(bytesOf(*operate), expected.bytes());

    // 70000 is above 65535, so the second id would be cut if ids were written in 16 bits; only
    // their count is that narrow.
    auto remove = HandleMsgNotice::buildDeleteWarn({9, 70000});
    ASSERT_TRUE(remove);
    EXPECT_EQ(bytesOf(*remove),
              BodyWriter(10017).u16(23).u32(4321).u16(2).u32(9).u32(70000).bytes());
    // The user id is set by now, so it is the empty list alone that gives no request.
    EXPECT_FALSE(HandleMsgNotice::buildDeleteWarn({}));

    // This request carries no user id, and its builder returns a plain packet, not an optional.
    MsgPacket all = HandleMsgNotice::buildAllWarn();
    EXPECT_EQ(bytesOf(all), BodyWriter(10017).u16(21).bytes());
}

TEST_F(RequestBodies, NoticeAndCoinRequests) {
    // The count before the ids is 32 bits wide here, unlike the 16 bits of the subscriptions and
    // alert deletes. No user id is set in this test, and the requests are built all the same.
    auto read = HandleMsgNotice::buildReadMessage({"n-1", "n-2"});
    ASSERT_TRUE(read);
    EXPECT_EQ(bytesOf(*read), BodyWriter(22004).u32(2).str("n-1").str("n-2").bytes());
    auto del = HandleMsgNotice::buildDelNews({"n-3"});
    ASSERT_TRUE(del);
    EXPECT_EQ(bytesOf(*del), BodyWriter(22005).u32(1).str("n-3").bytes());
    EXPECT_FALSE(HandleMsgNotice::buildReadMessage({}));
    EXPECT_FALSE(HandleMsgNotice::buildDelNews({}));

    MsgPacket state = HandleMsgNotice::buildCoinGetState();
    EXPECT_EQ(bytesOf(state), BodyWriter(40016).u8(1).bytes());
    MsgPacket checkin = HandleMsgNotice::buildCheckin();
    EXPECT_EQ(bytesOf(checkin), BodyWriter(40017).bytes());
    MsgPacket reward = HandleMsgNotice::buildRewardStatus();
    EXPECT_EQ(bytesOf(reward), BodyWriter(40018).bytes());
}

TEST_F(RequestBodies, WatchListBodies) {
    // Without a user id there is no download request; the same call succeeds at the end of the
    // test, once the id is set.
    EXPECT_FALSE(HandleMsgUserData::buildAllSettingFavDownload());
    UserData::GetInstance().setUserID(77);

    const Bytes sort = BodyWriter().u32(65000).bytes();
    auto add = HandleMsgUserData::buildFavoritesAdd("rb2410.SHF", sort);
    ASSERT_TRUE(add);
    // These bodies start with the 64-bit user id and have no opcode in front. The sort bytes are
    // copied as an opaque block behind their length, which is where the 4 before 65000 comes from.
    EXPECT_EQ(bytesOf(*add),
              BodyWriter().u64(77).u8(1).str("rb2410.SHF").u32(4).u32(65000).bytes());

    auto del = HandleMsgUserData::buildFavoritesDelete("rb2410.SHF");
    ASSERT_TRUE(del);
    EXPECT_EQ(bytesOf(*del), BodyWriter().u64(77).u8(1).str("rb2410.SHF").bytes());

    // The watch list's content of three instruments, as it builds it.
    MsgPacket content;
    // The content already holds its own count and, for each entry, the code, the length 4 and the
    // value, so the values run 65000, 64999, 64998.
    content.writeUint32(3);
    const char* codes[] = {"a.SHF", "b.DCE", "c.CZC"};
    for (int i = 0; i < 3; ++i) {
        content.writeString(codes[i]);
        content.writeInt32(4);
        content.writeInt32(65000 - i);
    }
    auto upload = HandleMsgUserData::buildFavoritesUpload(1, content);
    ASSERT_TRUE(upload);
    BodyWriter expected;
    // The builder puts the user id and its first argument, 1, in front and appends the content
    // unchanged; the 3 is the content's own count.
    expected.u64(77).u8(1).u32(3);
    for (int i = 0; i < 3; ++i)
        expected.str(codes[i]).u32(4).u32(65000 - i);
    EXPECT_EQ(bytesOf(*upload), expected.bytes());

    MsgPacket nothing;
    // An empty content packet is refused even though the user id is set.
    EXPECT_FALSE(HandleMsgUserData::buildFavoritesUpload(1, nothing));

    auto download = HandleMsgUserData::buildAllSettingFavDownload();
    ASSERT_TRUE(download);
    EXPECT_EQ(bytesOf(*download), BodyWriter().u64(77).bytes());
}

TEST_F(RequestBodies, DrawingBodiesCarryIdsInTheirOwnWidths) {
    UserData::GetInstance().setUserID(77);
    const Bytes record = {0xDE, 0xAD, 0xBE};
    // Entries as the drawing manager builds them: int32 id for an upload, int64 for a modify.
    const Bytes uploadEntry = BodyWriter().u32(5).u32(3).raw(record).bytes();
    // The modify entry takes 8 + 4 + 3 = 15 bytes and the upload entry 4 + 4 + 3 = 11. The
    // builders append either one as it is, so the caller has to choose the right width.
    const Bytes modifyEntry = BodyWriter().u64(5).u32(3).raw(record).bytes();

    auto upload = HandleMsgUserData::buildDrawingToolUpload("rb2410.SHF", 15, 1, uploadEntry);
    ASSERT_TRUE(upload);
    EXPECT_EQ(bytesOf(*upload),
              BodyWriter().u64(77).str("rb2410.SHF").u32(15).u32(1).raw(uploadEntry).bytes());
    auto modify = HandleMsgUserData::buildDrawingToolModify("rb2410.SHF", 15, 1, modifyEntry);
    ASSERT_TRUE(modify);
    EXPECT_EQ(bytesOf(*modify),
              BodyWriter().u64(77).str("rb2410.SHF").u32(15).u32(1).raw(modifyEntry).bytes());
    EXPECT_EQ(uploadEntry.size() + 4, modifyEntry.size());

    // The drawing id comes before the code as 64 bits, while the download puts its 64-bit value,
    // 12, last.
    auto removeAll = HandleMsgUserData::buildDrawingToolDelete(0, "rb2410.SHF", 15);
    ASSERT_TRUE(removeAll);
    EXPECT_EQ(bytesOf(*removeAll), BodyWriter().u64(77).u64(0).str("rb2410.SHF").u32(15).bytes());

    auto download = HandleMsgUserData::buildDrawingToolDownload("rb2410.SHF", 15, 12);
    ASSERT_TRUE(download);
    EXPECT_EQ(bytesOf(*download), BodyWriter().u64(77).str("rb2410.SHF").u32(15).u64(12).bytes());
}

TEST_F(RequestBodies, SharedDrawingsUsePeriodKeyOne) {
    // With sharing off the key is the period itself, so drawings are kept apart by period.
    EXPECT_EQ(HandleMsgUserData::drawingPeriodKey(15), 15);
    SettingData::GetInstance().sharingAllKLine = true;
    for (const int period : {1, 5, 15, 1440, 172800})
        EXPECT_EQ(HandleMsgUserData::drawingPeriodKey(period), 1) << period;
}

}  // namespace
}  // namespace quillon::messages_test
