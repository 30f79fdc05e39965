/*
 * Keeps the notices in one list and derives the unread counts per type from it, so the counts are
 * rebuilt and never adjusted on their own. Methods that post do so after the rebuild, so a
 * listener that reads the counts gets the new ones. Sorting skips the recount because order does
 * not affect it.
 */
#include "app/DataBase/news/user_news_mgr.h"

#include <algorithm>

#include "app/DataBase/economic_calendar/calendar_date_model.h"
#include "app/NetModule/events/notify_center.h"

namespace quillon {

std::string UserNewsInfo::strTime() const {
    if (!msgTime.isValid()) return {};
    return calendarDisplayTime(msgTime.toSecsSinceEpoch())
        .toString("yyyy/MM/dd HH:mm:ss")
        .toStdString();
}

void UserNewsMgr::pushNews(const UserNewsInfo& news) {
    bool matched = false;
    for (auto& held : vtUserNews_) {
        if (held.msgID != news.msgID) continue;
        matched = true;
        held.content = news.content;
        held.title = news.title;
        held.status = news.status;
        held.msgType = news.msgType;
        held.msgTime = news.msgTime;
    }
    if (!matched) vtUserNews_.push_back(news);
    // Counting again rather than stepping keeps the red dots right when a notice turns unread
    // again or changes its type.
    recount();
}

void UserNewsMgr::updateNewsStatus(const std::string& id) {
    // The status test is part of the search, so read copies are passed over: with statuses 1, 0, 0
    // under one id, only the second copy changes.
    const auto it = std::find_if(vtUserNews_.begin(), vtUserNews_.end(), [&](const auto& held) {
        return held.msgID == id && held.status == 0;
    });
    if (it != vtUserNews_.end()) it->status = 1;
    recount();
    post(topics::kUpdateDotNum);
}

void UserNewsMgr::resetRedDotNum() {
    recount();
    post(topics::kUpdateDotNum);
}

void UserNewsMgr::markRead(const std::vector<std::string>& ids) {
    for (auto& held : vtUserNews_) {
        if (std::find(ids.begin(), ids.end(), held.msgID) != ids.end()) held.status = 1;
    }
    resetRedDotNum();
}

int UserNewsMgr::getAllRedDotNum() const {
    int sum = 0;
    for (const auto& [type, count] : mapRedDotNum_)
        sum += count;
    return sum;
}

// The pointer refers into the list itself, so adding, removing, clearing or sorting can leave it
// dangling or on another notice.
const UserNewsInfo* UserNewsMgr::getUserNews(const std::string& id) const {
    for (const auto& held : vtUserNews_) {
        if (held.msgID == id) return &held;
    }
    return nullptr;
}

void UserNewsMgr::removeUserNews(const std::string& id) {
    for (auto it = vtUserNews_.rbegin(); it != vtUserNews_.rend(); ++it) {
        if (it->msgID == id) {
            // base() lies one position past the reverse iterator's element: for a match at index
            // 1, it.base() is index 2 and std::next(it).base() is index 1.
            vtUserNews_.erase(std::next(it).base());
            // A removed unread notice no longer counts.
            recount();
            return;
        }
    }
}

void UserNewsMgr::clearData() {
    vtUserNews_.clear();
    resetRedDotNum();
}

void UserNewsMgr::sort() {
    // A strict order: sorting with a comparison that never answers "equal" is undefined.
    std::stable_sort(vtUserNews_.begin(), vtUserNews_.end(),
                     [](const auto& a, const auto& b) { return a.msgTime > b.msgTime; });
}

void UserNewsMgr::recount() {
    // Types without unread notices get no entry: types 2, 2, 5 with statuses 0, 1, 0 give {2: 1,
    // 5: 1}.
    mapRedDotNum_.clear();
    for (const auto& held : vtUserNews_) {
        if (held.status == 0) ++mapRedDotNum_[held.msgType];
    }
}

}  // namespace quillon
