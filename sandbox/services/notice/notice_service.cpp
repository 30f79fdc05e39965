/*
 * Keeps notices in memory with each user's read and deleted ids, and hands them out two ways: as
 * JSON to an HTTP query and as binary bodies pushed to gateway sessions. Both ways take the read
 * status from the same sets, so a mark received on the gateway shows in the next HTTP reply. A
 * session has to be bound to its user before pushes reach it and before its marks count for that
 * user. A timer thread can publish live notices through the same path as a direct call.
 */
#include "sandbox/services/notice/notice_service.h"

#include <charconv>
#include <ctime>
#include <string_view>

#include <nlohmann/json.hpp>

#include "sandbox/gateway.h"
#include "sandbox/services/body.h"

namespace quillon::sandbox {
namespace {

// Only parts that are a number from end to end count: "1|x|3" gives {1, 3}, and "2x" or an empty
// part is dropped without failing the rest.
std::set<int> filteredTypes(std::string_view filter) {
    std::set<int> types;
    while (!filter.empty()) {
        const auto bar = filter.find('|');
        const std::string_view part = filter.substr(0, bar);
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (error == std::errc() && end == part.data() + part.size()) types.insert(value);
        // The last part has no bar after it. Without this exit, npos + 1 would wrap to 0, nothing
        // would be removed and the loop would not end.
        if (bar == std::string_view::npos) break;
        filter.remove_prefix(bar + 1);
    }
    return types;
}

// The ids of a read mark or a deletion: int32 count, then the ids as texts.
std::vector<std::string> idList(std::span<const std::uint8_t> body) {
    BodyReader reader(body);
    const auto count = static_cast<std::int32_t>(reader.u32());
    std::vector<std::string> ids;
    // The count comes from the sender, so the reader's state bounds the loop too: a count larger
    // than the body ends at the first failed read, and a negative one reads nothing.
    for (std::int32_t i = 0; i < count && reader.ok(); ++i) {
        std::string id = reader.str();
        if (reader.ok()) ids.push_back(std::move(id));
    }
    return ids;
}

// Missing, non-numeric or overflowing text leaves 0, a user who gets only the notices meant for
// everyone. Digits before other text still count, so "42abc" gives 42.
std::uint64_t toUser(const std::string& text) {
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

NoticeService::NoticeService() : NoticeService(Settings{}) {}

NoticeService::NoticeService(Settings settings) : settings_(std::move(settings)) {}

NoticeService::~NoticeService() {
    stop();
}

void NoticeService::start(Gateway& gateway, std::chrono::milliseconds interval) {
    // Assigning to a thread that is still joinable would terminate the program, so a second start
    // changes nothing until stop() has joined the first.
    if (interval.count() <= 0 || runner_.joinable()) return;
    {
        std::lock_guard lock(timerMutex_);
        stopping_ = false;
    }
    runner_ = std::thread([this, &gateway, interval] {
        std::unique_lock lock(timerMutex_);
        // wait_for returns the predicate's value: false means the interval passed and a notice is
        // due, true means stop() was called.
        while (!wake_.wait_for(lock, interval, [this] { return stopping_; })) {
            // Publishing runs without the timer lock, so stop() can set its flag meanwhile. The
            // predicate is checked again before the next wait, so that flag is not missed.
            lock.unlock();
            publishLive(gateway, std::time(nullptr));
            lock.lock();
        }
    });
}

void NoticeService::stop() {
    {
        std::lock_guard lock(timerMutex_);
        // Set under the timer lock so that the change cannot fall between the runner's check of
        // the flag and its wait, where the notification would be lost.
        stopping_ = true;
    }
    wake_.notify_all();
    if (runner_.joinable()) runner_.join();
}

std::string NoticeService::publishLive(Gateway& gateway, std::int64_t now) {
    int n = 0;
    {
        std::lock_guard lock(mutex_);
        // Counting under the lock keeps ids distinct when the timer and a direct call meet. The
        // lock must be gone before publish(), which takes the same non-recursive mutex.
        n = ++liveCount_;
    }
    const std::string id = "live-" + std::to_string(n);
    publish(gateway,
            {id, "实时通知 " + std::to_string(n),
             "第" + std::to_string(n) + "条实时通知：<b>行情服务</b>运行正常。", now, 1, 0, 0});
    return id;
}

void NoticeService::mount(httplib::Server& server) {
    server.Get(settings_.path,
               [this](const httplib::Request& request, httplib::Response& response) {
                   Query query;
                   for (const auto& [name, value] : request.params)
                       query.params[name] = value;
                   for (const char* header : {"x-version", "x-app-id"}) {
                       if (request.has_header(header))
                           query.headers[header] = request.get_header_value(header);
                   }
                   int status = 0;
                   std::string failBody;
                   {
                       std::lock_guard lock(mutex_);
                       // Recorded before the failure is looked at, so queries() also lists the
                       // queries that got a failure reply.
                       queries_.push_back(query);
                       status = failStatus_;
                       failBody = failBody_;
                   }
                   if (status != 0) {
                       response.status = status;
                       response.set_content(failBody, "application/json");
                       return;
                   }
                   const auto param = [&](const char* name) {
                       const auto it = query.params.find(name);
                       return it == query.params.end() ? std::string() : it->second;
                   };
                   response.set_content(listFor(toUser(param("userid")), param("filter")),
                                        "application/json; charset=utf-8");
               });
}

void NoticeService::attach(Gateway& gateway) {
    gateway.registerHandler(kReadMessage, [this](GatewaySession& session, auto body) {
        const std::vector<std::string> ids = idList(body);
        std::uint64_t user = 0;
        {
            std::lock_guard lock(mutex_);
            const auto it = sessions_.find(session.id());
            user = it == sessions_.end() ? 0 : it->second;
        }
        // markRead() takes mutex_ itself, hence the lookup's own scope above. A session without a
        // binding marks for user 0.
        markRead(user, ids);
        BodyWriter reply(kReadMessage);
        reply.u16(1).u32(ids.size());
        for (const std::string& id : ids)
            reply.str(id);
        session.send(reply.take());
    });
    gateway.registerHandler(kDelNews, [this](GatewaySession& session, auto body) {
        const std::vector<std::string> ids = idList(body);
        std::lock_guard lock(mutex_);
        const auto it = sessions_.find(session.id());
        // Deleting only hides the ids from this user's list; the notice stays stored for the
        // others, and no confirmation is sent.
        deleted_[it == sessions_.end() ? 0 : it->second].insert(ids.begin(), ids.end());
    });
}

void NoticeService::bindSession(std::uint64_t session, std::uint64_t user) {
    std::lock_guard lock(mutex_);
    sessions_[session] = user;
}

void NoticeService::publish(Gateway& gateway, SandboxNotice notice) {
    addNotice(notice);
    std::map<std::uint64_t, std::uint64_t> sessions;
    {
        std::lock_guard lock(mutex_);
        // Works on a copy because pushBody() locks mutex_ again through readBy().
        sessions = sessions_;
    }
    for (const auto& [session, user] : sessions) {
        if (notice.userId != 0 && notice.userId != user) continue;
        gateway.sendTo(session, pushBody(user, {notice}));
    }
}

void NoticeService::addDemoNotices(std::int64_t now) {
    addNotice({"demo-maintenance", "系统维护通知",
               "本周六<b>22:00</b>至次日<font color=\"#FE7241\">02:00</font>系统维护，"
               "期间暂停行情服务。<br/>详情见<a href=\"https://www.quillon.example/notice\">"
               "维护公告</a>。",
               now - 3600, 1, 0, 0});
    addNotice({"demo-welcome", "欢迎使用", "<big>欢迎</big>使用行情交易终端。", now - 86400 * 3, 1,
               0, 0});
}

std::vector<std::uint8_t> NoticeService::pushBody(std::uint64_t user,
                                                  const std::vector<SandboxNotice>& notices) const {
    const std::set<std::string> read = readBy(user);
    BodyWriter w(kUserNews);
    w.u16(1).u16(notices.size());
    for (const SandboxNotice& n : notices) {
        // The time goes out as 32 bits, and importance precedes the type, the reverse of their
        // order in SandboxNotice.
        w.str(n.msgID).str(n.title).str(n.content).u32(static_cast<std::uint32_t>(n.msgTime));
        w.u8(n.important).u8(n.msgType).u8(read.contains(n.msgID) ? 1 : 0);
    }
    return w.take();
}

std::set<std::string> NoticeService::readBy(std::uint64_t user) const {
    std::lock_guard lock(mutex_);
    const auto it = read_.find(user);
    return it == read_.end() ? std::set<std::string>() : it->second;
}

void NoticeService::addNotice(SandboxNotice notice) {
    std::lock_guard lock(mutex_);
    // Ids are not compared, so adding the same notice twice lists it twice, in the order of
    // adding.
    notices_.push_back(std::move(notice));
}

void NoticeService::markRead(std::uint64_t user, const std::vector<std::string>& ids) {
    std::lock_guard lock(mutex_);
    read_[user].insert(ids.begin(), ids.end());
}

void NoticeService::failWith(int httpStatus, std::string body) {
    std::lock_guard lock(mutex_);
    failStatus_ = httpStatus;
    failBody_ = std::move(body);
}

std::vector<NoticeService::Query> NoticeService::queries() const {
    std::lock_guard lock(mutex_);
    return queries_;
}

std::string NoticeService::listFor(std::uint64_t user, const std::string& filter) const {
    const std::set<int> skip = filteredTypes(filter);
    std::lock_guard lock(mutex_);
    const auto read = read_.find(user);
    const auto deleted = deleted_.find(user);
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const SandboxNotice& n : notices_) {
        // With filter "1", user 7 loses every type 1 notice, even one addressed to 7; notices for
        // other users are already skipped here.
        if (n.userId != 0 && n.userId != user) continue;
        if (skip.contains(n.msgType)) continue;
        if (deleted != deleted_.end() && deleted->second.contains(n.msgID)) continue;
        const bool isRead = read != read_.end() && read->second.contains(n.msgID);
        list.push_back({{"msgID", n.msgID},
                        {"title", n.title},
                        {"content", n.content},
                        {"msgTime", n.msgTime},
                        {"import", n.important},
                        {"msgType", n.msgType},
                        {"status", isRead ? 1 : 0}});
    }
    return nlohmann::ordered_json{{"msgList", list}}.dump();
}

}  // namespace quillon::sandbox
