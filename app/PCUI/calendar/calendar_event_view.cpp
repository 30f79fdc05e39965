/*
 * Builds the event list of one calendar day and opens the reminder pop-up from an event's bell.
 * CalendarDayPage asks the view for a day through held, send and buildRows, and the view passes
 * the day's key on to CalendarDataManager. buildRows turns the returned models into cells and
 * gives them clockCallback, which goes on to the alarm panel so that a reminder choice can have
 * the page redraw its bells. The update notice is subscribed before setUpPage makes the first
 * request, so an early answer still reaches onUpdate.
 */
#include "app/PCUI/calendar/calendar_event_view.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>
#include <cmath>

#include "app/DataBase/economic_calendar/calendar_clock_manager.h"
#include "app/DataBase/economic_calendar/calendar_data_manager.h"
#include "app/NetModule/events/calendar_topics.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/calendar/calendar_alarm_panel.h"
#include "app/PCUI/calendar/calendar_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

constexpr double kItemPageWidth = 320;

}  // namespace

// Reads the model once and hands copies of the colours and texts to the paint functions, so a cell
// does not follow later changes; a new reminder shows only after the page builds its cells again.
CalendarEventCell::CalendarEventCell(std::shared_ptr<CalendarEventModel> model, QString strDate,
                                     std::function<void(int)> clockCallback, QWidget* parent)
    : QWidget(parent),
      model_(std::move(model)),
      strDate_(std::move(strDate)),
      clockCallback_(std::move(clockCallback)) {
    const CalendarEventModel& m = *model_;
    setObjectName(QStringLiteral("calendarEvent_%1").arg(m.id.value_or(0)));
    const int star = m.star.value_or(0);
    const bool important = star >= 3;
    // Whole minutes, with the remainder dropped: 59 seconds ahead gives 0 and hides the bell, 60
    // gives 1 and lets it show.
    const std::int64_t minutesAhead = (m.eventSeconds - QDateTime::currentSecsSinceEpoch()) / 60;
    const QString reminder = m.id ? CalendarClockManager::instance().getCalenderWarringTime(
                                        CalendarClockKind::Event, *m.id)
                                  : QString();
    const QColor bellColor = reminder.isEmpty() ? SkinMgr::TipFont() : SkinMgr::Orange();
    const QString bellText = reminder.isEmpty() ? S().warnningTime() : reminder;
    bellShown_ = m.hasTime && m.eventSeconds > 0 && minutesAhead >= 1;

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(UiScale::px(16), UiScale::px(10), UiScale::px(16), UiScale::px(12));
    column->setSpacing(UiScale::px(8));
    // An event without a usable time shows the model's timeText instead of a clock time.
    const QString time = m.hasTime && m.eventSeconds > 0
                             ? calendarDisplayTime(m.eventSeconds).toString("HH:mm")
                             : m.timeText();
    const QColor timeColor = important ? SkinMgr::Red() : SkinMgr::TipFont();
    auto* timeLine = new CalendarBox([=](QPainter& p, const QRect& r, bool) {
        const double s = UiScale::pxF(5);
        p.setPen(Qt::NoPen);
        p.setBrush(timeColor);
        p.drawRoundedRect(QRectF(0, (r.height() - s) / 2, s, s), 1, 1);
        p.setPen(timeColor);
        p.setFont(calendarFont(13));
        p.drawText(QRectF(s + UiScale::pxF(10), 0, r.width(), r.height()),
                   Qt::AlignLeft | Qt::AlignVCenter, time);
    });
    timeLine->setFixedHeight(UiScale::px(20));
    timeLine->setContentsMargins(-UiScale::px(16), 0, 0, 0);
    column->addWidget(timeLine);
    auto* text = calendarText(m.eventContent, important ? SkinMgr::Red() : SkinMgr::Font(), 13);
    text->setWordWrap(true);
    auto* textLine = new QHBoxLayout;
    textLine->setSpacing(UiScale::px(10));
    textLine->addWidget(calendarFlag(m.flagUrl, 25, 18), 0, Qt::AlignTop);
    textLine->addWidget(text, 1);
    column->addLayout(textLine);
    auto* bottom = new QHBoxLayout;
    auto* stars = new CalendarBox([star, important](QPainter& p, const QRect& r, bool) {
        p.setFont(calendarFont(12));
        // Five stars are painted whatever the rating: with 3, the first three are red and the last
        // two take the disabled colour; with 2, the first two are yellow. At 17 apiece they fill
        // the fixed width of 85.
        for (int i = 0; i < 5; ++i) {
            p.setPen(i < star ? (important ? SkinMgr::Red() : SkinMgr::Yellow())
                              : SkinMgr::DisableFont());
            p.drawText(QRectF(i * UiScale::pxF(17), 0, UiScale::pxF(12), r.height()),
                       Qt::AlignCenter, QString::fromUtf8("★"));
        }
    });
    stars->setFixedSize(UiScale::px(85), UiScale::px(16));
    bottom->addWidget(stars);
    bottom->addStretch(1);
    if (bellShown_) {
        auto* bell = new CalendarBox(
            [=](QPainter& p, const QRect& r, bool) {
                drawCalendarBell(p, r.height(), bellColor);
                p.setPen(bellColor);
                p.setFont(calendarFont(12));
                p.drawText(QRectF(UiScale::pxF(17), 0, r.width(), r.height()),
                           Qt::AlignLeft | Qt::AlignVCenter, bellText);
            },
            [this](const QPoint& global, const QPoint& local) { openAlarm(global, local); });
        bell->setObjectName("calendarBell");
        bell->setFixedSize(UiScale::px(90), UiScale::px(20));
        bottom->addWidget(bell);
    }
    column->addLayout(bottom);
}

// At scale 1 a press at x 700 falls in column 2, since 700 / 320 is 2.19, and gives 2 * 324 - 56 =
// 592. Column 0 gives -56, which openAlarm raises to 0.
double CalendarEventCell::popupLeft(double x) {
    // The page width is scaled already; only the fixed offset takes the scale.
    const double page = UiScale::pxF(kItemPageWidth);
    const double columnIndex = std::floor(x / page);
    return columnIndex * (page + 4) - UiScale::pxF(56);
}

// Without an id there is no event to tie a reminder to, so no pop-up opens. Taking local.y() from
// the window position gives the bell's top edge, whatever point of it was pressed: a press at 310,
// 10 down in the bell, passes 300 to popupTop.
void CalendarEventCell::openAlarm(const QPoint& global, const QPoint& local) {
    if (!model_->id) return;
    QWidget* top = window();
    const QPoint at = top->mapFromGlobal(global);
    CalendarAlarmPanel::Item item{CalendarClockKind::Event, *model_->id, model_->eventSeconds,
                                  model_->eventContent, strDate_};
    auto* panel = new CalendarAlarmPanel(item, clockCallback_);
    panel->setObjectName("calendarAlarmPanel");
    panel->show(this, QPointF(std::max(0.0, popupLeft(at.x())),
                              CalendarAlarmPanel::popupTop(at.y() - local.y(), top->height())));
}

CalendarEventView::CalendarEventView(std::shared_ptr<CalendarHomeState> home, QWidget* parent)
    : CalendarDayPage(std::move(home),
                      Look{.localisedWeekdays = false, .selectedRadius = 6, .todayFilled = true},
                      parent) {
    setObjectName("calendarEventView");
    bLoading = true;
    addNotify(topics::kUpateCalendarEvent, [this] { onUpdate(); });
    // Runs here and not in the base constructor, where virtual calls would not yet reach this
    // class's held, send and buildRows.
    setUpPage();
}

bool CalendarEventView::held(const QString& key) const {
    return CalendarDataManager::GetInstance().displayDayHeld(CalendarDataManager::Kind::Event, key);
}

void CalendarEventView::send(const QString& key) {
    CalendarDataManager::GetInstance().requestDisplayDay(CalendarDataManager::Kind::Event, key);
}

QWidget* CalendarEventView::buildRows(const QString& key) {
    const auto list = CalendarDataManager::GetInstance().displayDayEvents(key);
    if (list.empty()) return nullptr;
    std::vector<QWidget*> rows;
    // The cell gets the day of its own event time, not the key that was asked for.
    for (const auto& event : list)
        rows.push_back(
            new CalendarEventCell(event, calendarDayKey(event->eventTime.date()), clockCallback()));
    return guidedList(rows);
}

}  // namespace quillon
