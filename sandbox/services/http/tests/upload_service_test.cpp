/*
 * Checks the digest helpers and the string to sign on fixed values, then runs the upload path over
 * HTTP: ask for a token, sign a PUT with the credentials in the reply, and read the object back.
 * The put helper signs a correct request and lets a test alter it at a chosen moment, so each
 * refusal can be traced to one change. The fixture gives every test its own server and
 * UploadService, so token and object counts start from zero.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sandbox/services/http/digest.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/http/upload_service.h"

namespace quillon::sandbox {
namespace {

TEST(OssSignature, DigestsMatchPublishedVectors) {
    // RFC 2202 style check of HMAC-SHA1 and the MD5 of "" in Base64.
    EXPECT_EQ(hmacSha1Base64("key", "The quick brown fox jumps over the lazy dog"),
              "3nybhbi3iqa8ino29wqQcBydtNk=");
    EXPECT_EQ(md5Base64({}), "1B2M2Y8AsgTpgAmY7PhCfg==");
    EXPECT_EQ(md5Hex("demo1234"), "6e9bece1914809fb8493146417e722f6");
}

// Pins the exact text that both sides sign. Names beginning with x-oss- are lower-cased and
// sorted, so the date comes before the security token, and Authorization is left out because it
// carries the signature itself.
TEST(OssSignature, StringToSignHasSixLinesAndTheResource) {
    httplib::Headers headers = {{"Content-MD5", "bWQ1"},
                                {"Content-Type", "application/octet-stream"},
                                {"Date", "Mon, 14 Dec 2026 09:05:07 GMT"},
                                {"X-OSS-Security-Token", "tok"},
                                {"x-oss-date", "Mon, 14 Dec 2026 09:05:07 GMT"},
                                {"Authorization", "OSS a:b"}};
    EXPECT_EQ(ossStringToSign("PUT", headers, "b", "img/x.png"),
              "PUT\nbWQ1\napplication/octet-stream\nMon, 14 Dec 2026 09:05:07 GMT\n"
              "x-oss-date:Mon, 14 Dec 2026 09:05:07 GMT\nx-oss-security-token:tok\n/b/img/x.png");
    // Missing headers still leave their blank lines: the method, then three empty lines for
    // digest, type and date.
    EXPECT_EQ(ossStringToSign("PUT", {}, "", "x"), "PUT\n\n\n\n/");
}

class UploadServiceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        upload.mount(services.server());
        ASSERT_TRUE(services.start());
    }

    // The kind is the last piece of the path. The default id is the one the service accepts, so a
    // test passes another only to be refused.
    httplib::Result applyToken(const std::string& kind, const std::string& body,
                               const std::string& appId = "Rw7tPq2mZk9vBd4s") {
        httplib::Client client(services.baseUrl());
        return client.Post(("/applyUploadToken/" + kind).c_str(), {{"x-app-id", appId}}, body,
                           "application/json; charset=utf-8");
    }

    // Each call obtains a fresh object name and fresh credentials, so tests can spend or spoil one
    // set without touching the next.
    nlohmann::json token() {
        auto reply = applyToken("image_upload", R"({"suffix":"png","path":"feedback"})");
        EXPECT_TRUE(reply);
        auto body = nlohmann::json::parse(reply->body);
        EXPECT_EQ(body["status"], 200);
        return body["data"];
    }

    // What a test changes in an upload signed as the terminal signs it.
    struct Change {
        // When unset, the secret from the token reply is used.
        std::optional<std::string> secret;
        // Runs once the signature is in the headers, so whatever it changes is no longer what was
        // signed.
        std::function<void(httplib::Headers&, std::string& body)> afterSigning;
    };

    // Signs and sends an upload of body to the object named in data. The digest and signature are
    // computed first, then the change is applied, then the request goes out.
    httplib::Result put(const nlohmann::json& data, std::string body, const Change& change = {}) {
        const std::string date = "Mon, 14 Dec 2026 09:05:07 GMT";
        const std::span<const std::uint8_t> bytes(
            reinterpret_cast<const std::uint8_t*>(body.data()), body.size());
        // The lower-case names still match lookups such as "Content-MD5", because httplib's header
        // map ignores case.
        httplib::Headers headers = {{"content-md5", md5Base64(bytes)},
                                    {"content-type", "application/octet-stream"},
                                    {"date", date},
                                    {"x-oss-date", date},
                                    {"x-oss-security-token", data["SecurityToken"]}};
        const std::string secret = change.secret.value_or(data["AccessKeySecret"]);
        const std::string signature =
            hmacSha1Base64(secret, ossStringToSign("PUT", headers, data["Bucket"], data["Name"]));
        headers.emplace("authorization",
                        "OSS " + data["AccessKeyId"].get<std::string>() + ":" + signature);
        if (change.afterSigning) change.afterSigning(headers, body);
        // The type was needed for signing, and the value given to Put() below must stay the same
        // as the signed one, or the service would compute a different signature.
        headers.erase("content-type");  // Put() sets it
        httplib::Client client(services.baseUrl());
        const std::string path =
            "/oss/" + data["Bucket"].get<std::string>() + "/" + data["Name"].get<std::string>();
        return client.Put(path.c_str(), headers, body, "application/octet-stream");
    }

    HttpServices services;
    UploadService upload;
};

TEST_F(UploadServiceTest, TokenReplyCarriesTheObjectAndTemporaryCredentials) {
    const auto data = token();
    EXPECT_EQ(data["Bucket"], "quillon-sandbox");
    const std::string name = data["Name"];
    EXPECT_TRUE(name.starts_with("feedback/") && name.ends_with(".png")) << name;
    // The address is built from the Host the client used, so it carries the port this test's
    // server happens to have.
    EXPECT_EQ(data["Url"], services.baseUrl() + "/oss/quillon-sandbox/" + name);
    for (const char* key : {"AccessKeyId", "AccessKeySecret", "SecurityToken", "Expiration"})
        EXPECT_FALSE(data[key].get<std::string>().empty()) << key;
    EXPECT_EQ(data["Expiration"].get<std::string>().back(), 'Z');
}

TEST_F(UploadServiceTest, TokenRequestsNeedTheAppIdAndAnAllowedFolder) {
    struct Case {
        std::string kind, body, appId;
        int status;
    };
    // The allowed folders depend on the kind: avatar passes for image_upload and is refused for
    // flash_dl_img.
    const std::vector<Case> cases = {
        {"flash_dl_img", R"({"suffix":"png","path":"flash_dli/jishuliu"})", "Rw7tPq2mZk9vBd4s",
         200},
        {"image_upload", R"({"suffix":"png","path":"avatar"})", "Rw7tPq2mZk9vBd4s", 200},
        {"image_upload", R"({"suffix":"png","path":"avatar"})", "other", 401},
        {"image_upload", R"({"suffix":"png","path":"../etc"})", "Rw7tPq2mZk9vBd4s", 400},
        {"flash_dl_img", R"({"suffix":"png","path":"avatar"})", "Rw7tPq2mZk9vBd4s", 400},
        {"image_upload", R"({"suffix":"p/g","path":"avatar"})", "Rw7tPq2mZk9vBd4s", 400},
        {"image_upload", R"(not json)", "Rw7tPq2mZk9vBd4s", 400},
    };
    for (const Case& c : cases) {
        auto reply = applyToken(c.kind, c.body, c.appId);
        ASSERT_TRUE(reply);
        // The outcome is read from the status inside the JSON body, not from the HTTP status.
        EXPECT_EQ(nlohmann::json::parse(reply->body)["status"], c.status) << c.kind << c.body;
    }
    // Only the two rows that succeed may count; a refused request issues no credentials.
    EXPECT_EQ(upload.tokenCount(), 2u);
}

TEST_F(UploadServiceTest, SignedPutStoresTheObjectForItsAddress) {
    const auto data = token();
    auto reply = put(data, "\x89PNG image bytes");
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200) << reply->body;
    EXPECT_EQ(upload.storedCount(), 1u);

    httplib::Client client(services.baseUrl());
    const std::string url = data["Url"];
    // Url is absolute while the client already knows the server, so the base is cut off and the
    // path from /oss/ on is requested.
    auto read = client.Get(url.substr(services.baseUrl().size()).c_str());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->status, 200);
    EXPECT_EQ(read->body, "\x89PNG image bytes");
}

TEST_F(UploadServiceTest, RefusesUploadsThatAreNotSignedRight) {
    // Erases before adding because httplib's headers are a multimap: emplace alone would leave the
    // old value beside the new one.
    auto replace = [](const char* name, const char* value) {
        return [=](httplib::Headers& h, std::string&) {
            h.erase(name);
            h.emplace(name, value);
        };
    };
    struct Case {
        const char* name;
        Change change;
        int status;
        const char* code;
    };
    // The expected codes follow the order of the service's checks. A changed body no longer fits
    // its Content-MD5 and fails there with 400, before the signature is compared. A changed date
    // has no check of its own and shows up only as a signature that does not match.
    const std::vector<Case> cases = {
        {"wrong secret", {"not-the-secret", {}}, 403, "SignatureDoesNotMatch"},
        {"body changed",
         {{}, [](httplib::Headers&, std::string& body) { body += "!"; }},
         400,
         "InvalidDigest"},
        {"date changed",
         {{}, replace("date", "Tue, 15 Dec 2026 09:05:07 GMT")},
         403,
         "SignatureDoesNotMatch"},
        {"x-oss header changed",
         {{}, replace("x-oss-date", "Tue, 15 Dec 2026 09:05:07 GMT")},
         403,
         "SignatureDoesNotMatch"},
        {"other token",
         {{}, replace("x-oss-security-token", "forged")},
         403,
         "InvalidSecurityToken"},
        {"no authorization",
         {{}, [](httplib::Headers& h, std::string&) { h.erase("authorization"); }},
         403,
         "AccessDenied"},
    };
    for (const Case& c : cases) {
        // A new token per row keeps the cases independent of each other.
        auto reply = put(token(), "bytes", c.change);
        ASSERT_TRUE(reply) << c.name;
        EXPECT_EQ(reply->status, c.status) << c.name;
        EXPECT_EQ(upload.lastRejection(), c.code) << c.name;
    }
    EXPECT_EQ(upload.storedCount(), 0u);
}

TEST_F(UploadServiceTest, RefusesExpiredCredentialsAndUnknownKeys) {
    auto data = token();
    // Ages the credentials already issued, so the token fetched further down is valid again.
    upload.expireCredentials();
    EXPECT_EQ(put(data, "bytes")->status, 403);
    EXPECT_EQ(upload.lastRejection(), "SecurityTokenExpired");

    data = token();
    // Everything else in the request belongs to a valid token, so the unknown key id is the sole
    // reason for the refusal.
    data["AccessKeyId"] = "STS.unknown";
    EXPECT_EQ(put(data, "bytes")->status, 403);
    EXPECT_EQ(upload.lastRejection(), "InvalidAccessKeyId");
}

}  // namespace
}  // namespace quillon::sandbox
