/*
 * Turns tapped chart marks into a pop-up of release cells. The chart knows only the
 * ChartCalendarBook interface; the implementation here builds a popup from the marks and shows it
 * at the given point over the engine's window. The popup looks up each mark's time among the
 * releases ChartManager has filed.
 */
#include "app/PCUI/calendar/chart_calendar_popup.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include "app/DataBase/kline/chart_manager.h"
#include "app/PCUI/calendar/calendar_data_view.h"
#include "app/UI/ChartWindow/Painter/layer_painters.h"
#include "app/UI/common/basics/ui_scale.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

// The limit for the whole popup, not for each mark.
constexpr std::size_t kMaxShown = 5;

class PopupCalendarBook final : public ChartCalendarBook {
  public:
    double panelWidth() const override { return UiScale::pxF(ChartCalendarPopup::kWidth); }
    void showCalendarPanel(std::span<const CalendarPos> marks, QPointF at) override {
        // Needs a current engine, whose window the popup is shown over.
        QWidget* context = &engine::Engine::requireCurrent().window();
        auto* popup = new ChartCalendarPopup(marks);
        popup->show(context, at);
    }
};

}  // namespace

ChartCalendarPopup::ChartCalendarPopup(std::span<const CalendarPos> marks, QWidget* parent)
    : BasePopupPanel(parent), BasePageState(this) {
    setObjectName("chartCalendarPopup");
    auto* content = new QWidget;
    content->setFixedWidth(UiScale::px(kWidth));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, UiScale::px(6), 0, UiScale::px(6));
    const auto& filed = ChartManager::GetInstance().calendarMarks();
    std::size_t shown = 0;
    for (const CalendarPos& mark : marks) {
        const auto it = filed.find(mark.time);
        // A mark whose time has no filed releases adds nothing.
        if (it == filed.end()) continue;
        // The count runs on across marks: with three releases under the first and four under the
        // second, all three and then two are shown.
        for (const auto& release : it->second)
            if (shown++ < kMaxShown) column->addWidget(new CalendarDataCell(release));
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(contentsMargins());
    layout->addWidget(BaseControl::singleBg(content));
    initState();
}

std::shared_ptr<ChartCalendarBook> makeChartCalendarBook() {
    return std::make_shared<PopupCalendarBook>();
}

}  // namespace quillon
