#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>
#include <optional>

namespace quillon {

enum class CalendarPublicState { Public, Unpublic };

// One data release of the economic calendar: an indicator figure with its previous, consensus
// and actual values. The calendar's store owns the records; the rows and the chart marks hold
// the same records, so a live update shows everywhere at once.
struct CalendarDateModel {
    // Marks the actual value of a release not yet published.
    static constexpr double kUnpublishedValue = -10000;

    std::optional<std::int64_t> dataId;
    QString timeText;
    QDateTime pubTime;
    QString title;
    QString flagUrl;
    QString country;
    std::int64_t pubTimeUnix = 0;
    int clockMark = 0;
    int star = 0;
    CalendarPublicState publicState = CalendarPublicState::Unpublic;
    QString previousText;
    QString consensusText;
    QString actualText;
    double actualValue = kUnpublishedValue;
    std::optional<QString> consensus;
    std::optional<QString> previous;
    int affect = 0;
};

}  // namespace quillon
