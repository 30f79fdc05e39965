#include "app/PCData/utils.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDateTime>

namespace quillon {

std::string Utils::MD5(std::string_view text) {
    const QByteArray digest = QCryptographicHash::hash(
        QByteArrayView(text.data(), static_cast<qsizetype>(text.size())), QCryptographicHash::Md5);
    return digest.toHex().toStdString();
}

std::int64_t Utils::GetTimeStamp() {
    return QDateTime::currentMSecsSinceEpoch() / 1000;
}

std::string Utils::ToTwoDigits(std::int64_t number) {
    if (number >= 0 && number <= 9) return "0" + std::to_string(number);
    return std::to_string(number);
}

}  // namespace quillon
