/*
 * Builds the popup that lists the economic releases behind the calendar marks of a chart, and the
 * book through which the chart opens it. The marks carry times, and the constructor looks up the
 * releases filed under those times in ChartManager, then sizes the content from their number. The
 * header shows the span of the times above a scrolling list.
 */
#include "app/PCUI/chart/side/chart_calendar_panel.h"

#include <QDateTime>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/PCData/font.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/calendar/calendar_data_view.h"
#include "app/PCUI/chart/alerts/alert_controls.h"
#include "app/UI/ChartWindow/Painter/layer_painters.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/base_control.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

constexpr double kSidePanelWidth = 348;
constexpr double kHeaderHeight = 36;

class PanelCalendarBook final : public ChartCalendarBook {
  public:
    double panelWidth() const override { return ChartCalendarPanel::getWidth(); }
    // The panel is shown first and tested afterwards, because only show settles whether it floats.
    void showCalendarPanel(std::span<const CalendarPos> marks, QPointF at) override {
        QWidget* context = &engine::Engine::requireCurrent().window();
        auto* panel = new ChartCalendarPanel(marks);
        panel->show(context, at);
        // Nothing owns a panel that did not float (another one is open, or no overlay).
        if (!panel->isFloating()) delete panel;
    }
};

QString shownTime(std::int64_t seconds) {
    return calendarDisplayTime(seconds).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

}  // namespace

double ChartCalendarPanel::getWidth() {
    return UiScale::pxF(kSidePanelWidth);
}

// Counts 100 for each release up to kShownRows and 60 besides, which includes the header's 36, and
// scales the sum. One release makes 160 before scaling; those beyond the cap are reached by
// scrolling.
double ChartCalendarPanel::heightFor(std::size_t releases) {
    const auto shown = static_cast<double>(std::min<std::size_t>(releases, kShownRows));
    return UiScale::pxF(shown * 100 + 60);
}

// Reads only the first and last entry, so the times must be sorted. A single time stands alone,
// several give "first~last", and none gives an empty text.
QString ChartCalendarPanel::headerText(std::span<const std::int64_t> sortedTimes) {
    if (sortedTimes.empty()) return {};
    QString text = shownTime(sortedTimes.front());
    if (sortedTimes.size() > 1) text += QStringLiteral("~") + shownTime(sortedTimes.back());
    return text;
}

ChartCalendarPanel::ChartCalendarPanel(std::span<const CalendarPos> marks, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this) {
    setObjectName(QStringLiteral("chartCalendarPanel"));
    const auto& filed = ChartManager::GetInstance().calendarMarks();
    for (const CalendarPos& mark : marks) {
        // A mark with no releases filed still adds its time to the header. The releases keep the
        // order of the marks, as only the times are sorted afterwards.
        if (const auto it = filed.find(mark.time); it != filed.end())
            releases_.insert(releases_.end(), it->second.begin(), it->second.end());
        times_.push_back(mark.time);
    }
    std::sort(times_.begin(), times_.end());

    auto* content = new QWidget;
    // Has to follow the loop above, since the height depends on the number of releases collected.
    content->setFixedSize(static_cast<int>(getWidth()),
                          static_cast<int>(heightFor(releases_.size())));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* header = new QLabel(headerText(times_));
    header->setObjectName(QStringLiteral("chartCalendarHeader"));
    header->setFixedHeight(UiScale::px(kHeaderHeight));
    header->setAlignment(Qt::AlignCenter);
    header->setFont(Font::Font_BigSize_NormalWeight().font());
    header->setStyleSheet(QStringLiteral("background: %1; color: %2")
                              .arg(SkinMgr::PrimaryBg().name(), SkinMgr::Font().name()));
    column->addWidget(header);
    auto* list = new QWidget;
    auto* rows = new QVBoxLayout(list);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    for (const auto& release : releases_)
        rows->addWidget(new CalendarDataCell(release));
    // Takes up the spare height, so a short list stays at the top and its cells are not spread
    // out.
    rows->addStretch(1);
    column->addWidget(sideScroll(list), 1);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(contentsMargins());
    layout->addWidget(BaseControl::singleBg(content));
    initState();
}

// Callers get the interface only, as the class behind it is local to this file.
std::shared_ptr<ChartCalendarBook> makeChartCalendarBook() {
    return std::make_shared<PanelCalendarBook>();
}

}  // namespace quillon
