/*
 * Checks the binary replies of UserDataService and the JSON of HotSearchService, mostly byte for
 * byte. Most tests call handle() directly, which needs no server; the HTTP tests mount a service,
 * start a local server and post the same bodies. Bodies are built field by field with BodyWriter,
 * so the order of the calls is the wire layout. Each test makes its own service, and within a test
 * the steps build on the state left by earlier ones.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sandbox/services/body.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/userdata/hot_search_service.h"
#include "sandbox/services/userdata/user_data_service.h"

namespace quillon::sandbox {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A watch-list entry is a code with a value of raw bytes: 4 is the value's length and sort is the
// value itself.
Bytes favoriteAdd(std::uint64_t user, const std::string& code, std::uint32_t sort) {
    return BodyWriter().u64(user).u8(1).str(code).u32(4).u32(sort).take();
}

// The download's JSON, its characters turned back into the stored bytes.
nlohmann::json downloadJson(const Bytes& reply) {
    BodyReader r(reply);
    // The result code comes before the text and has to be read off first.
    EXPECT_EQ(r.u16(), 1u);
    return nlohmann::json::parse(r.str());
}

// Undoes the service's mapping of bytes to characters. It handles one- and two-byte sequences,
// which cover every character up to U+00FF, and no others are produced for a byte. Example: C3 A8
// gives (03 << 6) | 28 = E8.
std::string bytesOfText(const std::string& utf8) {
    std::string out;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            // The increment consumes the second byte of the pair, so the loop moves on to the next
            // character.
            out.push_back(static_cast<char>(((c & 0x1F) << 6) | (utf8[++i] & 0x3F)));
        }
    }
    return out;
}

TEST(UserDataService, UnknownUsersGetResultThreeOnEveryPath) {
    UserDataService service;
    for (const char* path :
         {"favorite-add", "favorite-delete", "favorite-upload", "all-download", "drawing-upload",
          "drawing-modify", "drawing-delete", "drawing-download"}) {
        // User 0 is not known to the default settings. One body does for all the paths because the
        // user is checked before anything else is parsed, and the result is the first field even
        // in the longer drawing-upload reply.
        const Bytes reply = service.handle(path, BodyWriter().u64(0).u8(1).str("a").take());
        EXPECT_EQ(BodyReader(reply).u16(), 3u) << path;
    }
}

TEST(UserDataService, WatchListAddDeleteUploadAndDownload) {
    UserDataService service;
    const Bytes added = service.handle("favorite-add", favoriteAdd(5, "rb2410.SHF", 65000));
    // The reply repeats the kind and code after the result.
    EXPECT_EQ(added, BodyWriter().u16(1).u8(1).str("rb2410.SHF").bytes());
    service.handle("favorite-add", favoriteAdd(5, "CL.NYM", 64999));
    service.handle("favorite-delete", BodyWriter().u64(5).u8(1).str("CL.NYM").take());
    EXPECT_EQ(service.favorites(5).size(), 1u);
    // Reading a user without data gives an empty list.
    EXPECT_TRUE(service.favorites(6).empty());

    // A group list of one Chinese name: its UTF-8 bytes in the text field.
    const std::string group = "自选";
    // Kind 6, one record: the group name as key and four zero bytes as value.
    const Bytes upload = BodyWriter().u64(5).u8(6).u32(1).str(group).u32(4).u32(0).take();
    EXPECT_EQ(service.handle("favorite-upload", upload), BodyWriter().u16(1).u8(6).bytes());
    EXPECT_EQ(service.groups(5).at(group), BodyWriter().u32(0).bytes());

    // A download text is one byte per character: every byte above 0x7F comes escaped.
    const Bytes reply = service.handle("all-download", BodyWriter().u64(5).take());
    BodyReader raw(reply);
    raw.u16();
    const std::string text = raw.str();
    for (const unsigned char c : text)
        ASSERT_LT(c, 0x80);
    const auto json = downloadJson(reply);
    // 65000 is 0xFDE8, stored low byte first. The explicit length 4 is needed because the zero
    // bytes would otherwise end the string.
    EXPECT_EQ(bytesOfText(json["1"]["rb2410.SHF"].get<std::string>()),
              std::string("\xe8\xfd\x00\x00", 4));
    ASSERT_EQ(json["6"].size(), 1u);
    EXPECT_EQ(bytesOfText(json["6"].begin().key()), group);
    // A list that was never uploaded is still present, as an empty object.
    EXPECT_TRUE(json["7"].empty());
}

TEST(UserDataService, MalformedUploadsChangeNothing) {
    UserDataService service;
    service.handle("favorite-add", favoriteAdd(5, "rb2410.SHF", 65000));
    // Each body breaks one rule, and all of them must give result 5.
    const Bytes cases[] = {
        BodyWriter().u64(5).u8(1).u32(2).str("a").u32(4).u32(1).take(),        // one record short
        BodyWriter().u64(5).u8(1).u32(1).str("a").u32(9).u32(1).take(),        // value too short
        BodyWriter().u64(5).u8(1).u32(1).str("a").u32(4).u32(1).u8(0).take(),  // trailing byte
        BodyWriter().u64(5).u8(3).u32(0).take(),                               // no such kind
    };
    const auto result = [](const Bytes& reply) { return BodyReader(reply).u16(); };
    for (const Bytes& body : cases)
        EXPECT_EQ(result(service.handle("favorite-upload", body)), 5u);
    // The entry added at the start survives, since an upload is parsed completely before it
    // replaces anything.
    EXPECT_EQ(service.favorites(5).size(), 1u);
    // A count of zero is valid, however, and replaces the list with an empty one.
    EXPECT_EQ(result(service.handle("favorite-upload", BodyWriter().u64(5).u8(1).u32(0).take())),
              1u);
    EXPECT_TRUE(service.favorites(5).empty());
}

// Follows one drawing set through its versions: the upload makes version 1, the modify 2, deleting
// one drawing 3 and deleting all of them 4.
TEST(UserDataService, DrawingsKeepAVersionPerInstrumentAndPeriodKey) {
    UserDataService service;
    const Bytes record = {1, 2, 3};
    // Two drawings for period 15: id 1 with three bytes and id 2 with none. Ids are 32 bits wide
    // in an upload but 64 bits in a modify.
    const Bytes upload = BodyWriter()
                             .u64(5)
                             .str("rb2410.SHF")
                             .u32(15)
                             .u32(2)
                             .u32(1)
                             .u32(3)
                             .raw(record)
                             .u32(2)
                             .u32(0)
                             .take();
    EXPECT_EQ(service.handle("drawing-upload", upload),
              BodyWriter().u16(1).u64(1).str("rb2410.SHF").u32(15).bytes());
    // Gives drawing 2, empty until now, the single byte 9 and leaves drawing 1 alone.
    const Bytes modify =
        BodyWriter().u64(5).str("rb2410.SHF").u32(15).u32(1).u64(2).u32(1).u8(9).take();
    EXPECT_EQ(service.handle("drawing-modify", modify),
              BodyWriter().u16(1).u64(2).str("rb2410.SHF").u32(15).bytes());
    EXPECT_EQ(service.drawings(5, "rb2410.SHF", 15)->drawings.at(2), Bytes{9});
    // The period is part of the key, so period 1 of the same instrument has no set.
    EXPECT_FALSE(service.drawings(5, "rb2410.SHF", 1));

    // The version sent is the one the client already holds; 0 stands for none.
    const auto download = [&](std::int64_t version) {
        return service.handle("drawing-download",
                              BodyWriter().u64(5).str("rb2410.SHF").u32(15).u64(version).take());
    };
    // Result, code, period, version 2 and a count of 2, followed by id, length and bytes of each
    // drawing.
    EXPECT_EQ(download(0), BodyWriter()
                               .u16(1)
                               .str("rb2410.SHF")
                               .u32(15)
                               .u32(2)
                               .u32(2)
                               .u64(1)
                               .u32(3)
                               .raw(record)
                               .u64(2)
                               .u32(1)
                               .u8(9)
                               .bytes());
    // The client is up to date: result 2 and no drawings.
    EXPECT_EQ(download(2), BodyWriter().u16(2).str("rb2410.SHF").u32(15).u32(2).u32(0).bytes());

    // Deleting one drawing, then all of them (id 0).
    const auto remove = [&](std::int64_t id) {
        return service.handle("drawing-delete",
                              BodyWriter().u64(5).u64(id).str("rb2410.SHF").u32(15).take());
    };
    EXPECT_EQ(remove(1), BodyWriter().u16(1).u64(3).str("rb2410.SHF").u32(15).bytes());
    EXPECT_EQ(service.drawings(5, "rb2410.SHF", 15)->drawings.size(), 1u);
    remove(0);
    EXPECT_TRUE(service.drawings(5, "rb2410.SHF", 15)->drawings.empty());
    // Clearing keeps the set and counts as one more change, so clients can notice it.
    EXPECT_EQ(service.drawings(5, "rb2410.SHF", 15)->version, 4);

    // An entry longer than the body is refused.
    const Bytes refused = service.handle(
        "drawing-upload",
        BodyWriter().u64(5).str("rb2410.SHF").u32(15).u32(1).u32(1).u32(50).raw(record).take());
    // The entry announces 50 bytes, but only three are left.
    EXPECT_EQ(BodyReader(refused).u16(), 5u);
}

TEST(UserDataService, ServesItsPathsOverHttp) {
    HttpServices http;
    UserDataService service;
    service.mount(http.server());
    ASSERT_TRUE(http.start());
    httplib::Client client("127.0.0.1", http.port());
    const Bytes body = favoriteAdd(5, "rb2410.SHF", 65000);
    const auto reply = client.Post("/userdata/favorite-add", std::string(body.begin(), body.end()),
                                   "application/octet-stream");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    const Bytes replyBody(reply->body.begin(), reply->body.end());
    EXPECT_EQ(replyBody, BodyWriter().u16(1).u8(1).str("rb2410.SHF").bytes());
    // Requests are recorded by name, without the prefix.
    EXPECT_EQ(service.requests(), std::vector<std::string>{"favorite-add"});
    // The service is destroyed before http, being declared later, so the server is stopped while
    // its handlers still have a service to call.
    http.stop();
}

TEST(UserDataService, FailedDownloadsAnswerHttp500UntilUsedUp) {
    HttpServices http;
    UserDataService service;
    service.mount(http.server());
    ASSERT_TRUE(http.start());
    httplib::Client client("127.0.0.1", http.port());
    const Bytes body = BodyWriter().u64(5).take();
    const auto download = [&] {
        const auto reply =
            client.Post("/userdata/all-download", std::string(body.begin(), body.end()),
                        "application/octet-stream");
        // The value -1 tells a missing reply from any HTTP status.
        return reply ? reply->status : -1;
    };
    service.failDownloads(2);
    EXPECT_EQ(download(), 500);
    EXPECT_EQ(download(), 500);
    EXPECT_EQ(download(), 200);
    // Other paths never fail, and handle() (the tests' way in) leaves the count alone.
    service.failDownloads(-1);
    // A direct call is answered even though every HTTP download now fails.
    EXPECT_EQ(BodyReader(service.handle("all-download", body)).u16(), 1u);
    // A negative count is not used up, so the failures go on until the count is set again.
    EXPECT_EQ(download(), 500);
    EXPECT_EQ(download(), 500);
    service.failDownloads(0);
    EXPECT_EQ(download(), 200);
    // A later outage: one answered, then two failures.
    service.failDownloads(2, 1);
    EXPECT_EQ(download(), 200);
    EXPECT_EQ(download(), 500);
    EXPECT_EQ(download(), 500);
    EXPECT_EQ(download(), 200);

    const auto received = service.received();
    // Three downloads, one direct call, then two, one and four more downloads make 11. The failed
    // ones are included because a request is recorded before it can fail.
    ASSERT_EQ(received.size(), 11u);
    for (const auto& [path, bytes] : received) {
        EXPECT_EQ(path, "all-download");
        EXPECT_EQ(bytes, body);
    }
    http.stop();
}

TEST(HotSearchService, ServesItsListWithStatus200) {
    HttpServices http;
    HotSearchService service;
    // The second name is left empty to show that it is sent as null.
    service.setHots({{"SHF", "au888", "沪金主连"}, {"FX", "XAUUSD", ""}});
    service.mount(http.server());
    ASSERT_TRUE(http.start());
    httplib::Client client("127.0.0.1", http.port());
    const auto reply = client.Get("/market/gethots");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
    // Comparing the raw text also fixes the order of the members, which comparing parsed JSON
    // might not.
    EXPECT_EQ(reply->body,
              R"({"status":200,"data":[{"exchange":"SHF","name":"沪金主连","code":"au888"},)"
              R"({"exchange":"FX","name":null,"code":"XAUUSD"}]})");
    EXPECT_EQ(service.queries(), 1);
    http.stop();
}

}  // namespace
}  // namespace quillon::sandbox

namespace quillon::sandbox {
namespace {

TEST(UserDataService, DrawingFaultsAnswerWithTheirResultAndChangeNothing) {
    UserDataService service;
    // Sends the same drawing 7 each time; each upload that is accepted still raises the version by
    // one.
    const auto upload = [&] {
        return service.handle(
            "drawing-upload",
            BodyWriter().u64(5).str("CL.NYM").u32(1).u32(1).u32(7).u32(1).u8(4).take());
    };
    upload();
    service.failDrawings("drawing-upload", UserDataService::kVersionMismatch, 1);
    // The faulty reply has the normal layout and carries the stored version 1, not the one the
    // upload would have made.
    EXPECT_EQ(upload(), BodyWriter().u16(9).u64(1).str("CL.NYM").u32(1).bytes());
    EXPECT_EQ(service.drawings(5, "CL.NYM", 1)->version, 1) << "the fault changed nothing";
    EXPECT_EQ(upload(), BodyWriter().u16(1).u64(2).str("CL.NYM").u32(1).bytes())
        << "the fault is used up";

    // With -1 the fault stays, so both deletes are refused and the version remains 2.
    service.failDrawings("drawing-delete", UserDataService::kServerError, -1);
    for (int i = 0; i < 2; ++i)
        EXPECT_EQ(service.handle("drawing-delete",
                                 BodyWriter().u64(5).u64(7).str("CL.NYM").u32(1).take()),
                  BodyWriter().u16(8).u64(2).str("CL.NYM").u32(1).bytes());
    // Drawing 7 is still there after the refused deletes.
    EXPECT_EQ(service.drawings(5, "CL.NYM", 1)->drawings.size(), 1u);
}

}  // namespace
}  // namespace quillon::sandbox
