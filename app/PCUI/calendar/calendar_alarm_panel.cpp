/*
 * Shows a column of reminder choices for a calendar row and carries out the one tapped. Each
 * button passes its index to choose, which stores the lead through CalendarClockManager, then
 * tells the caller and hides the panel. The caller works out the position with popupTop before it
 * shows the panel.
 */
#include "app/PCUI/calendar/calendar_alarm_panel.h"

#include <QVBoxLayout>

#include "app/PCData/skin_mgr.h"
#include "app/PCUI/calendar/calendar_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"

namespace quillon {

CalendarAlarmPanel::CalendarAlarmPanel(Item item, std::function<void(int)> callback,
                                       QWidget* parent)
    : BasePopupPanel(parent),
      BasePageState(this),
      item_(std::move(item)),
      callback_(std::move(callback)) {
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, UiScale::px(4), 0, UiScale::px(4));
    column->setSpacing(0);
    for (int i = 0; i < CalendarClockManager::kChoices; ++i) {
        auto* button = calendarButton(S().messageByName("warnningTime" + std::to_string(i)),
                                      SkinMgr::Font(), [this, i] { choose(i); });
        button->setObjectName(QStringLiteral("calendarAlarm%1").arg(i));
        button->setFixedSize(UiScale::px(kButtonWidth), UiScale::px(kButtonHeight));
        column->addWidget(button);
    }
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(contentsMargins());
    layout->addWidget(BaseControl::singleBg(content));
    initState();
}

void CalendarAlarmPanel::choose(int index) {
    // The lead is stored before the callback runs, because a release row reads it back from the
    // manager to redraw its bell.
    CalendarClockManager::instance().changeWarring(item_.kind, item_.id, item_.time, item_.message,
                                                   index, item_.dayKey);
    if (callback_) callback_(index);
    hide();
}

// In a window 800 high at scale 1, a bell at 500 needs room down to 735 and opens at 525; one at
// 600 would need 835, so it opens upward at 365.
double CalendarAlarmPanel::popupTop(double top, double windowHeight) {
    const double room = UiScale::pxF(kRoom);
    return top + room > windowHeight ? top - room : top + UiScale::pxF(kBelow);
}

}  // namespace quillon
