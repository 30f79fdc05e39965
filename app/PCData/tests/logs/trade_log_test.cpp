/*
 * Exercises TradeLog, which names and writes the trading log of a run and, on Init, sends the log
 * of the previous run to a collector as a zip. The fixture adds preferences, fixed clocks and a
 * record of kShowLog lines to the engine window. Most upload tests use FakeHttp, which scripts the
 * answer and records the request, while the last one talks to a real server on the loopback. The
 * preference lastLog ties the runs together: it names the log still to be sent and moves to the
 * current name once nothing is left to send. Preferences, previous file and transport therefore
 * have to be ready before Init.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <QBuffer>
#include <mutex>
#include <thread>
#include <vector>

#include <quazip/quazip.h>
#include <quazip/quazipfile.h>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_files.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/http_transport.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/tests/logs/window_fixture.h"
#include "app/PCData/tests/support/fake_http.h"
#include "app/PCData/trade_log.h"
#include "app/PCData/user_default.h"
#include "app/packages/multi_window/multi_window.h"
#include "app/packages/platform/target_platform.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::pumpUntil;
using testing::FakeHttp;

// The entries of a zip archive: name and text.
std::vector<std::pair<std::string, std::string>> unzip(const std::vector<std::uint8_t>& bytes) {
    // The buffer works on this array and the archive reads through the buffer, so the three are
    // declared in this order and destroyed in reverse.
    QByteArray data(reinterpret_cast<const char*>(bytes.data()),
                    static_cast<qsizetype>(bytes.size()));
    QBuffer buffer(&data);
    QuaZip zip(&buffer);
    std::vector<std::pair<std::string, std::string>> entries;
    // An archive that cannot be opened gives an empty list, which the callers catch by checking
    // the number of entries.
    if (!zip.open(QuaZip::mdUnzip)) return entries;
    for (bool more = zip.goToFirstFile(); more; more = zip.goToNextFile()) {
        QuaZipFile file(&zip);
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray text = file.readAll();
        entries.emplace_back(zip.getCurrentFileName().toStdString(), text.toStdString());
    }
    return entries;
}

// One upload in the form the tests compare; the body holds the raw zip bytes that unzip takes.
struct Posted {
    std::string url;
    std::vector<std::uint8_t> body;
};

// The signed-in user the collector files the log under.
class FakeUser final : public TradeLogUser {
  public:
    // This value comes back in the upload address as the part before the underscore, as in
    // path=42_windows_tradeLog_2024-03-04_20-01-00.txt.
    std::string strUserID() override { return "42"; }
};

class TradeLogTest : public testing::WindowFixture {
  protected:
    // The window and its writable folder must exist before the preferences are set up. The kind is
    // fixed to windows because it decides the prefix of the file name in kCurrent.
    void SetUp() override {
        WindowFixture::SetUp();
        MultiWindow::init(std::vector<std::string>{});
        UserDefault::Init();
        TargetPlatform::GetInstance().setKind(TargetPlatform::Kind::windows);
        TradeLog::setClockForTesting([] { return at(2024, 3, 5, 9, 15, 2); });
        LogUtils::setClockForTesting([] { return at(2024, 3, 5, 9, 15, 2); });
        logs_ = NotifyCenter::GetInstance().observeRaw(
            topics::kShowLog, [this](const NotifyData& data) {
                logLines_.push_back(std::any_cast<std::string>(data));
            });
    }

    // The folder is created here because this runs before TradeLog::Init. A failed assertion
    // leaves this helper but does not stop the calling test. The file is closed, and so complete
    // on disk, when the function returns.
    void writePrevious(const std::string& name, const std::string& text) {
        GlobalFiles::CreateDirectory(dataPath("trade"));
        QFile file(QString::fromStdString(dataPath("trade/" + name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), static_cast<qint64>(text.size()));
    }

    // Answers every upload with a chosen status, or fails it like a lost connection.
    void useUploader(std::optional<long> status) {
        // The user goes into the registry of the current window, so this has to be called inside
        // the window's scope and before Init starts the upload.
        engine::PortRegistry::current().install<TradeLogUser>(std::make_shared<FakeUser>());
        http_ = FakeHttp::install();
        // An answer left empty stands for a connection that gave no response, which is a different
        // case from a status such as 500.
        std::optional<HttpTransport::Answer> answer;
        if (status) answer = FakeHttp::answer(static_cast<int>(*status));
        http_->script = {{"", answer}};
    }
    // What was posted, as the collector receives it.
    std::vector<Posted> posts() const {
        std::vector<Posted> out;
        // Tests that install no fake transport see an empty list instead of a null access.
        if (!http_) return out;
        for (const auto& sent : http_->sent) {
            // The request form is checked on each reading, so every test that looks at the posts
            // also verifies the method and the headers.
            EXPECT_EQ(sent.request.method, HttpTransport::Request::Method::post);
            EXPECT_FALSE(sent.request.jsonHeaders);
            out.push_back({sent.request.url, {sent.request.body.begin(), sent.request.body.end()}});
        }
        return out;
    }

    // This is the name that the windows kind and the fixed clock produce. The previous name only
    // has to differ from it.
    static constexpr const char* kCurrent = "windows_tradeLog_2024-03-05_09-15-02.txt";
    static constexpr const char* kPrevious = "windows_tradeLog_2024-03-04_20-01-00.txt";
    std::shared_ptr<FakeHttp> http_;
    std::vector<std::string> logLines_;
    engine::Subscription logs_;
};

TEST_F(TradeLogTest, TheFileIsNamedAfterThePlatformAndTheTime) {
    struct Case {
        TargetPlatform::Kind kind;
        const char* name;
    };
    // Linux, Android and iOS share the prefix "other". The minute 5 shows the padding, as 9:05:02
    // becomes 09-05-02.
    const std::vector<Case> cases{
        {TargetPlatform::Kind::windows, "windows_tradeLog_2024-03-05_09-05-02.txt"},
        {TargetPlatform::Kind::linux, "other_tradeLog_2024-03-05_09-05-02.txt"},
        {TargetPlatform::Kind::macos, "mac_tradeLog_2024-03-05_09-05-02.txt"},
        {TargetPlatform::Kind::android, "other_tradeLog_2024-03-05_09-05-02.txt"},
        {TargetPlatform::Kind::ios, "other_tradeLog_2024-03-05_09-05-02.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TargetPlatform::GetInstance().setKind(c.kind);
        EXPECT_EQ(TradeLog::fileName(at(2024, 3, 5, 9, 5, 2)), c.name);
    }
}

TEST_F(TradeLogTest, OrderLinesNameEveryFieldInWords) {
    // The values are positional: direction "0" gives 买 and offset "1" gives 平仓, though the offset
    // is printed near the end, after the trigger condition. Then "3", "1" and "5" are the time,
    // volume and trigger codes.
    TradeLogOrder order{"8800123", "rb2410", "SHFE", "0", "1", 3521.0, 2, "3", "1", "5", 3500.5};
    EXPECT_EQ(TradeLog::orderLine("期货下单: ", order),
              "期货下单: 8800123, 品种:rb2410, 交易所:SHFE, 买, 价格:3521.0, 数量:2, 当日有效, "
              "成交量类型:任何数量, 最新价大于条件价, 平仓, 条件价:3500.5");
    // Codes outside the tables are written as raw values.
    TradeLogOrder odd{"1", "au2412", "", "7", "9", 0.0, 1, "", "4", "G", 0.0};
    EXPECT_EQ(TradeLog::orderLine("期货预埋下单: ", odd),
              "期货预埋下单: 1, 品种:au2412, 交易所:, 值:7, 价格:0.0, 数量:1, 值:, "
              "成交量类型:值:4, 值:G, 值:9, 条件价:0.0");
}

TEST_F(TradeLogTest, OrderRecordsWithCharacterCodesPassAsTheyAre) {
    // A type local to this test is accepted, so futuParkedOrder must be a template that reads
    // these members by name. Renaming one here or there breaks the build. The codes are single
    // characters, unlike the strings in TradeLogOrder.
    struct Record {
        std::string InvestorID = "9";
        std::string InstrumentID = "IF2406";
        std::string ExchangeID = "CFFEX";
        char Direction = '1';
        char OffsetFlag = '0';
        double LimitPrice = 3600.2;
        int Volume = 1;
        char TimeCondition = '1';
        char VolumeCondition = '3';
        char ContingentCondition = 'H';
        double StopPrice = 0;
    };
    TradeLog::Init();
    TradeLog::futuParkedOrder(Record{});
    const std::string text = readFile(TradeLog::logFilePath());
    // The time is followed directly by the text, with no space and no level, and the line is in
    // the file without any flush.
    EXPECT_EQ(text,
              "2024-03-05 09:15:02期货预埋下单: 9, 品种:IF2406, 交易所:CFFEX, 卖, 价格:3600.2, "
              "数量:1, 立即完成，否则撤销, 成交量类型:全部数量, 买一价小于等于条件价, 开仓, "
              "条件价:0.0\n");
}

TEST_F(TradeLogTest, LinesAreDroppedUntilInitAndWrittenAtOnceAfter) {
    // This line is lost for good. LogUtils differs here, as it keeps early lines until its Init.
    TradeLog::showMsg("too early");
    TradeLog::Init();
    EXPECT_EQ(TradeLog::logFilePath(), dataPath(std::string("trade/") + kCurrent));
    TradeLog::showMsg("撤单成功");
    TradeLog::showErr("x");
    TradeLog::Init();  // a second login keeps the file
    // Of the three calls only showErr adds a word of its own, "Error: "; write and showMsg put
    // down the text as given.
    TradeLog::write("sendTradeMsgPacket 3022");
    EXPECT_EQ(readFile(TradeLog::logFilePath()),
              "2024-03-05 09:15:02撤单成功\n"
              "2024-03-05 09:15:02Error: x\n"
              "2024-03-05 09:15:02sendTradeMsgPacket 3022\n");
}

TEST_F(TradeLogTest, AWindowThatNeverRanInitWritesNothing) {
    engine::Engine& chart = engine::Application::instance()->createEngine({.key = "chart2"});
    {
        engine::Engine::Scope scope(chart);
        // The chart window gets the same folder as the main one, so the single check for a missing
        // trade folder covers both windows.
        GlobalStartup::setWritablePath(dir_.path().toStdString());
        TradeLog::showMsg("from the chart");
        EXPECT_EQ(TradeLog::path(), "");
    }
    delete &chart;
    EXPECT_FALSE(QDir(dir_.filePath("trade")).exists());
}

TEST_F(TradeLogTest, WithNothingToUploadLastLogMovesOnWithoutAnUpload) {
    struct Case {
        const char* name;
        std::optional<std::string> previousText;  // absent: no previous file
        const char* lastLog;
    };
    // The cases share one temporary folder, because it is a member that TearDown does not renew.
    // The missing file therefore has to come before the case that creates an empty file of the
    // same name.
    const std::vector<Case> cases{
        {"fresh installation", std::nullopt, ""},
        {"previous file missing", std::nullopt, kPrevious},
        {"previous file empty", std::string(), kPrevious},
        {"a name that leaves the folder", std::nullopt, "../shared_preferences.json"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs a new window, since a second Init in the same window would keep the file
        // already open. The last SetUp leaves an engine for the framework's own TearDown.
        TearDown();
        SetUp();
        useUploader(200);
        // An empty name leaves the preference unset, as on a first start.
        if (*c.lastLog) UserDefault::SetStringForKey("lastLog", c.lastLog);
        if (c.previousText) writePrevious(c.lastLog, *c.previousText);
        TradeLog::Init();
        // The preference may move after Init has returned, so the test waits for it before
        // concluding that nothing was posted.
        EXPECT_TRUE(pumpUntil([] { return UserDefault::GetStringForKey("lastLog") == kCurrent; }));
        EXPECT_TRUE(posts().empty());
    }
}

TEST_F(TradeLogTest, ThePreviousLogIsUploadedAsAZipOfOneEntry) {
    const std::string previousText = "2024-03-04 20:01:00期货登录回调\n";
    // Init takes the name from this preference and the text from the trade folder, so both are put
    // in place before it runs.
    UserDefault::SetStringForKey("lastLog", kPrevious);
    writePrevious(kPrevious, previousText);
    useUploader(200);
    TradeLog::Init();
    // Read and zipped on a worker: the login goes on meanwhile.
    ASSERT_TRUE(pumpUntil([&] { return !posts().empty(); }));
    const std::vector<Posted> sent = posts();
    // The size is asserted, not just expected, because the next checks index the first element.
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].url,
              Config::GetInstance().getString("TradeLogUrl") + "?path=42_" + kPrevious);
    const auto entries = unzip(sent[0].body);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].first, kPrevious);
    EXPECT_EQ(entries[0].second, previousText);
    // The upload was answered with 200, and that success is what lets the preference move on to
    // the current log.
    EXPECT_TRUE(pumpUntil([] { return UserDefault::GetStringForKey("lastLog") == kCurrent; }));
}

TEST_F(TradeLogTest, LastLogStaysOnTheUnsentLogWhenTheUploadFails) {
    struct Case {
        const char* name;
        std::optional<long> status;
        const char* logged;
    };
    // A refusal and a missing answer take different paths and leave different messages, but both
    // must keep the old name in lastLog.
    const std::vector<Case> cases{
        {"refused by the collector", 500, "[E] upload last log error\n"},
        {"no answer", std::nullopt, "[E] NetClient.Post error url:  "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        UserDefault::SetStringForKey("lastLog", kPrevious);
        writePrevious(kPrevious, "line\n");
        useUploader(c.status);
        TradeLog::Init();
        ASSERT_TRUE(pumpUntil([&] { return !posts().empty() && !logLines_.empty(); }));
        EXPECT_EQ(posts().size(), 1u);
        // As the old name stays, the unsent log remains the one a later start will look for.
        EXPECT_EQ(UserDefault::GetStringForKey("lastLog"), kPrevious);
        ASSERT_FALSE(logLines_.empty());
        EXPECT_NE(logLines_.back().find(c.logged), std::string::npos) << logLines_.back();
        // The log of this run is open all the same.
        TradeLog::showMsg("still logging");
        EXPECT_NE(readFile(TradeLog::logFilePath()).find("still logging"), std::string::npos);
        http_->sent.clear();
    }
}

// The collector on the loopback, reached through the real HTTP path.
TEST_F(TradeLogTest, TheDefaultUploaderPostsTheArchive) {
    httplib::Server server;
    // The handler runs on the server's thread while the checks run on the test's thread, so both
    // hold this lock when they use the three strings.
    std::mutex mutex;
    std::string method, query, body;
    server.Post("/tradelog", [&](const httplib::Request& request, httplib::Response& response) {
        std::lock_guard lock(mutex);
        method = request.method;
        query = request.get_param_value("path");
        body = request.body;
        response.set_content("ok", "text/plain");
    });
    // The system picks a free port. Binding before the thread starts makes the number known in
    // time for the configuration below.
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&] { server.listen_after_bind(); });
    while (!server.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    // The collector's address comes from the configuration, as every service's does.
    Config::GetInstance().mergeDownloaded(
        {{"TradeLogUrl", "http://127.0.0.1:" + std::to_string(port) + "/tradelog"}});
    UserDefault::SetStringForKey("lastLog", kPrevious);
    writePrevious(kPrevious, "uploaded text\n");
    TradeLog::Init();
    // The result is kept and asserted only after the join. An assertion returning early here would
    // destroy a joinable thread and terminate the process.
    const bool moved =
        pumpUntil([] { return UserDefault::GetStringForKey("lastLog") == kCurrent; });
    // Stopping the server makes listen_after_bind return, without which the join would wait
    // forever.
    server.stop();
    thread.join();
    ASSERT_TRUE(moved);
    std::lock_guard lock(mutex);
    EXPECT_EQ(method, "POST");
    // No TradeLogUser is installed in this test, so the part before the underscore is empty.
    EXPECT_EQ(query, std::string("_") + kPrevious);
    const auto entries = unzip(std::vector<std::uint8_t>(body.begin(), body.end()));
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].second, "uploaded text\n");
}

}  // namespace
}  // namespace quillon
