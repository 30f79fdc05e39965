/*
 * Shows two months side by side and lets the user pick a range across them. Each side is a
 * carousel with its own controller for paging, but the picked days of both live in the left
 * controller, and the hovered day is shared too. Cells are painted from values captured when they
 * are built, so a change of pick or hover becomes visible through refresh(), which rebuilds both
 * sides. The second pick ends the selection and goes to the owner's callback.
 */
#include "app/UI/common/dates/two_calendar_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/PCData/font.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

// Monday first and looked up with weekday - 1, so weekday 7, Sunday, takes the last entry.
constexpr const char* kWeekdays[] = {"一", "二", "三", "四", "五", "六", "日"};
constexpr double kCellSide = 28;

// Pads the month to two digits for the titles shown at opening; shortTitle(), used after a page
// change, passes plain numbers.
QString longTitle(const QDateTime& d) {
    return intl::formatText(
        Own().calendarYearMonth(),
        {QString::asprintf("%04d", d.date().year()), QString::asprintf("%02d", d.date().month())});
}

QString shortTitle(const QDateTime& d) {
    return intl::formatText(Own().calendarYearMonth(), {d.date().year(), d.date().month()});
}

// A painted control with a click and a hover entry.
class RangeBox : public QWidget {
  public:
    using Paint = std::function<void(QPainter&, const QRect&)>;
    RangeBox(Paint paint, std::function<void()> click, std::function<void()> enter = {})
        : paint_(std::move(paint)), click_(std::move(click)), enter_(std::move(enter)) {
        setAttribute(Qt::WA_Hover, true);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing, true);
        paint_(p, rect());
    }
    void enterEvent(QEnterEvent*) override {
        if (enter_) enter_();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !click_) return;
        // The handler can rebuild the calendar and destroy this box together with click_. The
        // local copy keeps the running function and its captures alive until it returns.
        const auto click = click_;
        click();
    }

  private:
    Paint paint_;
    std::function<void()> click_;
    std::function<void()> enter_;
};

QFont rangeFont(double base) {
    QFont f(Font::DEFAULT_FONT_NAME());
    // setPixelSize() needs a size above zero, so small scales are held at 1.
    f.setPixelSize(std::max(1, UiScale::px(base)));
    return f;
}

RangeBox* arrow(const QString& glyph, double size, std::function<void()> click, const char* name) {
    auto* box = new RangeBox(
        [glyph, size](QPainter& p, const QRect& r) {
            // The colour is read at each paint, unlike those of the day cells, which are fixed
            // when the cell is built.
            p.setPen(SkinMgr::LightFont());
            p.setFont(rangeFont(size));
            p.drawText(r, Qt::AlignCenter, glyph);
        },
        std::move(click));
    box->setObjectName(name);
    box->setFixedSize(UiScale::px(20), UiScale::px(32));
    return box;
}

}  // namespace

QDateTime rightMonthStart(const QDateTime& now) {
    // Going to the 1st before adding the month avoids short-month trouble: 31 January gives 1
    // February, and December gives 1 January of the next year.
    return QDateTime(QDate(now.date().year(), now.date().month(), 1).addMonths(1), QTime(0, 0));
}

QDateTime quickRangeStart(int index, const QDateTime& now) {
    const QDate d = now.date();
    // QDate's day arithmetic normalises across month ends; a month back keeps the day number,
    // and a day the month lacks carries into the next.
    QDate start;
    switch (index) {
        case 0:
            // Starts at midnight seven days back, so from 15 March the range begins on the 8th and
            // touches eight calendar days.
            start = d.addDays(-7);
            break;
        case 1:
            start = d.addDays(-14);
            break;
        default: {
            const QDate first = QDate(d.year(), d.month(), 1).addMonths(-1);
            // On 31 March 2024 this is 1 February plus 30 days, 2 March; adding -1 month to the
            // date itself would stop at 29 February.
            start = first.addDays(d.day() - 1);
            break;
        }
    }
    return QDateTime(start, QTime(0, 0));
}

TwoCalendarView::TwoCalendarView(OnSelected onSelected, QWidget* parent)
    : QWidget(parent),
      onSelected_(std::move(onSelected)),
      leftController_(std::make_shared<CalendarRangeController>()),
      rightController_(std::make_shared<CalendarRangeController>()) {
    setObjectName("twoCalendarView");
    const QDateTime now = QDateTime::currentDateTime();
    const QDateTime nextMonth = rightMonthStart(now);
    leftTitle_ = longTitle(now);
    rightTitle_ = longTitle(nextMonth);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QHBoxLayout;
    header->setContentsMargins(UiScale::px(12), 0, UiScale::px(12), 0);
    header->addWidget(arrow(
        "«", 16, [this] { yearBack(); }, "rangeYearBack"));
    header->addSpacing(UiScale::px(6));
    header->addWidget(arrow(
        "‹", 10, [this] { monthBack(); }, "rangeMonthBack"));
    leftLabel_ = new QLabel(leftTitle_);
    leftLabel_->setObjectName("rangeLeftTitle");
    leftLabel_->setAlignment(Qt::AlignCenter);
    header->addWidget(leftLabel_, 1);
    rightLabel_ = new QLabel(rightTitle_);
    rightLabel_->setObjectName("rangeRightTitle");
    rightLabel_->setAlignment(Qt::AlignCenter);
    header->addWidget(rightLabel_, 1);
    header->addWidget(arrow(
        "›", 10, [this] { monthForward(); }, "rangeMonthForward"));
    header->addSpacing(UiScale::px(6));
    header->addWidget(arrow(
        "»", 16, [this] { yearForward(); }, "rangeYearForward"));
    column->addLayout(header);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    // Building a side already calls dayCell(), which reads leftController_, so the controllers are
    // created in the initialiser list. Each side takes its own month as base, so equal page steps
    // keep the two a month apart.
    left_ = makeSide(true, now);
    right_ = makeSide(false, nextMonth);
    body->addWidget(left_, 0, Qt::AlignTop);
    auto* line = new QWidget;
    line->setFixedSize(1, UiScale::px(248));
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, SkinMgr::Line());
    line->setPalette(palette);
    body->addWidget(line, 0, Qt::AlignTop);
    body->addWidget(right_, 0, Qt::AlignTop);
    column->addLayout(body);
    // The extra 1 leaves room for the dividing line between the months.
    setFixedSize(UiScale::px(kMonthWidth * 2 + 1), UiScale::px(kHeight));
}

CalendarCarousel* TwoCalendarView::makeSide(bool isLeft, const QDateTime& start) {
    CalendarCarousel::Params params;
    params.rangeController = isLeft ? leftController_ : rightController_;
    params.initDate = start;
    params.pageWidth = kMonthWidth;
    params.weekdayModel.height = 34;
    params.weekdayModel.weekdayBuilder = [](int w) { return QString::fromUtf8(kWeekdays[w - 1]); };
    // Runs inside the carousel's page change, after its page number is updated, so the rebuild
    // here already draws the new month.
    params.onPageChanged = [this, isLeft](const QDateTime& d) {
        (isLeft ? leftTitle_ : rightTitle_) = shortTitle(d);
        refresh();
    };
    params.onRowCountChanged = [](int rows) { LogUtils::e("iRowCount " + std::to_string(rows)); };
    params.dayBuilder = [this, isLeft](const QDateTime& day, bool previous, bool next) {
        return dayCell(day, previous, next, isLeft);
    };
    auto* side = new CalendarCarousel(std::move(params), this);
    side->setObjectName(isLeft ? "rangeLeft" : "rangeRight");
    side->setFixedWidth(UiScale::px(kMonthWidth));
    return side;
}

QWidget* TwoCalendarView::dayCell(const QDateTime& day, bool previous, bool next, bool isLeft) {
    // Both sides read the left controller, which lets a range start in one month and end in the
    // other.
    const CalendarRangeController& range = *leftController_;
    const bool adjacent = previous || next;
    const bool today = day.date() == QDate::currentDate();
    const bool picked = range.isSelectDate(day);
    const bool between = range.inSelectDate(hovered_, day);
    const bool isHovered = hovered_ && *hovered_ == day;
    const bool isFirst = !range.pickedDates.empty() && range.pickedDates.front() == day;
    QColor back = between || picked || isHovered ? SkinMgr::MinorBg() : QColor(Qt::transparent);
    QColor text = adjacent ? SkinMgr::LightFont() : today ? SkinMgr::Orange() : SkinMgr::Font();
    // A date can appear twice, as an edge day on one side and in its own month on the other. Only
    // the copy in its own month is filled orange; the edge copy gets at most an outline. A second
    // picked day keeps the lighter colour unless it is hovered.
    if (!adjacent && (isFirst || isHovered)) {
        back = SkinMgr::Orange();
        text = Qt::white;
    }
    auto* cell = new RangeBox(
        [=](QPainter& p, const QRect& r) {
            const double side = UiScale::pxF(kCellSide);
            const QRectF box(r.center().x() - side / 2, r.top() + 1, side, side);
            if (adjacent) {
                // A transparent background means an edge day with no mark, so no outline is drawn.
                p.setPen(back.alpha() ? QPen(back, 1) : Qt::NoPen);
                p.setBrush(Qt::NoBrush);
            } else {
                p.setPen(Qt::NoPen);
                p.setBrush(back);
            }
            p.drawRoundedRect(box, UiScale::pxF(4), UiScale::pxF(4));
            p.setPen(text);
            p.setFont(rangeFont(13));
            p.drawText(box, Qt::AlignCenter, QString::number(day.date().day()));
        },
        [this, day, isLeft, previous, next] { clickDay(day, isLeft, previous, next); },
        [this, day] { hoverDay(day); });
    // The side letter and the suffix keep names distinct when the same date is shown on both
    // sides.
    cell->setObjectName(QStringLiteral("rangeDay_%1_%2%3")
                            .arg(isLeft ? "L" : "R")
                            .arg(day.date().toString("yyyy-MM-dd"))
                            .arg(previous ? "_prev"
                                 : next   ? "_next"
                                          : ""));
    return cell;
}

void TwoCalendarView::refresh() {
    leftLabel_->setText(leftTitle_);
    rightLabel_->setText(rightTitle_);
    left_->refresh();
    right_->refresh();
}

void TwoCalendarView::yearBack() {
    // Paging goes through each controller in turn; each successful move updates that side's title
    // and rebuilds both calendars.
    leftController_->previousPage(true);
    rightController_->previousPage(true);
}

void TwoCalendarView::monthBack() {
    leftController_->previousPage();
    rightController_->previousPage();
}

void TwoCalendarView::monthForward() {
    leftController_->nextPage();
    rightController_->nextPage();
}

void TwoCalendarView::yearForward() {
    leftController_->nextPage(true);
    rightController_->nextPage(true);
}

void TwoCalendarView::hoverDay(const QDateTime& day) {
    // A rebuild puts a new cell under the pointer, which can report the same day again. Without
    // this check, hovering could cause rebuild after rebuild.
    if (hovered_ && *hovered_ == day) return;
    hovered_ = day;
    refresh();
}

void TwoCalendarView::clickDay(const QDateTime& day, bool isLeft, bool isPreviousMonth,
                               bool isNextMonth) {
    if (isPreviousMonth || isNextMonth) {
        // Only the outer edges turn the page: earlier days on the left and later days on the
        // right. The inner edge days belong to the month already shown opposite, so clicking them
        // does nothing.
        if (isLeft && isPreviousMonth) monthBack();
        if (!isLeft && isNextMonth) monthForward();
        return;
    }
    const bool done = leftController_->selectDate(day);
    // False covers both a first pick and an unpick, and either one changes the colours of the
    // cells.
    if (!done) {
        refresh();
        return;
    }
    const auto& picked = leftController_->pickedDates;
    // Passed in click order, so the first date may be the later one; the receiver has to sort
    // them.
    if (picked.size() == 2 && onSelected_) onSelected_(picked[0], picked[1]);
}

}  // namespace quillon
