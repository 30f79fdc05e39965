#include "app/DataBase/news/news_data_manager.h"

#include <nlohmann/json.hpp>

#include "app/DataBase/economic_calendar/calendar_data_manager.h"

namespace quillon {

void NewsDataManager::receiveMsg(const std::string& text) {
    items_.push_back(text);
    if (items_.size() > kMaxItems) items_.pop_front();
    // A newly inserted data release brings its actual value to the calendar.
    const auto item = nlohmann::ordered_json::parse(text, nullptr, false);
    const auto action = item.is_object() ? item.find("action") : item.end();
    if (action == item.end() || !action->is_number_integer() || action->get<int>() != 1) return;
    if (const auto live = CalendarLiveValue::fromNews(item))
        CalendarDataManager::GetInstance().updateRiliDate(*live);
}

}  // namespace quillon
