// The upload records byte for byte, the download applier, and the hold on uploads until the
// server copy has been downloaded.
#include <QString>
#include <chrono>
#include <functional>

#include <fmt/format.h>

#include "app/DataBase/favorites/favorites_sync.h"
#include "app/DataBase/tests/favorites/favorites_test_support.h"
#include "app/NetModule/handle_msg_user_data.h"
#include "app/NetModule/net_client.h"

namespace quillon::favorites_test {
namespace {

using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

// A stored value as the download carries it: one character per byte.
std::string chars(const Bytes& bytes) {
    // Latin-1 turns each byte into the character of the same number, and toStdString() writes that
    // as UTF-8. The bytes e8 fd 00 00 become c3 a8 c3 bd 00 00. The length is passed explicitly
    // because values contain zero bytes, at which a plain C string would end.
    return QString::fromLatin1(reinterpret_cast<const char*>(bytes.data()),
                               static_cast<qsizetype>(bytes.size()))
        .toStdString();
}
// For group names, whose own UTF-8 bytes are each turned into a character: 长线 is six bytes, so it
// becomes six characters and twelve bytes.
std::string chars(const std::string& bytes) {
    return chars(Bytes(bytes.begin(), bytes.end()));
}
Bytes int32(std::int32_t v) {
    const auto b = favorites_sync::int32Value(v);
    return {b.begin(), b.end()};
}
// A group's value: int32 M, then M text8 code keys.
Bytes codeList(const Strings& codes) {
    // Two codes, CL.NYM and rb2410.SHF, give 4 + (1 + 6) + (1 + 10) = 22 bytes. The count takes
    // four bytes but each length only one, so a code here must stay below 256 characters.
    Bytes out = int32(static_cast<std::int32_t>(codes.size()));
    for (const std::string& code : codes) {
        out.push_back(static_cast<std::uint8_t>(code.size()));
        out.insert(out.end(), code.begin(), code.end());
    }
    return out;
}

// Works on the store without a server: the recorder keeps each request and the test plays the
// server by calling the stored callbacks or the onDownload functions. Tests that need the first
// download still outstanding sign the user in by hand, since signedIn() delivers one.
class FavoritesSync : public FavoritesWindow {};

TEST_F(FavoritesSync, UploadContentsHaveTheirExactBytes) {
    StockList filled = stocks({"CL.NYM", "rb2410.SHF"});
    const std::vector<favorites_sync::Group> groups = {{"空", {}}, {"短线", filled}};
    const std::vector<std::string> names = {"自选", "长线"};
    StockList three = stocks({"rb2410.SHF", "CL.NYM", "Au(T+D).ICBCM"});
    struct Case {
        const char* name;
        std::function<MsgPacket()> build;
        const char* hex;
    };
    // clang-format off
    // Each line one record: key length, key, value length, value.
    const Case cases[] = {
        {"watch list: the sort values run down from 65000",
         [&] { return favorites_sync::watchListContent(three); },
         "03000000"                                               // three records
         "0a00" "7262323431302e534846" "04000000" "e8fd0000"      // rb2410.SHF 65000
         "0600" "434c2e4e594d" "04000000" "e7fd0000"              // CL.NYM 64999
         "0d00" "417528542b44292e494342434d" "04000000" "e6fd0000"},  // Au(T+D).ICBCM
        {"group list: UTF-8 names, three bytes a character, positions from 0",
         [&] { return favorites_sync::groupListContent(names); },
         "02000000"
         "0600" "e887aae98089" "04000000" "00000000"   // 自选 0
         "0600" "e995bfe7babf" "04000000" "01000000"},  // 长线 1
        {"group contents: the empty group is left out",
         [&] { return favorites_sync::groupContentsContent(groups); },
         "01000000"
         "0600" "e79fade7babf" "16000000"                         // 短线, 22 value bytes
         "02000000" "06" "434c2e4e594d" "0a" "7262323431302e534846"},  // CL.NYM, rb2410.SHF
        {"no groups", [] { return favorites_sync::groupContentsContent({}); }, "00000000"},
    };
    // clang-format on
    for (const Case& c : cases) {
        // The content is built here, not when the table is made, so the sort values checked after
        // the loop are set by the first case.
        MsgPacket content = c.build();
        EXPECT_EQ(hex(content.getUint8Content()), c.hex) << c.name;
    }
    // Building the watch list's content also writes the sort values into the instruments, 65000
    // minus the position.
    EXPECT_EQ(stock("rb2410.SHF").iFavoritesSort, 65000);
    EXPECT_EQ(stock("CL.NYM").iFavoritesSort, 64999);
    EXPECT_EQ(stock("Au(T+D).ICBCM").iFavoritesSort, 64998);
}

TEST_F(FavoritesSync, StoredValuesOfTheDownloadAreRead) {
    using favorites_sync::bytesOfCharacters;
    // Undoes chars(): each character becomes one byte again, zeros included. The length of 4 is
    // needed in the literal because a plain string would stop at the first zero.
    EXPECT_EQ(bytesOfCharacters(chars(std::string("\xe8\xfd\x00\x00", 4))),
              std::string("\xe8\xfd\x00\x00", 4));
    EXPECT_FALSE(bytesOfCharacters("自")) << "a character above 0xFF is no byte";
    // The low byte comes first: e8 fd 00 00 is 0x0000FDE8, or 65000. The value is signed, so four
    // ff bytes read as -1 below.
    EXPECT_EQ(favorites_sync::int32OfValue(std::string("\xe8\xfd\x00\x00", 4)), 65000);
    EXPECT_EQ(favorites_sync::int32OfValue(std::string("\xff\xff\xff\xff", 4)), -1);
    // Three bytes are no int32, so the result is empty and not a number made from what is there.
    EXPECT_FALSE(favorites_sync::int32OfValue("abc"));

    const Bytes list = codeList({"CL.NYM", "rb2410.SHF"});
    const auto whole = favorites_sync::codeListOfValue(std::string(list.begin(), list.end()));
    EXPECT_EQ(whole.codes, (Strings{"CL.NYM", "rb2410.SHF"}));
    EXPECT_TRUE(whole.complete);
    // Three bytes short leaves 19 of 22. The second code announces ten characters and only seven
    // follow, so it is dropped, the first is kept and the result is marked incomplete.
    const auto cut = favorites_sync::codeListOfValue(std::string(list.begin(), list.end() - 3));
    EXPECT_EQ(cut.codes, (Strings{"CL.NYM"}));
    EXPECT_FALSE(cut.complete);
}

TEST_F(FavoritesSync, ADownloadReplacesTheWholeStore) {
    signedIn();
    // A group from before the download, accepted so that it is really in the store. It must be
    // gone afterwards, as the server's list does not name it.
    favorites().addGroup("旧组");
    sent.uploads.back().success();
    ASSERT_EQ(favorites().vtGroupName, (Strings{"旧组"}));

    // The entries are out of order on purpose: the sort value decides, highest first. GONE.XX has
    // the highest, but the catalogue has no such instrument, so it does not show in the watch
    // list.
    const Json part1 = {{"rb2410.SHF", chars(int32(64998))},
                        {"GONE.XX", chars(int32(70000))},
                        {"CL.NYM", chars(int32(65000))},
                        {"GC.CMX", chars(Bytes{1, 2, 3})},  // no int32: dropped
                        {"Au(T+D).ICBCM", chars(int32(64999))}};
    // Here the lowest number comes first, the opposite of the watch list: positions 0, 1 and 5
    // give 短线, 长线, 远期.
    const Json part6 = {{chars(std::string("长线")), chars(int32(1))},
                        {chars(std::string("短线")), chars(int32(0))},
                        {chars(std::string("远期")), chars(int32(5))}};  // a gap: still last
    const Json part7 = {
        {chars(std::string("短线")), chars(codeList({"GONE.XX", "CL.NYM", "rb2410.SHF"}))},
        {chars(std::string("无名")), chars(codeList({"CL.NYM"}))},  // not in part "6"
        {chars(std::string("远期")), chars(codeList({}))}};
    // The names go in before the contents, because contents under a name that is not in the group
    // list are dropped, as 无名 shows.
    favorites().onDownloadFavorite(part1);
    favorites().onDownloadFavoriteGroup(part6);
    favorites().onDownloadFavoriteGroupStock(part7);

    EXPECT_EQ(watchList(), (Strings{"CL.NYM", "Au(T+D).ICBCM", "rb2410.SHF"}));
    EXPECT_EQ(stock("rb2410.SHF").iFavoritesSort, 64998);
    EXPECT_EQ(favorites().vtGroupName, (Strings{"短线", "长线", "远期"}));
    // The unknown GONE.XX is left out and the other two keep their stored order.
    EXPECT_EQ(group("短线"), (Strings{"CL.NYM", "rb2410.SHF"}));
    EXPECT_FALSE(favorites().mapGroupStock.contains("无名"));
    // A group listed without contents gets no entry in the map, while 远期, which came with an empty
    // list, gets an empty entry. Code that uses at() on the map has to allow for the first case.
    EXPECT_FALSE(favorites().mapGroupStock.contains("长线"));
    EXPECT_TRUE(favorites().mapGroupStock.at("远期").empty());
    // The download is also written to disk, in display order and with the known codes only.
    EXPECT_EQ(readFile(dataPath("favoriteUser")), R"(["CL.NYM","Au(T+D).ICBCM","rb2410.SHF"])");
}

TEST_F(FavoritesSync, AnEmptyServerListGivesTheDefaultsWithoutUploadingThem) {
    signedIn();
    sent.uploads.clear();
    // An empty object is a successful download of an empty list, not a failure. The defaults are
    // shown, and uploading them would turn them into the user's own list on the server.
    favorites().onDownloadFavorite(Json::object());
    const auto defaults = FavoritesData::defaultFavoriteCodes();
    EXPECT_EQ(watchList(), Strings(defaults.begin(), defaults.end()));
    EXPECT_TRUE(sent.uploads.empty());
    EXPECT_TRUE(sent.adds.empty());
}

TEST_F(FavoritesSync, ASignedInUsersUploadsWaitForTheFirstDownload) {
    // Signed in by hand: signedIn() would deliver a download at once and end the very state under
    // test.
    UserData::GetInstance().setIsVisitor(false);
    UserData::GetInstance().setUserID(601);
    favorites().requests = sent.hooks();
    favorites().clear();
    const Strings defaults = watchList();
    // A marker value. Building an upload would overwrite it with a number counted down from 65000,
    // so a 7 at the end shows that no content was even built.
    stock("CL.NYM").iFavoritesSort = 7;
    forgetMessages();

    // Nothing replaces the server copy while it is unknown; the user is told.
    favorites().setFavorites(stocks({"CL.NYM", "rb2410.SHF"}));
    EXPECT_TRUE(favorites().addGroup("长线")) << "answers at once; the group waits";
    favorites().addFavoritesToGroup("期货", stocks({"rb2410.SHF"}), false);
    EXPECT_TRUE(sent.uploads.empty());
    // One message for the watch list and one for each of the two group edits; the refusals are not
    // merged.
    EXPECT_EQ(errors, (Strings{"同步自选失败，请稍候重试", "同步分组失败，请稍候重试",
                               "同步分组失败，请稍候重试"}));
    EXPECT_EQ(watchList(), defaults);
    EXPECT_TRUE(favorites().vtGroupName.empty());
    EXPECT_EQ(stock("CL.NYM").iFavoritesSort, 7) << "no sort values without an upload";

    // Even an empty download makes the server copy known, and uploads are allowed from here on.
    favorites().onDownloadFavorite(Json::object());
    EXPECT_TRUE(favorites().isServerCopyLoaded());
    favorites().setFavorites(stocks({"CL.NYM", "rb2410.SHF"}));
    // Exactly one upload: the edits refused earlier were not queued and are not sent later.
    ASSERT_EQ(sent.uploads.size(), 1u);
    // Kind 1 is the watch list, 6 the group list and 7 the group contents, the same numbers as the
    // parts of the download.
    EXPECT_EQ(sent.uploads[0].kind, 1);
    EXPECT_EQ(watchList(), defaults) << "applied on acceptance";
    sent.uploads[0].success();
    EXPECT_EQ(watchList(), (Strings{"CL.NYM", "rb2410.SHF"}));

    // The next login starts over.
    favorites().clear();
    EXPECT_FALSE(favorites().isServerCopyLoaded());
}

TEST_F(FavoritesSync, ARefusedUploadLeavesTheStoreAsItWas) {
    signedIn();
    favorites().addGroup("甲");
    sent.uploads.back().success();
    forgetMessages();

    // The first and last entries are moved below, so at least two are needed for the moves to
    // change the order.
    const Strings before = watchList();
    ASSERT_GE(before.size(), 2u);
    favorites().addGroup("乙");
    favorites().placeBottomByGroup("全部", stock(before.front()));
    favorites().placeTopByGroup("全部", stock(before.back()));
    favorites().removeGroup("甲");
    // Upload 0 is the accepted 甲. The four edits after it are group list, watch list, watch list
    // and group list, which gives the order of the messages below.
    ASSERT_EQ(sent.uploads.size(), 5u);
    // Starts at 1 because upload 0 has been answered already. Upload 2 was overtaken by upload 3,
    // and its failure is still reported to the user.
    for (std::size_t i = 1; i < sent.uploads.size(); ++i)
        sent.uploads[i].failure();
    EXPECT_EQ(favorites().vtGroupName, (Strings{"甲"}));
    EXPECT_EQ(watchList(), before);
    EXPECT_EQ(errors, (Strings{"同步分组失败，请稍候重试", "同步自选失败，请稍候重试",
                               "同步自选失败，请稍候重试", "同步分组失败，请稍候重试"}));
    // The change count was reset after 甲 was accepted, so zero means that a refused edit notifies
    // nobody.
    EXPECT_EQ(changes, 0);
}

TEST_F(FavoritesSync, AFailedDownloadIsTriedAgainUntilOneSucceeds) {
    UserData::GetInstance().setIsVisitor(false);
    UserData::GetInstance().setUserID(601);
    favorites().requests = sent.hooks();
    favorites().downloadRetryInterval = 10ms;
    favorites().clear();

    favorites().onDownloadFailed();
    // Two failures in a row start one retry, not two; the count of exactly 2 at the end would
    // catch a second timer.
    favorites().onDownloadFailed();  // one retry is pending already
    ASSERT_TRUE(pumpUntil([&] { return sent.downloads == 1; }));
    favorites().onDownloadFailed();
    ASSERT_TRUE(pumpUntil([&] { return sent.downloads == 2; }));
    favorites().onDownloadFavorite(Json::object());
    // Once a download has succeeded, a late failure must not start the tries again.
    favorites().onDownloadFailed();  // a late failure after a success
    // A retry cancelled by the next login, and a visitor, are not tried.
    favorites().clear();
    // This failure schedules a retry, which the clear() that follows has to cancel.
    favorites().onDownloadFailed();
    favorites().clear();
    visitor();
    favorites().onDownloadFailed();
    // Waits ten retry intervals, long enough for a wrongly kept timer to fire, and then compares
    // the total.
    engine::testing::pumpUntil([] { return false; }, 100ms);
    EXPECT_EQ(sent.downloads, 2);
}

TEST_F(FavoritesSync, AfterThreeFailedDownloadsTheUserIsToldAndWholeListUploadsStayRefused) {
    UserData::GetInstance().setIsVisitor(false);
    UserData::GetInstance().setUserID(601);
    favorites().requests = sent.hooks();
    favorites().downloadRetryInterval = 10ms;
    favorites().downloadBackgroundInterval = 20ms;
    favorites().downloadBackgroundCap = 80ms;
    favorites().clear();
    const Strings defaults = watchList();
    forgetMessages();

    // Each failure's wait before the next try: two quick ones, then the background's, doubled
    // up to its cap; the user is told once, at the third.
    const std::chrono::milliseconds waits[] = {10ms, 10ms, 20ms, 40ms, 80ms, 80ms};
    // After the two quick waits the background starts at 20 ms and doubles: 40, 80, then 160 cut
    // to the cap of 80. The delay is read right after the failure and before the retry it
    // describes has run.
    for (int i = 0; i < 6; ++i) {
        SCOPED_TRACE(i + 1);
        favorites().onDownloadFailed();
        EXPECT_EQ(favorites().downloadRetryDelay(), waits[i]);
        EXPECT_EQ(favorites().isRetryingInBackground(), i >= 2);
        // The message comes with the third failure (i is 2) and the count stays at one for the
        // rest.
        EXPECT_EQ(errors.size(), i >= 2 ? 1u : 0u);
        ASSERT_TRUE(pumpUntil([&] { return sent.downloads == i + 1; }));
    }
    EXPECT_EQ(errors, (Strings{"暂时无法从服务器取回自选，将在后台继续尝试；取回之前，"
                               "对自选列表和分组的修改不会同步"}));
    forgetMessages();

    // Nothing built on the defaults replaces the server copy; an added instrument goes alone.
    favorites().setFavorites(stocks({"CL.NYM", "rb2410.SHF"}));
    favorites().addGroup("甲");
    // Adding goes out as a request for one instrument, which cannot overwrite the server's list,
    // so it is allowed while whole-list uploads are still refused.
    EXPECT_TRUE(favorites().addFavorites(stock("GC.CMX"), true));
    EXPECT_TRUE(sent.uploads.empty());
    ASSERT_EQ(sent.adds.size(), 1u);
    EXPECT_EQ(sent.adds[0].first, "GC.CMX");
    EXPECT_EQ(errors, (Strings{"同步自选失败，请稍候重试", "同步分组失败，请稍候重试"}));
    EXPECT_TRUE(favorites().vtGroupName.empty());

    // The background try that succeeds ends the refusals and the tries.
    favorites().onDownloadFavorite({{"CL.NYM", chars(int32(65000))}});
    EXPECT_TRUE(favorites().isServerCopyLoaded());
    favorites().addGroup("甲");
    ASSERT_EQ(sent.uploads.size(), 1u);
    EXPECT_EQ(sent.uploads[0].kind, 6);
    const int downloads = sent.downloads;
    favorites().onDownloadFailed();
    // 120 ms is longer than the 80 ms cap, so even a try waiting for the longest delay would have
    // run by now.
    engine::testing::pumpUntil([] { return false; }, 120ms);
    EXPECT_EQ(sent.downloads, downloads);

    // The next login downloads afresh and refuses uploads again.
    favorites().clear();
    // clear() also leaves the background mode, so the next login starts with the quick tries
    // again.
    EXPECT_FALSE(favorites().isRetryingInBackground());
    sent.uploads.clear();
    favorites().setFavorites(stocks({"rb2410.SHF"}));
    EXPECT_TRUE(sent.uploads.empty());
}

TEST_F(FavoritesSync, OnlyTheNewestWholeListUploadsReplyCounts) {
    // The indexes in `accepted` give the order of the replies. An empty `shown` stands for a list
    // that has not changed.
    struct Case {
        const char* name;
        std::vector<std::size_t> accepted;  // the uploads answered, in this order
        Strings shown;
    };
    const Strings second = {"rb2410.SHF", "CL.NYM"};
    const std::vector<Case> cases = {
        {"answered in order", {0, 1}, second},
        {"answered the other way round", {1, 0}, second},
        {"only the older answered", {0}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Closes and reopens the window so that each case starts with a fresh engine and no stored
        // uploads.
        TearDown();
        sent = {};
        SetUp();
        signedIn();
        const Strings before = watchList();
        favorites().setFavorites(stocks({"CL.NYM", "rb2410.SHF"}));
        favorites().setFavorites(stocks({"rb2410.SHF", "CL.NYM"}));
        ASSERT_EQ(sent.uploads.size(), 2u);
        // For {1, 0} the newest reply applies the second list and the late reply to upload 0 is
        // ignored. For {0} the reply is ignored as well, because upload 1 is newer and still open,
        // so the old list stays.
        for (const std::size_t i : c.accepted)
            sent.uploads[i].success();
        EXPECT_EQ(watchList(), c.shown.empty() ? before : c.shown);
    }

    // A group-contents upload sent again after a failure is not sent for an older one.
    signedIn();
    favorites().followUpRetryInterval = 10ms;
    favorites().addGroup("甲");
    sent.uploads.back().success();
    sent.uploads.clear();
    favorites().addFavoritesToGroup("甲", stocks({"CL.NYM"}), false);
    favorites().addFavoritesToGroup("甲", stocks({"rb2410.SHF"}), false);
    ASSERT_EQ(sent.uploads.size(), 2u);
    // Upload 0 fails when upload 1 has already replaced it. Sending it again could put the older
    // contents over the newer ones, so nothing may follow in the 60 ms, six retry intervals.
    sent.uploads[0].failure();
    engine::testing::pumpUntil([] { return false; }, 60ms);
    EXPECT_EQ(sent.uploads.size(), 2u);
}

TEST_F(FavoritesSync, AnEditThatWouldOutgrowTheDownloadIsRefused) {
    using favorites_sync::downloadPartSize;
    // The part's length as the service writes it: JSON, every byte above 0x7F escaped.
    const auto written = [](const Json& part) { return part.dump(-1, ' ', true).size(); };
    const Json one = {{"CL.NYM", chars(int32(65000))}};
    const std::vector<std::string> two = {"CL.NYM", "rb2410.SHF"};
    EXPECT_EQ(downloadPartSize(favorites_sync::watchListContentOfCodes({}).getUint8Content()),
              written(Json::object()));
    EXPECT_EQ(downloadPartSize(
                  favorites_sync::watchListContentOfCodes({two.data(), 1}).getUint8Content()),
              written(one));
    const std::vector<std::string> names = {"长线", "短线"};
    EXPECT_EQ(downloadPartSize(favorites_sync::groupListContent(names).getUint8Content()),
              written({{chars(std::string("长线")), chars(int32(0))},
                       {chars(std::string("短线")), chars(int32(1))}}));
    // The count promises one record and its key length says nine, but no key follows. The function
    // answers with nothing, not with a size for the part it could read.
    EXPECT_FALSE(downloadPartSize(Bytes{1, 0, 0, 0, 9, 0})) << "a record cut short";
    EXPECT_FALSE(downloadPartSize(Bytes{0, 0, 0})) << "no count";

    // A server copy at the field's limit: codes this catalogue does not know, kept for the uploads.
    signedIn();
    Json part1 = Json::object();
    // A record takes 34 to 39 characters once written, depending on how its low byte is escaped.
    // So 2000 of them come to between 68,000 and 78,000, and the 1500 left further down to between
    // 51,000 and 58,500.
    for (int i = 0; i < 2000; ++i)
        part1[fmt::format("K{:05}.XX", i)] = chars(int32(60000 - i));
    favorites().onDownloadFavorite(part1);
    forgetMessages();
    sent.adds.clear();
    sent.uploads.clear();
    const Strings before = watchList();
    // The add is measured too, although it sends a single instrument, because it would lengthen
    // the same downloaded part. The refusal shows in the return value as well as in a message.
    EXPECT_FALSE(favorites().addFavorites(stock("CL.NYM"), true));
    favorites().setFavorites(stocks({"CL.NYM", "rb2410.SHF"}));
    EXPECT_TRUE(sent.adds.empty());
    EXPECT_TRUE(sent.uploads.empty());
    EXPECT_EQ(watchList(), before);
    EXPECT_EQ(errors, (Strings{"自选超出服务器同步上限，本次修改未保存",
                               "自选超出服务器同步上限，本次修改未保存"}));

    // With room left the same edits go.
    part1.erase(part1.begin(), std::next(part1.begin(), 500));
    favorites().onDownloadFavorite(part1);
    EXPECT_TRUE(favorites().addFavorites(stock("CL.NYM"), true));
    EXPECT_EQ(sent.adds.size(), 1u);
}

TEST_F(FavoritesSync, RepliesForAnEarlierLoginAreDropped) {
    signedIn(601);
    // The stamp marks the login that a request belongs to. A reply carries it back and is accepted
    // only while that login lasts.
    const std::uint64_t first = favorites().replyStamp();
    favorites().addGroup("甲");
    favorites().setFavorites(stocks({"CL.NYM"}));
    ASSERT_EQ(sent.uploads.size(), 2u);
    // Another user logs in before the replies arrive.
    favorites().clear();
    signedIn(602);
    forgetMessages();
    EXPECT_FALSE(favorites().acceptsReply(first));
    EXPECT_TRUE(favorites().acceptsReply(favorites().replyStamp()));
    const Strings defaults = watchList();
    // Callbacks of the first user's uploads. Success and failure are both called on upload 0, so
    // that neither path can change the second user's store, show a message or send a follow-up.
    sent.uploads[0].success();
    sent.uploads[1].success();
    sent.uploads[0].failure();
    EXPECT_TRUE(favorites().vtGroupName.empty());
    EXPECT_EQ(watchList(), defaults);
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(sent.uploads.size(), 2u) << "no follow-up for the earlier user";

    // A download answered for the earlier login changes nothing; the same for this one applies.
    // The reply's text carries one byte per character.
    const QByteArray text =
        QString::fromStdString(Json{{"1", {{"CL.NYM", chars(int32(65000))}}}}.dump()).toLatin1();
    HttpResponse reply{.statusCode = 200};
    // The third and fourth bytes are the text's length, low byte first. Only the low one is filled
    // in, so the text has to stay below 256 bytes; a longer one would need the fourth byte too.
    reply.bodyBytes = {1, 0, static_cast<std::uint8_t>(text.size()), 0};
    reply.bodyBytes.insert(reply.bodyBytes.end(), text.begin(), text.end());
    // The same reply is given twice and only the stamp differs, so the stamp alone decides whether
    // it is applied.
    HandleMsgUserData::onAllSettingFavDownloadReply(reply, first);
    EXPECT_EQ(watchList(), defaults);
    HandleMsgUserData::onAllSettingFavDownloadReply(reply, favorites().replyStamp());
    EXPECT_EQ(watchList(), (Strings{"CL.NYM"}));
}

TEST_F(FavoritesSync, ServerEntriesTheCatalogueDoesNotKnowAreWrittenBackByWholeListUploads) {
    signedIn();
    favorites().onDownloadFavorite({{"CL.NYM", chars(int32(65000))},
                                    {"GONE.XX", chars(int32(64999))},
                                    {"OLD.YY", chars(int32(70000))}});
    EXPECT_EQ(watchList(), (Strings{"CL.NYM"}));
    // Kept in the server's order, highest sort value first: 70000 before 64999.
    EXPECT_EQ(favorites().keptServerCodes(), (Strings{"OLD.YY", "GONE.XX"}));
    sent.uploads.clear();
    favorites().setFavorites(stocks({"rb2410.SHF", "CL.NYM"}));
    ASSERT_EQ(sent.uploads.size(), 1u);
    const Bytes& content = sent.uploads[0].content;
    // The count covers the two instruments set here and the two kept codes, so a whole-list upload
    // does not delete entries that this catalogue lacks.
    EXPECT_EQ(Bytes(content.begin(), content.begin() + 4), (Bytes{4, 0, 0, 0}));
    // After the two instruments: text16 code key, int32 4, int32 sort value, twice.
    Bytes tail;
    // The numbering runs on past the known instruments: 65000 and 64999 go to those, 64998 and
    // 64997 to the kept ones. Their old values, such as 70000, are not sent back.
    for (auto [code, sort] : {std::pair{"OLD.YY", 64998}, {"GONE.XX", 64997}}) {
        const std::string key = code;
        tail.push_back(static_cast<std::uint8_t>(key.size()));
        tail.push_back(0);
        tail.insert(tail.end(), key.begin(), key.end());
        const Bytes four = int32(4), value = int32(sort);
        tail.insert(tail.end(), four.begin(), four.end());
        tail.insert(tail.end(), value.begin(), value.end());
    }
    ASSERT_GE(content.size(), tail.size());
    // Only the end of the content is compared, as the kept records come last; the exact form of
    // the others is checked in the first test.
    EXPECT_EQ(hex(Bytes(content.end() - static_cast<std::ptrdiff_t>(tail.size()), content.end())),
              hex(tail));
    // A new login forgets them.
    favorites().clear();
    EXPECT_TRUE(favorites().keptServerCodes().empty());
}

TEST_F(FavoritesSync, GroupMembersTheCatalogueDoesNotKnowAreWrittenBackByGroupUploads) {
    signedIn();
    favorites().onDownloadFavorite({{"CL.NYM", chars(int32(65000))}});
    favorites().onDownloadFavoriteGroup(
        {{chars(std::string("甲")), chars(int32(0))}, {chars(std::string("乙")), chars(int32(1))}});
    favorites().onDownloadFavoriteGroupStock(
        {{chars(std::string("甲")), chars(codeList({"GONE.XX", "CL.NYM"}))},
         {chars(std::string("乙")), chars(codeList({"OLD.YY"}))}});
    EXPECT_EQ(group("甲"), (Strings{"CL.NYM"}));
    EXPECT_TRUE(group("乙").empty());
    // Kept by group, so that each code goes back into the group it came from.
    const favorites_sync::KeptCodes kept = {{"甲", {"GONE.XX"}}, {"乙", {"OLD.YY"}}};
    EXPECT_EQ(favorites().keptGroupCodes(), kept);

    // An edit of one group uploads every group, the unknown members after the known ones.
    sent.uploads.clear();
    // 甲 grows to 4 + (1 + 10) + (1 + 6) + (1 + 7) = 30 value bytes, and 乙, which looks empty on
    // screen, still has 4 + (1 + 6) = 11. Without its kept member 乙 would be left out as empty and
    // lose OLD.YY on the server.
    favorites().addFavoritesToGroup("甲", stocks({"rb2410.SHF"}), false);
    ASSERT_EQ(sent.uploads.size(), 1u);
    EXPECT_EQ(sent.uploads[0].kind, 7);
    // clang-format off
    EXPECT_EQ(hex(sent.uploads[0].content),
              "02000000"
              "0300" "e794b2" "1e000000"                                   // 甲, 30 value bytes
              "03000000" "0a" "7262323431302e534846" "06" "434c2e4e594d"   // rb2410.SHF, CL.NYM
              "07" "474f4e452e5858"                                        // GONE.XX
              "0300" "e4b999" "0b000000"                                   // 乙, 11 value bytes
              "01000000" "06" "4f4c442e5959");                             // OLD.YY
    // clang-format on

    // They follow a rename and go with a removed group.
    favorites().renameGroup("乙", "丙");
    // The kept codes move to the new name when the group list is accepted. That reply also sends
    // the group contents, so each edit has to take its own upload from the back before answering
    // it.
    sent.uploads.back().success();
    favorites().removeGroup("甲");
    sent.uploads.back().success();
    EXPECT_EQ(favorites().keptGroupCodes(), (favorites_sync::KeptCodes{{"丙", {"OLD.YY"}}}));
    favorites().clear();
    EXPECT_TRUE(favorites().keptGroupCodes().empty());
}

// The two uploads depend on each other: first the group list under the new names and then, once it
// is accepted, the contents. If the second fails, the server still holds contents under the old
// name, so it is repeated without the user's doing.
TEST_F(FavoritesSync, TheGroupContentsAfterARenameOrRemovalAreSentAgainUntilAccepted) {
    struct Case {
        const char* name;
        std::function<void(FavoritesData&)> change;
    };
    const std::vector<Case> cases = {
        {"rename", [](FavoritesData& f) { f.renameGroup("甲", "乙"); }},
        {"removal", [](FavoritesData& f) { f.removeGroup("甲"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        // Assigned in place, so the hooks, which hold the address of `sent`, still point to a live
        // recorder.
        sent = {};
        SetUp();
        signedIn();
        favorites().followUpRetryInterval = 10ms;
        favorites().addGroup("甲");
        sent.uploads.back().success();
        favorites().addFavoritesToGroup("甲", stocks({"CL.NYM"}), false);
        c.change(favorites());
        sent.uploads.back().success();  // the group list is accepted
        ASSERT_EQ(sent.uploads.back().kind, 7);
        // Already counts the first try of the contents. Two more may follow, giving three tries in
        // all, and after the third failure the number stays at first + 2.
        const std::size_t first = sent.uploads.size();
        sent.uploads.back().failure();
        ASSERT_TRUE(pumpUntil([&] { return sent.uploads.size() == first + 1; }));
        EXPECT_EQ(sent.uploads.back().kind, 7);
        sent.uploads.back().failure();
        ASSERT_TRUE(pumpUntil([&] { return sent.uploads.size() == first + 2; }));
        sent.uploads.back().failure();  // the last attempt
        // Six retry intervals, time enough for a fourth try to appear.
        engine::testing::pumpUntil([] { return false; }, 60ms);
        EXPECT_EQ(sent.uploads.size(), first + 2);
    }
}

}  // namespace
}  // namespace quillon::favorites_test
