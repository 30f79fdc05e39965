/*
 * Draws a paged calendar and turns its controllers' requests into page changes. A controller
 * converts a date or a step into a page index and hands it to jumpToPage, which stores it and lets
 * onPageChanged work out the page's date, the height ratio and the host's callbacks. Everything
 * visible is then made anew by build() from page_, util_.show and params_, so a change to those
 * shows only after a build. Swipes over day cells go back through the controller, so they follow
 * the same path and bounds as its buttons.
 */
#include "app/UI/common/dates/calendar_carousel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/layout_utils.h"
#include "app/UI/common/basics/ui_scale.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

// Sunday first, as the strips' weeks.
constexpr int kHeaderOrder[] = {7, 1, 2, 3, 4, 5, 6};
constexpr int kRangeRows = 6;
constexpr double kWeekInset = 9;

// Extents are page width times page index, so `pageWidth` must be the width computeBounds() used.
// Both ends are inclusive, and an absent extent accepts any page on its side.
bool boundsAccept(const Status& status, double pageWidth, int page) {
    const double at = pageWidth * page;
    if (status.minScrollExtent && at < *status.minScrollExtent) return false;
    if (status.maxScrollExtent && at > *status.maxScrollExtent) return false;
    return true;
}

}  // namespace

// ---- Controllers ----

void CalendarController::goToToday() {
    goToDate(QDateTime::currentDateTime());
}

bool CalendarController::inBounds(int page) const {
    return carousel_ && boundsAccept(carousel_->status(), pageWidth, page);
}

// The date is stored before any check, so it also survives when no strip is attached, the page is
// out of bounds or the page is already showing. The next onPageChanged() consumes it.
void CalendarController::goToDate(const QDateTime& date) {
    pendingDate = date;
    if (!carousel_) return;
    const int page = carousel_->util().indexOf(date);
    if (!inBounds(page)) return;
    carousel_->jumpToPage(page);
}

void CalendarController::previousPage() {
    if (!carousel_) return;
    const int page = carousel_->currentPage() - 1;
    if (!inBounds(page)) return;
    carousel_->jumpToPage(page);
}

void CalendarController::nextPage() {
    if (carousel_) carousel_->jumpToPage(carousel_->currentPage() + 1);
}

void CalendarController::changeCalendarShow(CalendarShow show, std::optional<QDateTime> date) {
    if (!carousel_) return;
    // The weak pointer covers a strip destroyed before the event loop turns. Deferring also lets a
    // handler running inside a day cell return before switchShow() replaces the cells.
    QPointer<CalendarCarousel> target = carousel_;
    engine::singleShot(0, target, [target, show, date] {
        if (target) target->switchShow(show, date);
    });
}

void CalendarRangeController::previousPage(bool bIsNextYear) {
    if (!carousel_) return;
    // The range form always counts in months, so twelve pages are one year. A step past the first
    // page is refused whole, not shortened: with a minimum of January 2000, a year back from June
    // 2000 does nothing.
    const int page = carousel_->currentPage() - (bIsNextYear ? 12 : 1);
    if (!boundsAccept(carousel_->status(), pageWidth, page)) return;
    carousel_->jumpToPage(page);
}

void CalendarRangeController::nextPage(bool bIsNextYear) {
    if (carousel_) carousel_->jumpToPage(carousel_->currentPage() + (bIsNextYear ? 12 : 1));
}

// Dates match on day and time together, so callers must pass the midnight values the month grid
// builds. Only the pick that brings the list to exactly two returns true.
bool CalendarRangeController::selectDate(const QDateTime& date) {
    if (const auto it = std::find(pickedDates.begin(), pickedDates.end(), date);
        it != pickedDates.end()) {
        pickedDates.erase(it);
        return false;
    }
    pickedDates.push_back(date);
    return pickedDates.size() == 2;
}

bool CalendarRangeController::isSelectDate(const QDateTime& date) const {
    return std::find(pickedDates.begin(), pickedDates.end(), date) != pickedDates.end();
}

// Works for either direction of travel. With the 10th picked first, hovering the 14th marks the
// 11th to 13th, and hovering the 7th marks the 8th and 9th; both ends are left out.
bool CalendarRangeController::inSelectDate(const std::optional<QDateTime>& hover,
                                           const QDateTime& date) const {
    if (pickedDates.empty() || !hover) return false;
    const QDateTime& first = pickedDates.front();
    return (date > *hover && date < first) || (date > first && date < *hover);
}

// ---- Carousel ----

CalendarCarousel::CalendarCarousel(Params params, QWidget* parent)
    : QWidget(parent),
      params_(std::move(params)),
      util_(params_.initDate.value_or(QDateTime::currentDateTime()),
            params_.rangeController ? CalendarShow::CalendarShowMonth : params_.calendarShow) {
    // Swipes are sent through the controller, so a strip whose host gave none makes its own.
    if (!params_.rangeController && !params_.controller) {
        params_.controller = std::make_shared<CalendarController>();
        ownsController_ = true;
    }
    if (params_.controller) {
        params_.controller->carousel_ = this;
        params_.controller->pageWidth = params_.pageWidth;
    }
    if (params_.rangeController) {
        params_.rangeController->carousel_ = this;
        params_.rangeController->pageWidth = params_.pageWidth;
    }
    // The range form has a fixed 7 / 6 * 1.2 = 1.4, whatever month is shown; the strip form
    // follows the row count of its month.
    monthRatio_ =
        isRange()
            ? CalendarUtil::kColumns / double(kRangeRows) * CalendarUtil::kCellAspect
            : CalendarUtil::getAspectRatio(util_.baseDate.date(), CalendarShow::CalendarShowMonth);
    currentRatio_ =
        util_.show == CalendarShow::CalendarShowMonth ? monthRatio_ : CalendarUtil::kWeekAspect;
    computeBounds();
    setAttribute(Qt::WA_StyledBackground, true);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    layout_->setSpacing(0);
    build();
}

CalendarCarousel::~CalendarCarousel() = default;

void CalendarCarousel::setParams(Params params) {
    // Copied out before the move overwrites params_. Controllers in the new params are ignored,
    // since the first ones hold the link back to this widget.
    const auto controller = params_.controller;
    const auto range = params_.rangeController;
    params_ = std::move(params);
    // The controller of the first build stays attached.
    params_.controller = controller;
    params_.rangeController = range;
    build();
}

QDateTime CalendarCarousel::preferred() const {
    return params_.initDate.value_or(util_.baseDate);
}

QDateTime CalendarCarousel::pageDate() const {
    return util_.getActualDate(page_, preferred());
}

double CalendarCarousel::aspectRatio() const {
    if (util_.show == CalendarShow::CalendarShowWeek) return CalendarUtil::kWeekAspect;
    // One pixel shorter than the grid at the reference width.
    const double w = params_.pageWidth;
    // A five-row month has ratio 7 / 5 * 1.2 = 1.68; at width 320 its height of 190.48 becomes
    // 189.48, giving about 1.689.
    const double r = w / (w / currentRatio_ - 1);
    return std::round(r * 1e14) / 1e14;
}

// Page indexes count months or weeks depending on util_.show, so the extents must be computed
// again after a switch. From a base of 1 January 2024, 1 January 2000 lies 288 pages back in
// months but 1253 in weeks.
void CalendarCarousel::computeBounds() {
    status_.minScrollExtent = params_.pageWidth * util_.indexOf(params_.minDate);
    status_.maxScrollExtent = params_.pageWidth * util_.indexOf(params_.maxDate);
}

// Does not check bounds; that is left to the controllers. Asking for the current page runs no
// callback and no build.
void CalendarCarousel::jumpToPage(int page) {
    if (page == page_) return;
    page_ = page;
    onPageChanged(page);
}

void CalendarCarousel::onPageChanged(int page) {
    QDateTime wanted = preferred();
    // A date asked for through the controller wins over the initial date, once; clearing it lets
    // later page turns fall back to preferred().
    if (!isRange() && params_.controller && params_.controller->pendingDate) {
        wanted = *params_.controller->pendingDate;
        params_.controller->pendingDate.reset();
    }
    QDateTime d = util_.getActualDate(page, wanted);
    // The first page can begin before the minimum: the week of Saturday 1 January 2000 starts on
    // 26 December 1999, and is reported as 1 January.
    if (d < params_.minDate) d = params_.minDate;
    if (!isRange())
        monthRatio_ = CalendarUtil::getAspectRatio(d.date(), CalendarShow::CalendarShowMonth);
    currentRatio_ =
        util_.show == CalendarShow::CalendarShowMonth ? monthRatio_ : CalendarUtil::kWeekAspect;
    // Host callbacks may destroy this widget, so the guard is tested after each one before any
    // member is touched again.
    QPointer<CalendarCarousel> alive = this;
    if (params_.onPageChanged) params_.onPageChanged(d);
    if (!alive) return;
    if (isRange() && params_.onRowCountChanged) params_.onRowCountChanged(kRangeRows);
    if (!alive) return;
    // Hosts that do not rebuild still see the new page.
    build();
}

void CalendarCarousel::switchShow(CalendarShow show, std::optional<QDateTime> date) {
    if (isRange()) return;
    const QDateTime target = date.value_or(preferred());
    // Set before indexOf(), which counts in the units of the current layout.
    util_.show = show;
    const int page = util_.indexOf(target);
    if (page != page_) {
        page_ = page;
        // Makes the page change report `target` rather than the initial date or the page's first
        // day.
        if (params_.controller) params_.controller->pendingDate = target;
        onPageChanged(page);
    }
    // Needed when the page index did not change, as for the base date, which sits on the centre
    // page in both layouts.
    currentRatio_ =
        show == CalendarShow::CalendarShowMonth ? monthRatio_ : CalendarUtil::kWeekAspect;
    computeBounds();
    build();
}

void CalendarCarousel::build() {
    // Hidden first, so the old header and page are out of sight whenever their deletion happens.
    for (int i = 0; i < layout_->count(); ++i)
        if (QWidget* w = layout_->itemAt(i)->widget()) w->hide();
    clearLayout(layout_);
    setAutoFillBackground(!isRange());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, SkinMgr::Panel());
    setPalette(palette);
    auto* header = new QWidget(this);
    header->setFixedHeight(UiScale::px(params_.weekdayModel.height));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (int weekday : kHeaderOrder) {
        auto* label = new QLabel(params_.weekdayModel.weekdayBuilder
                                     ? params_.weekdayModel.weekdayBuilder(weekday)
                                     : QString::number(weekday),
                                 header);
        label->setAlignment(Qt::AlignCenter);
        row->addWidget(label, 1);
    }
    layout_->addWidget(header);
    if (isRange()) layout_->addSpacing(1);

    pageArea_ = new QWidget(this);
    auto* grid = new QGridLayout(pageArea_);
    grid->setSpacing(0);
    days_.clear();
    const QDateTime d = pageDate();
    const auto cell = [&](const QDateTime& day, bool previous, bool next) {
        days_.push_back(day);
        // An absent builder or a null cell gives an empty widget, which keeps the grid slot filled
        // and still takes swipes.
        QWidget* w = params_.dayBuilder ? params_.dayBuilder(day, previous, next) : nullptr;
        if (!w) w = new QWidget;
        // The range form moves only through its controller.
        if (!isRange()) w->installEventFilter(this);
        return w;
    };
    if (util_.show == CalendarShow::CalendarShowWeek) {
        grid->setContentsMargins(UiScale::px(kWeekInset), 0, UiScale::px(kWeekInset), 0);
        const QDate sunday = d.date().addDays(-CalendarUtil::weekday(d.date()));
        // Counting months from year zero keeps the comparison right across New Year: December 2023
        // is 24288 and January 2024 is 24289.
        const int ym = d.date().year() * 12 + d.date().month();
        for (int j = 0; j < 7; ++j) {
            const QDate day = sunday.addDays(j);
            const int dm = day.year() * 12 + day.month();
            grid->addWidget(cell(QDateTime(day, d.time()), dm<ym, dm> ym), 0, j);
        }
    } else {
        grid->setContentsMargins(0, 0, 0, 0);
        const QDate first(d.date().year(), d.date().month(), 1);
        const int offset = CalendarUtil::weekday(first);
        const int days = first.daysInMonth();
        // Rounds up to whole weeks. March 2024 starts on a Friday, so (5 + 31 + 6) / 7 gives 6
        // rows.
        const int rows = isRange() ? kRangeRows : (offset + days + 6) / 7;
        for (int k = 0; k < rows * 7; ++k) {
            // The day number within the month, running outside it at both ends. For March 2024 the
            // first cell has c = -4, which is 25 February, and c = 32 is 1 April.
            const int c = k - offset + 1;
            const QDate day = first.addDays(c - 1);
            grid->addWidget(cell(QDateTime(day, QTime(0, 0)), c <= 0, c > days), k / 7, k % 7);
        }
    }
    layout_->addWidget(pageArea_);
    fitPageArea();
}

void CalendarCarousel::fitPageArea() {
    if (!pageArea_) return;
    // The real width drives the height, so the ratio holds at any size; a week page 320 wide is 38
    // high.
    const double width = this->width() > 0 ? this->width() : UiScale::pxF(params_.pageWidth);
    pageArea_->setFixedHeight(static_cast<int>(std::round(width / aspectRatio())));
}

bool CalendarCarousel::eventFilter(QObject* watched, QEvent* event) {
    constexpr double kSwipe = 30;
    if (event->type() == QEvent::MouseButtonPress) {
        pressAt_ = static_cast<QMouseEvent*>(event)->globalPosition();
    } else if (event->type() == QEvent::MouseButtonRelease && pressAt_) {
        const double dx = static_cast<QMouseEvent*>(event)->globalPosition().x() - pressAt_->x();
        pressAt_.reset();
        if (std::abs(dx) >= UiScale::pxF(kSwipe) && params_.controller) {
            // A swipe is not a tap on the day it started on.
            if (dx < 0)
                params_.controller->nextPage();
            else
                params_.controller->previousPage();
            // Consuming the release keeps the cell from seeing a click, and avoids passing the
            // event on to a cell the page turn may have replaced.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void CalendarCarousel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The height depends on width alone, so height-only resizes, including those fitPageArea()
    // causes, need no work.
    if (event->size().width() != event->oldSize().width()) fitPageArea();
}

}  // namespace quillon
