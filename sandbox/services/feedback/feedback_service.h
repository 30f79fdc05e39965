#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {

// The feedback service: each account's tickets with their threads. A new feedback (POST
// "/feedback") and every reply in a thread (POST "/feedback/comm") are answered by the
// service's staff at once, which leaves the ticket answered and unread until its thread is
// read ("/feedback/getComm"). The terminal fetches the content of every ticket a list returned
// to collect its pictures; those fetches, one per listed ticket, do not read the thread, so
// the unread mark survives opening the list and clears only when the thread itself is loaded.
// The list and the unread counts are GETs. Accounts are named by the "x-token" header through
// the linked login service.
class FeedbackService {
  public:
    static constexpr const char* kStaffNick = "澜策客服";
    static constexpr const char* kStaffAnswer = "您好，感谢您的反馈！我们已收到，会尽快处理。";

    struct Message {
        std::string nick;
        std::string content;
        std::string time;
        std::string type;      // "text" or "image"
        std::string identity;  // "server" for the staff
    };
    struct Ticket {
        std::int64_t id = 0;
        std::string serialNumber;
        std::string text;
        std::string type;
        std::int64_t status = 0;
        std::string createdAt;
        std::vector<std::string> pictures;
        std::vector<Message> thread;
        std::int64_t unread = 0;
        std::int64_t pictureFetches = 0;   // owed by lists sent, not yet fetched
        nlohmann::ordered_json submitted;  // the new-feedback body as it came
    };

    FeedbackService();

    void mount(httplib::Server& server);
    nlohmann::ordered_json configOverride(const std::string& baseUrl) const;
    // Whom a token belongs to, and the display name a user's replies are signed with (none for a
    // visitor, whose replies carry no name).
    void linkAccounts(
        std::function<std::optional<std::string>(const std::string& token)> ofToken,
        std::function<std::optional<std::string>(const std::string& account)> nameOf = nullptr);

    std::vector<Ticket> tickets(const std::string& account) const;
    // Pictures of tickets: every name under this path is served as a small PNG, and counted.
    static constexpr const char* kPicturePath = "/feedback/picture/";
    int pictureGets() const { return pictureGets_; }

  private:
    std::optional<std::string> accountOf(const httplib::Request& request) const;
    nlohmann::ordered_json submit(const std::string& account, const nlohmann::ordered_json& body);
    nlohmann::ordered_json reply(const std::string& account, const nlohmann::ordered_json& body);
    nlohmann::ordered_json content(const std::string& account, std::int64_t id);
    void answer(Ticket& ticket);

    mutable std::mutex mutex_;
    std::map<std::string, std::vector<Ticket>> tickets_;
    std::function<std::optional<std::string>(const std::string&)> ofToken_;
    std::function<std::optional<std::string>(const std::string&)> nameOf_;
    std::int64_t nextId_ = 1001;
    std::atomic<int> pictureGets_ = 0;
};

}  // namespace quillon::sandbox
