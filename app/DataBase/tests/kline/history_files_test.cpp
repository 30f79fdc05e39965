#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <thread>

#include "app/DataBase/kline/history_decoder.h"
#include "app/DataBase/kline/history_file.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/tests/kline/kline_test_support.h"
#include "app/PCData/global_files.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::kline_test {
namespace {

TEST(HistoryFileName, TakesExactlyFiveDottedPartsWithNumbersAfterTheName) {
    const auto file = HistoryFile::fromListedName("k1.3.1700000000.1700600000.12", "rb2405.SHF");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->strFileName, "k1");
    EXPECT_EQ(file->iVersion, 3);
    EXPECT_EQ(file->iBeginTime, 1700000000);
    EXPECT_EQ(file->iEndTime, 1700600000);
    EXPECT_EQ(file->iTag, 12);
    EXPECT_EQ(file->strCodeMarket, "rb2405.SHF");
    for (const char* bad :
         {"k1.3.1700000000.1700600000", "k1.3.1.2.3.4", "k1.x.1.2.3", "k1.3.1.2.", ""})
        EXPECT_FALSE(HistoryFile::fromListedName(bad, "A.B")) << bad;
}

TEST(HistoryFileName, AddressEncodesTheKeyAndCachePathRefusesEscapes) {
    auto file = *HistoryFile::fromListedName("k1.3.1.2.12", "");
    file.initUrl("https://oss.example/h/", "ES+H4.CME", 2);
    EXPECT_EQ(file.strUrl, "https://oss.example/h/ES%2BH4.CME/2/k1");
    EXPECT_EQ(file.strLocalName, "k1.3");
    file.initUrl("https://oss.example/h", "a/b?c", 1);
    EXPECT_EQ(file.strUrl, "https://oss.example/h/a%2Fb%3Fc/1/k1");

    EXPECT_EQ(file.iQuoteType, 1);
    EXPECT_EQ(HistoryFiles::getCachePath("rb2405.SHF", 5, "k1.3"), "history/rb2405.SHF/5/k1.3");
    for (const auto& [code, name] :
         std::vector<std::pair<std::string, std::string>>{{"../x", "k1.3"},
                                                          {"a/b", "k1.3"},
                                                          {"a\\b", "k1.3"},
                                                          {"A.B", "..k"},
                                                          {"", "k1.3"},
                                                          {"A.B", ""}})
        EXPECT_FALSE(HistoryFiles::getCachePath(code, 1, name)) << code << " " << name;
}

TEST(HistoryFileName, YearBackKeepsTheYearsWidthAndWraps) {
    struct Case {
        const char* key;
        const char* market;
        bool czc;
        std::optional<std::string> back;
    };
    const Case cases[] = {
        {"rb2405.SHF", "SHF", false, "rb2305.SHF"},  {"rb2305.SHF", "SHF", false, "rb2205.SHF"},
        {"rb0005.SHF", "SHF", false, "rb9905.SHF"},  {"rb1005.SHF", "SHF", false, "rb0905.SHF"},
        {"SR005.CZC", "CZC", true, "SR905.CZC"},     {"SR105.CZC", "CZC", true, "SR005.CZC"},
        {"rb888.SHF", "SHF", false, std::nullopt},  // no two-character month after the year
        {"rb24051.SHF", "SHF", false, std::nullopt}, {"rb.SHF", "SHF", false, std::nullopt},
        {"rb2405", "SHF", false, "rb2305.SHF"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HistoryFiles::yearBackKey(c.key, c.market, c.czc), c.back) << c.key;
}

TEST(HistoryFileBody, DecodesWholeRecordsOnlyAndCapsTheInflatedSize) {
    const std::vector<S_KLine> wire = {wireBar(1700000000, 1 * M, 2 * M, M / 2, 3 * M / 2, 7),
                                       wireBar(1700000060, 2 * M, 3 * M, 2 * M, 3 * M, -1)};
    Bytes body = records(wire);
    const auto inflated = HistoryFiles::gunzip(gzip(body));
    ASSERT_TRUE(inflated);
    EXPECT_EQ(*inflated, body);

    body.resize(body.size() + 20, 0xAB);  // a part record after the last whole one
    const auto bars = HistoryFiles::decodeBars(body);
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].iTime, 1700000000);
    EXPECT_DOUBLE_EQ(bars[0].fLow, 0.5);
    EXPECT_EQ(bars[1].volume, 0);
    EXPECT_EQ(HistoryFiles::decodeBars(body, 1700000001).size(), 1u);

    // Zeros inflate a thousandfold: a small body can claim any size.
    const Bytes bomb = gzip(Bytes(4096 * 48, 0));
    EXPECT_TRUE(HistoryFiles::gunzip(bomb));
    EXPECT_FALSE(HistoryFiles::gunzip(bomb, 4096 * 48 - 1));

    // Bytes after the gzip member are ignored; a trailer that understates the size is not
    // believed, and one that disagrees with the body is refused.
    Bytes trailing = gzip(records(wire));
    trailing.insert(trailing.end(), {'j', 'u', 'n', 'k'});
    EXPECT_EQ(HistoryFiles::gunzip(trailing), records(wire));
    const Bytes zeros(4096 * 48, 0);
    Bytes understated = gzip(zeros);
    std::fill(understated.end() - 4, understated.end(), 0);
    EXPECT_FALSE(HistoryFiles::gunzip(understated));

    Bytes damaged = gzip(records(wire));
    damaged[damaged.size() / 2] ^= 0xFF;
    EXPECT_FALSE(HistoryFiles::gunzip(damaged));
    EXPECT_FALSE(HistoryFiles::gunzip(Bytes{'n', 'o', 't', 'g', 'z'}));
    EXPECT_FALSE(HistoryFiles::gunzip(Bytes{}));
}

TEST(HistoryFileChain, NumbersColoursAndTagsTheFilesBarsInOrderAcrossFiles) {
    // A flat bar takes the flag of the bar before it, also across a file's edge; the first
    // flat bar of all counts as falling.
    const HistoryDecoder::File files[] = {
        {4, {bar(100, 5, 5, 5, 5, 1), bar(160, 5, 6, 4, 6, 1)}},
        {7, {}},
        {9, {bar(220, 6, 6, 6, 6, 2), bar(280, 6, 7, 5, 5.5, 3), bar(340, 5, 5, 5, 5, 4)}},
    };
    const HistoryDecoder::Nodes nodes = HistoryDecoder::chainNodes(files, 10);
    struct Row {
        std::int64_t time;
        int tag;
        bool red;
    };
    const Row rows[] = {
        {100, 4, false}, {160, 4, true}, {220, 9, true}, {280, 9, false}, {340, 9, false}};
    ASSERT_EQ(nodes.size(), std::size(rows));
    EXPECT_GE(nodes.capacity(), nodes.size() + 10);
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(nodes[i].iIndex, static_cast<int>(i));
        EXPECT_EQ(nodes[i].iTime, rows[i].time) << i;
        EXPECT_EQ(nodes[i].iFileTag, rows[i].tag) << i;
        EXPECT_EQ(nodes[i].bRed, rows[i].red) << i;
    }
    EXPECT_TRUE(HistoryDecoder::chainNodes({}, 0).empty());
}

TEST(HistoryFileBody, RecordsWithoutATimeOrWithAZeroPriceAreLeftOut) {
    const std::vector<S_KLine> wire = {
        wireBar(1700000000, 1 * M, 2 * M, M / 2, 3 * M / 2, 7),
        wireBar(0, 1 * M, 2 * M, M / 2, 3 * M / 2, 7),
        wireBar(-60, 1 * M, 2 * M, M / 2, 3 * M / 2, 7),
        wireBar(1700000060, 0, 2 * M, M / 2, 3 * M / 2, 7),
        wireBar(1700000120, 1 * M, 0, M / 2, 3 * M / 2, 7),
        wireBar(1700000180, 1 * M, 2 * M, 0, 3 * M / 2, 7),
        wireBar(1700000240, 1 * M, 2 * M, M / 2, 0, 7),
        wireBar(1700000300, 1 * M, 2 * M, M / 2, 3 * M / 2, 0),  // no volume is a bar
    };
    const auto bars = HistoryFiles::decodeBars(records(wire));
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].iTime, 1700000000);
    EXPECT_EQ(bars[1].iTime, 1700000300);
}

// A downloaded file is kept under its name whole, whether its folder, an older copy or
// something else stood there; nothing but the copy is left in the folder.
TEST(HistoryFileCache, ADownloadIsKeptWholeUnderItsNameAndNothingElse) {
    namespace fs = std::filesystem;
    const fs::path root =
        fs::temp_directory_path() / ("quillon-cache-" + std::to_string(::getpid()));
    fs::remove_all(root);
    const Bytes download = historyFile(1700000000, 300);
    enum class Before { noFolder, emptyFolder, olderCopy, folderInTheWay };
    const struct {
        Before before;
        bool kept;
    } cases[] = {{Before::noFolder, true},
                 {Before::emptyFolder, true},
                 {Before::olderCopy, true},
                 {Before::folderInTheWay, false}};
    for (const auto& c : cases) {
        const int n = static_cast<int>(c.before);
        const fs::path folder = root / std::to_string(n) / "1";
        const fs::path path = folder / "k.1";
        if (c.before != Before::noFolder) fs::create_directories(folder);
        if (c.before == Before::olderCopy) {
            const Bytes older = historyFile(1600000000, 5);
            std::ofstream(path, std::ios::binary)
                .write(reinterpret_cast<const char*>(older.data()),
                       static_cast<std::streamsize>(older.size()));
        }
        if (c.before == Before::folderInTheWay) fs::create_directories(path);

        HistoryDecoder::CacheWriter writes;
        HistoryDecoder::Job job;
        job.bytes = download;
        job.savePath = path.string();
        const HistoryDecoder::Bars bars = HistoryDecoder::run(std::move(job), writes);
        ASSERT_TRUE(bars) << n;
        EXPECT_EQ(bars->bars.size(), 300u) << n;

        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"k.1"}) << n;
        EXPECT_EQ(fs::is_regular_file(path), c.kept) << n;
        if (!c.kept) continue;
        std::ifstream in(path, std::ios::binary);
        EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), download) << n;
        // The copy reads back as the download decoded.
        HistoryDecoder::Job read;
        read.readPath = path.string();
        const HistoryDecoder::Bars again = HistoryDecoder::run(std::move(read), writes);
        ASSERT_TRUE(again) << n;
        ASSERT_EQ(again->bars.size(), bars->bars.size()) << n;
        EXPECT_EQ(again->bars.back().iTime, bars->bars.back().iTime) << n;
        EXPECT_DOUBLE_EQ(again->bars.back().fClose, bars->bars.back().fClose) << n;
    }
    fs::remove_all(root);
}

// Copies handed over while another runner writes are written by that runner: none is lost or
// cut, and each ends up under its own name.
TEST(HistoryFileCache, CopiesFromManyRunnersAreAllKeptWhole) {
    namespace fs = std::filesystem;
    const fs::path folder =
        fs::temp_directory_path() / ("quillon-cache-many-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    constexpr int kRunners = 4;
    constexpr int kCopies = 25;
    const auto copyOf = [](int r, int c) { return historyFile(1700000000 + r * 100000, c + 1); };
    HistoryDecoder::CacheWriter cache;
    std::vector<std::thread> runners;
    for (int r = 0; r < kRunners; ++r)
        runners.emplace_back([&, r] {
            for (int c = 0; c < kCopies; ++c)
                cache.keep((folder / (std::to_string(r) + "." + std::to_string(c))).string(),
                           copyOf(r, c));
        });
    for (std::thread& runner : runners)
        runner.join();
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()),
              kRunners * kCopies);
    for (int r = 0; r < kRunners; ++r)
        for (int c = 0; c < kCopies; ++c) {
            std::ifstream in(folder / (std::to_string(r) + "." + std::to_string(c)),
                             std::ios::binary);
            EXPECT_EQ(Bytes(std::istreambuf_iterator<char>(in), {}), copyOf(r, c)) << r << c;
        }
    fs::remove_all(folder);
}

// A history-file store on loopback: files by path, each answered with its status.
class HistoryStore {
  public:
    HistoryStore() {
        server_.Get(".*", [this](const httplib::Request& request, httplib::Response& response) {
            std::unique_lock lock(mutex_);
            ++hits_[request.path];
            released_.wait(lock, [&] { return !held_.contains(request.path); });
            const auto it = files_.find(request.path);
            if (it == files_.end()) {
                response.status = 404;
                return;
            }
            response.status = it->second.first;
            const Bytes& body = it->second.second;
            response.set_content(std::string(body.begin(), body.end()), "application/gzip");
        });
        // One request per connection, so that stopping does not wait out a kept-alive one.
        server_.set_keep_alive_max_count(1);
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HistoryStore() {
        release();
        server_.stop();
        thread_.join();
    }
    std::string base() const { return "http://127.0.0.1:" + std::to_string(port_) + "/h/"; }
    void put(const std::string& path, Bytes body, int status = 200) {
        std::lock_guard lock(mutex_);
        files_[path] = {status, std::move(body)};
    }
    // Requests for a held path are answered once it is released.
    void hold(const std::string& path) {
        std::lock_guard lock(mutex_);
        held_.insert(path);
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            held_.clear();
        }
        released_.notify_all();
    }
    int hits(const std::string& path) {
        std::lock_guard lock(mutex_);
        return hits_[path];
    }
    int total() {
        std::lock_guard lock(mutex_);
        int n = 0;
        for (const auto& [path, count] : hits_)
            n += count;
        return n;
    }

  private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable released_;
    std::set<std::string> held_;
    std::map<std::string, std::pair<int, Bytes>> files_;
    std::map<std::string, int> hits_;
};

// A download's cache copy may be written just after the load it came with is shown.
bool cachedAs(const std::string& name, const Bytes& bytes) {
    return engine::testing::pumpUntil([&] { return GlobalFiles::GetFileData(name) == bytes; });
}

class HistoryCycle : public KLineWindow {
  protected:
    void SetUp() override {
        KLineWindow::SetUp();
        setOss(store_.base());
    }
    // A 1-minute chart of `code` that has asked for the latest history.
    KLineParse& chart(const std::string& code, const std::string& market,
                      QuoteType type = QuoteType::QuoteType_MINUTE) {
        stock_ = std::make_unique<StockInfo>(code, market);
        chart_ = std::make_unique<KLineParse>(type, KLineViewType::normal, 3);
        chart_->fChartWidth = 800;
        chart_->setStockInfo(stock_.get());
        chart_->setKLineTimeType(type);
        return *chart_;
    }
    HistoryFileResult reply(const std::string& key, std::vector<std::string> names,
                            std::int64_t time = HistoryFiles::kLatestTime, int direction = -1) {
        HistoryFileResult r;
        r.strCodeMarket = key;
        r.iChartIndex = 3;
        r.iDirection = direction;
        r.iQuoteType = quoteTypeIndex(chart_->eBaseQuoteType);
        r.iTime = time;
        r.iCount = static_cast<int>(names.size());
        r.vtFileName = std::move(names);
        return r;
    }
    bool settled() {
        return engine::testing::pumpUntil([&] { return chart_->bLoadFinish; });
    }

    HistoryStore store_;
    std::unique_ptr<StockInfo> stock_;
    std::unique_ptr<KLineParse> chart_;
};

TEST_F(HistoryCycle, LatestReplyDownloadsItsNewestFileAndTakesTheOthersFromTheCache) {
    KLineParse& k = chart("ES+H4", "CME");
    ASSERT_EQ(network_->requests.size(), 1u);
    EXPECT_EQ(network_->requests[0].time, HistoryFiles::kLatestTime);
    EXPECT_EQ(network_->requests[0].code, "ES+H4.CME");

    const Bytes newest = historyFile(1700003600, 10);
    const Bytes older = historyFile(1700000000, 5);
    // The store sees the decoded path.
    store_.put("/h/ES+H4.CME/1/n", newest);
    store_.put("/h/ES+H4.CME/1/o", older);
    // Both are cached; only the older one may come from there.
    GlobalFiles::SaveToFile(historyFile(1700003600, 3), "history/ES+H4.CME/1/n.1");
    GlobalFiles::SaveToFile(older, "history/ES+H4.CME/1/o.1");

    k.getHistoryFileName(
        reply("ES+H4.CME", {"n.1.1700003600.1700004140.8", "o.1.1700000000.1700000240.7"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(network_->urls, std::vector<std::string>{store_.base() + "ES%2BH4.CME/1/n"});
    EXPECT_EQ(store_.hits("/h/ES+H4.CME/1/n"), 1);
    EXPECT_EQ(store_.hits("/h/ES+H4.CME/1/o"), 0);
    ASSERT_EQ(k.vtKLineNode.size(), 15u);
    for (std::size_t i = 0; i < k.vtKLineNode.size(); ++i) {
        EXPECT_EQ(k.vtKLineNode[i].iIndex, static_cast<int>(i));
        EXPECT_EQ(k.vtKLineNode[i].iFileTag, i < 5 ? 7 : 8);
    }
    EXPECT_EQ(k.vtHistoryFile.front()->strFileName, "o");
    EXPECT_EQ(k.vtHistoryFile.back()->iEndTime, 1700003600 + 9 * 60);
    // The download replaced the cached copy, still compressed.
    EXPECT_TRUE(cachedAs("history/ES+H4.CME/1/n.1", newest));
    EXPECT_EQ(k.iNextHistoryTime, 1700000000 - 1);
}

TEST_F(HistoryCycle, ListedFilesAskForTheirOrderPoints) {
    auto log = std::make_shared<std::vector<std::string>>();
    engine::PortRegistry::current().install<KLineOrderPoints>(
        std::make_shared<RecordingOrderPoints>(log));
    struct Case {
        QuoteType period;
        std::vector<std::string> asked;
    };
    const std::vector<Case> cases = {
        {QuoteType::QuoteType_MINUTE,
         {"addOrderPointMsg rb2409 1700003600 1700007799",
          "addOrderPointMsg rb2409 1700000000 1700000299"}},
        {QuoteType::QuoteType_WEEKLY, {}},
        {QuoteType::QuoteType_timeShar1min, {}},
    };
    for (const Case& c : cases) {
        log->clear();
        KLineParse& k = chart("rb2409", "SHF", c.period);
        k.getHistoryFileName(
            reply("rb2409.SHF", {"n.1.1700003600.1700004140.8", "o.1.1700000000.1700000240.7"}));
        std::vector<std::string> asked;
        for (const std::string& line : *log)
            if (line.starts_with("addOrderPointMsg")) asked.push_back(line);
        EXPECT_EQ(asked, c.asked) << toString(c.period);
    }
}

// The store names each period's files alike: a cached "o" of another period is not this
// period's "o", or a daily chart would show 5-minute bars.
TEST_F(HistoryCycle, AnotherPeriodsCachedFileOfTheSameNameIsNotTaken) {
    KLineParse& k = chart("ES+H4", "CME");
    const Bytes older = historyFile(1700000000, 5);
    store_.put("/h/ES+H4.CME/1/n", historyFile(1700003600, 10));
    store_.put("/h/ES+H4.CME/1/o", older);
    GlobalFiles::SaveToFile(historyFile(1600000000, 7), "history/ES+H4.CME/2/o.1");

    k.getHistoryFileName(
        reply("ES+H4.CME", {"n.1.1700003600.1700004140.8", "o.1.1700000000.1700000240.7"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(store_.hits("/h/ES+H4.CME/1/o"), 1);
    ASSERT_EQ(k.vtKLineNode.size(), 15u);
    EXPECT_EQ(k.vtKLineNode.front().iTime, 1700000000);
    EXPECT_TRUE(cachedAs("history/ES+H4.CME/1/o.1", older));
}

TEST_F(HistoryCycle, ACorruptCachedFileIsDownloadedAgain) {
    KLineParse& k = chart("CL", "NYM");
    const Bytes older = historyFile(1700000000, 5);
    store_.put("/h/CL.NYM/1/n", historyFile(1700003600, 10));
    store_.put("/h/CL.NYM/1/o", older);
    Bytes corrupt = older;
    corrupt[corrupt.size() / 2] ^= 0xFF;
    GlobalFiles::SaveToFile(corrupt, "history/CL.NYM/1/o.1");

    k.getHistoryFileName(
        reply("CL.NYM", {"n.1.1700003600.1700004140.8", "o.1.1700000000.1700000240.7"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(store_.hits("/h/CL.NYM/1/o"), 1);
    EXPECT_EQ(k.vtKLineNode.size(), 15u);
    EXPECT_FALSE(k.hasFailedHistory());
    EXPECT_TRUE(cachedAs("history/CL.NYM/1/o.1", older));
}

// Whether a copy is cached is found out when it is read: one that is not there, is empty or is
// no file at all is downloaded as a damaged one is.
TEST_F(HistoryCycle, ACachedCopyThatIsMissingEmptyOrNoFileIsDownloaded) {
    enum class Copy { missing, empty, folder };
    const struct {
        const char* code;
        Copy copy;
    } cases[] = {{"CL", Copy::missing}, {"HO", Copy::empty}, {"NG", Copy::folder}};
    for (const auto& c : cases) {
        const std::string key = std::string(c.code) + ".NYM";
        KLineParse& k = chart(c.code, "NYM");
        const Bytes older = historyFile(1700000000, 5);
        store_.put("/h/" + key + "/1/n", historyFile(1700003600, 10));
        store_.put("/h/" + key + "/1/o", older);
        const std::string cached = "history/" + key + "/1/o.1";
        const std::string full = *GlobalFiles::resolveDataPath(cached);
        std::filesystem::create_directories(std::filesystem::path(full).parent_path());
        if (c.copy == Copy::empty) std::ofstream(full, std::ios::binary).flush();
        if (c.copy == Copy::folder) std::filesystem::create_directories(full);

        k.getHistoryFileName(
            reply(key, {"n.1.1700003600.1700004140.8", "o.1.1700000000.1700000240.7"}));
        ASSERT_TRUE(settled()) << c.code;
        EXPECT_EQ(store_.hits("/h/" + key + "/1/o"), 1) << c.code;
        EXPECT_EQ(k.vtKLineNode.size(), 15u) << c.code;
        EXPECT_FALSE(k.hasFailedHistory()) << c.code;
        // A folder in the way stays; the bars are shown all the same.
        if (c.copy != Copy::folder) {
            EXPECT_TRUE(cachedAs(cached, older)) << c.code;
        }
    }
}

// Only files in order that do not overlap are put in front as one run; others join bar by bar,
// each time once, the later file's bar standing.
TEST_F(HistoryCycle, OverlappingOrUnorderedFilesJoinInTimeOrderWithEachTimeOnce) {
    const std::int64_t t = 1700000000;
    const Bytes backwards = gzip(records({wireBar(t + 600, 3 * M, 3 * M, 3 * M, 3 * M, 3),
                                          wireBar(t + 540, 2 * M, 2 * M, 2 * M, 2 * M, 2),
                                          wireBar(t + 480, M, M, M, M, 1)}));
    const struct {
        const char* code;
        Bytes newer;
        std::vector<std::int64_t> times;
        // The tag of each bar, by position.
        std::vector<int> tags;
    } cases[] = {
        {"CL",
         historyFile(t + 180, 4),
         {t, t + 60, t + 120, t + 180, t + 240, t + 300, t + 360},
         {1, 1, 1, 2, 2, 2, 2}},
        {"HO",
         backwards,
         {t, t + 60, t + 120, t + 180, t + 240, t + 480, t + 540, t + 600},
         {1, 1, 1, 1, 1, 2, 2, 2}},
    };
    for (const auto& c : cases) {
        const std::string key = std::string(c.code) + ".NYM";
        KLineParse& k = chart(c.code, "NYM");
        store_.put("/h/" + key + "/1/b", c.newer);
        store_.put("/h/" + key + "/1/a", historyFile(t, 5));
        k.getHistoryFileName(
            reply(key, {"b.1.1700000180.1700000600.2", "a.1.1700000000.1700000240.1"}));
        ASSERT_TRUE(settled()) << c.code;
        ASSERT_EQ(k.vtKLineNode.size(), c.times.size()) << c.code;
        for (std::size_t i = 0; i < c.times.size(); ++i) {
            EXPECT_EQ(k.vtKLineNode[i].iTime, c.times[i]) << c.code << " " << i;
            EXPECT_EQ(k.vtKLineNode[i].iFileTag, c.tags[i]) << c.code << " " << i;
            EXPECT_EQ(k.vtKLineNode[i].iIndex, static_cast<int>(i)) << c.code;
        }
    }
}

// More files than come back to the window at one time, and than are looked up in the cache
// one by one, some cached and some not, one cached copy empty and one a folder: every one
// arrives, and they join as one run in order.
TEST_F(HistoryCycle, ManyFilesFromTheCacheAndTheStoreAllJoinInOrder) {
    KLineParse& k = chart("CL", "NYM");
    constexpr int kFiles = 70;
    constexpr int kBars = 3;
    const std::int64_t t = 1700000000;
    std::vector<std::string> names;
    for (int f = kFiles; f-- > 0;) {
        const std::int64_t begin = t + std::int64_t{f} * kBars * 60;
        const std::string name = "k" + std::to_string(f);
        const Bytes file = historyFile(begin, kBars);
        const std::string cached = "history/CL.NYM/1/" + name + ".1";
        if (f % 2 == 0 && f != kFiles - 1)
            GlobalFiles::SaveToFile(file, cached);
        else
            store_.put("/h/CL.NYM/1/" + name, file);
        // Listed with the folder's files, the empty copy fails its check; the folder is no file.
        if (f == 1) GlobalFiles::SaveToFile(Bytes{}, cached);
        if (f == 3) std::filesystem::create_directories(*GlobalFiles::resolveDataPath(cached));
        names.push_back(name + ".1." + std::to_string(begin) + "." +
                        std::to_string(begin + (kBars - 1) * 60) + "." + std::to_string(f));
    }
    k.getHistoryFileName(reply("CL.NYM", names));
    ASSERT_TRUE(settled());
    EXPECT_EQ(store_.total(), kFiles / 2);
    ASSERT_EQ(k.vtKLineNode.size(), static_cast<std::size_t>(kFiles * kBars));
    for (std::size_t i = 0; i < k.vtKLineNode.size(); ++i) {
        const KLineNode& node = k.vtKLineNode[i];
        EXPECT_EQ(node.iTime, t + static_cast<std::int64_t>(i) * 60) << i;
        EXPECT_EQ(node.iFileTag, static_cast<int>(i) / kBars) << i;
        EXPECT_EQ(node.iIndex, static_cast<int>(i));
    }
}

// Its listed times still say where the history goes on.
TEST_F(HistoryCycle, AFileWithoutBarsKeepsItsListedTimes) {
    KLineParse& k = chart("CL", "NYM");
    store_.put("/h/CL.NYM/1/n", historyFile(1700003600, 10));
    // Only records that carry no bar.
    store_.put("/h/CL.NYM/1/o", gzip(records({wireBar(0, M, M, M, M, 1)})));
    k.getHistoryFileName(
        reply("CL.NYM", {"n.1.1700003600.1700004140.8", "o.1.1700000000.1700000240.7"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(k.vtKLineNode.size(), 10u);
    EXPECT_EQ(k.vtKLineNode.front().iTime, 1700003600);
    EXPECT_EQ(k.vtHistoryFile.front()->iBeginTime, 1700000000);
    EXPECT_EQ(k.iNextHistoryTime, 1700000000 - 1);
}

TEST_F(HistoryCycle, NewerRepliesAreWalkedBackwardsAndBadNamesSkipped) {
    KLineParse& k = chart("CL", "NYM");
    store_.put("/h/CL.NYM/1/a", historyFile(1700000000, 2));
    store_.put("/h/CL.NYM/1/b", historyFile(1700001000, 2));
    k.getHistoryFileName(
        reply("CL.NYM", {"a.1.1700000000.1700000060.1", "bad.1.2.3", "b.1.1700001000.1700001060.2"},
              1699999999, 1));
    ASSERT_TRUE(settled());
    ASSERT_EQ(network_->urls.size(), 2u);
    EXPECT_TRUE(network_->urls[0].ends_with("/b")) << network_->urls[0];
    EXPECT_TRUE(network_->urls[1].ends_with("/a")) << network_->urls[1];
    EXPECT_EQ(k.vtKLineNode.size(), 4u);
}

TEST_F(HistoryCycle, EachTimeIsAskedOnceAndOtherRepliesAreIgnored) {
    KLineParse& k = chart("CL", "NYM");
    EXPECT_FALSE(k.requestHistoryFileOfTime(HistoryFiles::kLatestTime, -1));
    EXPECT_TRUE(k.requestHistoryFileOfTime(1700000000, -1));
    EXPECT_FALSE(k.requestHistoryFileOfTime(1700000000, -1));
    EXPECT_EQ(network_->requests.size(), 2u);

    HistoryFileResult other = reply("GC.CMX", {"a.1.1.2.3"});
    k.getHistoryFileName(other);
    HistoryFileResult period = reply("CL.NYM", {"a.1.1.2.3"});
    period.iQuoteType = 2;
    k.getHistoryFileName(period);
    EXPECT_TRUE(k.vtHistoryFile.empty());
    EXPECT_TRUE(network_->urls.empty());
}

TEST_F(HistoryCycle, EmptyRepliesStepFuturesContractsBackAYearUntilOneBringsNothing) {
    KLineParse& k = chart("rb2405", "SHF");
    k.getHistoryFileName(reply("rb2405.SHF", {}));
    ASSERT_EQ(network_->requests.size(), 2u);
    EXPECT_EQ(network_->requests[1].code, "rb2305.SHF");
    EXPECT_EQ(network_->requests[1].time, HistoryFiles::kLatestTime);
    EXPECT_FALSE(k.bLoadFinish);

    // rb2305 brings a file; a later empty reply steps on to rb2205.
    store_.put("/h/rb2305.SHF/1/a", historyFile(1680000000, 3));
    k.getHistoryFileName(reply("rb2305.SHF", {"a.1.1680000000.1680000120.4"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(k.vtKLineNode.size(), 3u);
    k.getHistoryFileName(reply("rb2305.SHF", {}, 1679999999));
    EXPECT_EQ(network_->requests.back().code, "rb2205.SHF");
    EXPECT_EQ(network_->requests.back().time, 1679999999);
    EXPECT_FALSE(k.bNoMoreHistory);
    // rb2205 brings nothing at all: loading ends.
    k.getHistoryFileName(reply("rb2205.SHF", {}, 1679999999));
    EXPECT_TRUE(k.bNoMoreHistory);
    EXPECT_TRUE(k.bLoadFinish);
}

// rb2305 and rb2405 name their files alike: each contract's are cached under its own key.
TEST_F(HistoryCycle, AYearBackContractsFilesAreCachedUnderItsOwnKey) {
    KLineParse& k = chart("rb2405", "SHF");
    GlobalFiles::SaveToFile(historyFile(1690000000, 4), "history/rb2405.SHF/1/k0.1");
    k.getHistoryFileName(reply("rb2405.SHF", {}));
    ASSERT_EQ(network_->requests.back().code, "rb2305.SHF");
    const Bytes older = historyFile(1680000000, 5);
    store_.put("/h/rb2305.SHF/1/k1", historyFile(1680003600, 3));
    store_.put("/h/rb2305.SHF/1/k0", older);
    k.getHistoryFileName(
        reply("rb2305.SHF", {"k1.1.1680003600.1680003720.2", "k0.1.1680000000.1680000240.1"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(store_.hits("/h/rb2305.SHF/1/k0"), 1);
    ASSERT_EQ(k.vtKLineNode.size(), 8u);
    EXPECT_EQ(k.vtKLineNode.front().iTime, 1680000000);
    EXPECT_TRUE(cachedAs("history/rb2305.SHF/1/k0.1", older));
}

TEST_F(HistoryCycle, EmptyRepliesEndLoadingAtOnceForOtherInstruments) {
    for (const auto& [code, market] : std::vector<std::pair<std::string, std::string>>{
             {"600000", "SH"}, {"CL", "NYM"}, {"SR0", "CZC"}}) {
        KLineParse& k = chart(code, market);
        const std::size_t asked = network_->requests.size();
        k.getHistoryFileName(reply(code + "." + market, {}));
        EXPECT_TRUE(k.bNoMoreHistory) << code;
        EXPECT_EQ(network_->requests.size(), asked) << code;
    }
}

// Older files go in front of the bars a chart already has: every index is its position and each
// flat bar takes the colour of the bar before it, across the join too.
TEST_F(HistoryCycle, OlderFilesJoinInFrontWithPositionsAndColoursOfTheWholeList) {
    KLineParse& k = chart("CL", "NYM");
    const std::int64_t live = 1700010000;
    FirstKLine first;
    first.strCodeMarket = "CL.NYM";
    first.iQuoteType = quoteTypeIndex(QuoteType::QuoteType_MINUTE);
    first.vtKLine = {bar(live, 1, 1, 1, 1, 1), bar(live + 60, 2, 2.5, 1.5, 1.8, 1),
                     bar(live + 120, 1.8, 1.8, 1.8, 1.8, 1)};
    k.addFirstKLine(first);
    ASSERT_EQ(k.vtKLineNode.size(), 3u);
    EXPECT_FALSE(k.vtKLineNode[0].bRed);

    // Each history bar closes above its open.
    store_.put("/h/CL.NYM/1/b", historyFile(1700001000, 3));
    store_.put("/h/CL.NYM/1/a", historyFile(1700000000, 2));
    k.getHistoryFileName(
        reply("CL.NYM", {"b.1.1700001000.1700001120.2", "a.1.1700000000.1700000060.1"}));
    ASSERT_TRUE(settled());
    ASSERT_EQ(k.vtKLineNode.size(), 8u);
    struct Row {
        std::int64_t time;
        int tag;
        bool red;
    };
    const Row rows[] = {
        {1700000000, 1, true},
        {1700000060, 1, true},
        {1700001000, 2, true},
        {1700001060, 2, true},
        {1700001120, 2, true},
        {live, KLineNode::kNoFileTag, true},
        {live + 60, KLineNode::kNoFileTag, false},
        {live + 120, KLineNode::kNoFileTag, false},
    };
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        const KLineNode& node = k.vtKLineNode[i];
        EXPECT_EQ(node.iIndex, static_cast<int>(i));
        EXPECT_EQ(node.iTime, rows[i].time) << i;
        EXPECT_EQ(node.iFileTag, rows[i].tag) << i;
        EXPECT_EQ(node.bRed, rows[i].red) << i;
    }
    EXPECT_NEAR(k.vtKLineNode[2].fChange(), 0.01, 1e-9);
    EXPECT_EQ(k.iNextHistoryTime, 1700000000 - 1);
}

// The files of one reply are merged together, but one that is slow to come does not keep the
// others off the chart.
TEST_F(HistoryCycle, ASlowFileDoesNotKeepTheOthersOffTheChart) {
    KLineParse& k = chart("CL", "NYM");
    store_.put("/h/CL.NYM/1/c", historyFile(1700002000, 4));
    store_.put("/h/CL.NYM/1/b", historyFile(1700001000, 3));
    store_.put("/h/CL.NYM/1/a", historyFile(1700000000, 2));
    store_.hold("/h/CL.NYM/1/c");
    k.getHistoryFileName(
        reply("CL.NYM", {"c.1.1700002000.1700002180.3", "b.1.1700001000.1700001120.2",
                         "a.1.1700000000.1700000060.1"}));
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return k.vtKLineNode.size() == 5u; }));
    EXPECT_FALSE(k.bLoadFinish);
    EXPECT_EQ(k.vtKLineNode.front().iTime, 1700000000);

    store_.release();
    ASSERT_TRUE(settled());
    ASSERT_EQ(k.vtKLineNode.size(), 9u);
    for (std::size_t i = 0; i < k.vtKLineNode.size(); ++i)
        EXPECT_EQ(k.vtKLineNode[i].iIndex, static_cast<int>(i));
    EXPECT_EQ(k.vtKLineNode.back().iTime, 1700002000 + 3 * 60);
}

TEST_F(HistoryCycle, AFileFailingBothTriesEndsLoadingAndCanBeRetried) {
    KLineParse& k = chart("CL", "NYM");
    store_.put("/h/CL.NYM/1/a", Bytes{'x'}, 500);
    store_.put("/h/CL.NYM/1/b", historyFile(1700001000, 2));
    k.getHistoryFileName(
        reply("CL.NYM", {"b.1.1700001000.1700001060.2", "a.1.1700000000.1700000060.1"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(store_.hits("/h/CL.NYM/1/a"), 2);
    EXPECT_TRUE(k.hasFailedHistory());
    EXPECT_FALSE(k.bNoMoreHistory);
    EXPECT_EQ(k.vtKLineNode.size(), 2u);

    store_.put("/h/CL.NYM/1/a", historyFile(1700000000, 2));
    k.retryHistoryFiles();
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return k.vtKLineNode.size() == 4u; }));
    EXPECT_FALSE(k.hasFailedHistory());
    EXPECT_EQ(store_.hits("/h/CL.NYM/1/a"), 3);
}

TEST_F(HistoryCycle, ABodyThatIsNotGzipIsTriedTwiceAndADeadStoreOnce) {
    KLineParse& k = chart("CL", "NYM");
    store_.put("/h/CL.NYM/1/a", Bytes{'n', 'o', 'p', 'e'});
    k.getHistoryFileName(reply("CL.NYM", {"a.1.1700000000.1700000060.1"}));
    ASSERT_TRUE(settled());
    EXPECT_EQ(store_.hits("/h/CL.NYM/1/a"), 2);
    EXPECT_TRUE(k.hasFailedHistory());

    setOss("http://127.0.0.1:1/h/");
    chart("GC", "CMX");
    chart_->getHistoryFileName(reply("GC.CMX", {"a.1.1700000000.1700000060.1"}));
    ASSERT_TRUE(
        engine::testing::pumpUntil([&] { return chart_->bLoadFinish; }, std::chrono::seconds(15)));
    EXPECT_TRUE(chart_->hasFailedHistory());
}

TEST_F(HistoryCycle, AnAnswerForAnEarlierLoadIsDropped) {
    KLineParse& k = chart("CL", "NYM");
    store_.put("/h/CL.NYM/1/a", historyFile(1700000000, 2));
    k.getHistoryFileName(reply("CL.NYM", {"a.1.1700000000.1700000060.1"}));
    k.setKLineTimeType(QuoteType::QuoteType_Item5MINUTES);
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return store_.total() == 1; }));
    engine::testing::wait(100);
    EXPECT_TRUE(k.vtKLineNode.empty());
    EXPECT_TRUE(k.vtHistoryFile.empty());
}

TEST_F(HistoryCycle, AGapOfFileTagsBetweenVisibleBarsAsksForNewerHistory) {
    KLineParse& k = chart("CL", "NYM");
    std::vector<KLine> bars;
    for (int i = 0; i < 4; ++i)
        bars.push_back(bar(1700000000 + i * 60, 1, 2, 0.5, 1.5, 1));
    k.insertHistoryKLine({bars[0], bars[1]}, 3);
    k.insertHistoryKLine({bars[2], bars[3]}, 5);
    k.fOffsetX = 0;
    k.fLastDragX = -1;
    const std::size_t asked = network_->requests.size();
    k.checkRequestHistoryFile();
    ASSERT_EQ(network_->requests.size(), asked + 1);
    EXPECT_EQ(network_->requests.back().time, 1700000060 + 1);
    EXPECT_EQ(network_->requests.back().direction, 1);

    // First and real-time bars carry no file: no gap there.
    KLineParse& live = chart("GC", "CMX");
    live.insertHistoryKLine({bars[0]}, KLineNode::kNoFileTag);
    live.insertHistoryKLine({bars[3]}, 9);
    const std::size_t before = network_->requests.size();
    live.checkRequestHistoryFile();
    EXPECT_EQ(network_->requests.size(), before);
}

TEST_F(HistoryCycle, AJumpThatFindsNoBarGivesUpAfterFourTicks) {
    KLineParse& k = chart("CL", "NYM");
    k.jumpToTime(1600000000);
    EXPECT_EQ(network_->requests.back().time, 1600000000);
    EXPECT_EQ(k.fLastDragX, -1);
    ASSERT_TRUE(
        engine::testing::pumpUntil([&] { return k.iJumpTime == 0; }, std::chrono::seconds(12)));
    EXPECT_EQ(k.iJumpTry, 4);
}

}  // namespace
}  // namespace quillon::kline_test
