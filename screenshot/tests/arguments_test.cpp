#include <gtest/gtest.h>

#include "screenshot/arguments.h"
#include "screenshot/tests/shot_test_util.h"

namespace quillon::screenshot {
namespace {

using testing::LogCapture;

struct WideCase {
    const char* name;
    std::u16string wide;
    std::optional<std::string> utf8;
};

TEST(ShotArguments, WideTextsBecomeUtf8UnlessASurrogateIsUnpaired) {
    const WideCase cases[] = {
        {"empty", u"", ""},
        {"ascii", u"--shot", "--shot"},
        {"list", u"[[8.0,64.5,808.0,520.5]]", "[[8.0,64.5,808.0,520.5]]"},
        {"two-byte", u"\u00e9", "\xc3\xa9"},
        {"chinese", u"\u622a\u56fe", "\xe6\x88\xaa\xe5\x9b\xbe"},
        {"pair", u"\U0001F4F7", "\xf0\x9f\x93\xb7"},
        {"high alone at the end", std::u16string{u'a', char16_t(0xD83D)}, std::nullopt},
        {"high before a letter", std::u16string{char16_t(0xD83D), u'a'}, std::nullopt},
        {"low alone", std::u16string{char16_t(0xDCF7), u'a'}, std::nullopt},
        {"two highs", std::u16string{char16_t(0xD83D), char16_t(0xD83D)}, std::nullopt},
    };
    for (const WideCase& c : cases)
        EXPECT_EQ(utf8FromWide(c.wide), c.utf8) << c.name;
}

struct LocalCase {
    const char* name;
    std::string bytes;
    bool valid;
};

TEST(ShotArguments, LocalTextsPassOnlyAsValidUtf8) {
    const LocalCase cases[] = {
        {"empty", "", true},
        {"ascii", "--shot", true},
        {"chinese", "\xe6\x88\xaa\xe5\x9b\xbe", true},
        {"four bytes", "\xf0\x9f\x93\xb7", true},
        {"highest code point", "\xf4\x8f\xbf\xbf", true},
        {"stray continuation", "a\x80", false},
        {"lead byte 0xff", "\xff", false},
        {"cut off", "\xe6\x88", false},
        {"overlong slash", "\xc0\xaf", false},
        {"overlong three bytes", "\xe0\x80\xaf", false},
        {"encoded surrogate", "\xed\xa0\x80", false},
        {"past U+10FFFF", "\xf4\x90\x80\x80", false},
        {"lead without continuation", "\xc3(", false},
    };
    for (const LocalCase& c : cases) {
        const auto text = utf8FromLocal(c.bytes);
        EXPECT_EQ(text.has_value(), c.valid) << c.name;
        if (c.valid && text) {
            EXPECT_EQ(*text, c.bytes) << c.name;
        }
    }
}

TEST(ShotArguments, AnArgumentThatCannotBeConvertedIsLoggedAndKeepsItsPlace) {
    const char* argv[] = {"screenshot", "--shot", "\xff[]", "\xe6\x88\xaa"};
    LogCapture log;
    EXPECT_EQ(commandLineArgumentsUtf8(4, argv),
              (std::vector<std::string>{"--shot", "", "\xe6\x88\xaa"}));
    EXPECT_TRUE(log.contains("argument 2 is not valid UTF-8"))
        << log.lines().join('\n').toStdString();
    EXPECT_FALSE(log.contains("argument 3"));

    const char* bare[] = {"screenshot"};
    EXPECT_TRUE(commandLineArgumentsUtf8(1, bare).empty());
}

struct ListCase {
    const char* name;
    const char* json;
    std::optional<std::vector<QRectF>> rects;
    const char* logged;  // a part of the log line, or nullptr for none
};

TEST(ShotArguments, RectangleListsAsTheTerminalWritesThem) {
    const ListCase cases[] = {
        {"empty", "[]", std::vector<QRectF>{}, nullptr},
        {"two areas", "[[8.0,64.5,808.0,520.5],[8.0,520.5,808.0,840.0]]",
         std::vector<QRectF>{QRectF(QPointF(8, 64.5), QPointF(808, 520.5)),
                             QRectF(QPointF(8, 520.5), QPointF(808, 840))},
         nullptr},
        {"whole numbers", "[[100,50,300,150]]", std::vector<QRectF>{QRectF(100, 50, 200, 100)},
         nullptr},
        {"negative screen", "[[-1280.0,0.0,-640.0,480.0]]",
         std::vector<QRectF>{QRectF(-1280, 0, 640, 480)}, nullptr},
        {"empty area stays", "[[5.0,5.0,5.0,5.0]]", std::vector<QRectF>{QRectF(5, 5, 0, 0)},
         nullptr},
        {"three numbers", "[[1.0,2.0,3.0],[0,0,10,10]]", std::vector<QRectF>{QRectF(0, 0, 10, 10)},
         "capturable area 1 is left out"},
        {"a text inside", "[[0,0,10,10],[1,\"2\",3,4]]", std::vector<QRectF>{QRectF(0, 0, 10, 10)},
         "capturable area 2 is left out"},
        {"reversed edges", "[[10,10,0,0]]", std::vector<QRectF>{}, "right or bottom edge"},
        {"an object", "{\"a\":1}", std::nullopt, "no JSON list"},
        {"not JSON", "[[1,2,3,4]", std::nullopt, "no JSON list"},
        {"empty text", "", std::nullopt, "no JSON list"},
    };
    for (const ListCase& c : cases) {
        LogCapture log;
        EXPECT_EQ(parseRectList(c.json), c.rects) << c.name;
        if (c.logged)
            EXPECT_TRUE(log.contains(c.logged)) << c.name;
        else
            EXPECT_TRUE(log.lines().isEmpty()) << c.name;
    }
}

TEST(ShotArguments, TheShotOptionCarriesTheAreas) {
    EXPECT_TRUE(interpretArguments({}).readable);
    EXPECT_TRUE(interpretArguments({}).deviceAreas.empty());

    const ShotRequest shot = interpretArguments({"--shot", "[[0,0,4,2]]"});
    EXPECT_TRUE(shot.readable);
    EXPECT_EQ(shot.deviceAreas, std::vector<QRectF>{QRectF(0, 0, 4, 2)});

    LogCapture log;
    const ShotRequest unreadable = interpretArguments({"--shot", ""});
    EXPECT_FALSE(unreadable.readable);
    EXPECT_TRUE(unreadable.deviceAreas.empty());

    const ShotRequest missing = interpretArguments({"--shot"});
    EXPECT_FALSE(missing.readable);
    EXPECT_TRUE(log.contains("without its list"));

    const ShotRequest extra = interpretArguments({"-v", "--shot", "[]"});
    EXPECT_TRUE(extra.readable);
    EXPECT_TRUE(log.contains("ignoring the argument \"-v\""));
}

}  // namespace
}  // namespace quillon::screenshot
