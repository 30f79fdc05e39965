/*
 * Compares a release's figure with its consensus, or with the previous figure when there is none,
 * and words the result for the instrument classes chosen in CalendarFilterManager, so a tag taken
 * earlier goes stale when that choice changes.
 */
#include "app/DataBase/economic_calendar/calendar_more_less.h"

#include <algorithm>

#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/economic_calendar/calendar_filter_manager.h"
#include "app/generated/l10n.h"

namespace quillon {

CalendarTag CalendarMoreLess::tagOf(double actual, const std::optional<QString>& consensus,
                                    const std::optional<QString>& previous, int affect) {
    if (actual == CalendarDateModel::kUnpublishedValue) return CalendarTag::Unpublished;
    const std::optional<QString>& basis = consensus ? consensus : previous;
    // With neither consensus nor previous, the figure is compared with itself, which gives Slight.
    const double reference = basis ? basis->toDouble() : actual;
    if (actual == reference) return CalendarTag::Slight;
    const bool up = actual > reference;
    // For the A classes and affect 0, 3.2 against 3.0 is Bullish. A non-zero affect or the B
    // classes turn that into Bearish, and both together turn it back.
    const bool isA = CalendarFilterManager::GetInstance().bIsAType;
    // A higher figure is good for the A classes unless the release counts the other way.
    const bool more = up == ((affect != 0) != isA);
    return more ? CalendarTag::Bullish : CalendarTag::Bearish;
}

QString CalendarMoreLess::tagText(CalendarTag tag) {
    switch (tag) {
        case CalendarTag::Unpublished:
            return S().riliLUnPub();
        case CalendarTag::Slight:
            return S().riliYinXiangX();
        case CalendarTag::Bullish:
            return S().riliLiDuo();
        case CalendarTag::Bearish:
            return S().riliLiKong();
    }
    return {};
}

QString CalendarMoreLess::getLastMoreLess() {
    const CalendarFilterManager& filter = CalendarFilterManager::GetInstance();
    QString text;
    // The text follows the order of the titles, not of ltTypeAB. Codes count from 1 for A titles
    // and from 101 for B titles, so 102 is the second B title.
    for (int i = 0; i < filter.tATitleList.size(); ++i)
        for (int code : filter.ltTypeAB) {
            if (filter.bIsAType && code == i + 1)
                text += " " + CalendarFilterManager::shownName(filter.tATitleList[i]);
            if (!filter.bIsAType && i < filter.tBTitleList.size() && code == i + 101)
                text += " " + CalendarFilterManager::shownName(filter.tBTitleList[i]);
        }
    return text.isEmpty() ? " " + S().riliJinYin() : text;
}

}  // namespace quillon
