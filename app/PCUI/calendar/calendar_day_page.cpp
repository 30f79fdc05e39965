/*
 * Runs a calendar page with a week or month strip above a list for the chosen day, leaving the
 * list's content to derived classes. Choosing a day leads to getRequestDate, which asks for a day
 * not yet held and starts a wait counted in seconds; onUpdate ends that wait once the shown day is
 * held. provider_ keeps the selected day and the page in view, and its changes redraw the strip
 * alone. buildList picks between retry notice, rows, spinner and empty note from strDate, bLoading
 * and iWaitSeconds.
 */
#include "app/PCUI/calendar/calendar_day_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>
#include <chrono>

#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/NetModule/events/calendar_topics.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/calendar/calendar_widgets.h"
#include "app/UI/common/basics/layout_utils.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/basics/ui_timer.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

constexpr double kPageWidth = 320;
constexpr double kCell = 32;
// Monday comes first and the table is read with weekday - 1, so weekday 1 is index 0 and 7 is
// index 6; other numbers would read outside it.
const char* const kFixedWeekdays[] = {"一", "二", "三", "四", "五", "六", "日"};

// Compares the dates as each value states them, without converting zones, so both must come from
// the same clock.
bool sameDay(const QDateTime& a, const QDateTime& b) {
    return a.date() == b.date();
}

QString monthTitle(const QDateTime& d) {
    return intl::formatText(Own().calendarYearMonth(), {d.date().year(), d.date().month()});
}

}  // namespace

CalendarDayPage::CalendarDayPage(std::shared_ptr<CalendarHomeState> home, Look look,
                                 QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      home_(std::move(home)),
      calendarController(std::make_shared<CalendarController>()),
      strDate(calendarDayKey(displayNow().date())),
      look_(look) {
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, SkinMgr::Panel());
    setPalette(palette);
    column_ = new QVBoxLayout(this);
    column_->setContentsMargins(0, 0, 0, 0);
    column_->setSpacing(0);
    column_->addWidget(calendarLine(this));
    stripArea_ = new QWidget(this);
    auto* strip = new QVBoxLayout(stripArea_);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->setSpacing(0);

    header_ = new QWidget(stripArea_);
    header_->setFixedHeight(UiScale::px(40));
    auto* headerRow = new QHBoxLayout(header_);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addStretch(1);
    auto* previous =
        calendarButton("‹", SkinMgr::LightFont(), [this] { controller().previousPage(); });
    previous->setObjectName("calendarPreviousPage");
    previous->setFixedSize(UiScale::px(24), UiScale::px(24));
    headerRow->addWidget(previous);
    title_ = calendarText({}, SkinMgr::Font(), 13, false, header_);
    title_->setObjectName("calendarPageTitle");
    title_->setAlignment(Qt::AlignCenter);
    title_->setFixedWidth(UiScale::px(108));
    headerRow->addSpacing(UiScale::px(8));
    headerRow->addWidget(title_);
    headerRow->addSpacing(UiScale::px(8));
    auto* next = calendarButton("›", SkinMgr::LightFont(), [this] { controller().nextPage(); });
    next->setObjectName("calendarNextPage");
    next->setFixedSize(UiScale::px(24), UiScale::px(24));
    headerRow->addWidget(next);
    headerRow->addStretch(1);
    strip->addWidget(header_);

    // The carousel starts without a day builder; buildStrip hands it the full set of parameters,
    // first during setUpPage.
    CalendarCarousel::Params params;
    params.controller = calendarController;
    params.calendarShow = mShowType;
    params.initDate = displayNow();
    params.pageWidth = kPageWidth;
    carousel_ = new CalendarCarousel(std::move(params), stripArea_);
    carousel_->setObjectName("calendarStrip");
    strip->addWidget(carousel_);

    backToday_ = new QWidget(stripArea_);
    auto* backRow = new QHBoxLayout(backToday_);
    backRow->setContentsMargins(0, UiScale::px(12), 0, 0);
    auto* back = calendarButton(
        S().messageByName("backToday"), SkinMgr::Orange(),
        [this] {
            // Today of the display clock, as the strip opened on: the computer's own day can
            // lie in another month.
            controller().goToDate(displayNow());
            // The strip's position, the selected day and the list are separate states, so going
            // back to today has to set all three.
            provider_.setSecondCurrentPageTime(displayNow());
            getRequestDate(displayNow());
        },
        SkinMgr::Orange());
    back->setObjectName("calendarBackToday");
    back->setMinimumSize(UiScale::px(300), UiScale::px(34));
    backRow->addWidget(back, 0, Qt::AlignHCenter);
    strip->addWidget(backToday_);
    column_->addWidget(stripArea_);

    column_->addSpacing(UiScale::px(12));
    column_->addWidget(calendarLine(this));
    column_->addSpacing(UiScale::px(12));
    auto* list = new QWidget(this);
    listLayout_ = new QVBoxLayout(list);
    listLayout_->setContentsMargins(0, 0, 0, 0);
    column_->addWidget(list, 1);

    // Only the strip is redrawn here. The list follows getRequestDate, so paging through months
    // leaves the rows in place.
    providerSub_ = provider_.changes().listen([this](bool) { buildStrip(); });
}

// The timer's callback uses this page, so counting is stopped before the members go.
CalendarDayPage::~CalendarDayPage() {
    if (waitTimer) waitTimer->stop();
}

// To be called from the derived class's constructor, as CalendarDataView does. It reaches the
// virtual hooks through getRequestDate and rebuild, and during the base constructor those calls
// would not arrive at the overrides.
void CalendarDayPage::setUpPage() {
    provider_.setSecondInitDate(displayNow());
    getRequestDate(displayNow());
    mShowType =
        home_->bShowMonth ? CalendarShow::CalendarShowMonth : CalendarShow::CalendarShowWeek;
    // The carousel was created before bShowMonth was read, so a month view has to be passed on to
    // it here.
    if (mShowType == CalendarShow::CalendarShowMonth)
        controller().changeCalendarShow(mShowType, provider_.secondCurrentPageTime());
    addNotify(topics::kThemeMode, [this] { rebuild(); });
    addNotify(topics::kShowRili, [this](bool month) { setShow(month); });
    initState();
    rebuild();
}

void CalendarDayPage::setShow(bool month) {
    // mShowType is set before rebuild, because buildStrip and dayCell both take the layout from
    // it.
    mShowType = month ? CalendarShow::CalendarShowMonth : CalendarShow::CalendarShowWeek;
    controller().changeCalendarShow(mShowType, provider_.secondCurrentPageTime());
    rebuild();
}

// Makes `day` the shown day; only its date matters. The derived class is told first through
// onDayChosen. A held day sends no request, while a missing one turns on the loading state and the
// wait before the request goes out.
void CalendarDayPage::getRequestDate(const QDateTime& day) {
    const QString key = calendarDayKey(day.date());
    onDayChosen(key);
    if (!held(key)) {
        bLoading = true;
        startWait();
        send(key);
    }
    // strDate must change before buildList, which passes it to buildRows; onUpdate also tests this
    // key to decide whether the wait is over.
    strDate = key;
    buildList();
}

void CalendarDayPage::startWait() {
    // An earlier wait is stopped first, so that two timers never add to the same count.
    if (waitTimer) waitTimer->stop();
    iWaitSeconds = 0;
    waitTimer = UiTimers::create(this);
    waitTimer->start(std::chrono::seconds(1), true, [this] {
        // If the limit were 10, ticks 1 to 10 would return and tick 11 would go on. The count then
        // stays one above the limit, which is what buildList checks to show the retry notice.
        if (++iWaitSeconds <= kMaxWaitSeconds) return;
        waitTimer->stop();
        buildList();
    });
}

void CalendarDayPage::onUpdate() {
    // The notice names no day: a reply for a day paged away from, a filter or a live value
    // must not end the wait for the shown day, which ends once that day is held.
    if (bLoading && !held(strDate)) {
        rebuild();
        return;
    }
    // A reply that comes after the limit is handled too: clearing the count takes the retry notice
    // away, and the rows appear.
    if (waitTimer) waitTimer->stop();
    iWaitSeconds = 0;
    bLoading = false;
    rebuild();
}

void CalendarDayPage::rebuild() {
    buildStrip();
    buildList();
    BasePageState::rebuild();
}

void CalendarDayPage::buildStrip() {
    QWidget* replacement = stripReplacement();
    // Comparing pointers keeps an open replacement in place across rebuilds. It is exchanged only
    // when the hook returns another widget or none.
    if (replacement != replacement_) {
        // deleteLater waits for the event loop, so a panel whose own handler led here is not
        // destroyed while that handler still runs.
        if (replacement_) replacement_->deleteLater();
        replacement_ = replacement;
        // The upper line is item 0 and stripArea_ item 1, so index 2 puts the replacement directly
        // below the hidden strip. Adding an item above them in the constructor would shift this.
        if (replacement_) column_->insertWidget(2, replacement_);
    }
    stripArea_->setVisible(!replacement_);
    // A hidden strip needs no new parameters; the rebuild that removes the replacement passes
    // through here again and sets them.
    if (replacement_) return;
    const bool month = mShowType == CalendarShow::CalendarShowMonth;
    // On the first pass no page has been recorded yet. It starts from the selected day, so that
    // the title below has a month to read.
    if (!provider_.firstCurrentPageTime())
        provider_.setInitFirstDate(provider_.secondCurrentPageTime().value_or(displayNow()));
    header_->setVisible(month);
    backToday_->setVisible(month);
    title_->setText(monthTitle(*provider_.firstCurrentPageTime()));
    CalendarCarousel::Params params;
    params.calendarShow = mShowType;
    params.initDate = provider_.secondCurrentPageTime();
    params.pageWidth = kPageWidth;
    // Paging moves only the first date, which gives the month title. The second, the selected day,
    // changes by a tap or by going back to today, so paging alone requests no data.
    params.onPageChanged = [this](const QDateTime& d) { provider_.setFirstCurrentPageTime(d); };
    params.dayBuilder = [this](const QDateTime& day, bool previous, bool next) {
        return dayCell(day, previous, next);
    };
    params.weekdayModel.height = 30;
    const bool localised = look_.localisedWeekdays;
    params.weekdayModel.weekdayBuilder = [localised](int weekday) {
        return localised ? S().messageByName("Week_" + std::to_string(weekday))
                         : QString::fromUtf8(kFixedWeekdays[weekday - 1]);
    };
    if (carousel_) carousel_->setParams(std::move(params));
}

QWidget* CalendarDayPage::dayCell(const QDateTime& day, bool previous, bool next) {
    const bool month = mShowType == CalendarShow::CalendarShowMonth;
    // Days of the neighbouring months count as outside only in the month view, where they are pale
    // and take no tap. In a week that spans two months, all seven days can be chosen.
    const bool outside = month && (previous || next);
    const QDateTime selectedDay = provider_.secondCurrentPageTime().value_or(QDateTime());
    const bool selected = !outside && selectedDay.isValid() && sameDay(day, selectedDay);
    const bool today = sameDay(day, displayNow());
    // The order decides overlaps: a selected today is white on the orange ground, and an outside
    // day stays pale even if it is today.
    const QColor text = selected  ? QColor(Qt::white)
                        : outside ? SkinMgr::LightFont()
                        : today   ? SkinMgr::Orange()
                                  : SkinMgr::Font();
    // The week view has no month title, so the first of a month carries its month: 1 March draws a
    // small 3 and a slash before the 1. Today keeps the plain number.
    const bool monthMark = !month && day.date().day() == 1 && !today;
    // The local copy lets the painter hold the value; naming look_ inside the lambda would capture
    // the page pointer instead.
    const Look look = look_;
    auto* cell = new CalendarBox(
        [=](QPainter& p, const QRect& r, bool) {
            const double side = UiScale::pxF(kCell);
            // QRect::center() gives whole pixels: a cell 45 wide at left 0 returns 22, and the
            // added 0.5 makes it 22.5, its true middle.
            const QRectF box(r.center().x() - side / 2 + 0.5, r.top() + UiScale::pxF(4), side,
                             side);
            if (selected) {
                p.setPen(Qt::NoPen);
                p.setBrush(SkinMgr::Orange());
                p.drawRoundedRect(box, UiScale::pxF(look.selectedRadius),
                                  UiScale::pxF(look.selectedRadius));
            } else if (today) {
                p.setPen(QPen(SkinMgr::Orange(), 1));
                p.setBrush(look.todayFilled ? QBrush(SkinMgr::BarsColor()) : Qt::NoBrush);
                // A pen one pixel wide is centred on its path, so moving each edge in by half a
                // pixel keeps the outline within the box.
                p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), UiScale::pxF(4),
                                  UiScale::pxF(4));
            }
            if (monthMark) {
                p.setFont(calendarFont(11));
                p.setPen(SkinMgr::Orange());
                p.drawText(QRectF(box.left() - UiScale::pxF(4), box.top(), UiScale::pxF(15),
                                  UiScale::pxF(12)),
                           Qt::AlignRight | Qt::AlignTop, QString::number(day.date().month()));
                p.drawText(QPointF(box.left() + UiScale::pxF(9), box.top() + UiScale::pxF(14)),
                           "/");
                p.setPen(selected ? QColor(Qt::white) : SkinMgr::Orange());
            } else {
                p.setPen(text);
            }
            p.setFont(calendarFont(13));
            p.drawText(box, Qt::AlignCenter, QString::number(day.date().day()));
        },
        outside ? CalendarBox::Click{}
                : CalendarBox::Click([this, day](const QPoint&, const QPoint&) {
                      provider_.setSecondCurrentPageTime(day);
                      controller().goToDate(day);
                      getRequestDate(day);
                  }));
    cell->setObjectName(QStringLiteral("calendarDay_%1").arg(calendarDayKey(day.date())));
    // The box starts 4 below the cell's top and is 32 high, so a height of 38 leaves 2 beneath it.
    cell->setMinimumHeight(UiScale::px(kCell + 6));
    return cell;
}

void CalendarDayPage::buildList() {
    // The old widgets are hidden before the layout is cleared, so they leave the screen at once
    // even if their deletion is deferred.
    for (int i = 0; i < listLayout_->count(); ++i)
        if (QWidget* w = listLayout_->itemAt(i)->widget()) w->hide();
    clearLayout(listLayout_);
    // This test comes before the rows and the spinner. A retry that sends a request passes through
    // startWait, which sets the count back to zero and so brings the spinner back.
    if (iWaitSeconds > kMaxWaitSeconds) {
        auto* retry = new NoNetworkUI(
            [this] { getRequestDate(controller().pendingDate.value_or(displayNow())); });
        retry->setObjectName("calendarNoNetwork");
        listLayout_->addWidget(retry);
        listLayout_->addStretch(1);
        return;
    }
    if (QWidget* rows = buildRows(strDate)) {
        // The stretch gives the rows' scroll area all the height below the strip. Rows take
        // precedence over the spinner, even while bLoading is set.
        listLayout_->addWidget(rows, 1);
        return;
    }
    // The list footer: a spinner while waiting, else the empty note under its picture.
    QWidget* footer = LoadBottom::renderBottom(bLoading, S().messageByName("noData"));
    footer->setObjectName(bLoading ? "calendarLoading" : "calendarNoData");
    listLayout_->addWidget(footer, 0, Qt::AlignTop);
    listLayout_->addStretch(1);
}

QWidget* CalendarDayPage::guidedList(const std::vector<QWidget*>& rows) {
    auto* scroll = new QScrollArea;
    scroll->setObjectName("calendarRows");
    scroll->setFrameShape(QFrame::NoFrame);
    // The body follows the viewport's width, so long titles wrap instead of running out of sight,
    // as there is no horizontal scroll bar.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The dashed time guide runs 10 from the left behind the rows.
    auto* body = new CalendarBox([](QPainter& p, const QRect& r, bool) {
        p.fillRect(r, SkinMgr::Panel());
        // Dashes are spread to end evenly: a height of 300 gives 40 dashes 7.5 apart, and 100
        // gives 13 about 7.69 apart. A body under 8 pixels high has none and returns before the
        // division.
        const int dashes = static_cast<int>(r.height() / 7.5);
        if (dashes <= 0) return;
        const double step = static_cast<double>(r.height()) / dashes;
        for (int i = 0; i < dashes; ++i)
            p.fillRect(QRectF(UiScale::pxF(10), i * step, 0.5, 5), SkinMgr::DisableFont());
    });
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(UiScale::px(8), 0, 0, 0);
    column->setSpacing(0);
    // The rows arrive without a parent; adding them to the layout makes them children of the body,
    // which then deletes them with itself.
    for (QWidget* row : rows)
        column->addWidget(row);
    // The stretch keeps a short list at the top instead of spreading its rows over the viewport.
    column->addStretch(1);
    scroll->setWidget(body);
    return scroll;
}

// The QPointer turns null when the page is destroyed, so a choice made later in a pop-up that is
// still open does nothing here.
std::function<void(int)> CalendarDayPage::clockCallback() {
    return [page = QPointer<CalendarDayPage>(this)](int index) {
        if (page) page->callBackClock(index);
    };
}

}  // namespace quillon
