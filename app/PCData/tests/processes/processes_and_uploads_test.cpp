/*
 * Checks how programs, web pages and image uploads are started, with fakes in place of processes,
 * the network and the storage service. An upload first asks for a token over HTTP, then sends the
 * bytes with the storage transport, and at last reports the address through a notification topic
 * or a port. The fixture installs the fakes inside one shown engine and records what passes
 * through them. Scripted answers finish an upload within the call that starts it, so those tests
 * look at the results without pumping the event loop.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QUrl>
#include <map>
#include <vector>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/remind_data.h"
#include "app/PCData/tests/support/fake_http.h"
#include "app/PCUI/overlay_loading.h"
#include "app/PCUI/overlay_presenter.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::pumpUntil;

// Answers every upload with one status and keeps the requests.
class FakeStorage final : public OssTransport {
  public:
    // Read at the moment of sending, so a test can change it between uploads.
    long status = 200;
    std::vector<OssRequest> requests;
    // The future is ready on return, so the caller's follow-up need not wait for the event loop.
    engine::Future<OssResponse> send(OssRequest request) override {
        requests.push_back(std::move(request));
        return engine::Future<OssResponse>::ready(OssResponse{status, ""});
    }
};

// The same reply answers a token request of any kind, so an avatar also ends up at feedback/a.png.
// The kinds are told apart by the request body and the way they report, not by the address.
const char* kTokenReply = R"({"data":{"Bucket":"qb","Name":"feedback/a.png",
    "Url":"https://cdn.example/feedback/a.png","AccessKeyId":"id","AccessKeySecret":"secret",
    "SecurityToken":"token","Expiration":"2099-01-01T00:00:00Z"}})";

class ProcessesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "main"});
        // Held in an optional so that a test can leave the engine's scope and enter it again, and
        // TearDown can close it before the engine is deleted.
        scope_.emplace(*engine_);
        // Qt calls a child widget visible only while its ancestors are shown, and the overlay
        // tests ask isVisible().
        engine_->window().show();
        presenter_ = &installOverlayPresenter();
        // Records the call and claims success, so no process runs unless a test puts the real
        // starter back.
        GlobalProcesses::setProgramStarter([this](const std::string& program, const auto& args) {
            started_.push_back({program, args});
            return true;
        });
        GlobalProcesses::setUploadTransport(storage_);
        http_ = testing::FakeHttp::install();
        // Token requests succeed by default; a test that needs a failure scripts it again.
        answerTokens(200);
        auto& center = NotifyCenter::GetInstance();
        for (const TopicName topic :
             std::initializer_list<TopicName>{topics::kFeedbackImage, topics::kFutureRisk,
                                              topics::kIndicatorCallback, topics::kAddRemindInfo})
            subscriptions_.push_back(center.observeRaw(
                topic, [this, name = std::string(topic.name)](const NotifyData& d) {
                    // The payload is stored untouched as an any, so a test has to cast it to the
                    // exact type that its topic posts.
                    posts_.push_back({name, d});
                }));
    }
    // The scope refers to the engine and so must end first.
    void TearDown() override {
        scope_.reset();
        delete engine_;
    }

    // Replaces the whole script. The body stays a valid token even for status 500, so a failure
    // can come from the status alone.
    void answerTokens(int status) {
        http_->script = {{"/applyUploadToken/", testing::FakeHttp::answer(status, kTokenReply)}};
    }
    // The token requests: path below the token host, and body.
    std::vector<std::pair<std::string, std::string>> tokenCalls() const {
        // The host comes from the configuration and is cut off, so the tests compare paths such as
        // /applyUploadToken/image_upload and do not depend on where the service is.
        const std::string host = Config::GetInstance().getString("uploadTokenHost");
        std::vector<std::pair<std::string, std::string>> calls;
        for (const auto& sent : http_->sent) {
            EXPECT_TRUE(sent.request.url.starts_with(host)) << sent.request.url;
            calls.emplace_back(sent.request.url.substr(host.size()), sent.request.body);
        }
        return calls;
    }

    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
    std::shared_ptr<testing::FakeHttp> http_;
    OverlayPresenter* presenter_ = nullptr;
    std::vector<std::pair<std::string, std::vector<std::string>>> started_;
    // Shared with GlobalProcesses, which is how a test sees the requests and changes the status
    // after the transport is installed.
    std::shared_ptr<FakeStorage> storage_ = std::make_shared<FakeStorage>();
    std::vector<std::pair<std::string, NotifyData>> posts_;
    std::vector<engine::Subscription> subscriptions_;
};

// Whole numbers keep a decimal part, 100 becoming 100.0, there are no spaces, and no areas at all
// give [] instead of an empty text.
TEST_F(ProcessesTest, RectangleListIsCompactWithReals) {
    EXPECT_EQ(GlobalProcesses::captureRectList({}), "[]");
    const std::vector<Rect> areas = {{100, 200, 740.5, 660}, {0, 0, 1, 2.25}};
    EXPECT_EQ(GlobalProcesses::captureRectList(areas),
              "[[100.0,200.0,740.5,660.0],[0.0,0.0,1.0,2.25]]");
}

TEST_F(ProcessesTest, CaptureStartsTheScreenshotProgramWithItsAreas) {
    struct CountingAreas final : CaptureAreas {
        // Refers to the counter of the test, which stays readable after the port has been handed
        // to the registry.
        int& cleared;
        explicit CountingAreas(int& count) : cleared(count) {}
        void removeAll() override { ++cleared; }
        // No areas, hence the "[]" expected behind --shot below.
        std::vector<Rect> list() const override { return {}; }
    };
    int cleared = 0;
    engine::PortRegistry::current().install<CaptureAreas>(std::make_shared<CountingAreas>(cleared));
    GlobalProcesses::capture();
    // The program is not started within capture() for certain, so the test pumps until the starter
    // has been called.
    ASSERT_TRUE(pumpUntil([&] { return !started_.empty(); }));
    EXPECT_EQ(cleared, 1);
    EXPECT_EQ(started_[0].first, GlobalProcesses::screenshotProgram());
    EXPECT_EQ(started_[0].second, (std::vector<std::string>{"--shot", "[]"}));
    EXPECT_TRUE(started_[0].first.ends_with("/screenshot"));
}

TEST_F(ProcessesTest, AFollowedProgramReportsItsExitCodeAndTheScreenshotCodesAreNamed) {
    // Removes the recording starter, so that real processes run from here on.
    GlobalProcesses::setProgramStarter(nullptr);
    std::optional<int> code;
    ASSERT_TRUE(
        GlobalProcesses::startProgram("/bin/sh", {"-c", "exit 2"}, [&](int c) { code = c; }));
    // The exit code arrives from the event loop, when no engine is in scope. Leaving the scope
    // during the wait makes sure that the callback does not rely on the caller's.
    scope_.reset();
    EXPECT_TRUE(pumpUntil([&] { return code.has_value(); }));
    // The calls below and the rest of the test run inside the engine again.
    scope_.emplace(*engine_);
    EXPECT_EQ(code, 2);
    // A program that cannot be started is reported by the return value at once.
    EXPECT_FALSE(GlobalProcesses::startProgram("/no/such/program", {}, [](int) {}));
    EXPECT_EQ(GlobalProcesses::screenshotExitMeaning(2),
              "another copy runs but did not take the arguments");
    EXPECT_EQ(GlobalProcesses::screenshotExitMeaning(3),
              "the display does not let a program grab the screen");
    EXPECT_EQ(GlobalProcesses::screenshotExitMeaning(9), "unknown");
}

TEST_F(ProcessesTest, BrowserArgumentsForAScreen) {
    Screen screen;
    screen.frame = {0, 0, 1920, 1080};
    screen.visibleFrame = {0, 0, 1920, 1040};
    screen.scaleFactor = 1.5;
    // Without a given size the window takes four fifths of the visible frame and is centred in it:
    // 1920 gives width 1536 and x = (1920 - 1536) / 2 = 192, and 1040, not the full 1080, gives
    // height 832 and y = 104. The scale factor plays no part. The title "A | B" turns into "A-B",
    // while the address keeps its & unescaped, as one argument.
    EXPECT_EQ(
        GlobalProcesses::browserArguments("https://a.example/?x=1&y=2", "A | B", screen, {}, {}),
        (std::vector<std::string>{"--title=A-B", "--url=https://a.example/?x=1&y=2", "--x=192.0",
                                  "--y=104.0", "--width=1536", "--height=832", "--single-process",
                                  "--no-proxy-server", "--hide-controls"}));
    // A given width is in logical pixels.
    const auto sized = GlobalProcesses::browserArguments("u", "t", screen, 960, {});
    // 960 times the scale factor 1.5 is 1440, and centring then gives x = (1920 - 1440) / 2 = 240.
    EXPECT_EQ(sized[4], "--width=1440");
    EXPECT_EQ(sized[2], "--x=240.0");
}

TEST_F(ProcessesTest, OnlyWebAddressesReachTheLauncher) {
    std::vector<std::string> launched;
    GlobalProcesses::setUrlLauncher([&](const std::string& url) {
        launched.push_back(url);
        return true;
    });
    struct Row {
        const char* url;
        bool ok;
    };
    // The scheme is matched without regard to case. File paths, other schemes and the empty text
    // are refused.
    const Row rows[] = {{"https://a.example/x", true}, {"HTTP://a.example", true},
                        {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
                        {"/usr/bin/xterm", false},     {"", false}};
    for (const Row& row : rows) {
        auto done = GlobalProcesses::launchURL(row.url);
        ASSERT_TRUE(done.isReady());
        EXPECT_EQ(done.result().ok(), row.ok) << row.url;
        if (!row.ok) {
            // The message repeats the address as given, so for the empty one it ends after the
            // space.
            EXPECT_EQ(done.result().failure().message, std::string("Could not launch ") + row.url);
        }
    }
    // Refused addresses never got as far as the launcher, and the accepted ones arrive unchanged,
    // with HTTP still in capitals.
    EXPECT_EQ(launched, (std::vector<std::string>{"https://a.example/x", "HTTP://a.example"}));

    // Off Windows the page goes to the system browser, not to a program.
    TargetPlatform::GetInstance().setKind(TargetPlatform::Kind::linux);
    GlobalProcesses::openUrlWithC("https://b.example/");
    EXPECT_EQ(launched.back(), "https://b.example/");
    EXPECT_TRUE(started_.empty());
}

TEST_F(ProcessesTest, FeedbackUploadReportsTheAddressUnderTagZero) {
    // No tag is passed, so the address is reported under 0.
    GlobalProcesses::sendUploadImage(HeadPickerType::Feedback, {1, 2, 3});
    const auto calls = tokenCalls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, "/applyUploadToken/image_upload");
    EXPECT_EQ(calls[0].second, R"({"suffix":"png","path":"feedback"})");
    // A JSON service of version 1.0, whose failures show no network tip.
    const HttpTransport::Request& token = http_->sent[0].request;
    EXPECT_EQ(token.method, HttpTransport::Request::Method::post);
    EXPECT_TRUE(token.jsonHeaders);
    EXPECT_EQ(token.headers,
              (std::vector<std::pair<std::string, std::string>>{{"x-version", "1.0"}}));
    EXPECT_FALSE(token.showTip);
    // One token, one upload: the address in the token's reply is where the bytes go.
    ASSERT_EQ(storage_->requests.size(), 1u);
    EXPECT_EQ(storage_->requests[0].method, "PUT");
    EXPECT_NE(storage_->requests[0].url.find("feedback/a.png"), std::string::npos);
    EXPECT_EQ(storage_->requests[0].body, (std::vector<std::uint8_t>{1, 2, 3}));
    ASSERT_EQ(posts_.size(), 1u);
    EXPECT_EQ(posts_[0].first, "onFeedbackImage");
    // This topic posts a map from tag to address; a cast to any other type would throw.
    EXPECT_EQ((std::any_cast<std::map<int, std::string>>(posts_[0].second)),
              (std::map<int, std::string>{{0, "https://cdn.example/feedback/a.png"}}));
    EXPECT_FALSE(presenter_->loading()->isVisible());
}

TEST_F(ProcessesTest, KindsChooseFolderAndReport) {
    // The avatar is reported through this port and not through a topic, which is why three uploads
    // leave two posts.
    struct Profile final : ProfileAvatar {
        void avatarUploaded(const std::string& url) override { avatar = url; }
        std::string avatar;
    };
    const auto profile = std::make_shared<Profile>();
    engine::PortRegistry::current().install<ProfileAvatar>(profile);
    const std::string& avatar = profile->avatar;
    GlobalProcesses::sendUploadImage(HeadPickerType::Avatar, {9});
    // The tag 4 does not show in the report: this topic posts the bare address.
    GlobalProcesses::sendUploadImage(HeadPickerType::FutureRisk, {9}, 4);
    GlobalProcesses::sendCaptureImage({9});
    const auto calls = tokenCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].second, R"({"suffix":"png","path":"avatar"})");
    EXPECT_EQ(calls[1].second, R"({"suffix":"png","path":"future_risk"})");
    // A captured image asks a different token path from the picked images and names a nested
    // folder.
    EXPECT_EQ(calls[2].first, "/applyUploadToken/flash_dl_img");
    EXPECT_EQ(calls[2].second, R"({"suffix":"png","path":"flash_dli/jishuliu"})");
    EXPECT_EQ(avatar, "https://cdn.example/feedback/a.png");
    ASSERT_EQ(posts_.size(), 2u);
    EXPECT_EQ(posts_[0].first, "onFutureRisk");
    EXPECT_EQ(std::any_cast<std::string>(posts_[0].second), "https://cdn.example/feedback/a.png");
    EXPECT_EQ(posts_[1].first, "onIndicatorCallback");
    // The third way of reporting: a map of strings with the address under "url".
    EXPECT_EQ((std::any_cast<std::map<std::string, std::string>>(posts_[1].second)).at("url"),
              "https://cdn.example/feedback/a.png");
}

TEST_F(ProcessesTest, EveryFailureWarnsAndHidesTheOverlay) {
    struct Row {
        long token;
        long upload;
        std::size_t uploads;
    };
    // A refused token ends the process before anything is uploaded, hence 0 requests. With a good
    // token and storage status 403 the one upload has been sent and then fails.
    const Row rows[] = {{500, 200, 0}, {200, 403, 1}};
    for (const Row& row : rows) {
        // Both lists still hold what the row before left in them, and the counts below are per
        // row.
        posts_.clear();
        storage_->requests.clear();
        answerTokens(static_cast<int>(row.token));
        storage_->status = row.upload;
        GlobalProcesses::sendCaptureImage({1});
        EXPECT_EQ(storage_->requests.size(), row.uploads);
        EXPECT_TRUE(presenter_->loading()->isHidden());
        // Exactly one post means that the warning replaces the normal report and does not come in
        // addition to it.
        ASSERT_EQ(posts_.size(), 1u) << row.token << "/" << row.upload;
        EXPECT_EQ(posts_[0].first, "onAddRemindInfo");
        const auto remind = std::any_cast<std::shared_ptr<RemindData>>(posts_[0].second);
        EXPECT_EQ(remind->strMsg, "上传失败");
        EXPECT_EQ(remind->type, RemindType::warn);
        EXPECT_FALSE(presenter_->loading()->isVisible());
    }
}

TEST_F(ProcessesTest, TheUploadOverlayShowsItsMessageWhileWaiting) {
    // With no scripted answer the token request stays open, which holds the upload in its waiting
    // state long enough to look at the overlay.
    http_->script.clear();
    GlobalProcesses::sendCaptureImage({1});
    EXPECT_TRUE(presenter_->loading()->isVisible());
    EXPECT_EQ(presenter_->loading()->message(), "上传图片中");
    // Fails the first recorded request. The overlay must go away on this path as well, or it would
    // keep covering the window.
    http_->fail(0);
    EXPECT_FALSE(presenter_->loading()->isVisible());
}

// Without an override the built-in configuration must still name a service and the id it
// expects.
TEST_F(ProcessesTest, TheDefaultConfigurationMakesAnAbsoluteTokenAddress) {
    // Builds the request without sending it, so the address can be checked with no service behind
    // it.
    const OssRequest request = GlobalProcesses::uploadTokenRequest("/applyUploadToken/image_upload",
                                                                   R"({"suffix":"png"})");
    // Strict parsing reports a malformed address as invalid where the tolerant mode would try to
    // repair it.
    const QUrl url(QString::fromStdString(request.url), QUrl::StrictMode);
    EXPECT_TRUE(url.isValid()) << request.url;
    EXPECT_EQ(url.scheme(), "https") << request.url;
    EXPECT_FALSE(url.host().isEmpty()) << request.url;
    EXPECT_EQ(url.path(), "/applyUploadToken/image_upload") << request.url;
    EXPECT_EQ(request.method, "POST");
    // The headers are compared as a list, so their order counts too.
    EXPECT_EQ(request.headers, (std::vector<std::pair<std::string, std::string>>{
                                   {"Content-Type", "application/json; charset=utf-8"},
                                   {"x-version", "1.0"},
                                   {"x-app-id", "Rw7tPq2mZk9vBd4s"}}));
}

}  // namespace
}  // namespace quillon
