// The Simplified Chinese table holds Simplified characters only: a character that ICU's
// Traditional-to-Simplified transliteration changes is written only in Traditional Chinese.
#include <gtest/gtest.h>

#include <string>

#include "app/generated/intl/message_tables.h"
#include "app/generated/tests/l10n/script_check.h"

namespace quillon::intl {
namespace {

// The cases come in pairs, the same wording once per script, so both directions of the detector
// are tried on what it should report and on what it should pass over. Latin letters, digits and
// characters common to both scripts must not be reported.
TEST(ScriptTest, TheDetectorTellsTraditionalOnlyCharactersFromSimplifiedOnes) {
    const ScriptCheck detector;
    // ASSERT rather than EXPECT: the calls below dereference the transliterators, which are null
    // when ICU could not create them.
    ASSERT_TRUE(detector.ready());
    struct Case {
        const char* text;
        const char* traditionalOnly;
        const char* simplifiedOnly;
    };
    // In "显示k线信息面板" only 显 and 线 are reported; 面 is left out because the detector lists it as a
    // form that Traditional Chinese also writes.
    for (const Case& c :
         {Case{"廣期所期權", "廣權", ""}, Case{"广期所期权", "", "广权"},
          Case{"顯示k線信息麵闆", "顯線麵闆", ""}, Case{"显示k线信息面板", "", "显线"},
          Case{"Display 100%", "", ""}, Case{"多空掛單 成交量 表頭設置", "掛單頭設", ""},
          Case{"多空挂单 成交量 表头设置", "", "挂单头设"}}) {
        EXPECT_EQ(detector.traditionalOnly(c.text), c.traditionalOnly) << c.text;
        EXPECT_EQ(detector.simplifiedOnly(c.text), c.simplifiedOnly) << c.text;
    }
}

TEST(ScriptTest, TheSimplifiedTableHoldsNoTraditionalOnlyCharacter) {
    const ScriptCheck detector;
    ASSERT_TRUE(detector.ready());
    const auto slots = messageSlots_zh_CN();
    std::string faults;
    // Slots alternate key and text, so i is a key and i + 1 its text. All offending keys are
    // gathered before the one expectation, so a failure lists them together.
    for (std::size_t i = 0; i + 1 < slots.size(); i += 2)
        if (const std::string found = detector.traditionalOnly(slots[i + 1]); !found.empty())
            faults +=
                std::string(slots[i]) + " (" + found + "): " + std::string(slots[i + 1]) + "\n";
    EXPECT_TRUE(faults.empty()) << faults;
}

// The texts of the quote wall, the indicator strip and the watch-list notes in Traditional
// Chinese are written in Traditional forms only.
TEST(ScriptTest, TheTraditionalTextsOfTheWallTheStripAndTheWatchListNotesAreTraditional) {
    const ScriptCheck detector;
    ASSERT_TRUE(detector.ready());
    const auto slots = messageSlots_zh_TW();
    std::string faults;
    int checked = 0;
    for (std::size_t i = 0; i + 1 < slots.size(); i += 2) {
        const std::string_view key = slots[i];
        if (!key.starts_with("quoteWallName_") && !key.starts_with("indicatorShort_") &&
            key != "lsoLong" && key != "lsoShort" && key != "lsoUpdated" &&
            key != "groupNotChosen" && key != "instrumentGone")
            continue;
        ++checked;
        if (const std::string found = detector.simplifiedOnly(slots[i + 1]); !found.empty())
            faults += std::string(key) + " (" + found + "): " + std::string(slots[i + 1]) + "\n";
    }
    // The count keeps the filter honest: if a prefix or key above stopped matching, its texts
    // would be skipped silently and faults would stay empty.
    EXPECT_EQ(checked, 81);
    EXPECT_TRUE(faults.empty()) << faults;
}

}  // namespace
}  // namespace quillon::intl
