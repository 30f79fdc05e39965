#include "app/UI/common/basics/time_machine_util.h"

namespace quillon {

std::int64_t TimeMachineUtil::getTimestampLatest(int days) {
    return getTimestampLatest(days, QDateTime::currentDateTime());
}

std::int64_t TimeMachineUtil::getTimestampLatest(int days, const QDateTime& now) {
    // Days of 24 hours from now, then that date's midnight read back as a local time.
    const QDate date = now.toLocalTime().addSecs(std::int64_t(days) * 24 * 3600).date();
    const QString text = date.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00");
    const QDateTime midnight = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return midnight.toMSecsSinceEpoch();
}

}  // namespace quillon
