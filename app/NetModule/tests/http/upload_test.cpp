#include "app/NetModule/apis.h"
#include "app/NetModule/net_client.h"
#include "app/NetModule/tests/http/http_test_support.h"
#include "app/NetModule/tests/sandbox_storage_transport.h"
#include "app/packages/oss_client/oss_client.h"

namespace quillon::testing {
namespace {

using engine::Engine;
using Json = nlohmann::ordered_json;

class UploadTest : public NetTest {
  protected:
    // The token reply's "data", asked for as the uploaders ask.
    Json applyToken() {
        Json data;
        {
            Engine::Scope scope(*main);
            HttpHeaders headers = Apis::myHttpHeaders();
            headers.set("x-version", "1.0");
            NetClient::PostWithHeader(server.url("/applyUploadToken/image_upload"), 3,
                                      R"({"suffix":"png","path":"avatar"})", headers,
                                      [&](int tag, const HttpResponse& response) {
                                          EXPECT_EQ(tag, 3);
                                          EXPECT_EQ(response.statusCode, 200);
                                          data = Json::parse(response.body())["data"];
                                      });
        }
        EXPECT_TRUE(pumpUntil([&] { return !data.is_null(); }));
        return data;
    }

    std::optional<engine::Result<OssResponse>> upload(const Json& data, const std::string& bytes,
                                                      std::string secret = {}) {
        Json credentials = data;
        if (!secret.empty()) credentials["AccessKeySecret"] = secret;
        std::optional<engine::Result<OssResponse>> outcome;
        Engine::Scope scope(*main);
        OssClient client(
            data["Bucket"], [credentials] { return engine::Future<Json>::ready(credentials); },
            std::make_shared<SandboxStorageTransport>(server.base()));
        const std::vector<std::uint8_t> body(bytes.begin(), bytes.end());
        client.putObject(body, data["Name"]).then([&](const engine::Result<OssResponse>& r) {
            outcome = r;
        });
        return outcome;
    }
};

TEST_F(UploadTest, TheClientsSignedUploadIsAcceptedAndReadableAtItsAddress) {
    const Json data = applyToken();
    ASSERT_TRUE(data.is_object());
    const std::string png = "\x89PNG\r\n\x1a\n picture";
    const auto outcome = upload(data, png);
    ASSERT_TRUE(outcome && outcome->ok());
    EXPECT_EQ(outcome->value().statusCode, 200) << outcome->value().body;
    EXPECT_EQ(server.sandbox().upload().object(data["Name"]),
              std::vector<std::uint8_t>(png.begin(), png.end()));

    std::string read;
    {
        Engine::Scope scope(*main);
        NetClient::Get(data["Url"], 0, [&](int, const HttpResponse& r) { read = r.body(); });
    }
    ASSERT_TRUE(pumpUntil([&] { return !read.empty(); }));
    EXPECT_EQ(read, png);
}

TEST_F(UploadTest, AWrongSecretIsRefused) {
    const auto outcome = upload(applyToken(), "bytes", "not-the-secret");
    ASSERT_TRUE(outcome && outcome->ok());
    EXPECT_EQ(outcome->value().statusCode, 403);
    EXPECT_EQ(server.sandbox().upload().lastRejection(), "SignatureDoesNotMatch");
    EXPECT_EQ(server.sandbox().upload().storedCount(), 0u);
}

}  // namespace
}  // namespace quillon::testing
