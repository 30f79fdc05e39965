/*
 * Supplies the day page base with what is particular to holidays, all of it drawn from the shared
 * CalendarDataManager by a day key. The page asks the manager whether a day is held, has it
 * request the day, and turns the held list into a scrolling column of cells. The holiday topic
 * leads back into the page through onUpdate.
 */
#include "app/PCUI/calendar/calendar_holiday_view.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/DataBase/economic_calendar/calendar_data_manager.h"
#include "app/NetModule/events/calendar_topics.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/calendar/calendar_widgets.h"
#include "app/UI/common/basics/ui_scale.h"

namespace quillon {

// Each part is aligned to the top, so a title that wraps grows downwards while the date, divider
// and flag stay beside its first line.
CalendarHolidayCell::CalendarHolidayCell(const CalendarHolidayModel& model, QWidget* parent)
    : QWidget(parent) {
    setObjectName("calendarHoliday");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(UiScale::px(16), UiScale::px(10), UiScale::px(16), UiScale::px(12));
    row->setSpacing(0);
    row->addWidget(calendarText(model.dateText, SkinMgr::Font(), 13, true), 0, Qt::AlignTop);
    row->addSpacing(UiScale::px(10));
    QWidget* divider = calendarLine(this, true);
    divider->setFixedHeight(UiScale::px(30));
    row->addWidget(divider, 0, Qt::AlignTop);
    row->addSpacing(UiScale::px(10));
    row->addWidget(calendarFlag(model.flagUrl, 25, 18), 0, Qt::AlignTop);
    row->addSpacing(UiScale::px(10));
    auto* text = calendarText(model.title, SkinMgr::Font(), 13);
    text->setWordWrap(true);
    // The only stretch in the row: the title gets the width the fixed parts leave and wraps within
    // it.
    row->addWidget(text, 1, Qt::AlignTop);
}

CalendarHolidayView::CalendarHolidayView(std::shared_ptr<CalendarHomeState> home, QWidget* parent)
    : CalendarDayPage(std::move(home),
                      Look{.localisedWeekdays = false, .selectedRadius = 4, .todayFilled = true},
                      parent) {
    setObjectName("calendarHolidayView");
    addNotify(topics::kUpateCalendarHoliday, [this] { onUpdate(); });
    // Run from this constructor and not the base's, since a virtual call made while the base is
    // being built would not reach held, send and buildRows of this class.
    setUpPage();
}

bool CalendarHolidayView::held(const QString& key) const {
    return CalendarDataManager::GetInstance().doesItExistCalenHoliday(key);
}

void CalendarHolidayView::send(const QString& key) {
    CalendarDataManager::GetInstance().sendRequestRiliHoliday(key);
}

// Returns null both for a day that is not held and for a held day without holidays, so the caller
// must expect no widget. Otherwise the scroll area has no parent yet and the caller takes it over.
QWidget* CalendarHolidayView::buildRows(const QString& key) {
    const auto* list = CalendarDataManager::GetInstance().getCalenHolidayModel(key);
    if (!list || list->empty()) return nullptr;
    auto* scroll = new QScrollArea;
    scroll->setObjectName("calendarRows");
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The divider goes before each row but the first: three holidays get two lines and none trails
    // the last.
    for (std::size_t i = 0; i < list->size(); ++i) {
        if (i > 0) {
            auto* divider = new QWidget;
            auto* inset = new QHBoxLayout(divider);
            inset->setContentsMargins(UiScale::px(15), 0, UiScale::px(15), 0);
            inset->addWidget(calendarLine());
            column->addWidget(divider);
        }
        column->addWidget(new CalendarHolidayCell(*(*list)[i]));
    }
    // Takes up the spare height, so a few rows stay together at the top.
    column->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

}  // namespace quillon
