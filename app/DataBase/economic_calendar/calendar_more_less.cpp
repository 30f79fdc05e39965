#include "app/DataBase/economic_calendar/calendar_more_less.h"

#include <algorithm>

#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/economic_calendar/calendar_filter_manager.h"

namespace quillon {

QString CalendarMoreLess::getMoreLess(double actual, const std::optional<QString>& consensus,
                                      const std::optional<QString>& previous, int affect) {
    if (actual == CalendarDateModel::kUnpublishedValue) return QString::fromUtf8("未公布");
    const std::optional<QString>& basis = consensus ? consensus : previous;
    const double reference = basis ? basis->toDouble() : actual;
    if (actual == reference) return QString::fromUtf8("影响较小");
    const bool up = actual > reference;
    const bool isA = CalendarFilterManager::GetInstance().bIsAType;
    // A higher figure is good for the A classes unless the release counts the other way.
    const bool more = up == ((affect != 0) != isA);
    return QString::fromUtf8(more ? "利多" : "利空");
}

QString CalendarMoreLess::getLastMoreLess() {
    const CalendarFilterManager& filter = CalendarFilterManager::GetInstance();
    QString text;
    for (int i = 0; i < filter.tATitleList.size(); ++i)
        for (int code : filter.ltTypeAB) {
            if (filter.bIsAType && code == i + 1) text += " " + filter.tATitleList[i];
            if (!filter.bIsAType && i < filter.tBTitleList.size() && code == i + 101)
                text += " " + filter.tBTitleList[i];
        }
    return text.isEmpty() ? QString::fromUtf8(" 金银") : text;
}

}  // namespace quillon
