/*
 * Stateless helpers that turn keys, bodies and times into the texts a signed upload needs, and
 * check host names.
 */
#include "app/packages/oss_client/oss_util.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QTimeZone>

namespace quillon {
namespace {

QByteArray bytesOf(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

// The 20-byte digest is encoded directly, not as hex, giving 28 characters. Qt takes the message
// first and the key second, the reverse of this function.
std::string hmacSign(std::string_view key, std::string_view text) {
    return QMessageAuthenticationCode::hash(bytesOf(text), bytesOf(key), QCryptographicHash::Sha1)
        .toBase64()
        .toStdString();
}

std::string md5File(std::span<const std::uint8_t> bytes) {
    const QByteArrayView view(bytes.data(), static_cast<qsizetype>(bytes.size()));
    return QCryptographicHash::hash(view, QCryptographicHash::Md5).toBase64().toStdString();
}

// Converts to UTC first because " GMT" is only appended as text: 17:05:07 at +08:00 gives 09:05:07
// GMT.
std::string httpDate(const QDateTime& moment) {
    // The C locale keeps the day and month names English whatever the user's locale.
    return QLocale::c()
               .toString(moment.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss"))
               .toStdString() +
           " GMT";
}

std::string httpDateNow() {
    return httpDate(QDateTime::currentDateTimeUtc());
}

bool isHostName(std::string_view text) {
    // 253 characters is the longest host name DNS allows in text form.
    if (text.empty() || text.size() > 253) return false;
    auto edge = [](char c) { return c == '.' || c == '-'; };
    if (edge(text.front()) || edge(text.back())) return false;
    for (char c : text) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || edge(c);
        if (!ok) return false;
    }
    return true;
}

}  // namespace quillon
