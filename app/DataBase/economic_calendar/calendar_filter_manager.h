#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

// The calendar's filter choices of the window: the release state, the chosen countries and the
// one or two instrument classes the bullish and bearish tags are worded for. Loaded from the
// settings at first use; saved by the filter panel's OK and by each accepted class choice.
class CalendarFilterManager : public engine::Singleton<CalendarFilterManager> {
  public:
    static const QStringList& stateOptions();
    // Region titles with the first index of their countries in ltCountry.
    struct Region {
        const char* title;
        int first;
        int count;
    };
    static const std::vector<Region>& regions();
    // The window's language's words for a state, region, country or class name of these lists,
    // which stay as the settings store them and the services send them; other names as given.
    static QString shownName(const QString& name);

    CalendarFilterManager();
    static CalendarFilterManager& _getInstance() { return GetInstance(); }

    // Toggles one class; a refusal is posted on "tipsCalendarSelLiDuoKon" and changes nothing.
    void changeType(bool isA, int index);
    void judgmentAOrBType();
    void addCountry(const QStringList& list);
    void clearLtSelectState();
    void addCacheCountry();
    void saveFilterCountry();
    // Whether the filter changed since the last filtering; saves it when it did.
    bool getbIsUpdteState();

    QStringList ltCountry;
    QStringList ltSelCountry;
    QString strState;
    bool bIsSelectAll = true;
    QString strLastState;
    QStringList ltCacheSelCountry;
    std::vector<int> ltTypeAB;
    bool bIsAType = true;
    QStringList tATitleList;
    QStringList tBTitleList;
};

}  // namespace quillon
