#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/DataBase/quotes/data_http.h"
#include "engine/core/singleton.h"

namespace quillon {

namespace engine {
class Timer;
}

// One feedback ticket as the service lists it, with the pictures its content reply names.
struct FeedbackHistoryItem {
    std::optional<std::int64_t> id;
    std::optional<std::string> serialNumber;
    std::optional<std::string> text;
    // 0 waiting for the service, 1 answered and waiting for the user, anything else closed.
    std::optional<std::int64_t> status;
    std::optional<std::string> createdAt;
    std::vector<std::string> data;
};

// The window's feedback: how many service replies are unread and the user's tickets. It is the
// client of the feedback service; "onFeedbackUnread" follows the unread count and
// "onFeedbackHistory" every change of the ticket list.
class FeedbackData : public engine::Singleton<FeedbackData> {
  public:
    using Json = nlohmann::ordered_json;
    static constexpr const char* kUnreadKey = "FeedbackUnread";
    static constexpr const char* kHistoryKey = "FeedbackHistory";
    static constexpr const char* kContentKey = "FeedbackContent";
    static constexpr const char* kSubmitKey = "FeedbackSubmit";
    // The service's base address; a new feedback goes to it followed by "/feedback".
    static constexpr const char* kServiceKey = "FeedbackService";
    static constexpr const char* kDefaultService = "https://feedback.quillon.example";
    static constexpr std::chrono::minutes kPollInterval{30};

    // Starts the unread poll.
    FeedbackData();
    ~FeedbackData();

    void clear();
    void requestUnreadFeedback();
    // Empties the list now; a reply to an earlier list request that comes later is dropped.
    void requestHistory();
    // Collects the pictures of one ticket.
    void requestData(std::int64_t id);

    std::int64_t unreadCount() const { return unreadCount_; }
    const std::vector<FeedbackHistoryItem>& list() const { return list_; }

    void onUnreadReply(int status, const std::string& body);
    void onHistoryReply(int status, const std::string& body, int generation);
    void onContentReply(int status, const std::string& body);

    // The headers of every request of the service, in order; POSTs add the JSON content type.
    static std::vector<std::pair<std::string, std::string>> headers(bool post);
    static std::string newFeedbackUrl();
    static std::string contentUrl(std::int64_t id);
    // Sends a request of the service with its headers; `done` is dropped once `owner` is gone.
    static void send(DataRequest request, std::weak_ptr<const void> owner, DataHttp::Done done);
    // The ticket of one list element; none when a member has the wrong type.
    static std::optional<FeedbackHistoryItem> readItem(const Json& item);

  private:
    std::int64_t unreadCount_ = 0;
    std::vector<FeedbackHistoryItem> list_;
    // The pictures each ticket had in the list before: a new list shows them until its ticket's
    // content replaces them, so the history neither drops nor fetches them again.
    std::map<std::int64_t, std::vector<std::string>> knownPictures_;
    int generation_ = 0;
    // Raised by each clear only: a ticket-list request leaves an unread count in flight alone.
    int clears_ = 0;
    std::unique_ptr<engine::Timer> poll_;
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillon
