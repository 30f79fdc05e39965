/*
 * Encrypts and decrypts text under one shared AES key, and adds stateless helpers for number
 * comparison, text matching, text measurement and date conversion. EncryptionAES and DecryptionAES
 * both run through aes with whatever key dataKey returns at that moment, so a text must be
 * decrypted under the key that encrypted it. A rejected input is logged and answered with an empty
 * or absent result, or with the text unchanged, rather than an exception. The comparison helpers
 * all rest on doubleComparator2, which turns a difference and a tolerance into -1, 0 or 1.
 */
#include "app/PCData/global_cipher.h"

#include <openssl/evp.h>

#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QLoggingCategory>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QString>
#include <cmath>
#include <map>
#include <memory>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {
namespace {

Q_LOGGING_CATEGORY(lcCipher, "quillon.cipher")

constexpr double kEps = 1e-6;
// Equals 8.64e12 seconds; multiplied by 1000 for milliseconds it is 8.64e15, which still fits a
// signed 64-bit integer.
constexpr std::int64_t kMaxEpochSeconds = 100'000'000LL * 86'400LL;

// Starts with the default key, so encryption works before any call to setDataKey.
struct CipherState : engine::Singleton<CipherState> {
    std::string dataKey{GlobalCipher::kDefaultDataKey};
};

// The size is passed along because a string_view need not end in a null byte.
QString toQString(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// AES-128-ECB with PKCS7 padding; absent when OpenSSL refuses the input (bad padding).
std::optional<QByteArray> aes(const QByteArray& input, const std::string& key, bool encrypt) {
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.data());
    if (!ctx || EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, keyBytes, nullptr,
                                  encrypt ? 1 : 0) != 1)
        return std::nullopt;
    // Padding adds 1 to 16 bytes when encrypting, so one extra block is always enough: 5 bytes
    // become 16, and 16 bytes become 32.
    QByteArray out(input.size() + 16, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    if (EVP_CipherUpdate(ctx.get(), outBytes, &written,
                         reinterpret_cast<const unsigned char*>(input.constData()),
                         static_cast<int>(input.size())) != 1 ||
        EVP_CipherFinal_ex(ctx.get(), outBytes + written, &last) != 1)
        return std::nullopt;
    // The buffer was sized for the largest result, so it is cut to the bytes really written. When
    // decrypting, this also drops the padding.
    out.resize(written + last);
    return out;
}

}  // namespace

std::string GlobalCipher::dataKey() {
    return CipherState::GetInstance().dataKey;
}

// AES-128 reads exactly 16 bytes through the raw key pointer in aes, so a shorter key would be
// read past its end. On refusal the previous key stays in use.
bool GlobalCipher::setDataKey(const std::string& key) {
    if (key.size() != 16) {
        qCWarning(lcCipher, "cipher: a data key must be 16 bytes; the key was not changed");
        return false;
    }
    CipherState::GetInstance().dataKey = key;
    return true;
}

// An empty text still encrypts to one full padding block, so an empty result can mean only
// failure.
std::string GlobalCipher::EncryptionAES(std::string_view text) {
    const QByteArray plain(text.data(), static_cast<qsizetype>(text.size()));
    const std::optional<QByteArray> sealed = aes(plain, dataKey(), true);
    if (!sealed) {
        qCWarning(lcCipher, "cipher: encryption failed");
        return {};
    }
    return sealed->toBase64().toStdString();
}

std::optional<std::string> GlobalCipher::DecryptionAES(std::string_view base64) {
    // The strict option makes a stray character an error; the default decoding would skip it and
    // go on with different bytes.
    const auto decoded = QByteArray::fromBase64Encoding(
        QByteArray(base64.data(), static_cast<qsizetype>(base64.size())),
        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) {
        qCWarning(lcCipher, "cipher: the text to decrypt is not Base64");
        return std::nullopt;
    }
    // Encrypted data has at least one block of 16 bytes, so an empty input is refused here as
    // well.
    if (decoded.decoded.isEmpty() || decoded.decoded.size() % 16 != 0) {
        qCWarning(lcCipher, "cipher: the text to decrypt is not a whole number of blocks");
        return std::nullopt;
    }
    const std::optional<QByteArray> plain = aes(decoded.decoded, dataKey(), false);
    if (!plain) {
        qCWarning(lcCipher, "cipher: the text to decrypt has a wrong padding or key");
        return std::nullopt;
    }
    // The result may be a present but empty string, which is what an encrypted empty text gives;
    // callers must tell it apart from an absent one.
    return plain->toStdString();
}

std::string GlobalCipher::getRandomKey() {
    return std::to_string(QRandomGenerator::global()->bounded(99999));
}

// Works on UTF-16 units: XOR with the key unit, then add the offset. 'a' (0x61) under 'k' (0x6B)
// gives 0x0A, then 0x11. Undoing it must subtract the offset before the XOR.
std::string GlobalCipher::decryptString(std::string_view text, std::string_view key) {
    const QString k = toQString(key);
    if (k.isEmpty()) {
        qCWarning(lcCipher, "cipher: masking needs a key");
        return {};
    }
    QString masked = toQString(text);
    for (qsizetype i = 0; i < masked.size(); ++i) {
        // The modulo repeats a key shorter than the text, and is why an empty key has to be turned
        // away first.
        const char16_t unit = masked[i].unicode() ^ k[i % k.size()].unicode();
        masked[i] = QChar(static_cast<char16_t>(unit + kMaskOffset));
    }
    return masked.toStdString();
}

// Both bounds are strict, so a difference of exactly eps already counts as unequal. With eps 0.01,
// 1.005 against 1.0 gives 0 and 1.5 against 1.0 gives 1.
int GlobalCipher::doubleComparator2(double a, double b, double eps) {
    double d = a - b;
    if (d < 0) d = -d;
    if (d > -eps && d < eps) return 0;
    return a > b ? 1 : -1;
}

int GlobalCipher::doubleComparator(double a, double b) {
    return doubleComparator2(a, b, kEps);
}

bool GlobalCipher::doubleEqual(double a, double b) {
    return doubleComparator(a, b) == 0;
}

// Accepts a value slightly below b as well: 0.9999999 against 1.0 differs by less than kEps,
// compares as 0 and so passes.
bool GlobalCipher::doubleGreaterOrEqual(double a, double b) {
    return doubleComparator(a, b) != -1;
}

bool GlobalCipher::doubleLess2(double a, double b, double eps) {
    return doubleComparator2(a, b, eps) == -1;
}

bool GlobalCipher::doubleGreater2(double a, double b, double eps) {
    return doubleComparator2(a, b, eps) == 1;
}

// Counts the bytes of a, then takes those of b away. For 1,1,2 against 1,2,2 the second 2 drops
// its count to -1 and ends the search. The equal sizes checked first mean no count can be left
// over at the end.
bool GlobalCipher::CompareList(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    if (a.size() != b.size()) return false;
    std::map<std::uint8_t, long> count;
    for (std::uint8_t x : a)
        ++count[x];
    for (std::uint8_t x : b)
        if (--count[x] < 0) return false;
    return true;
}

// The joined text holds no slash, so a key with a slash can match only in the first search. An
// empty key matches any text.
bool GlobalCipher::containsEx(std::string_view text, std::string_view key) {
    if (text.find(key) != std::string_view::npos) return true;
    if (text.find('/') == std::string_view::npos) return false;
    std::string joined(text);
    std::erase(joined, '/');
    return joined.find(key) != std::string::npos;
}

std::string GlobalCipher::SplitUTF8StringForLength(std::string_view text, std::size_t n) {
    const QString s = toQString(text);
    if (static_cast<std::size_t>(s.size()) <= n) return std::string(text);
    // With n at 0, the unsigned n - 1 below would wrap around to a huge number.
    if (n == 0) {
        qCWarning(lcCipher, "cipher: a text cannot be shortened to 0 characters");
        return std::string(text);
    }
    return (s.left(static_cast<qsizetype>(n - 1)) + QStringLiteral("...")).toStdString();
}

// Accepts surrounding spaces, a sign, "1.", ".5" and "2e-3"; rejects an empty text and a lone ".".
// NaN and Infinity must be spelled in exactly that case.
bool GlobalCipher::IsNumeric(std::string_view text) {
    static const QRegularExpression number(
        QStringLiteral(R"(^\s*[+-]?(NaN|Infinity|(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?)\s*$)"));
    return number.match(toQString(text)).hasMatch();
}

QSizeF GlobalCipher::getTextSize(std::string_view text, double fontSize) {
    QFont font(QStringLiteral("HanSans"));
    // Qt requires a pixel size above 0, so sizes that round to 0 or less are raised to 1.
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(fontSize))));
    const QFontMetricsF metrics(font);
    return {metrics.horizontalAdvance(toQString(text)), metrics.height()};
}

int GlobalCipher::calculateTextHeight(std::string_view text, double maxWidth) {
    QFont font(QStringLiteral("HanSans"));
    font.setPixelSize(16);
    font.setWeight(QFont::Normal);
    const QFontMetricsF metrics(font);
    // The height of 1e9 leaves the text room to grow downwards, so maxWidth alone decides the
    // wrapping.
    const QRectF bounds = metrics.boundingRect(QRectF(0, 0, maxWidth, 1e9),
                                               Qt::TextWordWrap | Qt::AlignLeft, toQString(text));
    return static_cast<int>(std::ceil(bounds.height()));
}

QDateTime GlobalCipher::fromSecondsSinceEpoch(std::int64_t seconds) {
    if (seconds > kMaxEpochSeconds || seconds < -kMaxEpochSeconds) {
        qCWarning(lcCipher, "cipher: %lld s is outside the range of a date-time",
                  static_cast<long long>(seconds));
        return {};
    }
    return QDateTime::fromSecsSinceEpoch(seconds);
}

std::int64_t GlobalCipher::getSecondByDateTime(const QDateTime& dateTime) {
    const std::int64_t ms = dateTime.toMSecsSinceEpoch();
    // Integer division rounds towards zero, so negative times are negated and rounded up first:
    // -1500 ms gives 2499 / 1000 = 2, hence -2, while -1000 ms stays -1.
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

double GlobalCipher::offsetDistance(QPointF a, QPointF b) {
    return std::hypot(a.x() - b.x(), a.y() - b.y());
}

}  // namespace quillon
