/*
 * Exercises NetClient::DownloadFile against the local test server and checks the file on disk, the
 * progress reports and the final result. Each test passes a Run to start(), which begins the
 * download in the main engine; the test then pumps the event loop until the callbacks have filled
 * the Run. While bytes arrive they belong in target plus ".part", and target itself changes only
 * on success, so the tests look at both paths.
 */
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "app/NetModule/net_client.h"
#include "app/NetModule/tests/http/http_test_support.h"

namespace quillon::testing {
namespace {

using engine::Engine;
using namespace std::chrono_literals;

std::string readFile(const std::string& path) {
    // Binary mode keeps the bytes as they are on disk; a file that cannot be opened reads as an
    // empty string.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class DownloadTest : public NetTest {
  protected:
    struct Run {
        std::vector<std::pair<std::int64_t, std::int64_t>> reports;
        std::vector<Engine*> engines;
        std::optional<engine::Result<engine::Unit>> result;
    };

    // The callbacks hold a reference to run, so it must stay alive until the result has arrived.
    // The engine scope ends when this returns, long before most callbacks run.
    void start(Run& run, const std::string& url, CancelToken token = {}) {
        Engine::Scope scope(*main);
        NetClient::DownloadFile(
            url, target,
            [&run](std::int64_t received, std::int64_t total) {
                run.reports.emplace_back(received, total);
                run.engines.push_back(Engine::current());
            },
            token)
            .then([&run](const engine::Result<engine::Unit>& result) { run.result = result; });
    }

    QTemporaryDir dir;
    // Initialised from dir, so it has to stay declared after it.
    std::string target = dir.filePath("installer.bin").toStdString();
};

TEST_F(DownloadTest, WritesTheFileAndReportsProgressUpToComplete) {
    // 3145745 bytes: the odd 17 makes the last block a partial one.
    const std::size_t size = 3 * 1024 * 1024 + 17;
    Run run;
    start(run, server.url("/file/" + std::to_string(size)));
    ASSERT_TRUE(pumpUntil([&] { return run.result.has_value(); }, 10s));
    ASSERT_TRUE(run.result->ok()) << run.result->failure().message;
    const std::string bytes = readFile(target);
    ASSERT_EQ(bytes.size(), size);
    // Byte 300 lies in the second round of the server's pattern: 300 % 251 = 49.
    EXPECT_EQ(static_cast<unsigned char>(bytes[300]), 300 % 251);
    EXPECT_FALSE(std::filesystem::exists(target + ".part"));

    ASSERT_FALSE(run.reports.empty());
    EXPECT_EQ(run.reports.back(), (std::pair<std::int64_t, std::int64_t>(size, size)));
    for (std::size_t i = 1; i < run.reports.size(); ++i)
        EXPECT_LE(run.reports[i - 1].first, run.reports[i].first);
    for (Engine* e : run.engines)
        EXPECT_EQ(e, main);
}

TEST_F(DownloadTest, AnUnannouncedSizeStillEndsWithACompleteReport) {
    Run run;
    start(run, server.url("/trickle/4"));
    ASSERT_TRUE(pumpUntil([&] { return run.result.has_value(); }, 10s));
    ASSERT_TRUE(run.result->ok());
    ASSERT_FALSE(run.reports.empty());
    EXPECT_EQ(run.reports.back(), (std::pair<std::int64_t, std::int64_t>(4096, 4096)));
    // The last report is left out: it alone carries the real total, 4 chunks of 1024 bytes.
    for (std::size_t i = 0; i + 1 < run.reports.size(); ++i)
        EXPECT_EQ(run.reports[i].second, -1);
}

TEST_F(DownloadTest, CancelStopsTheTransferAndLeavesNoFile) {
    Run run;
    CancelToken token;
    start(run, server.url("/trickle/200"), token);
    // Waiting for a first report makes sure the cancel meets a running transfer. Left alone, 200
    // chunks at 50 ms would take about 10 s, well past the 3 s allowed below.
    ASSERT_TRUE(pumpUntil([&] { return !run.reports.empty(); }, 5s));
    token.cancel();
    ASSERT_TRUE(pumpUntil([&] { return run.result.has_value(); }, 3s));
    ASSERT_FALSE(run.result->ok());
    EXPECT_EQ(run.result->failure().code, "cancelled");
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_FALSE(std::filesystem::exists(target + ".part"));

    // A cancelled token stays cancelled: the next download needs a new one.
    Run again;
    start(again, server.url("/file/10"), token);
    // No pumping in between: with a cancelled token the result is there when start() returns.
    ASSERT_TRUE(again.result.has_value());
    EXPECT_EQ(again.result->failure().code, "cancelled");
}

TEST_F(DownloadTest, FailuresKeepTheFileThatWasThere) {
    struct Case {
        std::string url;
        std::string code;
    };
    const std::vector<Case> cases = {
        {server.url("/status/404"), "httpStatus"},
        {"http://127.0.0.1:" + std::to_string(closedPort()) + "/f", "httpError"},
    };
    for (const Case& c : cases) {
        // The temporary stream closes at the end of this statement, so the old content is on disk
        // before the download starts.
        std::ofstream(target, std::ios::binary) << "previous version";
        Run run;
        start(run, c.url);
        ASSERT_TRUE(pumpUntil([&] { return run.result.has_value(); })) << c.url;
        ASSERT_FALSE(run.result->ok());
        EXPECT_EQ(run.result->failure().code, c.code) << c.url;
        EXPECT_EQ(readFile(target), "previous version");
        EXPECT_FALSE(std::filesystem::exists(target + ".part"));
    }
    // Downloads report through their result only.
    EXPECT_TRUE(captureOf(*main).toasts.empty());
}

TEST_F(DownloadTest, AFolderThatCannotBeWrittenFails) {
    // The parent folders do not exist, and the download is expected to fail rather than create
    // them.
    target = dir.filePath("missing/sub/file.bin").toStdString();
    Run run;
    start(run, server.url("/file/10"));
    ASSERT_TRUE(pumpUntil([&] { return run.result.has_value(); }));
    ASSERT_FALSE(run.result->ok());
    EXPECT_EQ(run.result->failure().code, "fileError");
}

}  // namespace
}  // namespace quillon::testing
