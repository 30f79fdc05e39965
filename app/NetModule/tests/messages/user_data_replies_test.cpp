// Replies of the user-data service: to the watch list and as notifications for the drawing
// manager; and the requests answered by the sandbox's service, one side against the other.
#include "app/DataBase/account/user_data.h"
#include "app/DataBase/favorites/favorites_data.h"
#include "app/NetModule/handle_msg_user_data.h"
#include "app/NetModule/net_client.h"
#include "app/NetModule/tests/messages/messages_test_util.h"
#include "sandbox/services/userdata/user_data_service.h"

namespace quillon::messages_test {
namespace {

// Fills in the status and the body and leaves the response's other fields at their defaults, so a
// handler under test can decide by these two alone.
HttpResponse reply(long status, const Bytes& body) {
    HttpResponse response;
    response.statusCode = status;
    response.bodyBytes = body;
    return response;
}

// The window has to be current while a test runs, because Posts subscribes in the current window
// and the handlers post there. Posts objects are locals of the test bodies, so they are gone
// before TearDown ends the scope.
class UserDataReplies : public Windows {
  protected:
    void SetUp() override { scope_.emplace(open("main")); }
    void TearDown() override {
        // Ends the scope before the base class deletes the engine it refers to.
        scope_.reset();
        Windows::TearDown();
    }
    std::optional<engine::Engine::Scope> scope_;
};

// The two counts say how often each callback must run for this reply; in the cases below their sum
// is 1 or, for the HTTP error, 0.
struct UploadCase {
    const char* name;
    long status;
    Bytes body;
    int successes;
    int errors;
};

class UploadReply : public UserDataReplies, public ::testing::WithParamInterface<UploadCase> {};

// An HTTP error runs neither callback and leaves just a log line, so a caller cannot count on
// being called back for each reply.
TEST_P(UploadReply, CallsOneCallbackByResult) {
    const auto& c = GetParam();
    Posts posts({topics::kShowLog});
    int successes = 0;
    int errors = 0;
    HandleMsgUserData::onFavoritesUploadReply(
        reply(c.status, c.body), [&] { ++errors; }, [&] { ++successes; });
    EXPECT_EQ(successes, c.successes);
    EXPECT_EQ(errors, c.errors);
    // Replies with status 200 that are refused or too short reach the error callback without this
    // log line.
    EXPECT_EQ(posts.logged("upload favorite fail"), c.status != 200);
}

// The body is a 16-bit result and one more byte. ShortBody has the accepting result 1 but lacks
// that byte, and it is counted as an error.
INSTANTIATE_TEST_SUITE_P(
    Results, UploadReply,
    ::testing::Values(UploadCase{"Accepted", 200, BodyWriter().u16(1).u8(1).take(), 1, 0},
                      UploadCase{"Refused", 200, BodyWriter().u16(2).u8(1).take(), 0, 1},
                      UploadCase{"ShortBody", 200, BodyWriter().u16(1).take(), 0, 1},
                      UploadCase{"HttpError", 500, BodyWriter().u16(1).u8(1).take(), 0, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(UserDataReplies, DownloadHandsTheThreeMembersToTheWatchListInOrder) {
    Posts posts({topics::kFavoriteChange, topics::kShowLog});
    // This text is also the beginning of the next log line and logged() searches for a part, so it
    // has to be checked before the second reply is handled.
    HandleMsgUserData::onAllSettingFavDownloadReply(reply(500, {}));
    EXPECT_TRUE(posts.logged("download favorite fail"));
    // Result 3 means that the service does not know the user; nothing is handed to the watch list,
    // as the count of 0 confirms.
    HandleMsgUserData::onAllSettingFavDownloadReply(reply(200, BodyWriter().u16(3).take()));
    EXPECT_TRUE(posts.logged("download favorite fail, error user id"));
    EXPECT_EQ(posts.count(topics::kFavoriteChange), 0);

    // Values are the stored bytes, one character per byte: "\u00e8\u00fd\u0000\u0000" is the
    // int32 65000; the group key is the UTF-8 of "自", its contents one code key.
    StockInfo& rb = StockData::GetInstance().addStock(std::make_unique<StockInfo>("rb2410", "SHF"));
    // The instrument is registered and the data marked as loaded before the reply arrives, because
    // the lists compared below hold pointers to this very StockInfo.
    StockData::GetInstance().setLoaded(true);
    const std::string text =
        R"({"1":{"rb2410.SHF":"\u00e8\u00fd\u0000\u0000"},"6":{"\u00e8\u0087\u00aa":"\u0000\u0000\u0000\u0000"},)"
        R"("7":{"\u00e8\u0087\u00aa":"\u0001\u0000\u0000\u0000\u000arb2410.SHF"}})";
    HandleMsgUserData::onAllSettingFavDownloadReply(
        reply(200, BodyWriter().u16(1).str(text).take()));
    // Three members were applied, yet there is one notification for the whole reply.
    EXPECT_EQ(posts.count(topics::kFavoriteChange), 1);
    const FavoritesData& favorites = FavoritesData::GetInstance();
    EXPECT_EQ(favorites.vtFavorites, (FavoritesData::StockList{&rb}));
    EXPECT_EQ(rb.iFavoritesSort, 65000);
    EXPECT_EQ(favorites.vtGroupName, (std::vector<std::string>{"自"}));
    EXPECT_EQ(favorites.mapGroupStock.at("自"), (FavoritesData::StockList{&rb}));
}

TEST_F(UserDataReplies, DrawingUploadReadsItsFieldsBeforeTheResult) {
    Posts posts({topics::kUploadDrawToolData, topics::kShowLog});
    // The reply is a 16-bit result, a 64-bit version, the code and a 32-bit period. The posted
    // result carries the last three.
    HandleMsgUserData::onDrawingToolUploadReply(
        reply(200, BodyWriter().u16(1).i64(12).str("rb2410.SHF").u32(15).take()));
    const auto result = posts.lastAs<DrawToolSyncResult>(topics::kUploadDrawToolData);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->version, 12);
    EXPECT_EQ(result->strCodeMarket, "rb2410.SHF");
    EXPECT_EQ(result->timeValue, 15);

    // None of the next three replies may post: result 3 although its fields are complete, an HTTP
    // error, and result 1 with a body that ends after the version. The count therefore stays at
    // the 1 from above.
    HandleMsgUserData::onDrawingToolUploadReply(
        reply(200, BodyWriter().u16(3).i64(0).str("").u32(0).take()));
    HandleMsgUserData::onDrawingToolUploadReply(reply(404, {}));
    HandleMsgUserData::onDrawingToolUploadReply(reply(200, BodyWriter().u16(1).i64(12).take()));
    EXPECT_EQ(posts.count(topics::kUploadDrawToolData), 1);
}

// Modify and delete replies have the same layout, so one test covers both; a case supplies the
// handler, the topic it posts to and its log text for an unknown user.
struct SyncCase {
    const char* name;
    void (*handle)(const HttpResponse&);
    TopicName notification;
    const char* unknownUserLog;
};

class DrawingSyncReply : public UserDataReplies, public ::testing::WithParamInterface<SyncCase> {};

TEST_P(DrawingSyncReply, PostsUnlessTheUserIsUnknown) {
    const auto& c = GetParam();
    Posts posts({c.notification, topics::kShowLog});
    c.handle(reply(200, BodyWriter().u16(3).take()));
    EXPECT_TRUE(posts.logged(c.unknownUserLog));
    // The code is complete but the 32-bit period after it is missing, so nothing is posted even
    // though the result is 1.
    c.handle(reply(200, BodyWriter().u16(1).i64(4).str("CL").take()));  // short
    EXPECT_EQ(posts.count(c.notification), 0);
    // Result 9 is neither 1 nor 3 and is posted all the same: for these two handlers a complete
    // body matters, and 3 is the result that withholds the notification.
    c.handle(reply(200, BodyWriter().u16(9).i64(4).str("CL.NYM").u32(1).take()));
    const auto result = posts.lastAs<DrawToolSyncResult>(c.notification);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->version, 4);
    EXPECT_EQ(result->strCodeMarket, "CL.NYM");
    EXPECT_EQ(result->timeValue, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, DrawingSyncReply,
    ::testing::Values(SyncCase{"Modify", &HandleMsgUserData::onDrawingToolModifyReply,
                               topics::kModifyDrawTool, "modify drawing tool fail, error user id"},
                      SyncCase{"Delete", &HandleMsgUserData::onDrawingToolDeleteReply,
                               topics::kDeleteDrawTool, "delete drawing tool fail, error user id"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(UserDataReplies, DrawingDownload) {
    Posts posts({topics::kDownloadDrawToolData, topics::kShowLog});
    HandleMsgUserData::onDrawingToolDownloadReply(reply(200, BodyWriter().u16(3).take()));
    EXPECT_TRUE(posts.logged("download drawing tool fail, error user id"));

    // After the result come the code, the period, a 32-bit version and the number of entries. With
    // 0 entries the reply is still posted, so the receiver learns version 6 along with an empty
    // map.
    HandleMsgUserData::onDrawingToolDownloadReply(
        reply(200, BodyWriter().u16(1).str("rb2410.SHF").u32(15).u32(6).u32(0).take()));
    auto empty = posts.lastAs<DrawToolDownloadResult>(topics::kDownloadDrawToolData);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->eResult, 1);
    EXPECT_EQ(empty->version, 6);
    EXPECT_TRUE(empty->mapData.empty());

    // The 0xFF and the final zero show that records are treated as raw bytes: handling them as a C
    // string would drop the last one.
    const Bytes a = {0x01, 0xFF, 0x00};
    // Each entry is a 64-bit id, a 32-bit length and that many bytes. The id 1 << 40 would turn
    // into 0 if cut to 32 bits, and its length of 0 gives an empty record, not a missing one.
    HandleMsgUserData::onDrawingToolDownloadReply(reply(200, BodyWriter()
                                                                 .u16(2)
                                                                 .str("rb2410.SHF")
                                                                 .u32(15)
                                                                 .u32(7)
                                                                 .u32(2)
                                                                 .u64(3)
                                                                 .u32(3)
                                                                 .raw(a)
                                                                 .u64(1ull << 40)
                                                                 .u32(0)
                                                                 .take()));
    auto two = posts.lastAs<DrawToolDownloadResult>(topics::kDownloadDrawToolData);
    ASSERT_TRUE(two);
    EXPECT_EQ(two->eResult, 2);
    ASSERT_EQ(two->mapData.size(), 2u);
    // The explicit length 3 is needed, since a plain literal would end the expected string at its
    // zero byte.
    EXPECT_EQ(two->mapData.at(3), std::string("\x01\xff\x00", 3));
    EXPECT_EQ(two->mapData.at(1ll << 40), "");

    // An entry longer than the body ends the reply without a notification.
    HandleMsgUserData::onDrawingToolDownloadReply(reply(
        200,
        BodyWriter().u16(1).str("rb2410.SHF").u32(15).u32(7).u32(1).u64(3).u32(9).raw(a).take()));
    // The last entry announces 9 bytes and has 3; the count of 2 comes from the empty reply and
    // the one with two entries.
    EXPECT_EQ(posts.count(topics::kDownloadDrawToolData), 2);
}

// The terminal's bodies through the sandbox's service and its replies back through the
// terminal's handlers.
TEST_F(UserDataReplies, RoundTripThroughTheSandboxService) {
    sandbox::UserDataService service;
    UserData::GetInstance().setUserID(88);
    // Passes a built body to the service and wraps the answer as an HTTP reply. A missing body is
    // recorded as a failure, but the call goes on with empty bytes. The status is 200 throughout,
    // so a refusal shows up in the body's result.
    const auto answer = [&](const std::string& path, std::optional<MsgPacket> body) {
        EXPECT_TRUE(body) << path;
        return reply(200, service.handle(path, body ? bytesOf(*body) : Bytes{}));
    };

    StockInfo& rb = StockData::GetInstance().addStock(std::make_unique<StockInfo>("rb2410", "SHF"));
    StockData::GetInstance().setLoaded(true);
    const Bytes sort = BodyWriter().u32(65000).bytes();
    // The reply is dropped here; the next line looks into the service's own store instead.
    answer("favorite-add", HandleMsgUserData::buildFavoritesAdd("rb2410.SHF", sort));
    EXPECT_EQ(service.favorites(88).at("rb2410.SHF"), sort);

    Posts posts({topics::kFavoriteChange, topics::kUploadDrawToolData,
                 topics::kDownloadDrawToolData, topics::kDeleteDrawTool});
    // The service answers from what the add stored, so the 65000 found below has travelled to the
    // service as sort bytes and come back as JSON text.
    HandleMsgUserData::onAllSettingFavDownloadReply(
        answer("all-download", HandleMsgUserData::buildAllSettingFavDownload()));
    EXPECT_EQ(posts.count(topics::kFavoriteChange), 1);
    EXPECT_EQ(FavoritesData::GetInstance().vtFavorites, (FavoritesData::StockList{&rb}));
    EXPECT_EQ(rb.iFavoritesSort, 65000);

    const Bytes record = {0x10, 0x80, 0x00, 0x7F};
    // This is the upload form of an entry, with a 32-bit id. The download returns ids in 64 bits,
    // and the drawing must still be found under 5.
    const Bytes entry = BodyWriter().u32(5).u32(record.size()).raw(record).bytes();
    HandleMsgUserData::onDrawingToolUploadReply(answer(
        "drawing-upload", HandleMsgUserData::buildDrawingToolUpload("rb2410.SHF", 15, 1, entry)));
    const auto uploaded = posts.lastAs<DrawToolSyncResult>(topics::kUploadDrawToolData);
    ASSERT_TRUE(uploaded);
    // The first upload for this user, code and period gets version 1.
    EXPECT_EQ(uploaded->version, 1);

    HandleMsgUserData::onDrawingToolDownloadReply(answer(
        "drawing-download", HandleMsgUserData::buildDrawingToolDownload("rb2410.SHF", 15, 0)));
    const auto downloaded = posts.lastAs<DrawToolDownloadResult>(topics::kDownloadDrawToolData);
    ASSERT_TRUE(downloaded);
    // Asserted before the next line, because at(5) would throw if the id were missing.
    ASSERT_EQ(downloaded->mapData.count(5), 1u);
    EXPECT_EQ(downloaded->mapData.at(5), std::string(record.begin(), record.end()));

    // The id 0 names no single drawing: it clears what is stored for this code and period, as the
    // service's empty list shows.
    HandleMsgUserData::onDrawingToolDeleteReply(
        answer("drawing-delete", HandleMsgUserData::buildDrawingToolDelete(0, "rb2410.SHF", 15)));
    EXPECT_EQ(posts.count(topics::kDeleteDrawTool), 1);
    EXPECT_TRUE(service.drawings(88, "rb2410.SHF", 15)->drawings.empty());

    // A user the service does not know.
    UserData::GetInstance().setUserID(0);
    // A user id of 0 still counts as set, so the builder produces a body and the refusal comes
    // from the service. The count stays at the 1 from the first download.
    HandleMsgUserData::onAllSettingFavDownloadReply(
        answer("all-download", HandleMsgUserData::buildAllSettingFavDownload()));
    EXPECT_EQ(posts.count(topics::kFavoriteChange), 1);
}

}  // namespace
}  // namespace quillon::messages_test
