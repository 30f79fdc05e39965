#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <mutex>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/packages/oss_client/curl_oss_transport.h"
#include "app/packages/oss_client/oss_client.h"
#include "app/packages/oss_client/oss_settings.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/http/upload_service.h"

namespace quillon {
namespace {

using engine::testing::pumpUntil;
using Json = nlohmann::ordered_json;

struct Seen {
    std::string method;
    std::string path;
    httplib::Headers headers;
    std::string body;
};

// A plain-HTTP server on the loopback that records every PUT it gets.
class LoopbackServer {
  public:
    LoopbackServer() {
        server_.Put(".*", [this](const httplib::Request& request, httplib::Response& response) {
            {
                std::lock_guard lock(mutex_);
                seen_.push_back({request.method, request.path, request.headers, request.body});
            }
            if (request.path == "/slow.png")
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (request.path == "/img/denied.png") {
                response.status = 403;
                response.set_content("<Error>AccessDenied</Error>", "application/xml");
                return;
            }
            response.set_content("stored", "text/plain");
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        // stop() only ends a server that has started running.
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~LoopbackServer() {
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }
    std::vector<Seen> seen() {
        std::lock_guard lock(mutex_);
        return seen_;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::vector<Seen> seen_;
};

// The real libcurl transport, sent to the loopback instead of the storage host.
struct LoopbackTransport final : OssTransport {
    explicit LoopbackTransport(int port) : port(port) {}
    engine::Future<OssResponse> send(OssRequest request) override {
        const std::string prefix = "https://";
        const auto pathStart = request.url.find('/', prefix.size());
        intendedUrls.push_back(request.url);
        request.url = "http://127.0.0.1:" + std::to_string(port) + request.url.substr(pathStart);
        return curl.send(std::move(request));
    }
    int port;
    std::vector<std::string> intendedUrls;
    CurlOssTransport curl;
};

OssTokenGetter fixedCredentials() {
    return [] {
        return engine::Future<Json>::ready(
            {{"AccessKeyId", "id"}, {"AccessKeySecret", "secret"}, {"SecurityToken", "tok"}});
    };
}

class OssUpload : public ::testing::Test {
  protected:
    void TearDown() override { delete engine_; }

    engine::Engine* engine_ = &engine::Application::instance()->createEngine({.key = "main"});
    engine::Engine::Scope scope_{*engine_};
    LoopbackServer server_;
    std::shared_ptr<LoopbackTransport> transport_ =
        std::make_shared<LoopbackTransport>(server_.port());
};

TEST_F(OssUpload, PutCarriesTheSignedHeadersAndTheBytes) {
    // Binary content, with a zero byte and more than one read buffer of curl.
    std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0x0d, 0x0a, 0x1a, 0x0a, 0x00, 0xff};
    for (int i = 0; i < 70000; ++i)
        png.push_back(static_cast<std::uint8_t>(i * 7));
    struct Case {
        const char* name;
        long status;
        const char* body;
    } const cases[] = {
        {"img/x.png", 200, "stored"},
        {"img/denied.png", 403, "<Error>AccessDenied</Error>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The uploader drops its client right after asking.
        auto put = OssClient("b", fixedCredentials(), transport_).putObject(png, c.name);
        ASSERT_TRUE(pumpUntil([&] { return put.isReady(); }, std::chrono::milliseconds(10000)));
        ASSERT_TRUE(put.result().ok()) << put.result().failure().message;
        EXPECT_EQ(put.result().value().statusCode, c.status);
        EXPECT_EQ(put.result().value().body, c.body);
    }

    EXPECT_EQ(transport_->intendedUrls,
              (std::vector<std::string>{"https://b.oss-cn-hangzhou.aliyuncs.com/img/x.png",
                                        "https://b.oss-cn-hangzhou.aliyuncs.com/img/denied.png"}));
    const auto seen = server_.seen();
    ASSERT_EQ(seen.size(), 2u);
    const Seen& put = seen[0];
    EXPECT_EQ(put.method, "PUT");
    EXPECT_EQ(put.path, "/img/x.png");
    EXPECT_EQ(put.body, std::string(png.begin(), png.end()));
    auto header = [&](const char* name) {
        auto it = put.headers.find(name);
        return it == put.headers.end() ? std::string("<absent>") : it->second;
    };
    EXPECT_EQ(header("Content-Length"), std::to_string(png.size()));
    EXPECT_EQ(header("content-md5"), md5File(png));
    EXPECT_EQ(header("content-type"), "application/octet-stream");
    EXPECT_EQ(header("x-oss-security-token"), "tok");
    EXPECT_EQ(header("x-oss-date"), header("date"));
    EXPECT_EQ(header("Expect"), "<absent>");
    const std::string toSign = "PUT\n" + md5File(png) + "\napplication/octet-stream\n" +
                               header("date") + "\nx-oss-date:" + header("date") +
                               "\nx-oss-security-token:tok\n/b/img/x.png";
    EXPECT_EQ(header("authorization"), "OSS id:" + hmacSign("secret", toSign));
}

TEST_F(OssUpload, UnreachableHostFailsTheUpload) {
    auto closed = std::make_shared<LoopbackTransport>(1);  // nothing listens on port 1
    auto put = OssClient("b", fixedCredentials(), closed).putObject({}, "img/x.png");
    ASSERT_TRUE(pumpUntil([&] { return put.isReady(); }, std::chrono::milliseconds(10000)));
    ASSERT_FALSE(put.result().ok());
    EXPECT_EQ(put.result().failure().code, "httpError");
    EXPECT_FALSE(put.result().failure().message.empty());
}

TEST_F(OssUpload, ResponseForAClosedWindowIsDropped) {
    auto* window = &engine::Application::instance()->createEngine({.key = "chart2"});
    std::atomic<bool> answered{false};
    {
        engine::Engine::Scope scope(*window);
        OssClient("b", fixedCredentials(), transport_)
            .putObject({}, "slow.png")
            .then([&](const engine::Result<OssResponse>&) { answered = true; });
    }
    ASSERT_TRUE(pumpUntil([&] { return !server_.seen().empty(); }));
    delete window;
    // Long enough for the server's answer to reach the worker and be handed back.
    pumpUntil([] { return false; }, std::chrono::milliseconds(800));
    EXPECT_FALSE(answered);

    // The window that is still open keeps getting its answers.
    auto put = OssClient("b", fixedCredentials(), transport_).putObject({}, "img/x.png");
    ASSERT_TRUE(pumpUntil([&] { return put.isReady(); }, std::chrono::milliseconds(10000)));
    EXPECT_TRUE(put.result().ok());
}

// The sandbox's object storage, reached through the base-address setting with the real
// transport: a token, then the signed upload, then the object is there.
TEST(OssSandboxUpload, TheBaseAddressReachesTheSandboxStorage) {
    engine::Engine& engine = engine::Application::instance()->createEngine({.key = "main"});
    {
        engine::Engine::Scope scope(engine);
        sandbox::UploadService storage;
        httplib::Server server;
        storage.mount(server);
        const int port = server.bind_to_any_port("127.0.0.1");
        std::thread thread([&] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));

        httplib::Client http("127.0.0.1", port);
        const auto token =
            http.Post("/applyUploadToken/image_upload", {{"x-app-id", storage.settings().appId}},
                      R"({"suffix":"png","path":"avatar"})", "application/json");
        ASSERT_TRUE(token && token->status == 200);
        const Json data = Json::parse(token->body)["data"];
        const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/oss/";
        ASSERT_TRUE(OssSettings::GetInstance().setBaseUrl(base));
        const std::vector<std::uint8_t> png{0x89, 'P', 'N', 'G', 0x00, 0xff};
        auto put = OssClient(
                       data["Bucket"].get<std::string>(),
                       [data] { return engine::Future<Json>::ready(data); },
                       std::make_shared<CurlOssTransport>())
                       .putObject(png, data["Name"].get<std::string>());
        EXPECT_TRUE(pumpUntil([&] { return put.isReady(); }, std::chrono::milliseconds(10000)));
        server.stop();
        thread.join();
        ASSERT_TRUE(put.isReady() && put.result().ok());
        EXPECT_EQ(put.result().value().statusCode, 200) << storage.lastRejection();
        EXPECT_EQ(storage.object(data["Name"].get<std::string>()), png);
        EXPECT_EQ(data["Url"].get<std::string>().rfind(base, 0), 0u) << data["Url"];
    }
    delete &engine;
}

}  // namespace
}  // namespace quillon
