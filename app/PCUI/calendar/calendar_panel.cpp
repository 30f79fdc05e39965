/*
 * Runs the tab bar, its tools and the stack of three pages, and lays a chooser over them on
 * request. The pages share one CalendarHomeState with the home view. The filter and month taps do
 * not write that state: they send events, and the home view's own listeners store the value and
 * rebuild the bar. The buttons keep the selected or lit look they were made with, so a change of
 * tab or mode has to go through rebuild to be seen.
 */
#include "app/PCUI/calendar/calendar_panel.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QPainter>
#include <QResizeEvent>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DataBase/economic_calendar/calendar_data_manager.h"
#include "app/NetModule/events/calendar_topics.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/calendar/calendar_data_view.h"
#include "app/PCUI/calendar/calendar_event_view.h"
#include "app/PCUI/calendar/calendar_filter_panel.h"
#include "app/PCUI/calendar/calendar_holiday_view.h"
#include "app/PCUI/calendar/calendar_widgets.h"
#include "app/UI/common/basics/layout_utils.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/my_underline_tab_indicator.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

// The value posted with kTapLeftPanel when the close tool is tapped.
constexpr int kLeftCalendarTag = 2;
// Message names in tab order. The same index picks the page in pages_ and in the stack, so the
// three orders must stay alike.
constexpr const char* kTabKeys[] = {"riliData", "riliEvent", "riliHoliday"};

// One entry of the tool row. The method pointer `tap` is both the action and the way rebuild
// recognises the tools that can be lit.
struct Tool {
    const char* name;
    char32_t glyph;
    bool dataOnly;
    void (CalendarHomeView::*tap)();
};
// Listed in the order they appear from left to right.
constexpr Tool kTools[] = {
    {"calendarRefresh", 0xE57B, true, &CalendarHomeView::tapRefresh},
    {"calendarFilter", 0xE5A6, true, &CalendarHomeView::tapFilter},
    {"calendarMonth", 0xE5C8, false, &CalendarHomeView::tapMonth},
    {"calendarClose", 0xE539, false, &CalendarHomeView::tapClose},
};

// A tab's title in the big size, bold and orange while selected, with the orange underline
// (30 wide, 2 thick, scaled) centred under it.
QFont tabFont(bool selected) {
    // calendarFont scales the size it is given, so the factor is divided out first. With a font
    // size of 24 and a factor of 1.5 it is handed 16.
    return calendarFont(Font::BIG_FONT_SIZE() / UiScale::factor(), selected);
}

// `selected` is fixed when the tab is made, while the skin's colours are read at each paint.
CalendarBox* tabButton(const QString& title, bool selected, std::function<void()> onTap) {
    auto* tab = new CalendarBox(
        [title, selected](QPainter& p, const QRect& r, bool) {
            p.setFont(tabFont(selected));
            p.setPen(selected ? SkinMgr::Orange() : SkinMgr::Font());
            p.drawText(r, Qt::AlignCenter, title);
            if (!selected) return;
            const MyUnderlineTabIndicator line({SkinMgr::Orange(), UiScale::pxF(2)}, {},
                                               UiScale::pxF(30));
            line.paint(p, QRectF(r), Qt::LeftToRight);
        },
        [onTap = std::move(onTap)](const QPoint&, const QPoint&) { onTap(); });
    tab->setAccessibleName(title);
    tab->setCursor(Qt::PointingHandCursor);
    return tab;
}

// A 16-pixel tool glyph in the light text colour, in the text colour while hovered, orange
// while its mode is on.
CalendarBox* toolButton(char32_t glyph, bool lit, std::function<void()> onTap) {
    auto* tool = new CalendarBox(
        [glyph, lit](QPainter& p, const QRect& r, bool hovered) {
            const double side = UiScale::pxF(16);
            p.setRenderHint(QPainter::Antialiasing);
            IconGlyphs::paint(
                p, glyph,
                QRectF(QRectF(r).center() - QPointF(side / 2, side / 2), QSizeF(side, side)),
                lit       ? SkinMgr::Orange()
                : hovered ? SkinMgr::Font()
                          : SkinMgr::LightFont());
        },
        [onTap = std::move(onTap)](const QPoint&, const QPoint&) { onTap(); });
    tool->setCursor(Qt::PointingHandCursor);
    return tool;
}

}  // namespace

// The state is made before the pages, which all receive the same pointer, and the tab row and the
// stack are in place before the first rebuild fills the bar.
CalendarHomeView::CalendarHomeView(QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this), state_(std::make_shared<CalendarHomeState>()) {
    setObjectName("calendarHomeView");
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setFixedHeight(UiScale::px(36));
    tabRow_ = new QHBoxLayout(bar);
    tabRow_->setContentsMargins(UiScale::px(8), 0, UiScale::px(8), 0);
    // The tabs and tools carry their own margins.
    tabRow_->setSpacing(0);
    column->addWidget(bar);
    stack_ = new QStackedWidget(this);
    // The order in the array becomes the order in the stack, which lets selectTab use one index
    // for both.
    pages_[0] = new CalendarDataView(state_, stack_);
    pages_[1] = new CalendarEventView(state_, stack_);
    pages_[2] = new CalendarHolidayView(state_, stack_);
    for (CalendarDayPage* page : pages_)
        stack_->addWidget(page);
    column->addWidget(stack_, 1);
    // The topic carries the wanted month state, not a request to flip it, so sending the same
    // value twice changes nothing further.
    addNotify(topics::kShowRili, [this](bool month) {
        state_->bShowMonth = month;
        rebuild();
    });
    addNotify(topics::kThemeMode, [this] { rebuild(); });
    filterSub_ =
        EventDispatch::GetInstance().listen(events::kShowCalendarFilter, [this](bool shown) {
            state_->bShowFilter = shown;
            rebuild();
        });
    initState();
    rebuild();
}

void CalendarHomeView::selectTab(int index) {
    // An index outside 0 to 2 and the tab already shown are both ignored, which also spares a
    // needless rebuild.
    if (index < 0 || index >= kTabs || index == tab_) return;
    // Set before rebuild, which reads it to choose the selected tab and the tools on show.
    tab_ = index;
    stack_->setCurrentIndex(index);
    rebuild();
}

void CalendarHomeView::tapRefresh() {
    // The shown day may span two of the service's days.
    CalendarDataManager& data = CalendarDataManager::GetInstance();
    for (const QString& key : CalendarDataManager::serviceDaysOf(state_->strDataDate))
        data.sendRequestRiliData(key);
}

// The new value is worked out before the dispatch, because the listener in this class writes
// bShowFilter. The month is switched off whether the filter opens or closes, so the two modes are
// not left on together.
void CalendarHomeView::tapFilter() {
    const bool shown = !state_->bShowFilter;
    EventDispatch::GetInstance().dispatch(events::kShowCalendarFilter, shown);
    post(topics::kShowRili, false);
}

// The mirror of tapFilter: the filter is switched off first, then the month is flipped. With the
// filter on and the month off, one tap ends with the filter off and the month on.
void CalendarHomeView::tapMonth() {
    EventDispatch::GetInstance().dispatch(events::kShowCalendarFilter, false);
    post(topics::kShowRili, !state_->bShowMonth);
}

// The view does not hide itself; it only announces the tap with its tag.
void CalendarHomeView::tapClose() {
    post(topics::kTapLeftPanel, kLeftCalendarTag);
}

// Replaces the whole bar from tab_ and the shared state, so both must be up to date before the
// call.
void CalendarHomeView::rebuild() {
    // The old buttons leave the screen at once, before the row is cleared. A tap on a tab arrives
    // here from inside that tab's own mouse handler. The stretch in the row has no widget, hence
    // the check.
    for (int i = 0; i < tabRow_->count(); ++i)
        if (QWidget* w = tabRow_->itemAt(i)->widget()) w->hide();
    clearLayout(tabRow_);
    for (int i = 0; i < kTabs; ++i) {
        const bool selected = i == tab_;
        const QString title = S().messageByName(kTabKeys[i]);
        auto* tab = tabButton(title, selected, [this, i] { selectTab(i); });
        tab->setObjectName(QStringLiteral("calendarTab%1").arg(i));
        // As wide as the bold title and a margin, at least as wide as the underline.
        const int wide = QFontMetrics(tabFont(true)).horizontalAdvance(title) + UiScale::px(16);
        // Measured in bold for unselected tabs too, so the tabs do not shift when the selection
        // moves. At scale 1 a title 50 wide gives 66, and one 10 wide gives 26, raised to 40.
        tab->setFixedSize(std::max(wide, UiScale::px(40)), UiScale::px(36));
        tabRow_->addWidget(tab);
    }
    // Pushes the tools to the right end of the bar.
    tabRow_->addStretch(1);
    for (const Tool& tool : kTools) {
        // The event and holiday tabs keep only the month and close tools.
        if (tool.dataOnly && tab_ != 0) continue;
        // Only the filter and month tools stand for a mode; refresh and close are never lit.
        const bool lit = (tool.tap == &CalendarHomeView::tapFilter && state_->bShowFilter) ||
                         (tool.tap == &CalendarHomeView::tapMonth && state_->bShowMonth);
        auto* icon = toolButton(tool.glyph, lit, [this, tap = tool.tap] { (this->*tap)(); });
        icon->setObjectName(tool.name);
        icon->setFixedSize(UiScale::px(28), UiScale::px(36));
        tabRow_->addWidget(icon);
    }
    // Named with its class because a plain rebuild() would call this override again without end.
    BasePageState::rebuild();
}

// ---- Panel ----

CalendarPanel::CalendarPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("calendarPanel");
    setFixedWidth(UiScale::px(kWidth));
    // A plain widget paints its palette's window colour only with this set.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, SkinMgr::Panel());
    setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    home_ = new CalendarHomeView(this);
    layout->addWidget(home_);
    // An event that carries any value opens the chooser and an empty one closes it; the value
    // itself is not read.
    chooserSub_ = EventDispatch::GetInstance()
                      .getStream<std::any>(EventCode::showLiDuoLiKong)
                      .listen([this](const std::any& value) { showChooser(value.has_value()); });
}

// Repeated calls are harmless: a second show keeps the chooser already open, and a hide without
// one does nothing.
void CalendarPanel::showChooser(bool shown) {
    if (!shown) {
        // Deletion waits for the event loop, so a handler of the chooser that is still running can
        // finish. The pointer is cleared at once, so a show right after makes a new chooser.
        if (chooser_) chooser_->deleteLater();
        chooser_ = nullptr;
        return;
    }
    if (chooser_) return;
    chooser_ = new CalendarLiDuoKongView(this);
    // The chooser is outside the layout and is placed by hand, over the full width and at most 510
    // high. At scale 1 a panel 400 high gives it 400, one 900 high gives it 510.
    chooser_->setGeometry(0, 0, width(), std::min(height(), UiScale::px(510)));
    // A child added to a parent already on screen stays hidden until shown; raise then puts it
    // above the home view.
    chooser_->show();
    chooser_->raise();
}

void CalendarPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // No layout moves the chooser, so the same geometry is applied again at each new size.
    if (chooser_) chooser_->setGeometry(0, 0, width(), std::min(height(), UiScale::px(510)));
}

}  // namespace quillon
