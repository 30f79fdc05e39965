#pragma once

#include <QDateTime>
#include <QPointF>
#include <QSizeF>
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillon {

// The data cipher, comparators and small helpers. Texts are UTF-8 at the boundary; where a
// helper counts characters it counts UTF-16 code units, as the screens measure them.
struct GlobalCipher {
    // The 16-character AES key of stored data caches. Caches written by earlier runs must stay
    // readable, so the default never changes; a deployment may set another.
    static constexpr std::string_view kDefaultDataKey = "qmvx7-tbwekfaPLZ";
    static std::string dataKey();
    // False (and logged) unless the key is 16 bytes of UTF-8.
    static bool setDataKey(const std::string& key);

    // Base64 of AES-128-ECB with PKCS7 padding of the text's UTF-8 bytes under the data key.
    static std::string EncryptionAES(std::string_view text);
    // Absent (and logged) for text that is not Base64, not whole blocks, or badly padded.
    static std::optional<std::string> DecryptionAES(std::string_view base64);

    // A random whole number from 0 to 99998, in decimal.
    static std::string getRandomKey();
    // Masks the text with the key, one character per character; the receiving service undoes
    // it with the same offset. Empty (and logged) when the key is empty.
    static std::string decryptString(std::string_view text, std::string_view key);
    static constexpr int kMaskOffset = 7;

    static bool doubleEqual(double a, double b);
    static int doubleComparator(double a, double b);
    static int doubleComparator2(double a, double b, double eps);
    static bool doubleGreaterOrEqual(double a, double b);
    static bool doubleLess2(double a, double b, double eps);
    static bool doubleGreater2(double a, double b, double eps);

    // The same bytes the same number of times, in any order.
    static bool CompareList(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);
    template <class List>
    static bool CompareListByOrder(const List& a, const List& b) {
        return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin());
    }
    template <class Set>
    static bool CompareSet(const Set& a, const Set& b) {
        return a.size() == b.size() && std::all_of(a.begin(), a.end(), [&](const auto& e) {
                   return std::find(b.begin(), b.end(), e) != b.end();
               });
    }

    // Also true when the text with every "/" removed contains the key ("IF/2403", "IF2403").
    static bool containsEx(std::string_view text, std::string_view key);
    // At most n characters: longer texts become their first n-1 characters and "...".
    static std::string SplitUTF8StringForLength(std::string_view text, std::size_t n);
    static bool IsNumeric(std::string_view text);

    // One line in "HanSans" at that pixel size.
    static QSizeF getTextSize(std::string_view text, double fontSize);
    // "HanSans" 16 px, wrapped at maxWidth, rounded up.
    static int calculateTextHeight(std::string_view text, double maxWidth);

    // Invalid (and logged) beyond 100,000,000 days from the epoch.
    static QDateTime fromSecondsSinceEpoch(std::int64_t seconds);
    // Rounded down: 1.5 s before the epoch is -2.
    static std::int64_t getSecondByDateTime(const QDateTime& dateTime);
    static double offsetDistance(QPointF a, QPointF b);
};

}  // namespace quillon
