#pragma once

#include <QDateTime>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

// One notice addressed to the signed-in user.
struct UserNewsInfo {
    int msgType = 0;
    QDateTime msgTime;
    std::string title;
    std::string content;
    std::string msgID;
    // msgTime as "yyyy/MM/dd HH:mm:ss" in the display time zone, made when read so that a zone
    // switch shows at once; empty without a time.
    std::string strTime() const;
    // 0 unread, 1 read.
    int status = 0;
};

// The window's notices and the number of unread ones per message type, which drives the red
// dots. "strUpdateDotNum" tells the screens the counts may have changed.
class UserNewsMgr : public engine::Singleton<UserNewsMgr> {
  public:
    static UserNewsMgr& getInstance() { return GetInstance(); }

    // Updates every stored notice with the same id, or appends it; the unread counts are
    // recounted. Posts nothing.
    void pushNews(const UserNewsInfo& news);
    // Marks the first unread notice with the id read; posts "strUpdateDotNum" in every case.
    void updateNewsStatus(const std::string& id);
    // Recounts the unread notices per type; posts "strUpdateDotNum".
    void resetRedDotNum();
    // Marks every notice with one of the ids read, then resetRedDotNum.
    void markRead(const std::vector<std::string>& ids);
    int getAllRedDotNum() const;
    const UserNewsInfo* getUserNews(const std::string& id) const;
    // Removes the last notice with the id and recounts; nothing is posted.
    void removeUserNews(const std::string& id);
    // Empties the list, then resetRedDotNum.
    void clearData();
    // Newest first; notices of the same time keep their order.
    void sort();

    const std::vector<UserNewsInfo>& vtUserNews() const { return vtUserNews_; }
    const std::map<int, int>& mapRedDotNum() const { return mapRedDotNum_; }

  private:
    void recount();

    std::vector<UserNewsInfo> vtUserNews_;
    std::map<int, int> mapRedDotNum_;
};

}  // namespace quillon
