// The notice format: bodies and the plain text, styled pieces and picture they give.
#include <gtest/gtest.h>

#include "app/DataBase/news/notify_data.h"
#include "app/PCData/font.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

class NoticeFormat : public ::testing::Test {
  protected:
    void SetUp() override {
        engine_ = &engine::Application::instance()->createEngine({.key = "format"});
        scope_.emplace(*engine_);
    }
    void TearDown() override {
        scope_.reset();
        delete engine_;
        engine::testing::drainEvents();
    }
    engine::Engine* engine_ = nullptr;
    std::optional<engine::Engine::Scope> scope_;
};

// One expected styled piece; size 0 stands for the default size.
struct Piece {
    const char* target;
    const char* before;
    double size = 0;
    int weight = 400;
    bool underline = false;
    QRgb color = 0;  // 0: none
    const char* link = "";
};

TEST_F(NoticeFormat, FragmentsGiveTheirTextAndStyledPieces) {
    const double def = Font::DEFAULT_FONT_SIZE();
    const double small = Font::SMALL_FONT_SIZE();
    const double big = Font::BIG_FONT_SIZE();
    struct Case {
        const char* body;
        const char* text;
        std::vector<Piece> pieces;
        const char* picture = nullptr;
    };
    const Case cases[] = {
        {"", "", {}},
        {"A<br/>B", "A\nB", {}},
        // A leading break is a line feed, and breaks land where their tags stand.
        {"<br/>A", "\nA", {}},
        {"A<br/>A<br/>B", "A\nA\nB", {}},
        {"T<b>W</b>", "TW", {{"W", "T", def, 700}}},
        // The same words twice: the tag is styled where it stands, not at the first one.
        {"W<b>W</b>", "WW", {{"W", "W", def, 700}}},
        {R"(<a href="https://e.test/m">M</a>)",
         "M",
         {{"M", "", def, 400, true, 0, "https://e.test/m"}}},
        // Only http and https addresses open; the text keeps its underline.
        {R"~(<a href="javascript:alert(1)">J</a>)~", "J", {{"J", "", def, 400, true}}},
        {R"(<a href="file:///etc/passwd">F</a>)", "F", {{"F", "", def, 400, true}}},
        {"<small>s</small><big>g</big>", "sg", {{"s", "", small}, {"g", "s", big}}},
        {"<b>x</b>y<u>z</u>", "xyz", {{"x", "", def, 700}, {"z", "xy", def, 400, true}}},
        // A style applies to all text of its top-level tag; big wins over a font size.
        {R"(<font color="#ff0000" size="20"><b>y</b>x</font>)",
         "yx",
         {{"yx", "", 20, 700, false, 0xFFFF0000}}},
        {R"(<big><font size="20">q</font></big>)", "q", {{"q", "", big}}},
        // A size or colour that is not a number leaves that style out.
        {R"(<font size="huge" color="red">n</font>)", "n", {{"n", "", def}}},
        {R"(前<img src="https://e.test/a.png"/>后<img src="https://e.test/b.png"/>)",
         "前后",
         {},
         "https://e.test/b.png"},
        {"a&amp;b&nbsp;c", "a&b\u00a0c", {}},
        {"<p>整段</p>", "整段", {{"整段", ""}}},
        // Special characters of patterns match as they stand.
        {"(1+1)*<b>$2?</b>", "(1+1)*$2?", {{"$2?", "(1+1)*", def, 700}}},
    };
    for (const Case& c : cases) {
        const auto data = Notify::parse(c.body);
        ASSERT_TRUE(data) << c.body;
        EXPECT_EQ(data->strContext.toStdString(), c.text) << c.body;
        EXPECT_EQ(data->picture.value_or("").toStdString(), c.picture ? c.picture : "") << c.body;
        const auto patterns = Notify::getPatternList(*data);
        ASSERT_EQ(patterns.size(), c.pieces.size()) << c.body;
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            const Piece& want = c.pieces[i];
            const NoticePattern& got = patterns[i];
            EXPECT_EQ(got.target.toStdString(), want.target) << c.body;
            EXPECT_EQ(got.before.toStdString(), want.before) << c.body;
            EXPECT_DOUBLE_EQ(got.size, want.size == 0 ? def : want.size) << c.body;
            EXPECT_EQ(got.weight, want.weight) << c.body;
            EXPECT_EQ(got.underline, want.underline) << c.body;
            EXPECT_EQ(got.color.value_or(0), want.color) << c.body;
            EXPECT_EQ(got.link.toStdString(), want.link) << c.body;
        }
    }
}

TEST_F(NoticeFormat, NestedTagsShareOneEntryPerNameWithTheLaterValue) {
    const auto data = Notify::parse(R"(<p k="1"><b/><span k="2">a</span><span k="3">b</span></p>)");
    ASSERT_TRUE(data);
    ASSERT_EQ(data->elements.size(), 1u);
    const auto& map = data->elements[0].attrMap;
    EXPECT_EQ(map.size(), 3u);
    EXPECT_TRUE(map.at("b").empty());
    EXPECT_EQ(map.at("span").at("k"), "3");
    EXPECT_EQ(map.at("p").at("k"), "1");
}

TEST_F(NoticeFormat, ABodyThatDoesNotParseIsLeftOutAndNamed) {
    std::vector<UserNewsInfo> notices(4);
    notices[0].content = "<b>ok</b>";
    notices[1].content = "<b>open";
    notices[2].content = "stray & amp";
    notices[3].content = "fine";
    std::vector<int> failed{9};
    const auto parsed = Notify::parseList(notices, failed);
    EXPECT_EQ(failed, (std::vector<int>{1, 2}));
    ASSERT_EQ(parsed.size(), 2u);
    EXPECT_EQ(parsed[0].strContext, "ok");
    EXPECT_EQ(parsed[1].strContext, "fine");
}

TEST_F(NoticeFormat, ABodyNestedBeyondAnyStylingIsRefusedWithoutTheStack) {
    const auto nested = [](int depth) {
        std::string body;
        for (int i = 0; i < depth; ++i)
            body += "<b>";
        body += "x";
        for (int i = 0; i < depth; ++i)
            body += "</b>";
        return body;
    };
    // Deep enough to overflow the stack of a recursive reading, with sanitizers or without.
    for (const auto& [depth, parses] : std::vector<std::pair<int, bool>>{
             {1, true}, {64, true}, {65, false}, {5000, false}, {200000, false}}) {
        const auto data = Notify::parse(nested(depth));
        EXPECT_EQ(data.has_value(), parses) << depth;
        if (data) {
            EXPECT_EQ(data->strContext, "x") << depth;
        }
    }
}

}  // namespace
}  // namespace quillon
