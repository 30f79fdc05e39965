/*
 * Lets the user choose a day and a time of day and sends the chart to that moment. open() pushes a
 * route that builds the dialog and gives it a callback to hide itself. curSelDateTime_ holds the
 * choice: the calendar and the hour and minute rows change it through the pick methods, each of
 * which ends in refresh() so that the painted fields and rows read it again. Only one selector
 * exists at a time; showCalendar() has buildSelector() replace the calendar with the time lists or
 * the other way round. OK converts the choice with jumpTime() and then closes the way Cancel does.
 */
#include "app/PCUI/chart/popups/chart_jump_time.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimeZone>
#include <QVBoxLayout>
#include <memory>

#include "app/DataBase/catalogue/time_zone_data.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/PCData/font.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/UI/common/popups/date_select_panel.h"
#include "app/UI/common/popups/popup_panel.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

// The calendar page of the icon font, as the history tables show it.
constexpr char32_t kCalendarGlyph = 0xE5C8;
constexpr char32_t kClockGlyph = 0xE5D0;

// The dialog as a modal route with a transparent barrier.
class JumpTimeRoute final : public PopupPanel {
  public:
    explicit JumpTimeRoute(KLineParse& chart) : PopupPanel({}), chart_(chart) {}
    QWidget* singleContainer(QWidget*) override {
        // The dialog does not know its route; this callback is its only way to close, and it stays
        // valid as long as the route does.
        return new ChartJumpTime(chart_, [this] { hide(); });
    }

  private:
    KLineParse& chart_;
};

// A rectangular button: its text centred, white on the accent colour or plain on a border.
class DialogButton final : public QWidget {
  public:
    DialogButton(const QString& text, bool accent, std::function<void()> onTap)
        : text_(text), accent_(accent), onTap_(std::move(onTap)) {
        setFixedSize(UiScale::size(140, 32));
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset centres the 1-pixel pen on the edge pixels, so the border is sharp
        // and is not cut off at the widget's edge.
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        p.setPen(accent_ ? Qt::NoPen : QPen(SkinMgr::OutLine(), 1));
        p.setBrush(accent_ ? SkinMgr::Orange() : SkinMgr::Panel());
        p.drawRoundedRect(box, 4, 4);
        p.setFont(Font::Font_DefaultSize_NormalWeight().font());
        p.setPen(accent_ ? QColor(Qt::white) : SkinMgr::Font());
        p.drawText(rect(), Qt::AlignCenter, text_);
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The tap counts on release and only inside the button, so dragging off it before letting
        // go cancels. onTap_ comes last because it may close the dialog that holds this button.
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()) && onTap_) onTap_();
    }

  private:
    QString text_;
    bool accent_;
    std::function<void()> onTap_;
};

}  // namespace

// A field of the top row: its text and icon in a box bordered in the accent colour while its
// selector is shown.
class ChartJumpTime::Field final : public QWidget {
  public:
    Field(ChartJumpTime* dialog, bool date) : dialog_(dialog), date_(date) {
        setObjectName(date ? QStringLiteral("jumpDateField") : QStringLiteral("jumpTimeField"));
        setFixedSize(UiScale::size(date ? 170 : 118, 36));
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // Each field stands for one value of isCalendar(): the date field is active while it is
        // true, the time field while it is false.
        const bool active = dialog_->isCalendar() == date_;
        p.setPen(QPen(active ? SkinMgr::Orange() : SkinMgr::OutLine(), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
        const QDateTime& at = dialog_->curSelDateTime();
        const QString text = date_ ? at.toString(QStringLiteral("yyyy/MM/dd"))
                                   : at.toString(QStringLiteral("HH:mm"));
        const double pad = UiScale::pxF(10);
        p.setFont(Font::Font_DefaultSize_NormalWeight().font());
        p.setPen(SkinMgr::Font());
        p.drawText(QRectF(pad, 0, width(), height()), Qt::AlignVCenter | Qt::AlignLeft, text);
        const double icon = UiScale::pxF(16);
        IconGlyphs::paint(p, date_ ? kCalendarGlyph : kClockGlyph,
                          QRectF(width() - pad - icon, (height() - icon) / 2, icon, icon),
                          SkinMgr::LightFont());
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        // The field passes its own kind, so a tap on the field that is already active asks for the
        // selector shown and changes nothing.
        if (event->button() == Qt::LeftButton && rect().contains(event->pos()))
            dialog_->showCalendar(date_);
    }

  private:
    ChartJumpTime* dialog_;
    bool date_;
};

// One hour or minute of the time lists, two digits, on the minor background when current.
class ChartJumpTime::TimeRow final : public QWidget {
  public:
    TimeRow(ChartJumpTime* dialog, int value, bool hour)
        : dialog_(dialog), value_(value), hour_(hour) {
        // The value is part of the name without padding, as in jumpHour7, while the painted text
        // has two digits, 07.
        setObjectName(QStringLiteral("%1%2").arg(hour ? "jumpHour" : "jumpMinute").arg(value));
        setFixedSize(UiScale::size(146, 32));
        setCursor(Qt::PointingHandCursor);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QTime t = dialog_->curSelDateTime().time();
        // The highlight is worked out from the dialog's time at each paint and not stored, so the
        // row left and the row chosen both need an update() after a pick; refresh() sends it to
        // all of them.
        if ((hour_ ? t.hour() : t.minute()) == value_) p.fillRect(rect(), SkinMgr::MinorBg());
        p.setFont(Font::Font_DefaultSize_NormalWeight().font());
        p.setPen(SkinMgr::Font());
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("%1").arg(value_, 2, 10, QChar('0')));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() != Qt::LeftButton || !rect().contains(event->pos())) return;
        if (hour_) {
            dialog_->pickHour(value_);
        } else {
            dialog_->pickMinute(value_);
        }
    }

  private:
    ChartJumpTime* dialog_;
    int value_;
    bool hour_;
};

void ChartJumpTime::open(KLineParse& chart, QWidget* context) {
    Navigator* navigator = context ? Navigator::of(context) : nullptr;
    if (!navigator) {
        LogUtils::e("go to date: no window to open the dialog in");
        return;
    }
    navigator->push(std::make_unique<JumpTimeRoute>(chart));
}

std::int64_t ChartJumpTime::jumpTime(const QDateTime& shown, std::int64_t timeDiffSecond) {
    // Whole seconds, with the offset subtracted: a shown moment at epoch second 1700000000 and a
    // difference of 28800 give 1699971200.
    return shown.toMSecsSinceEpoch() / 1000 - timeDiffSecond;
}

ChartJumpTime::ChartJumpTime(KLineParse& chart, std::function<void()> close, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), chart_(chart), close_(std::move(close)) {
    setObjectName(QStringLiteral("chartJumpTime"));
    const QDateTime now = DateSelectPanel::currentTime();
    // Going through whole seconds drops the milliseconds and keeps the zone. The seconds
    // themselves stay until an hour or minute is picked, so OK right after opening jumps to the
    // present second.
    curSelDateTime_ = QDateTime::fromSecsSinceEpoch(now.toSecsSinceEpoch(), now.timeZone());
    auto* body = new QWidget;
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(UiScale::margins(12, 0, 12, 12));
    column->setSpacing(UiScale::px(12));
    auto* fields = new QHBoxLayout;
    fields->setSpacing(UiScale::px(6));
    dateField_ = new Field(this, true);
    timeField_ = new Field(this, false);
    fields->addWidget(dateField_);
    fields->addWidget(timeField_);
    fields->addStretch(1);
    column->addLayout(fields);
    selector_ = new QWidget;
    // The size is fixed so that swapping the selectors does not move the fields above or the
    // buttons below. The width is the dialog's 320 less the two margins of 12.
    selector_->setFixedSize(UiScale::size(296, 305));
    // Given its parent in the constructor, the layout installs itself on selector_;
    // buildSelector() later fills and empties this same layout.
    new QVBoxLayout(selector_);
    selector_->layout()->setContentsMargins(0, 0, 0, 0);
    column->addWidget(selector_);
    column->addStretch(1);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(UiScale::px(8));
    buttons->addStretch(1);
    cancel_ = new DialogButton(S().cancel(), false, [this] { onCancel(); });
    cancel_->setObjectName(QStringLiteral("jumpCancel"));
    ok_ = new DialogButton(S().ok(), true, [this] { onOk(); });
    ok_->setObjectName(QStringLiteral("jumpOk"));
    buttons->addWidget(cancel_);
    buttons->addWidget(ok_);
    buttons->addStretch(1);
    column->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(singleBg(
        body,
        {.bShowTitleLine = false, .height = kHeight, .title = S().gotoDate(), .width = kWidth}));
    // Has to follow the creation of selector_ and its layout, which it fills according to
    // calendar_, at first the calendar.
    buildSelector();
    initState();
}

ChartJumpTime::~ChartJumpTime() = default;

// Returns null for an hour out of range and also while the calendar is shown, since the lists and
// their rows do not exist then.
QWidget* ChartJumpTime::hourRow(int hour) const {
    return hour >= 0 && hour < static_cast<int>(hourRows_.size())
               ? hourRows_[static_cast<std::size_t>(hour)]
               : nullptr;
}

QWidget* ChartJumpTime::minuteRow(int minute) const {
    return minute >= 0 && minute < static_cast<int>(minuteRows_.size())
               ? minuteRows_[static_cast<std::size_t>(minute)]
               : nullptr;
}

// Rows are appended in ascending order from 0, so a row's index in hourRows_ or minuteRows_ is its
// value; hourRow() and minuteRow() depend on that. The vectors must be empty beforehand, which
// buildSelector() sees to.
QScrollArea* ChartJumpTime::timeList(int count, bool hours) {
    auto* content = new QWidget;
    auto* rows = new QVBoxLayout(content);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (int i = 0; i < count; ++i) {
        auto* row = new TimeRow(this, i, hours);
        (hours ? hourRows_ : minuteRows_).push_back(row);
        rows->addWidget(row);
    }
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->verticalScrollBar()->setFixedWidth(UiScale::px(4));
    scroll->setWidget(content);
    // The row width plus the scroll bar's 4, so the bar stands beside the rows and does not cover
    // them; there is no horizontal scrolling to reach a hidden part.
    scroll->setFixedWidth(UiScale::px(146) + UiScale::px(4));
    return scroll;
}

void ChartJumpTime::buildSelector() {
    QLayout* layout = selector_->layout();
    // takeAt() passes the item to the caller, who deletes it, but deleting a layout item does not
    // delete its widget, so that is scheduled separately.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    // The old widgets are on their way out, so every pointer into them is cleared before anything
    // new is built. refresh() and the row accessors would otherwise reach deleted rows.
    calendarPanel_ = nullptr;
    timeLine_ = nullptr;
    hours_ = minutes_ = nullptr;
    hourRows_.clear();
    minuteRows_.clear();
    if (calendar_) {
        // The calendar starts from the current choice, so a day picked earlier is still selected
        // after a visit to the time lists.
        calendarPanel_ = new DateSelectPanel(
            curSelDateTime_, [this](const QDateTime& day) { pickDay(day.date()); }, false);
        layout->addWidget(calendarPanel_);
        return;
    }
    auto* lists = new QWidget;
    auto* column = new QVBoxLayout(lists);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    timeLine_ = new QLabel;
    timeLine_->setObjectName(QStringLiteral("jumpTimeLine"));
    timeLine_->setFixedHeight(UiScale::px(32));
    timeLine_->setAlignment(Qt::AlignCenter);
    timeLine_->setFont(Font::Font_DefaultSize_NormalWeight().font());
    timeLine_->setText(curSelDateTime_.toString(QStringLiteral("HH:mm")));
    column->addWidget(timeLine_);
    auto* rule = new QWidget;
    rule->setFixedHeight(1);
    rule->setStyleSheet(QStringLiteral("background: %1").arg(SkinMgr::MinorBg().name()));
    column->addWidget(rule);
    auto* pair = new QHBoxLayout;
    pair->setSpacing(0);
    hours_ = timeList(24, true);
    minutes_ = timeList(60, false);
    pair->addWidget(hours_);
    auto* between = new QWidget;
    between->setFixedWidth(1);
    between->setStyleSheet(rule->styleSheet());
    pair->addWidget(between);
    pair->addWidget(minutes_);
    column->addLayout(pair, 1);
    layout->addWidget(lists);
}

void ChartJumpTime::refresh() {
    // In calendar mode timeLine_ is null and both row vectors are empty, so only the two fields
    // are repainted.
    if (timeLine_) timeLine_->setText(curSelDateTime_.toString(QStringLiteral("HH:mm")));
    dateField_->update();
    timeField_->update();
    for (QWidget* row : hourRows_)
        row->update();
    for (QWidget* row : minuteRows_)
        row->update();
}

void ChartJumpTime::showCalendar(bool calendar) {
    // Without this test a tap on the active field would rebuild the lists and lose their scroll
    // position.
    if (calendar_ == calendar) return;
    calendar_ = calendar;
    buildSelector();
    refresh();
}

void ChartJumpTime::pickDay(const QDate& day) {
    // Only the day is replaced; the time of day and the zone are carried over, as jumpTime()
    // relies on the zone staying the same.
    curSelDateTime_ = QDateTime(day, curSelDateTime_.time(), curSelDateTime_.timeZone());
    refresh();
}

void ChartJumpTime::pickHour(int hour) {
    const QTime t = curSelDateTime_.time();
    // Picking sets the seconds to 0: 14:37:52 with hour 9 becomes 09:37:00. The day and the minute
    // stay.
    curSelDateTime_.setTime(QTime(hour, t.minute(), 0));
    refresh();
}

void ChartJumpTime::pickMinute(int minute) {
    const QTime t = curSelDateTime_.time();
    curSelDateTime_.setTime(QTime(t.hour(), minute, 0));
    refresh();
}

void ChartJumpTime::onOk() {
    // The jump is made before closing, while the dialog and its choice still exist.
    chart_.jumpToTime(jumpTime(curSelDateTime_, TimeZoneData::iTimeDiffSecond()));
    onCancel();
}

void ChartJumpTime::onCancel() {
    // The callback may be empty, in which case the dialog stays open.
    if (close_) close_();
}

}  // namespace quillon
