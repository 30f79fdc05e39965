/*
 * Checks where the explanation view gets its text: from the localised messages for some types,
 * from a downloaded JSON document for others. A fake transport takes the place of the HTTP port
 * and keeps each request pending until the test answers it by index. That lets the tests look at
 * the view before, during and after a download, and count requests to prove sharing, caching and
 * asking again.
 */
#include <gtest/gtest.h>

#include "app/UI/Indicator/indicator_def.h"
#include "app/UI/Indicator/indicator_explain.h"
#include "app/UI/Indicator/tests/manager/manager_test_support.h"
#include "app/generated/l10n.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using T = IndicatorType;

// Answers each request when the test says so.
class ExplainTransport : public HttpTransport {
  public:
    // Adds one URL and one promise per request, so index i means the same request in both vectors.
    // The future stays open until answer(i, ...) completes its promise.
    engine::Future<Answer> request(Request request) override {
        urls.push_back(request.url);
        promises.emplace_back();
        return promises.back().future();
    }
    engine::Future<engine::Unit> download(std::string, std::string, NetProgress,
                                          CancelToken) override {
        return engine::Future<engine::Unit>::failed({});
    }
    // The index must belong to a request already made, as it is not checked against the size.
    void answer(std::size_t i, int status, const std::string& body) {
        promises[i].complete(Answer{status, std::vector<std::uint8_t>(body.begin(), body.end())});
    }

    std::vector<std::string> urls;
    std::vector<engine::Promise<Answer>> promises;
};

class IndicatorExplainTest : public ::testing::Test {
  protected:
    // Runs after the members are built, so w_ has made its engine and http_ exists. Views created
    // later in a test find this transport in the registry.
    IndicatorExplainTest() { engine::PortRegistry::current().install<HttpTransport>(http_); }

    testing::ManagerWindow w_;
    std::shared_ptr<ExplainTransport> http_ = std::make_shared<ExplainTransport>();
};

TEST_F(IndicatorExplainTest, LocalisedTypesShowTheirTextOnlyUnderTheHeadingOfTheLanguage) {
    struct Case {
        std::size_t language;
        const char* heading;
        const char* advantages;
    };
    for (const Case& c : {Case{0, "Introduction", "Advantages"}, Case{1, "指标简介", "指标优势"},
                          Case{2, "指標簡介", "指標優勢"}}) {
        S::load(intl::supportedLocales()[c.language]);
        IndicatorExplain view(T::MA, false);
        const QStringList texts = view.shownTexts();
        ASSERT_EQ(texts.size(), 2);
        EXPECT_EQ(texts[0], QString::fromUtf8(c.heading));
        // The key is dereferenced unchecked, so this works only for a type that has a localised
        // text, as MA does.
        EXPECT_EQ(texts[1], S().messageByName(*explainTextKey(T::MA)))
            << "the body in the same language";
        EXPECT_FALSE(texts.contains(QString::fromUtf8(c.advantages)));
    }
    // No request over three languages shows that localised types never touch the network here.
    EXPECT_TRUE(http_->urls.empty());
}

TEST_F(IndicatorExplainTest, DownloadedTypeShowsItsDocumentOnceItArrives) {
    IndicatorExplain first(T::SPT, false);
    EXPECT_TRUE(first.shownTexts().isEmpty());
    IndicatorExplain second(T::SPT, false);
    // The second view joins the request the first one started, and the single answer below fills
    // both.
    ASSERT_EQ(http_->urls.size(), 1u) << "one request in flight per type";
    EXPECT_EQ(http_->urls[0], "https://cdn.quillon.example/quillon/config/indicator/spt");

    http_->answer(0, 200, R"({"info":"超级趋势","pic":"","advantage":"跟随趋势","range":"期货"})");
    // The document is the server's; the headings are the window's language.
    EXPECT_EQ(first.shownTexts(),
              (QStringList{S().indicator_tips_8(), "超级趋势", S().indicator_tips_9(), "跟随趋势",
                           S().indicator_tips_10(), "期货"}));
    EXPECT_EQ(second.shownTexts(), first.shownTexts());
    // Built after the answer, this view has its text at once and sends nothing, so the count stays
    // at 1.
    IndicatorExplain third(T::SPT, false);
    EXPECT_EQ(http_->urls.size(), 1u) << "cached for the window";
    EXPECT_FALSE(third.shownTexts().isEmpty());
}

TEST_F(IndicatorExplainTest, RepliesThatAreNotDocumentsAreIgnored) {
    IndicatorExplain view(T::WTC, false);
    struct Case {
        int status;
        const char* body;
    };
    // The first body is a valid document refused for its status. The second and fourth are valid
    // JSON but not objects, and the third is not JSON.
    const Case cases[] = {
        {404, R"({"info":"x"})"}, {200, "[1,2]"}, {200, "not json"}, {200, "\"text\""}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        IndicatorExplain ask(T::WTC, false);
        // In round 0 the new view shares the request that the outer view started, so the count is
        // 1. An ignored reply leaves nothing cached, so in round 1 the next view has to ask anew
        // and the count is 2.
        ASSERT_EQ(http_->urls.size(), i + 1) << "asked again after the ignored reply";
        http_->answer(i, cases[i].status, cases[i].body);
        EXPECT_TRUE(view.shownTexts().isEmpty()) << cases[i].body;
        EXPECT_FALSE(IndicatorDef::GetInstance().mExplainConfig.contains(T::WTC));
    }
}

}  // namespace
}  // namespace quillon
