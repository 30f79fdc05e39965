#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>

namespace quillon::sandbox {

class Gateway;

// One notice the service holds.
struct SandboxNotice {
    std::string msgID;
    std::string title;    // UTF-8
    std::string content;  // UTF-8
    std::int64_t msgTime = 0;
    int msgType = 0;
    // 1 asks the terminal to pop the notice up while it is unread and recent.
    int important = 0;
    // 0 for every user, else the one user it is addressed to.
    std::uint64_t userId = 0;
};

// The notice service: a GET answering {"msgList": [...]} with the notices of a user, each with
// that user's read status. The filter query lists message types, separated by "|", that the
// terminal does not want. On the quote gateway it pushes notices (22003), takes read marks
// (22004, confirmed with the same opcode) and deletions (22005) of the session's user.
class NoticeService {
  public:
    static constexpr std::uint16_t kUserNews = 22003;
    static constexpr std::uint16_t kReadMessage = 22004;
    static constexpr std::uint16_t kDelNews = 22005;

    struct Settings {
        std::string path = "/notice/qry_notice";
    };

    // One query as it arrived.
    struct Query {
        std::map<std::string, std::string> params;
        std::map<std::string, std::string> headers;  // "x-version" and "x-app-id"
    };

    NoticeService();
    explicit NoticeService(Settings settings);
    ~NoticeService();
    NoticeService(const NoticeService&) = delete;
    NoticeService& operator=(const NoticeService&) = delete;

    void mount(httplib::Server& server);

    // Registers the gateway handlers; the gateway must outlive the service.
    void attach(Gateway& gateway);
    // The user a gateway session logged in as.
    void bindSession(std::uint64_t session, std::uint64_t user);
    void addNotice(SandboxNotice notice);
    // Stores the notice and pushes it to every session of a user it is addressed to.
    void publish(Gateway& gateway, SandboxNotice notice);
    // The notices a fresh sandbox shows every user: rich text, a link and a picture.
    void addDemoNotices(std::int64_t now);
    // Publishes a new notice for every user every `interval`, the first one `interval` from
    // now; nothing while the interval is not positive. The gateway must outlive the timer.
    void start(Gateway& gateway, std::chrono::milliseconds interval);
    void stop();
    // One new notice for every user, published now; its id.
    std::string publishLive(Gateway& gateway, std::int64_t now);
    // A 22003 body of the notices, each with the user's read status.
    std::vector<std::uint8_t> pushBody(std::uint64_t user,
                                       const std::vector<SandboxNotice>& notices) const;
    std::set<std::string> readBy(std::uint64_t user) const;
    // Marks notices read for a user (the read marks the gateway receives).
    void markRead(std::uint64_t user, const std::vector<std::string>& ids);
    // The next replies answer with this HTTP status and body instead (status 0 ends it).
    void failWith(int httpStatus, std::string body);

    std::vector<Query> queries() const;
    // The reply body for a user and filter text.
    std::string listFor(std::uint64_t user, const std::string& filter) const;

  private:
    Settings settings_;
    mutable std::mutex mutex_;
    std::vector<SandboxNotice> notices_;
    std::map<std::uint64_t, std::set<std::string>> read_;
    std::map<std::uint64_t, std::set<std::string>> deleted_;
    std::map<std::uint64_t, std::uint64_t> sessions_;
    std::vector<Query> queries_;
    int failStatus_ = 0;
    std::string failBody_;
    int liveCount_ = 0;
    // The live notices' timer, with a lock of its own: publishing takes the store's.
    std::mutex timerMutex_;
    std::condition_variable wake_;
    bool stopping_ = false;
    std::thread runner_;
};

}  // namespace quillon::sandbox
