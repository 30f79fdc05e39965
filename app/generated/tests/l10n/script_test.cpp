// The Simplified Chinese table holds Simplified characters only: a character that ICU's
// Traditional-to-Simplified transliteration changes is written only in Traditional Chinese.
#include <gtest/gtest.h>

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "app/generated/intl/message_tables.h"

namespace quillon::intl {
namespace {

class TraditionalOnly {
  public:
    TraditionalOnly() {
        UErrorCode status = U_ZERO_ERROR;
        toSimplified_.reset(
            icu::Transliterator::createInstance("Hant-Hans", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) toSimplified_.reset();
    }
    bool ready() const { return toSimplified_ != nullptr; }
    // The characters of the text that Simplified Chinese writes otherwise, in order.
    std::string of(std::string_view text) const {
        const icu::UnicodeString all = icu::UnicodeString::fromUTF8(
            icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
        std::string found;
        for (std::int32_t i = 0; i < all.length(); i = all.moveIndex32(i, 1)) {
            const UChar32 c = all.char32At(i);
            if (c < 0x3400) continue;
            const icu::UnicodeString one(c);
            icu::UnicodeString simplified = one;
            toSimplified_->transliterate(simplified);
            if (simplified != one && !kBoth.contains(c)) one.toUTF8String(found);
        }
        return found;
    }

  private:
    // Characters the transliteration changes that Simplified Chinese also writes as they are.
    static inline const std::set<UChar32> kBoth = {};
    std::unique_ptr<icu::Transliterator> toSimplified_;
};

TEST(ScriptTest, TheDetectorTellsTraditionalOnlyCharactersFromSimplifiedOnes) {
    const TraditionalOnly detector;
    ASSERT_TRUE(detector.ready());
    struct Case {
        const char* text;
        const char* found;
    };
    for (const Case& c :
         {Case{"廣期所期權", "廣權"}, Case{"广期所期权", ""}, Case{"顯示k線信息麵闆", "顯線麵闆"},
          Case{"显示k线信息面板", ""}, Case{"Display 100%", ""}})
        EXPECT_EQ(detector.of(c.text), c.found) << c.text;
}

TEST(ScriptTest, TheSimplifiedTableHoldsNoTraditionalOnlyCharacter) {
    const TraditionalOnly detector;
    ASSERT_TRUE(detector.ready());
    const auto slots = messageSlots_zh_CN();
    std::string faults;
    for (std::size_t i = 0; i + 1 < slots.size(); i += 2)
        if (const std::string found = detector.of(slots[i + 1]); !found.empty())
            faults +=
                std::string(slots[i]) + " (" + found + "): " + std::string(slots[i + 1]) + "\n";
    EXPECT_TRUE(faults.empty()) << faults;
}

}  // namespace
}  // namespace quillon::intl
