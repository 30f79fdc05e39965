/*
 * Checks how NewsModel turns service JSON into display fields, and how the helpers beside it read
 * HTML and match channels. Most cases parse a literal and compare the fields; the ones on language
 * and date then change the surroundings of an existing record and read its texts again. The
 * records are built directly from JSON, with no request to a news service. The fixture sets the
 * language before each test, because the expected label texts depend on it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "app/DataBase/news/news_data_manager.h"
#include "app/DataBase/news/news_records.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/generated/l10n/language_switch.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// Display times read the window's time zone: the records are read inside a main window.
// The records' texts are read in Simplified Chinese unless a case switches.
class NewsRecords : public net_test::MainWindowTest {
  protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        intl::applyLanguage(1);
    }
};

// One row of the parameterised test. The name becomes part of the test's name, so it must be
// unique and hold only letters, digits or underscores. The number in actual is -10000 when no
// numeric value was sent, while actualText is what the reader sees.
struct ItemCase {
    const char* name;
    const char* json;
    NewsType type;
    const char* text;
    bool bold;
    int important;
    const char* actualText;
    double actual;
};

// The fixture already derives from a test class, so only the parameter interface is added;
// TestWithParam would bring in a second testing::Test base.
class NewsRecordsItems : public NewsRecords, public ::testing::WithParamInterface<ItemCase> {};

TEST_P(NewsRecordsItems, ReadsTheItemsFields) {
    const ItemCase& c = GetParam();
    const NewsModel m = NewsModel::fromJson(Json::parse(c.json));
    EXPECT_EQ(m.newsType, c.type);
    EXPECT_EQ(m.text.toStdString(), c.text);
    EXPECT_EQ(m.bold, c.bold);
    EXPECT_EQ(m.important, c.important);
    EXPECT_EQ(m.actualText().toStdString(), c.actualText);
    EXPECT_DOUBLE_EQ(m.actual, c.actual);
}

// A release's text joins country, period and name: 美国, 11月 and CPI give 美国11月CPI. Three stars make
// it important and two do not. The unit follows a numeric value, so "3.5" with "%" reads 3.5%,
// while the word 持平 stays without its 亿. A missing value reads "--" after its label. For plain
// items an "important" that is not a number counts as 0.
INSTANTIATE_TEST_SUITE_P(
    Kinds, NewsRecordsItems,
    ::testing::Values(
        ItemCase{"ReleaseWithPercent",
                 R"({"type":1,"data":{"country":"美国","time_period":"11月","name":"CPI",)"
                 R"("actual":"3.5","unit":"%","star":3}})",
                 NewsType::eDataContenType, "美国11月CPI", false, 1, "3.5%", 3.5},
        ItemCase{"ReleaseUnpublished",
                 R"({"type":1,"data":{"country":"德国","name":"PPI","star":2}})",
                 NewsType::eDataContenType, "德国PPI", false, 0, "公布: --", -10000},
        ItemCase{"ReleaseActualNotANumber",
                 R"({"type":1,"data":{"country":"日本","actual":"持平","unit":"亿"}})",
                 NewsType::eDataContenType, "日本", false, 0, "持平", -10000},
        ItemCase{"ReleaseNumberActual", R"({"type":1,"data":{"actual":2,"unit":"%"}})",
                 NewsType::eDataContenType, "", false, 0, "2%", 2},
        ItemCase{"BoldText", R"({"important":1,"data":{"content":"<b>金价</b>&amp;走高"}})",
                 NewsType::eNomalContenType, "金价&走高", true, 1, "公布: --", -10000},
        ItemCase{"PictureKeepsItsHtml",
                 R"({"data":{"content":"<a href=\"x.com\"><img src=\"//p.png\"></a>"}})",
                 NewsType::eImageType, "<a href=\"x.com\"><img src=\"//p.png\"></a>", false, 0,
                 "公布: --", -10000},
        ItemCase{"TextWithPicture", R"({"important":"x","data":{"content":"铜价","pic":"p.png"}})",
                 NewsType::eImageAndContenType, "铜价", false, 0, "公布: --", -10000},
        ItemCase{"Article",
                 R"({"data":{"title":"深度","content":"摘要......全文","link":"https://a/1"}})",
                 NewsType::eArticlType, "深度", false, 0, "公布: --", -10000},
        ItemCase{"WrappedInOrigin", R"({"type":0,"_origin":{"id":"o1","data":{"content":"原文"}}})",
                 NewsType::eNomalContenType, "原文", false, 0, "公布: --", -10000},
        ItemCase{"NothingAtAll", R"({})", NewsType::eNomalContenType, "", false, 0, "公布: --",
                 -10000}),
    [](const auto& test) { return std::string(test.param.name); });

TEST_F(NewsRecords, ArticleSummaryAndReleaseTexts) {
    // In the summary a line break tag becomes a newline and the run of dots at the end is cut off.
    const NewsModel article = NewsModel::fromJson(
        Json::parse(R"({"id":"a","data":{"title":"t","content":"前<br/>后......","link":"L"}})"));
    EXPECT_EQ(article.summary.value().toStdString(), "前\n后");
    EXPECT_EQ(article.link.toStdString(), "L");
    EXPECT_EQ(article.id.toStdString(), "a");
    const NewsModel release = NewsModel::fromJson(Json::parse(
        R"({"type":1,"data":{"country":"中国","previous":"0.2","consensus":"0.3","unit":"%","data_id":7}})"));
    EXPECT_EQ(release.previousText().toStdString(), "前值: 0.2%");
    EXPECT_EQ(release.consensusText().toStdString(), "预期: 0.3%");
    EXPECT_EQ(release.dataId, 7);
    // The flag's file name is the country name exactly as it was sent.
    EXPECT_EQ(release.flagUrl.toStdString(),
              std::string(kNewsFlagBase) + "assets/img/commons/flag/中国.png");
}

// A release keeps what it was sent and writes its labels when asked, so a record read before a
// language switch reads in the new language.
TEST_F(NewsRecords, AReleasesLabelsFollowTheWindowsLanguage) {
    // Parsed once, in the language set by the fixture, and never rebuilt in the loop below. Only
    // "previous" has a value; the two missing ones must show "--" without the unit.
    const NewsModel release = NewsModel::fromJson(
        Json::parse(R"({"type":1,"data":{"previous":"0.2","unit":"%","data_id":7}})"));
    struct Case {
        int language;
        const char* previous;
        const char* consensus;
        const char* actual;
    };
    for (const Case& c : {Case{0, "Previous: 0.2%", "Expect: --", "Actual: --"},
                          Case{1, "前值: 0.2%", "预期: --", "公布: --"},
                          Case{2, "前值: 0.2%", "預期: --", "公佈: --"}}) {
        SCOPED_TRACE(c.language);
        intl::applyLanguage(c.language);
        EXPECT_EQ(release.previousText().toStdString(), c.previous);
        EXPECT_EQ(release.consensusText().toStdString(), c.consensus);
        EXPECT_EQ(release.actualText().toStdString(), c.actual);
    }
    // Puts back the language the fixture started with.
    intl::applyLanguage(1);
}

// Of eight notes four are dropped: quote, topic, paid and bigquote. The unknown kind "other" is
// kept, without a kind of its own and with the link icon, so a new kind from the service still
// shows.
TEST_F(NewsRecords, NotesKeepTheShownKindsInOrder) {
    const NewsModel m = NewsModel::fromJson(Json::parse(R"({"remark":[
        {"type":"quote","title":"q"},{"type":"content","title":"c","content":"<p>x</p>"},
        {"type":"topic","title":"t"},{"type":"link","title":"l","link":"https://l"},
        {"type":"paid","title":"p","vip_level":2},{"type":"other","title":"o"},
        {"type":"image-text","title":"i"},{"type":"bigquote","title":"bq"}]})"));
    ASSERT_TRUE(m.remarks);
    std::vector<std::string> titles, icons;
    for (const Remark& r : *m.remarks) {
        titles.push_back(r.title.value_or("").toStdString());
        icons.push_back(r.icon.toStdString());
    }
    EXPECT_EQ(titles, (std::vector<std::string>{"c", "l", "o", "i"}));
    EXPECT_EQ(icons, (std::vector<std::string>{"img/notesContent.png", "img/notesLink.png",
                                               "img/notesLink.png", "img/notesImage.png"}));
    // Tags are stripped from a note's content, so the paragraph around "x" is gone.
    EXPECT_EQ(m.remarks->front().content.toStdString(), "x");
    EXPECT_FALSE((*m.remarks)[2].kind);
    // A "remark" that is not a list leaves remarks unset, which differs from failing to read the
    // item.
    EXPECT_FALSE(NewsModel::fromJson(Json::parse(R"({"remark":"none"})")).remarks);
}

TEST_F(NewsRecords, PictureAndLinkFromHtml) {
    // The same placeholder stands for a missing picture and for a missing link, so callers receive
    // text in both places.
    const std::string none = kNewsPlaceholderPic;
    struct Case {
        const char* html;
        std::string picture, link;
    } cases[] = {
        {"", none, none},
        {"plain", none, none},
        {R"(<a href="https://l/1"><img src="https://p/1.png"></a>)", "https://p/1.png",
         "https://l/1"},
        {R"(<img src="//p/2.png"><a href="https://l/2">x</a>)", "http://p/2.png", none},
        {R"(<img src=p.png>)", none, none},
    };
    // An anchor around the picture gives the link, whereas one that follows the picture does not.
    // A source starting with "//" gets "http:" in front, and a source without quotes is not
    // recognised.
    for (const Case& c : cases) {
        const auto [picture, link] = getImgAndUrlByHTML(QString::fromUtf8(c.html));
        EXPECT_EQ(picture.toStdString(), c.picture) << c.html;
        EXPECT_EQ(link.toStdString(), c.link) << c.html;
    }
}

TEST_F(NewsRecords, TodayMeansTheWholeDate) {
    // The current moment is passed in with an explicit offset, so the outcome does not hang on the
    // clock or zone of the machine. An item from the same date shows only its time; otherwise
    // month and day come first.
    NewsModel m = NewsModel::fromJson(Json::parse(R"({"time":"2026-11-17 09:30:05"})"));
    // The same day of an earlier month is not today.
    m.updateShowTime(QDateTime::fromString("2026-12-17T10:00:00+08:00", Qt::ISODate));
    EXPECT_EQ(m.showTime.toStdString(), "11-17 09:30:05");
    m.updateShowTime(QDateTime::fromString("2026-11-17T23:00:00+08:00", Qt::ISODate));
    EXPECT_EQ(m.showTime.toStdString(), "09:30:05");
    // A time with the letter T and an unreadable one.
    EXPECT_TRUE(
        NewsModel::fromJson(Json::parse(R"({"time":"2026-11-17T09:30:05"})")).time.isValid());
    // Even unreadable text must leave a valid time.
    EXPECT_TRUE(NewsModel::fromJson(Json::parse(R"({"time":"soon"})")).time.isValid());
}

TEST_F(NewsRecords, ChannelTest) {
    // A tab listing -1 takes every item in the table, even one without channels. Other tabs need a
    // shared channel: [2,5] against {5,7} meets at 5, while [2] does not. They also refuse an item
    // with a vip_level, and 0 counts as having one; null counts as absent. Channels sent as text
    // rather than a list match nothing.
    struct Case {
        const char* item;
        std::vector<int> channels;
        bool shown;
    } cases[] = {
        {R"({"channel":[3]})", {-1}, true},
        {R"({})", {-1}, true},
        {R"({"channel":[3],"data":{"vip_level":1}})", {-1}, true},
        {R"({})", {3}, false},
        {R"({"channel":[2,5]})", {5, 7}, true},
        {R"({"channel":[2]})", {5, 7}, false},
        {R"({"channel":[3],"data":{"vip_level":0}})", {3}, false},
        {R"({"channel":[3],"data":{"vip_level":null}})", {3}, true},
        {R"({"channel":"3"})", {3}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NewsDataManager::mbIsAdd(Json::parse(c.item), c.channels), c.shown) << c.item;
}

}  // namespace
}  // namespace quillon
