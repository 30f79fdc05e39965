// Contract files: their names, their format and the cache in front of the contract service.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/contracts/contract_data.h"
#include "app/DataBase/tests/contracts/contracts_test_support.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_files.h"
#include "sandbox/services/catalogue/catalogue_generator.h"

namespace quillon::contracts_test {
namespace {

using engine::testing::pumpUntil;
using Pairs = sandbox::ContractService::Pairs;

// Builds a file the way decodeData expects it: each byte is XORed with the key first and the
// result is gzipped after, so reading has to unzip first and XOR second. The tests below can
// therefore write the plain layout by hand.
std::vector<std::uint8_t> packed(std::vector<std::uint8_t> plain) {
    for (std::uint8_t& b : plain)
        b ^= ContractData::kByteKey;
    const std::string text(plain.begin(), plain.end());
    return sandbox::gzipBytes(text);
}

// The contract month shapes the name differently per market: rb2405 in SHF drops all its digits to
// give RB, while GC2406 in CMX keeps the first two and gives GC24. A market written with $ gets a
// folder name without it, so NY$ becomes NYF.
TEST(ContractNames, FollowTheMarketsRules) {
    struct Case {
        const char* code;
        const char* market;
        const char* path;
    } cases[] = {
        {"rb2405", "SHF", "hCache/contractInfo/SHF/RB.xc"},
        {"IF2412", "CF", "hCache/contractInfo/CF/IF.xc"},
        {"GC2406", "CMX", "hCache/contractInfo/CMX/GC24.xc"},
        {"CL2501", "NYM", "hCache/contractInfo/NYM/CL25.xc"},
        {"es", "NY$", "hCache/contractInfo/NYF/ES.xc"},
        {"XAU+USD", "GOODS", "hCache/contractInfo/GOODS/XAU_USD.xc"},
    };
    for (const Case& c : cases) {
        StockInfo stock(c.code, c.market);
        std::string code = c.code;
        // The code is upper-cased and its + turned into _ here, before getCodeName sees it. The
        // cast to unsigned char is needed because toupper is undefined for negative char values.
        for (char& ch : code)
            ch = ch == '+' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        const std::string market = ContractData::getMarketName(c.market);
        EXPECT_EQ(ContractData::getSavePath(market, ContractData::getCodeName(market, code, stock)),
                  std::optional<std::string>(c.path))
            << c.code;
    }
    // Codes come from the catalogue; one that would climb out of the cache is refused.
    for (const char* bad : {"../x", "a/b", "a\\b", ""})
        EXPECT_EQ(ContractData::getSavePath("SHF", bad), std::nullopt) << bad;
}

// The plain layout is a two-byte count, low byte first, then a key and a value per pair, each text
// led by its length. {2, 0, 1, 'b', 1, '2', ...} reads as two pairs, the first being b with 2; b
// stays ahead of a, so nothing is sorted.
TEST(ContractFormat, PairsComeInFileOrderWithoutEmptyOrDashedOnes) {
    const std::string wide(200, 'w');
    struct Case {
        const char* name;
        std::vector<std::uint8_t> plain;
        // ok and pairs together tell three outcomes apart: a readable file with a list, possibly
        // empty; a readable file with nothing in it, which has no list at all; and a damaged file,
        // which is not ok.
        bool ok;
        std::optional<Pairs> pairs;
    } cases[] = {
        {"two pairs", {2, 0, 1, 'b', 1, '2', 1, 'a', 1, '1'}, true, Pairs{{"b", "2"}, {"a", "1"}}},
        {"a dashed and an empty value",
         {3, 0, 1, 'k', 2, '-', '-', 1, 'e', 0, 1, 'x', 1, 'y'},
         true,
         Pairs{{"x", "y"}}},
        {"an empty key", {1, 0, 0, 1, 'v'}, true, Pairs{}},
        {"no pair", {0, 0}, true, Pairs{}},
        {"nothing unpacked", {}, true, std::nullopt},
        {"cut inside a text", {1, 0, 3, 'a'}, false, std::nullopt},
        {"fewer pairs than counted", {2, 0, 1, 'a', 1, 'b'}, false, std::nullopt},
        {"not UTF-8", {1, 0, 1, 0xC3, 1, 'v'}, false, std::nullopt},
    };
    for (const Case& c : cases) {
        const ContractData::Decoded decoded = ContractData::decodeData(packed(c.plain));
        EXPECT_EQ(decoded.ok, c.ok) << c.name;
        EXPECT_EQ(decoded.pairs, c.pairs) << c.name;
    }
    // A text of 200 bytes: the length takes two bytes (200 = 72 + 1 × 128).
    std::vector<std::uint8_t> plain = {1, 0, 1, 'k', 0x80 | 72, 1};
    // The 200 bytes follow their two-byte length. A reader that took the length as one byte would
    // start the text too early and get its size wrong.
    plain.insert(plain.end(), wide.begin(), wide.end());
    EXPECT_EQ(ContractData::decodeData(packed(plain)).pairs, (Pairs{{"k", wide}}));
    // As the sandbox prepares them, Chinese texts included.
    sandbox::ContractService service;
    // The "--" entry is dropped on reading, so two of the three served pairs come back.
    const Pairs served = {{"交易品种", "螺纹钢"}, {"交割品级", "--"}, {"long", wide}};
    EXPECT_EQ(ContractData::decodeData(service.contractFile(served)).pairs,
              (Pairs{{"交易品种", "螺纹钢"}, {"long", wide}}));
    // Bytes that do not unzip are an error, unlike a valid archive with no content, which the
    // table above expects to be ok.
    const std::vector<std::uint8_t> notGzip = {1, 2, 3};
    EXPECT_FALSE(ContractData::decodeData(notGzip).ok);
}

class ContractDownloads : public ContractWindow {
  protected:
    // Asks and waits for the answer.
    std::optional<std::optional<Pairs>> ask(const char* code, const char* market, bool force) {
        // The outer optional says whether a notice came, the inner one is what the notice carried.
        // An empty list and no answer at all thus stay distinguishable.
        std::optional<std::optional<Pairs>> answer;
        std::unique_ptr<StockInfo> stock = std::make_unique<StockInfo>(code, market);
        // Declared outside the block so that the subscription is still held while the loop is
        // pumped below.
        engine::Subscription seen;
        {
            engine::Engine::Scope scope(window());
            // Observing starts before getInfo, so an answer posted straight from the cache would
            // be caught too.
            seen = NotifyCenter::GetInstance().observe(
                topics::kGetContractInfo,
                [&](const std::optional<Pairs>& pairs) { answer = pairs; });
            ContractData::GetInstance().getInfo(*stock, force);
        }
        // EXPECT rather than ASSERT, since ASSERT cannot be used in a function that returns a
        // value. After a timeout the outer optional is returned empty, and the caller's comparison
        // fails as well.
        EXPECT_TRUE(pumpUntil([&] { return answer.has_value(); })) << code;
        return answer;
    }
};

TEST_F(ContractDownloads, AFileIsDownloadedOnceThenReadFromTheCacheUntilForced) {
    const Pairs rebar = {{"交易品种", "螺纹钢"},
                         {"交易单位", "10吨/手"},
                         {"报价单位", "元（人民币）/吨"},
                         {"最小变动价位", "1元/吨"},
                         {"交易所", "上海期货交易所"}};
    EXPECT_EQ(ask("rb2405", "SHF", false), std::optional<std::optional<Pairs>>(rebar));
    EXPECT_EQ(service_.contractRequests(), 1);
    {
        engine::Engine::Scope scope(window());
        EXPECT_TRUE(GlobalFiles::IsFileExist("hCache/contractInfo/SHF/RB.xc"));
    }
    // Another month of the same product maps to the same RB.xc, so the request count stays at one.
    EXPECT_EQ(ask("rb2410", "SHF", false), std::optional<std::optional<Pairs>>(rebar));
    EXPECT_EQ(service_.contractRequests(), 1);

    // The service's text changes while the old file is still cached; getting the new text back
    // shows that force went past the cache.
    service_.setContract("SHF", "RB", {{"交易品种", "螺纹钢（新）"}});
    EXPECT_EQ(ask("rb2405", "SHF", true),
              std::optional<std::optional<Pairs>>(Pairs{{"交易品种", "螺纹钢（新）"}}));
    EXPECT_EQ(service_.contractRequests(), 2);
}

// The service has no ZZ file. The listener still gets a notice, with a present but empty list, so
// whoever waits for it is not left hanging.
TEST_F(ContractDownloads, ARefusedDownloadAnswersAnEmptyListAndCachesNothing) {
    EXPECT_EQ(ask("zz2405", "SHF", false), std::optional<std::optional<Pairs>>(Pairs{}));
    engine::Engine::Scope scope(window());
    EXPECT_FALSE(GlobalFiles::IsFileExist("hCache/contractInfo/SHF/ZZ.xc"));
}

TEST_F(ContractDownloads, ACachedFileThatCannotBeReadIsDownloadedAgain) {
    {
        engine::Engine::Scope scope(window());
        // The cache is seeded with a file that is present but unreadable. If mere existence
        // counted as a hit, the request count below would stay 0.
        GlobalFiles::SaveToString("hCache/contractInfo/SHF/RB.xc", "<html>bad gateway</html>");
    }
    const std::optional<std::optional<Pairs>> answer = ask("rb2405", "SHF", false);
    // Both optional layers are checked before the list is dereferenced.
    ASSERT_TRUE(answer && *answer);
    EXPECT_FALSE((*answer)->empty());
    EXPECT_EQ(service_.contractRequests(), 1);
    engine::Engine::Scope scope(window());
    const auto file = GlobalFiles::GetFileData("hCache/contractInfo/SHF/RB.xc");
    ASSERT_TRUE(file);
    // The file on disk now decodes, so the download has replaced the broken one.
    EXPECT_TRUE(ContractData::decodeData(*file).ok);
}

// A contract host that answers every file with an error page and status 200, as a captive
// proxy does.
struct ErrorPageService {
    void mount(httplib::Server& server) {
        server.Get(R"(/contract/(.+))", [this](const httplib::Request&, httplib::Response& r) {
            ++requests;
            r.set_content("<html>proxy error</html>", "text/html");
        });
    }
    // The pattern keeps its two %s for the client to fill in, and the (.+) route above matches
    // whatever they become.
    nlohmann::ordered_json configOverride(const std::string& base) const {
        return {{"ContractUrl", base + "/contract/%s/%s.xc"}};
    }
    std::atomic<int> requests = 0;
};

class ContractErrorPages : public testing::SandboxHttpWindow<ErrorPageService> {};

TEST_F(ContractErrorPages, ABodyThatCannotBeReadIsNotCached) {
    StockInfo stock("rb2405", "SHF");
    // An optional, because the recorder is created inside an engine scope and has to be released
    // inside one too.
    std::optional<net_test::Posts> logs;
    {
        engine::Engine::Scope scope(window());
        logs.emplace(std::initializer_list<TopicName>{topics::kShowLog});
        ContractData::GetInstance().getInfo(stock);
    }
    // The log line is awaited first; checking for the file earlier could pass merely because the
    // reply had not arrived.
    ASSERT_TRUE(pumpUntil([&] { return logs->logged("cannot be read"); }));
    engine::Engine::Scope scope(window());
    EXPECT_FALSE(GlobalFiles::IsFileExist("hCache/contractInfo/SHF/RB.xc"));
    // Released by hand while the scope is alive: scope was declared later, so it would otherwise
    // end before logs is destroyed.
    logs.reset();
}

}  // namespace
}  // namespace quillon::contracts_test
