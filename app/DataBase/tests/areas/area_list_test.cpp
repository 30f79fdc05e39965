// The window's area list: taking a downloaded list, one download at a time, and the search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/DataBase/account/area_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/tests/support/fake_http.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::Engine;
using Bytes = std::vector<std::uint8_t>;

Bytes bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

const AreaItem kChina{"中国大陆", "China", 86, "CN"};
const AreaItem kHongKong{"中国香港", "Hong Kong", 852, "HK"};
const AreaItem kUs{"美国", "United States", 1, "US"};
const AreaItem kAntigua{"安提瓜和巴布达", "Antigua and Barbuda", 1268, "AG"};

class AreaListTest : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "areas"});
        scope_.emplace(*engine_);
        listReady_ = observe(topics::kAreaListReady, [this] { ++posts_; });
    }
    void TearDown() override {
        scope_.reset();
        delete engine_;
        engine::testing::drainEvents();
    }

    // An HTTP port that keeps each request for the test to answer.
    void holdRequests() { http_ = testing::FakeHttp::install(); }

    Engine* engine_ = nullptr;
    std::optional<Engine::Scope> scope_;
    int posts_ = 0;
    engine::Subscription listReady_;
    std::shared_ptr<testing::FakeHttp> http_;
};

TEST_F(AreaListTest, TheDefaultAreaStandsWhileTheListIsEmpty) {
    const AreaData& areas = AreaData::GetInstance();
    EXPECT_TRUE(areas.vtArea().empty());
    EXPECT_EQ(areas.defaultArea(), kChina);
}

TEST_F(AreaListTest, OnlyTheBuiltInEntryStandsForEightySixAndItComesFirst) {
    AreaData& areas = AreaData::GetInstance();
    ASSERT_TRUE(areas.takeList(bytes(R"([
        {"zh": "中国", "en": "China", "p_code": 86, "code": "CN"},
        {"zh": "中国香港", "en": "Hong Kong", "p_code": 852, "code": "HK"},
        {"zh": "大陆", "en": "Mainland", "p_code": 86, "code": "CN"},
        {"zh": "美国", "en": "United States", "p_code": 1, "code": "US"}])")));
    EXPECT_EQ(areas.vtArea(), (std::vector<AreaItem>{kChina, kHongKong, kUs}));
    EXPECT_EQ(posts_, 1);
}

TEST_F(AreaListTest, AFilledListIsNeverFilledAgain) {
    AreaData& areas = AreaData::GetInstance();
    ASSERT_TRUE(areas.takeList(bytes(R"([{"zh": "美国", "en": "United States", "p_code": 1,
                                         "code": "US"}])")));
    EXPECT_FALSE(areas.takeList(bytes(R"([{"zh": "中国香港", "en": "Hong Kong", "p_code": 852,
                                          "code": "HK"}])")));
    EXPECT_EQ(areas.vtArea(), (std::vector<AreaItem>{kChina, kUs}));
    EXPECT_EQ(posts_, 1);
}

TEST_F(AreaListTest, BrokenListsAreLoggedAndKeepWhatFits) {
    struct Case {
        const char* body;
        bool taken;
        std::vector<AreaItem> list;
        const char* log;
    };
    const Case cases[] = {
        {R"({"zh": "美国"})", false, {}, "area list: the file is not a JSON list"},
        {"[{\"zh\": ", false, {}, "area list: the file is not a JSON list"},
        {R"([{"zh": "美国", "en": "United States", "p_code": "1", "code": "US"},
             {"zh": "中国香港", "en": "Hong Kong", "p_code": 852, "code": "HK"},
             {"zh": "x", "en": "y", "p_code": 7},
             42])",
         true,
         {kChina, kHongKong},
         "area list: entry 0 left out"},
    };
    for (const Case& c : cases) {
        Engine& window = engine::Application::instance()->createEngine({.key = "broken"});
        {
            Engine::Scope scope(window);
            std::vector<std::string> lines;
            const auto heard =
                NotifyCenter::GetInstance().observeRaw(topics::kShowLog, [&](const NotifyData& d) {
                    if (const auto* line = std::any_cast<std::string>(&d)) lines.push_back(*line);
                });
            AreaData& areas = AreaData::GetInstance();
            EXPECT_EQ(areas.takeList(bytes(c.body)), c.taken) << c.body;
            EXPECT_EQ(areas.vtArea(), c.list) << c.body;
            const bool found = std::any_of(lines.begin(), lines.end(), [&](const auto& line) {
                return line.find(c.log) != std::string::npos;
            });
            EXPECT_TRUE(found) << c.body;
        }
        delete &window;
    }
}

TEST_F(AreaListTest, OneDownloadAtATimeAndNoneOnceFilled) {
    Config::GetInstance().set(AreaData::kListUrlKey, "http://127.0.0.1:1/areas.json");
    holdRequests();
    AreaData& areas = AreaData::GetInstance();
    areas.downloadFile();
    areas.downloadFile();
    ASSERT_EQ(http_->sent.size(), 1u);
    EXPECT_EQ(http_->sent[0].request.url, "http://127.0.0.1:1/areas.json");
    // Transport failures are repeated as the client does it.
    EXPECT_TRUE(http_->sent[0].request.repeat);
    EXPECT_TRUE(areas.isDownloading());

    http_->reply(0, 200, R"([{"zh": "美国", "en": "United States", "p_code": 1, "code": "US"}])");
    EXPECT_FALSE(areas.isDownloading());
    EXPECT_EQ(areas.vtArea(), (std::vector<AreaItem>{kChina, kUs}));
    EXPECT_EQ(posts_, 1);
    areas.downloadFile();
    EXPECT_EQ(http_->sent.size(), 1u);
}

// An unusable answer, or none at all, leaves the list empty, posts nothing and lets the next
// download try again.
TEST_F(AreaListTest, AFailedDownloadLetsTheNextOneTryAgain) {
    const std::optional<HttpTransport::Answer> failures[] = {
        HttpTransport::Answer{500, bytes("[]")},
        HttpTransport::Answer{200, {}},
        std::nullopt,
    };
    holdRequests();
    AreaData& areas = AreaData::GetInstance();
    for (const auto& failure : failures) {
        areas.downloadFile();
        ASSERT_FALSE(http_->sent.empty());
        if (failure)
            http_->reply(http_->sent.size() - 1, failure->status, failure->body);
        else
            http_->fail(http_->sent.size() - 1);
        EXPECT_FALSE(areas.isDownloading());
        EXPECT_TRUE(areas.vtArea().empty());
    }
    EXPECT_EQ(http_->sent.size(), 3u);
    EXPECT_EQ(posts_, 0);
}

TEST(AreaSearch, MatchesNameEnglishNameLetterCodeAndCallingCode) {
    const std::vector<AreaItem> list{
        kChina, kHongKong, kUs, kAntigua, {"中非", "Central African Republic", 236, "CF"}};
    struct Case {
        const char* typed;
        std::vector<std::string> codes;
    };
    const Case cases[] = {
        {"cn", {"CN"}},
        {"china", {"CN"}},
        {"  hong ", {"HK"}},
        {"86", {"CN"}},
        {"+86", {}},
        {"中", {"CN", "HK", "CF"}},
        {"a", {"CN", "US", "AG", "CF"}},
        {"12", {"AG"}},
        {"26", {"AG"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> codes;
        for (const AreaItem& area : filterAreas(list, normalizedAreaSearch(c.typed)))
            codes.push_back(area.strCode);
        EXPECT_EQ(codes, c.codes) << c.typed;
    }
    EXPECT_EQ(normalizedAreaSearch("  "), "");
    EXPECT_EQ(normalizedAreaSearch(" us "), "US");
}

}  // namespace
}  // namespace quillon
