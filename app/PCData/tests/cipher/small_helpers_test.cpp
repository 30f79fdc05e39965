/*
 * Calls static helpers of GlobalCipher and compares their answers with fixed expectations, mostly
 * through tables of cases looped over inside one test. There is no fixture and the tests share
 * nothing but the NaN constant, so they can run in any order. The rows that need most care sit on
 * a boundary, such as a difference equal to the tolerance, where a changed comparison in a helper
 * shows first.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTimeZone>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "app/PCData/global_cipher.h"

namespace quillon {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// expected is 1 when a is greater, 0 when the two are within eps, and -1 for the rest, which takes
// in NaN on either side.
struct CompareCase {
    double a, b, eps;
    int expected;
};

TEST(SmallHelpers, RealComparisonsUseAStrictTolerance) {
    // A difference counts as equal only when it is smaller than eps: 0.5 and 0.25 differ by
    // exactly 0.25, so eps 0.25 gives 1, not 0. For the same reason 1 and 1 with eps 0 give -1.
    const std::vector<CompareCase> cases = {
        {2, 1, 0, 1},         {1, 1, 0, -1},       {1, 2, 0, -1},
        {1.0, 1.05, 0.1, 0},  {1.0, 1.2, 0.1, -1}, {1.2, 1.0, 0.1, 1},
        {0.5, 0.25, 0.25, 1}, {kNaN, 1, 0.1, -1},  {1, kNaN, 0.1, -1},
    };
    for (const CompareCase& c : cases) {
        EXPECT_EQ(GlobalCipher::doubleComparator2(c.a, c.b, c.eps), c.expected)
            << c.a << " " << c.b << " " << c.eps;
        EXPECT_EQ(GlobalCipher::doubleLess2(c.a, c.b, c.eps), c.expected == -1);
        EXPECT_EQ(GlobalCipher::doubleGreater2(c.a, c.b, c.eps), c.expected == 1);
    }
    EXPECT_TRUE(GlobalCipher::doubleEqual(1.0, 1.0000009));
    EXPECT_FALSE(GlobalCipher::doubleEqual(1.0, 1.000002));
    // Subtracting zero adds no rounding, so this difference is exactly 1e-6; 1.0 and 1.000001
    // would miss the boundary by a rounding error.
    EXPECT_FALSE(GlobalCipher::doubleEqual(0.0, 1e-6)) << "exactly the tolerance is not equal";
    EXPECT_FALSE(GlobalCipher::doubleEqual(kNaN, kNaN));
    EXPECT_EQ(GlobalCipher::doubleComparator(1.0, 1.0000009), 0);
    EXPECT_EQ(GlobalCipher::doubleComparator(1.000002, 1.0), 1);
    EXPECT_TRUE(GlobalCipher::doubleGreaterOrEqual(1.0, 1.0000009));
    // Short by 5e-7, which the tolerance covers; 0.999998 is short by 2e-6 and fails.
    EXPECT_TRUE(GlobalCipher::doubleGreaterOrEqual(0.9999995, 1.0));
    EXPECT_FALSE(GlobalCipher::doubleGreaterOrEqual(0.999998, 1.0));
}

TEST(SmallHelpers, ByteListsCompareAsMultisets) {
    struct Case {
        std::vector<std::uint8_t> a, b;
        bool expected;
    };
    for (const Case& c : std::vector<Case>{
             {{1, 1, 2}, {1, 2, 2}, false},  // same length, same members, other counts
             {{1, 1, 2}, {2, 1, 1}, true},
             {{1, 2}, {1, 2, 3}, false},
             {{}, {}, true},
             {{0, 255}, {255, 0}, true},
         })
        EXPECT_EQ(GlobalCipher::CompareList(c.a, c.b), c.expected);
}

TEST(SmallHelpers, OrderedListsAndSets) {
    EXPECT_TRUE(GlobalCipher::CompareListByOrder(std::vector<int>{1, 2}, std::vector<int>{1, 2}));
    EXPECT_FALSE(GlobalCipher::CompareListByOrder(std::vector<int>{1, 2}, std::vector<int>{2, 1}));
    // The first list is a prefix of the second, so comparing only the shared positions is not
    // enough.
    EXPECT_FALSE(GlobalCipher::CompareListByOrder(std::vector<int>{1}, std::vector<int>{1, 1}));
    using Set = std::set<std::string>;
    EXPECT_TRUE(GlobalCipher::CompareSet(Set{"a", "b"}, Set{"b", "a"}));
    EXPECT_FALSE(GlobalCipher::CompareSet(Set{"a", "b"}, Set{"a", "c"}));
    EXPECT_FALSE(GlobalCipher::CompareSet(Set{"a"}, Set{"a", "b"}));
}

TEST(SmallHelpers, SearchMatchIgnoresSlashesOfTheText) {
    struct Case {
        const char* text;
        const char* key;
        bool expected;
    };
    // Both forms of the text have to be searched: "IF2403" is found only after the slash leaves
    // "IF/2403", while "AU/U" is found only in the untouched "XAU/USD". The key keeps its slashes.
    for (const Case& c : std::vector<Case>{{"IF/2403", "IF2403", true},
                                           {"IF2403", "IF/2403", false},
                                           {"XAU/USD", "AU/U", true},
                                           {"XAUUSD", "USD", true},
                                           {"A/B/C", "ABC", true},
                                           {"A/B", "AC", false}})
        EXPECT_EQ(GlobalCipher::containsEx(c.text, c.key), c.expected) << c.text << " " << c.key;
}

TEST(SmallHelpers, ShorteningCountsCharactersNotBytes) {
    struct Case {
        const char* text;
        std::size_t n;
        const char* expected;
    };
    // A text longer than n keeps its first n - 1 characters and gains three dots: 12 characters
    // with n = 11 become 10 plus "...". The 11 Chinese characters stay whole although they take 33
    // bytes in UTF-8.
    for (const Case& c : std::vector<Case>{
             {"沪深三百股指期货主力合约", 11, "沪深三百股指期货主力..."},  // 12 characters
             {"沪深三百股指期货主力合", 11, "沪深三百股指期货主力合"},
             {"abcdefghijkl", 11, "abcdefghij..."},
             {"", 0, ""},
             {"abc", 0, "abc"},  // a length of 0 cannot hold a text; it stays whole
         })
        EXPECT_EQ(GlobalCipher::SplitUTF8StringForLength(c.text, c.n), c.expected) << c.text;
}

TEST(SmallHelpers, NumericTextsAreRealNumbers) {
    // Blanks around a number are allowed, blanks inside it are not. "Infinity" passes while the
    // short form "inf" is refused below.
    for (const char* yes :
         {"1", "-1.5", "+.5", "5.", "1e10", "2.5E-3", " 42 ", "NaN", "Infinity", "-Infinity"})
        EXPECT_TRUE(GlobalCipher::IsNumeric(yes)) << yes;
    for (const char* no : {"", " ", "abc", "1,5", "1e", "--1", ".", "0x10", "1 2", "inf"})
        EXPECT_FALSE(GlobalCipher::IsNumeric(no)) << no;
}

TEST(SmallHelpers, SecondsRoundDownAroundTheEpoch) {
    const QDateTime epoch = QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc());
    EXPECT_EQ(GlobalCipher::getSecondByDateTime(epoch.addMSecs(1500)), 1);
    // -1.5 s rounds down to -2; C++ integer division would truncate to -1.
    EXPECT_EQ(GlobalCipher::getSecondByDateTime(epoch.addMSecs(-1500)), -2);
    EXPECT_EQ(GlobalCipher::getSecondByDateTime(epoch.addMSecs(-1000)), -1);

    const QDateTime local = GlobalCipher::fromSecondsSinceEpoch(1700000000);
    EXPECT_EQ(local.timeSpec(), Qt::LocalTime);
    EXPECT_EQ(GlobalCipher::getSecondByDateTime(local), 1700000000);
    // The upper limit is 100,000,000 days of 86,400 s, itself still valid; one second beyond that
    // distance, before or after the epoch, gives an invalid QDateTime.
    EXPECT_TRUE(GlobalCipher::fromSecondsSinceEpoch(100'000'000LL * 86'400).isValid());
    EXPECT_FALSE(GlobalCipher::fromSecondsSinceEpoch(100'000'000LL * 86'400 + 1).isValid());
    EXPECT_FALSE(GlobalCipher::fromSecondsSinceEpoch(-100'000'000LL * 86'400 - 1).isValid());
}

TEST(SmallHelpers, TextMeasuresGrowWithTheTextAndWrap) {
    // Sizes are compared with each other because pixel counts depend on the font in use.
    EXPECT_GT(GlobalCipher::getTextSize("mmmm", 16).width(),
              GlobalCipher::getTextSize("mm", 16).width());
    EXPECT_GT(GlobalCipher::getTextSize("mm", 32).height(),
              GlobalCipher::getTextSize("mm", 16).height());
    const std::string words = "one two three four five six seven eight nine ten eleven twelve";
    EXPECT_GT(GlobalCipher::calculateTextHeight(words, 60),
              GlobalCipher::calculateTextHeight(words, 5000));
    EXPECT_EQ(GlobalCipher::offsetDistance({0, 0}, {3, 4}), 5.0);
}

}  // namespace
}  // namespace quillon
