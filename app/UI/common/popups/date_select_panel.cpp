/*
 * Draws a one-month calendar and turns clicks on it into picked days. Month changes go through
 * _show(), which computes the 42 dates and calls rebuild(); while painting, the grid asks lookOf()
 * about each cell, and a release over a cell comes back through pickDay(). The weekday heads, the
 * painting, the hit test and dayRect() share cellRect(), which keeps them aligned. rebuild() uses
 * the title and the grid unchecked, so both must exist before the first _show().
 */
#include "app/UI/common/popups/date_select_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QTimeZone>
#include <QVBoxLayout>
#include <cmath>
#include <utility>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/buttons/label_button.h"
#include "app/UI/common/controls/my_controls.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

// Server times are China Standard Time.
constexpr int kServerOffsetSeconds = 8 * 3600;
// The lengths down to kLineGap are scaled where they are used; the radius, border and glyph sizes
// are passed on unscaled.
constexpr double kHeaderHeight = 32;
constexpr double kHeaderMargin = 12;
constexpr double kWeekHeight = 35;
constexpr double kCell = 28;
constexpr double kCellGap = 14;
constexpr double kRowGap = 5;
constexpr double kLineGap = 8;
constexpr double kCellRadius = 4;
constexpr double kTodayBorder = 0.5;
// Both stepper arrays follow the order of the steps in the constructor: previous year, previous
// month, next month, next year.
constexpr std::array<char32_t, 4> kStepperGlyphs{58745, 58672, 58670, 58749};
constexpr std::array<double, 4> kStepperSizes{20, 16, 16, 20};

QTimeZone serverZone() {
    return QTimeZone(kServerOffsetSeconds);
}

// The column heads, Sunday first, as the window's language writes them.
QString weekdayText(int column) {
    // Column 0 asks for Week_7, columns 1 to 6 for Week_1 to Week_6.
    return S().messageByName("Week_" + std::to_string(column == 0 ? 7 : column));
}

QDateTime midnight(const QDate& day) {
    return QDateTime(day, QTime(0, 0), serverZone());
}

// The columns of the week: seven cells 28 wide, 14 apart, centred in the panel.
QRectF cellRect(int index, double width) {
    // At 100 % scale and a width of 296, the cells take 7 * 28 + 6 * 14 = 280, which leaves 8 on
    // the left. Index 9 is row 1, column 2, so its cell starts at x = 8 + 2 * 42 = 92 and y = 33.
    const double cell = UiScale::pxF(kCell);
    const double gap = UiScale::pxF(kCellGap);
    const double left = (width - (7 * cell + 6 * gap)) / 2;
    const int row = index / 7;
    const int col = index % 7;
    return {left + col * (cell + gap), row * (cell + UiScale::pxF(kRowGap)), cell, cell};
}

QWidget* line() {
    auto* rule = new QWidget;
    rule->setFixedHeight(1);
    // A plain child widget does not paint its Window colour unless this is on.
    rule->setAutoFillBackground(true);
    QPalette palette = rule->palette();
    palette.setColor(QPalette::Window, SkinMgr::Line());
    rule->setPalette(palette);
    return rule;
}

TextStyle dayStyle() {
    return MyTextStyle{.fontSize = Font::DEFAULT_FONT_SIZE(), .height = 1.0}.resolve();
}

// The weekday names over the day columns.
class WeekRow : public QWidget {
  public:
    WeekRow() { setFixedHeight(UiScale::px(kWeekHeight)); }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const TextStyle style = Font::Font_DefaultSize_NormalWeight();
        painter.setFont(style.font());
        painter.setPen(style.color);
        for (int i = 0; i < 7; ++i) {
            // Only the horizontal place comes from the cell; top and height are replaced so that
            // the name is centred in the whole row.
            QRectF column = cellRect(i, width());
            column.setTop(0);
            column.setHeight(height());
            painter.drawText(column, Qt::AlignCenter, weekdayText(i));
        }
    }
};

}  // namespace

// The six weeks of day cells; a click picks the day under the pointer.
class DateSelectPanel::Days : public QWidget {
  public:
    explicit Days(DateSelectPanel* panel) : _panel(panel) {
        // Six rows and five gaps, 193 at 100 %. Rounding up keeps a fractional scale from cutting
        // off the last row.
        setFixedHeight(
            static_cast<int>(std::ceil(6 * UiScale::pxF(kCell) + 5 * UiScale::pxF(kRowGap))));
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const TextStyle style = dayStyle();
        painter.setFont(style.font());
        for (int i = 0; i < kDays; ++i) {
            const QRectF cell = cellRect(i, width());
            QColor text;
            switch (_panel->lookOf(i)) {
                case DayLook::selected:
                    paintBoxDecoration(painter, cell,
                                       {.color = SkinMgr::Orange(), .borderRadius = kCellRadius});
                    text = Qt::white;
                    break;
                case DayLook::today:
                    paintBoxDecoration(painter, cell,
                                       {.border = BorderSide{SkinMgr::Orange(), kTodayBorder},
                                        .borderRadius = kCellRadius});
                    text = SkinMgr::Orange();
                    break;
                case DayLook::shownMonth:
                    text = SkinMgr::Font();
                    break;
                case DayLook::neighbourMonth:
                    text = SkinMgr::TipFont();
                    break;
            }
            painter.setPen(text);
            painter.drawText(cell, Qt::AlignCenter, QString::number(_panel->days()[i].day()));
        }
    }
    // Accepting the press keeps it from the parent and makes Qt deliver the matching release to
    // this widget.
    void mousePressEvent(QMouseEvent* event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent* event) override {
        event->accept();
        if (event->button() != Qt::LeftButton) return;
        // The gaps between cells belong to no day, so a release there picks nothing. After a hit
        // the loop ends at once, because pickDay() runs the owner's callback and may hide the
        // panel.
        for (int i = 0; i < kDays; ++i) {
            if (cellRect(i, width()).contains(event->position())) {
                _panel->pickDay(i);
                return;
            }
        }
    }

  private:
    DateSelectPanel* _panel;
};

DateSelectPanel::DateSelectPanel(std::optional<QDateTime> initial,
                                 std::function<void(QDateTime)> onSelect, bool hideOnSelect,
                                 QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      _onSelect(std::move(onSelect)),
      _hideOnSelect(hideOnSelect),
      _curDateTime(currentTime()) {
    // Without an initial value today is selected, and lookOf() then reports it as selected rather
    // than as today. A given value is used in the zone it carries, without conversion.
    _curSelDateTime = initial.value_or(_curDateTime);
    const QDate shown = _curSelDateTime.date();

    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget;
    header->setFixedHeight(UiScale::px(kHeaderHeight));
    auto* row = new QHBoxLayout(header);
    const int margin = UiScale::px(kHeaderMargin);
    row->setContentsMargins(margin, 0, margin, 0);
    row->setSpacing(0);
    const std::array<std::function<void()>, 4> steps{
        [this] { previousYear(); }, [this] { previousMonth(); }, [this] { nextMonth(); },
        [this] { nextYear(); }};
    for (std::size_t i = 0; i < _steppers.size(); ++i) {
        _steppers[i] = new HoverLightIcon(SkinMgr::Font(), SkinMgr::LightFont(), kStepperGlyphs[i],
                                          kStepperSizes[i], steps[i]);
        _steppers[i]->setCursor(Qt::PointingHandCursor);
    }
    _title = new QLabel;
    _title->setAlignment(Qt::AlignCenter);
    const TextStyle titleStyle = Font::Font_DefaultSize_NormalWeight();
    _title->setFont(titleStyle.font());
    QPalette titlePalette = _title->palette();
    titlePalette.setColor(QPalette::WindowText, titleStyle.color);
    _title->setPalette(titlePalette);
    row->addWidget(_steppers[0], 0, Qt::AlignVCenter);
    row->addSpacing(margin);
    row->addWidget(_steppers[1], 0, Qt::AlignVCenter);
    // The title takes all the spare width, so the steppers stay in place when its text changes
    // length.
    row->addWidget(_title, 1);
    row->addWidget(_steppers[2], 0, Qt::AlignVCenter);
    row->addSpacing(margin);
    row->addWidget(_steppers[3], 0, Qt::AlignVCenter);
    column->addWidget(header);
    column->addWidget(line());
    column->addWidget(new WeekRow);
    _grid = new Days(this);
    column->addWidget(_grid);
    column->addSpacing(UiScale::px(kLineGap));
    column->addWidget(line());
    // Starts as an empty holder; languageCall() puts the link in and can replace it without
    // touching the rest of the column.
    _linkBox = new QWidget;
    new QHBoxLayout(_linkBox);
    _linkBox->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(_linkBox, 1);

    auto* frame = new MyContainer(
        {.decoration = BoxDecoration{.color = SkinMgr::PrimaryBg(), .borderRadius = kCellRadius},
         .width = kWidth,
         .height = kHeight},
        body);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(frame);
    _show(shown.year(), shown.month());
    initState();
}

std::array<QDate, DateSelectPanel::kDays> DateSelectPanel::daysOfMonth(int year, int month) {
    // A month starting on a Wednesday goes back 3 days; one starting on a Sunday goes back 7 % 7 =
    // 0. At most 6 leading days plus 31 make 37, so 42 cells hold any month. The month must be 1
    // to 12.
    QDate first(year, month, 1);
    // Qt counts Monday 1 to Sunday 7; the calendar's weeks start on Sunday.
    first = first.addDays(-(first.dayOfWeek() % 7));
    std::array<QDate, kDays> days;
    for (int i = 0; i < kDays; ++i)
        days[i] = first.addDays(i);
    return days;
}

QDateTime DateSelectPanel::currentTime() {
    std::int64_t clock = UserData::GetInstance().getServerTime();
    // Before any server time has arrived the computer's clock stands in.
    if (clock <= 0) clock = QDateTime::currentSecsSinceEpoch();
    // The difference is added to the seconds themselves and the zone stays at the server's offset.
    // With a difference of 3600, noon on the server reads 13:00 here. The clock face is therefore
    // the display time, but the result's epoch seconds include the difference too.
    return QDateTime::fromSecsSinceEpoch(clock + TimeZoneData::iTimeDiffSecond(), serverZone());
}

QString DateSelectPanel::title() const {
    return intl::formatText(Own().calendarYearMonth(), {_shownYear, _shownMonth});
}

DateSelectPanel::DayLook DateSelectPanel::lookOf(int index) const {
    // A cell outside the grid shows nothing of the month.
    if (index < 0 || index >= kDays) return DayLook::neighbourMonth;
    const QDate& day = _days[static_cast<std::size_t>(index)];
    // Whole dates are compared, so the time of day plays no part and a selected or current day
    // keeps its mark when it appears as a neighbour month's cell. Comparing the month alone is
    // enough below, since 42 days cannot reach the same month of another year.
    if (day == _curSelDateTime.date()) return DayLook::selected;
    if (day == _curDateTime.date()) return DayLook::today;
    return day.month() == _shownMonth ? DayLook::shownMonth : DayLook::neighbourMonth;
}

QRectF DateSelectPanel::dayRect(int index) const {
    // cellRect() is relative to the grid; the shift turns it into panel coordinates.
    return cellRect(index, _grid->width()).translated(_grid->mapTo(this, QPoint(0, 0)));
}

// Changes the month on view and leaves the selection alone, so paging never reports a day.
void DateSelectPanel::_show(int year, int month) {
    _shownYear = year;
    _shownMonth = month;
    _days = daysOfMonth(year, month);
    rebuild();
}

void DateSelectPanel::previousYear() {
    _show(_shownYear - 1, _shownMonth);
}

void DateSelectPanel::nextYear() {
    _show(_shownYear + 1, _shownMonth);
}

void DateSelectPanel::previousMonth() {
    // Month 1 goes to month 12 of the year before; this and the opposite wrap in nextMonth() keep
    // _shownMonth within the range daysOfMonth() needs.
    if (_shownMonth == 1) {
        _show(_shownYear - 1, 12);
    } else {
        _show(_shownYear, _shownMonth - 1);
    }
}

void DateSelectPanel::nextMonth() {
    if (_shownMonth == 12) {
        _show(_shownYear + 1, 1);
    } else {
        _show(_shownYear, _shownMonth + 1);
    }
}

void DateSelectPanel::backToday() {
    // The clock is read again, so a panel left open past midnight marks the new day. Only the view
    // moves: the selection stays and _onSelect is not called.
    _curDateTime = currentTime();
    _show(_curDateTime.date().year(), _curDateTime.date().month());
}

void DateSelectPanel::pickDay(int index) {
    if (index < 0 || index >= kDays) return;
    // The selection is stored before the callback runs, so an owner that reads curSelDateTime()
    // there gets the new day. Picking a neighbour month's day does not turn the page to that
    // month.
    _curSelDateTime = midnight(_days[index]);
    rebuild();
    if (_onSelect) _onSelect(_curSelDateTime);
    if (_hideOnSelect) hide();
}

// The first call finds a null pointer, which delete ignores; on later calls Qt takes the deleted
// link out of the layout by itself.
void DateSelectPanel::languageCall() {
    // The link's text is the only one that follows the language.
    delete _backToday;
    _backToday = new LabelButton(S().backToday(), SkinMgr::Orange(), SkinMgr::Orange(),
                                 [this] { backToday(); });
    _linkBox->layout()->addWidget(_backToday);
    // The alignment can be set only after adding, as the layout looks the widget up among its
    // items.
    _linkBox->layout()->setAlignment(_backToday, Qt::AlignCenter);
}

void DateSelectPanel::rebuild() {
    _title->setText(title());
    _grid->update();
    BasePageState::rebuild();
}

}  // namespace quillon
