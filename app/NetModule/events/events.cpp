// The table of the coded streams: their names and which of them replay.
#include <array>
#include <string_view>

#include "app/NetModule/events/event_dispatch.h"

namespace quillon {
namespace {

// One stream's settings. bSave becomes the Event's replay flag: when true, a new listener first
// receives the latest value.
struct EventRow {
    EventCode code;
    std::string_view name;
    bool bSave;
};

// Every EventCode needs a row: EventDispatch fills its map from these, and its at() throws for a
// code without one. The size is written out, so a row too many does not compile, but a row too few
// leaves a zeroed entry that repeats changeTheme with an empty name.
constexpr std::array<EventRow, 25> kEvents{{
    {EventCode::changeTheme, "changeTheme", true},
    {EventCode::fastRegister, "fastRegister", false},
    {EventCode::news, "news", true},
    {EventCode::updateTradeState, "updateTradeState", true},
    {EventCode::changeFavorite, "changeFavorite", false},
    {EventCode::changeTDRisk, "changeTDRisk", false},
    {EventCode::changeFutuRisk, "changeFutuRisk", false},
    {EventCode::updateConnectText, "updateConnectText", false},
    {EventCode::updateAdvQuote, "updateAdvQuote", false},
    {EventCode::updateFutuPositioned, "updateFutuPositioned", false},
    {EventCode::updateIcbcPositioned, "updateIcbcPositioned", false},
    {EventCode::updateDemoPositioned, "updateDemoPositioned", false},
    {EventCode::showQuoteWall, "showQuoteWall", false},
    {EventCode::showVideoList, "showVideoList", false},
    {EventCode::showNewsContent, "showNewsContent", false},
    {EventCode::showCalendarFilter, "showCalendarFilter", false},
    {EventCode::showLiDuoLiKong, "showLiDuoLiKong", false},
    {EventCode::showChartBorder, "showChartBorder", false},
    {EventCode::showSearchStock, "showSearchStock", false},
    {EventCode::showCaptureLogo, "showCaptureLogo", false},
    {EventCode::showNewSetting, "showNewSetting", false},
    {EventCode::showChartMenuSubItem, "showChartMenuSubItem", false},
    {EventCode::showFavRename, "showFavRename", false},
    {EventCode::showPanelCaptureLogo, "showPanelCaptureLogo", false},
    {EventCode::showPerformance, "showPerformance", false},
}};

}  // namespace

std::string toString(EventCode code) {
    for (const EventRow& row : kEvents)
        if (row.code == code) return "EventCode." + std::string(row.name);
    // Reached only by a value without a row, such as an integer cast to EventCode.
    return "EventCode.unknown";
}

// Each call makes Events with state of their own, bound to the engine current at that moment, so
// two dispatchers share neither listeners nor saved values.
std::vector<Event> EventList::eventList() {
    std::vector<Event> list;
    list.reserve(kEvents.size());
    for (const EventRow& row : kEvents)
        list.emplace_back(row.code, row.bSave);
    return list;
}

}  // namespace quillon
