#pragma once

// Finds the characters of a text that only one of the two Chinese scripts writes: a character
// that ICU's transliteration to the other script changes. Tests link ICU::uc and ICU::i18n.
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <set>
#include <string>
#include <string_view>

namespace quillon::intl {

class ScriptCheck {
  public:
    ScriptCheck() {
        UErrorCode status = U_ZERO_ERROR;
        toSimplified_.reset(
            icu::Transliterator::createInstance("Hant-Hans", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) toSimplified_.reset();
        status = U_ZERO_ERROR;
        toTraditional_.reset(
            icu::Transliterator::createInstance("Hans-Hant", UTRANS_FORWARD, status));
        if (U_FAILURE(status)) toTraditional_.reset();
    }
    bool ready() const { return toSimplified_ && toTraditional_; }
    // The characters of the text that Simplified Chinese writes otherwise, in order.
    std::string traditionalOnly(std::string_view text) const {
        return changed(text, *toSimplified_, {});
    }
    // The characters of the text that Traditional Chinese writes otherwise, in order.
    std::string simplifiedOnly(std::string_view text) const {
        return changed(text, *toTraditional_, kBothInTraditional);
    }

  private:
    // Characters that the transliteration to Traditional changes but that Traditional Chinese
    // also writes as they are (it picks one of several Traditional forms).
    static inline const std::set<UChar32> kBothInTraditional = {U'面', U'干', U'后', U'里', U'系',
                                                                U'台', U'只', U'准', U'沉'};

    static std::string changed(std::string_view text, const icu::Transliterator& to,
                               const std::set<UChar32>& both) {
        const icu::UnicodeString all = icu::UnicodeString::fromUTF8(
            icu::StringPiece(text.data(), static_cast<std::int32_t>(text.size())));
        std::string found;
        for (std::int32_t i = 0; i < all.length(); i = all.moveIndex32(i, 1)) {
            const UChar32 c = all.char32At(i);
            if (c < 0x3400) continue;
            const icu::UnicodeString one(c);
            icu::UnicodeString other = one;
            to.transliterate(other);
            if (other != one && !both.contains(c)) one.toUTF8String(found);
        }
        return found;
    }

    std::unique_ptr<icu::Transliterator> toSimplified_;
    std::unique_ptr<icu::Transliterator> toTraditional_;
};

}  // namespace quillon::intl
