/*
 * Lists the economic releases of one day and lets the user set a reminder on the unpublished ones.
 * CalendarDataView answers the day page's hooks from CalendarDataManager, and buildRows turns the
 * held releases into time headers and CalendarDataCell rows. A cell lays out its content once from
 * the shared model; afterwards updateBell refreshes only the bell. A tap on the bell opens a
 * CalendarAlarmPanel, whose choice comes back through callBackClock. Filter, data and zone events
 * reach the page, which then builds its rows anew.
 */
#include "app/PCUI/calendar/calendar_data_view.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>

#include "app/DataBase/economic_calendar/calendar_clock_manager.h"
#include "app/DataBase/economic_calendar/calendar_data_manager.h"
#include "app/DataBase/economic_calendar/calendar_filter_manager.h"
#include "app/DataBase/economic_calendar/calendar_more_less.h"
#include "app/NetModule/events/calendar_topics.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/calendar/calendar_alarm_panel.h"
#include "app/PCUI/calendar/calendar_filter_panel.h"
#include "app/PCUI/calendar/calendar_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon {
namespace {

// The number of stars from which a release is drawn as important, with its title and figures in
// red.
constexpr int kImportant = 3;

// Swaps the given colour for red once `star` reaches the threshold: 2 keeps `normal`, 3 gives red.
// Callers pass the colour an ordinary row would use for that part.
QColor important(int star, QColor normal) {
    return star >= kImportant ? SkinMgr::Red() : normal;
}

// Five stars, the first `star` lit.
QWidget* stars(int star) {
    auto* box = new CalendarBox([star](QPainter& p, const QRect& r, bool) {
        p.setFont(calendarFont(12));
        // With `star` at 2, indices 0 and 1 are yellow and the other three take the disabled
        // colour; at 3 the lit ones turn red. A value of 0 lights none, and one above 5 lights all
        // five.
        for (int i = 0; i < 5; ++i) {
            p.setPen(i < star ? important(star, SkinMgr::Yellow()) : SkinMgr::DisableFont());
            p.drawText(QRectF(i * UiScale::pxF(14), 0, UiScale::pxF(14), r.height()),
                       Qt::AlignCenter, QString::fromUtf8("★"));
        }
    });
    box->setFixedSize(UiScale::px(70), UiScale::px(20));
    return box;
}

}  // namespace

// ---- Cell ----

CalendarDataCell::CalendarDataCell(std::shared_ptr<CalendarDateModel> model,
                                   std::optional<QString> strDate,
                                   std::function<void(int)> clockCallback, QWidget* parent)
    : QWidget(parent),
      model_(std::move(model)),
      strDate_(std::move(strDate)),
      clockCallback_(std::move(clockCallback)) {
    setAttribute(Qt::WA_Hover, true);
    setObjectName(QStringLiteral("calendarRelease_%1").arg(model_->dataId.value_or(0)));
    // Read through model_, because the parameter was moved from in the initialiser list and is
    // null by now. The model handed in must not be null.
    const CalendarDateModel& m = *model_;
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(UiScale::px(8), UiScale::px(4), UiScale::px(12), UiScale::px(8));
    row->setSpacing(UiScale::px(12));

    auto* left = new QVBoxLayout;
    left->setSpacing(UiScale::px(10));
    auto* line = new QHBoxLayout;
    line->setSpacing(UiScale::px(10));
    line->addWidget(calendarFlag(m.flagUrl, 25, 18));
    line->addWidget(stars(m.star));
    // The painter reads bellSet_ and bellText_ from the cell at each paint, so updateBell can
    // change them and needs only update() to show the result.
    bell_ = new CalendarBox(
        [this](QPainter& p, const QRect& r, bool) {
            const QColor color = bellSet_ ? SkinMgr::Orange() : SkinMgr::TipFont();
            drawCalendarBell(p, r.height(), color);
            p.setPen(color);
            p.setFont(calendarFont(12));
            p.drawText(QRectF(UiScale::pxF(17), 0, r.width(), r.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, bellText_);
        },
        [this](const QPoint& global, const QPoint& local) { openAlarm(global, local); });
    bell_->setObjectName("calendarBell");
    bell_->setFixedHeight(UiScale::px(20));
    bell_->setMinimumWidth(UiScale::px(90));
    line->addWidget(bell_);
    line->addStretch(1);
    left->addLayout(line);

    auto* title =
        calendarText(m.title, important(m.star, SkinMgr::Font()), 13, m.star >= kImportant);
    title->setWordWrap(true);
    left->addWidget(title);
    auto* values = new QHBoxLayout;
    auto* previous = calendarText(m.previousText(), important(m.star, SkinMgr::LightFont()), 12);
    // 94 wide, or as wide as a longer text needs.
    previous->setMinimumWidth(UiScale::px(94));
    values->addWidget(previous);
    values->addWidget(calendarText(m.consensusText(), important(m.star, SkinMgr::LightFont()), 12));
    values->addStretch(1);
    left->addLayout(values);
    row->addLayout(left, 1);

    // The result box: the tag, and once published the value under "公布值:".
    const auto& filter = CalendarFilterManager::GetInstance();
    // The box is 96 wide when the filter's ltTypeAB holds exactly two entries and 68 otherwise.
    // This is read once, so a changed filter affects the width only when the row is built again.
    const double width = filter.ltTypeAB.size() == 2 ? 96 : 68;
    const CalendarTag tag =
        CalendarMoreLess::tagOf(m.actualValue, m.consensus, m.previous, m.affect);
    QString shown = CalendarMoreLess::tagText(tag);
    QColor tagColor = SkinMgr::Orange();
    // Only the bullish and bearish tags get the getLastMoreLess suffix and a colour of their own;
    // any other tag keeps its plain text in orange.
    if (tag == CalendarTag::Bullish) {
        shown += CalendarMoreLess::getLastMoreLess();
        tagColor = SkinMgr::Red();
    } else if (tag == CalendarTag::Bearish) {
        shown += CalendarMoreLess::getLastMoreLess();
        tagColor = SkinMgr::Green();
    }
    const bool published = m.publicState == CalendarPublicState::Public;
    const int star = m.star;
    const QString actual = Own().calendarPublishedValue() + "\n" + m.actualText();
    // The painter holds copies of the tag, its colour, the stars and the value as they are now. A
    // later change in the model reaches this box only through a new cell, unlike the bell, which
    // reads live members.
    auto* result = new CalendarBox(
        [=](QPainter& p, const QRect& r, bool) {
            const double radius = UiScale::pxF(4);
            p.setPen(Qt::NoPen);
            p.setBrush(SkinMgr::PrimaryBg());
            p.drawRoundedRect(r, radius, radius);
            // Before publication the whole box belongs to the tag, wrapped over several lines if
            // need be, and the value is left out.
            if (!published) {
                p.setPen(SkinMgr::LightFont());
                p.setFont(calendarFont(12));
                p.drawText(r, Qt::AlignCenter | Qt::TextWordWrap, shown);
                return;
            }
            const QRectF strip(r.left(), r.top(), r.width(), UiScale::pxF(22));
            if (star >= kImportant) {
                QPainterPath path;
                path.addRoundedRect(strip, radius, radius);
                path.addRect(strip.adjusted(0, radius, 0, 0));
                p.fillPath(path.simplified(), tagColor);
                p.setPen(Qt::white);
            } else {
                p.fillRect(QRectF(r.left(), strip.bottom(), r.width(), 1), SkinMgr::Line());
                p.setPen(tagColor);
            }
            p.setFont(calendarFont(11));
            // The box's width is fixed: a tag longer than it is cut, and whole in the tooltip.
            p.drawText(strip, Qt::AlignCenter,
                       QFontMetricsF(p.font()).elidedText(shown, Qt::ElideRight, strip.width()));
            p.setPen(important(star, SkinMgr::Font()));
            p.setFont(calendarFont(13));
            // The value is centred in what the strip leaves: at scale 1 the box is 80 high and the
            // strip 22, so 58 remain.
            const QRectF below(r.left(), strip.bottom(), r.width(), r.height() - strip.height());
            p.drawText(below, Qt::AlignCenter, actual);
        },
        [](const QPoint&, const QPoint&) {
            // The tap only posts a topic. CalendarDataView listens for it and calls
            // showLiDuoKongView, so the cell needs no pointer to a page.
            post(topics::kShowCalendarSelLiDuoKon, std::string());
        });
    result->setObjectName("calendarResult");
    result->setFixedSize(UiScale::px(width), UiScale::px(80));
    // Only the published layout cuts the tag, so only it needs the tooltip. The font size must
    // match the strip's 11, and setFixedSize must come first because width() is compared here.
    if (published && QFontMetricsF(calendarFont(11)).horizontalAdvance(shown) > result->width())
        result->setToolTip(shown);
    row->addWidget(result, 0, Qt::AlignTop);
    updateBell();
}

// Reads the reminder from the clock manager again and redraws the bell. It runs at the end of
// construction, when the pointer enters or leaves, and after a choice in a cell without a
// callback. A release without a dataId cannot have a reminder and gets an empty text.
void CalendarDataCell::updateBell() {
    const CalendarDateModel& m = *model_;
    std::vector<std::int64_t> leads;
    const QString text = m.dataId ? CalendarClockManager::instance().getCalenderWarringTime(
                                        CalendarClockKind::Data, *m.dataId, &leads)
                                  : QString();
    // The first stored lead becomes the model's mark; when there is none, the mark is left as it
    // was.
    if (!leads.empty()) model_->clockMark = static_cast<int>(leads.front());
    // The release moment in epoch seconds: right in every display zone.
    ahead_ = QDateTime::currentSecsSinceEpoch() < m.pubTimeUnix;
    bellSet_ = !text.isEmpty();
    bellText_ = bellSet_ ? text : S().messageByName("warnningTime");
    const bool unpublished = m.publicState == CalendarPublicState::Unpublic;
    bell_->setVisible(bellShown() && unpublished);
    bell_->update();
}

// A set reminder keeps the bell in view until the release is published, even after its time has
// passed. Without one, the bell appears only under the pointer and only while the release lies
// ahead; ahead_ is as fresh as the last updateBell.
bool CalendarDataCell::bellShown() const {
    if (model_->publicState != CalendarPublicState::Unpublic) return false;
    return bellSet_ || (ahead_ && hover_);
}

QString CalendarDataCell::bellText() const {
    return bellText_;
}

void CalendarDataCell::enterEvent(QEnterEvent* event) {
    QWidget::enterEvent(event);
    // hover_ is set before updateBell, which decides the bell's visibility from it. The same call
    // compares the release time with the clock again, so a row left open past its moment stops
    // offering a new reminder.
    hover_ = true;
    updateBell();
}

void CalendarDataCell::leaveEvent(QEvent* event) {
    QWidget::leaveEvent(event);
    hover_ = false;
    updateBell();
}

void CalendarDataCell::openAlarm(const QPoint& global, const QPoint& local) {
    if (!model_->dataId) return;
    QWidget* top = window();
    const QPoint at = top->mapFromGlobal(global);
    // Taking the press position within the bell from the press position in the window gives the
    // bell's top: a press at 410, 8 below the bell's edge, yields 402. The pop-up is then placed
    // by the bell and not by where in it the user pressed.
    const double bellTop = at.y() - local.y();
    CalendarAlarmPanel::Item item{CalendarClockKind::Data, *model_->dataId, model_->pubTimeUnix,
                                  model_->title, strDate_.value_or(QString())};
    // The pop-up outlives this row when the page rebuilds its list: it keeps the shared record
    // and the page's guarded callback, and the row only while it lives.
    auto* panel =
        new CalendarAlarmPanel(item, [cell = QPointer<CalendarDataCell>(this), model = model_,
                                      onClock = clockCallback_](int index) {
            // A live cell sets the mark and calls the page's callback itself, so returning here
            // keeps onClock from running twice for one choice.
            if (cell) {
                cell->callBackClock(index);
                return;
            }
            model->clockMark = index;
            if (onClock) onClock(index);
        });
    panel->setObjectName("calendarAlarmPanel");
    panel->show(this, QPointF(at.x(), CalendarAlarmPanel::popupTop(bellTop, top->height())));
}

// With a callback, refreshing the view is left to its receiver. A cell built without one, as on
// the chart, redraws its own bell.
void CalendarDataCell::callBackClock(int index) {
    model_->clockMark = index;
    if (clockCallback_) {
        clockCallback_(index);
    } else {
        updateBell();
    }
}

// ---- Page ----

CalendarDataView::CalendarDataView(std::shared_ptr<CalendarHomeState> home, QWidget* parent)
    : CalendarDayPage(std::move(home), Look{}, parent) {
    setObjectName("calendarDataView");
    addNotify(topics::kUpateCalendarDate, [this] { onUpdate(); });
    // Another zone's day may lie on other service days: those not held are asked for.
    addNotify(topics::kChangeTimeZone, [this] {
        // The zone change keeps the same calendar day. getRequestDate uses only the date part, so
        // noon is just a time of day well inside it.
        getRequestDate(QDateTime(QDate::fromString(strDate, "yyyy-MM-dd"), QTime(12, 0)));
        rebuild();
    });
    addNotify(topics::kShowCalendarSelLiDuoKon, [] { showLiDuoKongView(); });
    filterSub_ =
        EventDispatch::GetInstance().listen(events::kShowCalendarFilter, [this](bool shown) {
            // The flag is stored before rebuild, which asks stripReplacement whether the panel or
            // the strip is to be shown.
            filterShown_ = shown;
            rebuild();
        });
    setUpPage();
}

void CalendarDataView::showLiDuoKongView() {
    EventDispatch::GetInstance().dispatch(EventCode::showLiDuoLiKong, std::any(true));
}

bool CalendarDataView::held(const QString& key) const {
    return CalendarDataManager::GetInstance().displayDayHeld(CalendarDataManager::Kind::Data, key);
}

// Nothing is returned here: the rows are read from the manager when kUpateCalendarDate brings the
// page to onUpdate.
void CalendarDataView::send(const QString& key) {
    CalendarDataManager::GetInstance().requestDisplayDay(CalendarDataManager::Kind::Data, key);
}

QWidget* CalendarDataView::stripReplacement() {
    if (!filterShown_) {
        // The pointer is dropped without a delete because buildStrip still holds the panel as
        // replacement_ and disposes of it there.
        filter_ = nullptr;
        return nullptr;
    }
    // The same panel is returned while the filter stays open, so repeated rebuilds do not replace
    // it and lose its state.
    if (!filter_) filter_ = new CalendarFilterPanel;
    return filter_;
}

QWidget* CalendarDataView::buildRows(const QString& key) {
    const auto list = CalendarDataManager::GetInstance().displayDayReleases(key);
    // A null result tells buildList to show the spinner or the empty note instead of rows.
    if (list.empty()) return nullptr;
    std::vector<QWidget*> rows;
    QDateTime previous;
    for (const auto& release : list) {
        // Only neighbours are compared, so the list must come ordered by time. Releases at 08:30,
        // 08:30 and 10:00 give two headers and three cells; the header takes its colours from the
        // first release of its group. Testing for empty rows gives the first release a header
        // whatever its time.
        if (rows.empty() || release->pubTime != previous) {
            // A time header over the releases that share a moment.
            const QColor dot = important(release->star, SkinMgr::DisableFont());
            const QColor text = important(release->star, SkinMgr::TipFont());
            const QString time = release->timePending
                                     ? release->timeText()
                                     : calendarDisplayTime(release->pubTimeUnix).toString("HH:mm");
            auto* header = new CalendarBox([=](QPainter& p, const QRect& r, bool) {
                const double s = UiScale::pxF(5);
                p.setPen(Qt::NoPen);
                p.setBrush(dot);
                p.drawRoundedRect(QRectF(0, (r.height() - s) / 2, s, s), 1, 1);
                p.setPen(text);
                p.setFont(calendarFont(13));
                p.drawText(QRectF(s + UiScale::pxF(8), 0, r.width(), r.height()),
                           Qt::AlignLeft | Qt::AlignVCenter, time);
            });
            header->setObjectName("calendarTimeHeader");
            header->setFixedHeight(UiScale::px(24));
            header->setContentsMargins(0, UiScale::px(5), 0, 0);
            rows.push_back(header);
            previous = release->pubTime;
        }
        // Reminders name the service day that holds the release.
        rows.push_back(new CalendarDataCell(release, calendarDayKey(release->pubTime.date()),
                                            clockCallback()));
    }
    return guidedList(rows);
}

}  // namespace quillon
