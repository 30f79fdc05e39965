/*
 * Polls the unread count and loads the user's tickets, each request going through send and its
 * reply coming back to the matching handler. A history request empties the list and its reply
 * fills it, then asks for the content of each ticket that has an id, whose pictures are added as
 * they arrive. Two counters captured at sending time decide whether a reply still applies: one for
 * the ticket list, one for the unread count. Pictures are also remembered by ticket id, so that
 * they outlast a reload of the list.
 */
#include "app/DataBase/feedback/feedback_data.h"

#include "app/DataBase/account/account_scope.h"

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/coins/service_json.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/json_number.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/platform_data.h"
#include "app/generated/l10n/text_format.h"
#include "app/generated/own_texts.h"
#include "engine/core/bound.h"

namespace quillon {
namespace {

using Json = FeedbackData::Json;

constexpr const char* kFeedbackVersion = "2.0.0";
constexpr const char* kAppIdKey = "AppId";
constexpr const char* kDefaultAppId = "Rw7tPq2mZk9vBd4s";

Json parse(const std::string& body) {
    // With exceptions off, a malformed body gives a discarded value that is no object, so statusOf
    // reads 0 and the handlers treat it as a refusal.
    return Json::parse(body, nullptr, false);
}

std::int64_t statusOf(const Json& reply) {
    // Anything but an integer status counts as 0. A result of 200 therefore also proves that the
    // reply is an object, which onUnreadReply relies on when it calls find.
    const auto it = reply.is_object() ? reply.find("status") : reply.end();
    return it != reply.end() && it->is_number_integer() ? it->get<std::int64_t>() : 0;
}

std::string messageOf(const Json& reply) {
    const auto it = reply.is_object() ? reply.find("message") : reply.end();
    return it != reply.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// A member that may be absent or null; present with another type it does not read.
template <class T>
bool readOptional(const Json& object, const char* key, std::optional<T>& out) {
    const auto it = object.find(key);
    // True without a value is a valid outcome: a null id leaves the ticket without an id, whereas
    // an id given as the string "7" fails the whole ticket.
    if (it == object.end() || it->is_null()) return true;
    if constexpr (std::is_same_v<T, std::string>) {
        if (!it->is_string()) return false;
    } else {
        if (!it->is_number_integer()) return false;
    }
    out = it->get<T>();
    return true;
}

}  // namespace

FeedbackData::FeedbackData() : poll_(std::make_unique<engine::Timer>()) {
    // The timer's first tick comes one full interval after construction; a count wanted sooner
    // needs a direct call to requestUnreadFeedback.
    QObject::connect(poll_.get(), &QTimer::timeout,
                     [] { FeedbackData::GetInstance().requestUnreadFeedback(); });
    poll_->start(std::chrono::duration_cast<std::chrono::milliseconds>(kPollInterval));
}

// Defined here because the header only declares engine::Timer, and the unique_ptr needs the
// complete type to delete it.
FeedbackData::~FeedbackData() = default;

// Values are looked up on each call, so a changed token goes out with the next request.
std::vector<std::pair<std::string, std::string>> FeedbackData::headers(bool post) {
    std::vector<std::pair<std::string, std::string>> list = {
        {"x-version", kFeedbackVersion},
        {"x-app-id", Config::GetInstance().getString(kAppIdKey, kDefaultAppId)},
        {"x-udid", PlatformData::strUUID()},
        {"x-token", UserData::GetInstance().getToken()},
    };
    if (post) list.emplace_back("Content-Type", "application/json; charset=utf-8");
    return list;
}

std::string FeedbackData::newFeedbackUrl() {
    return Config::GetInstance().getString(kServiceKey, kDefaultService) + "/feedback";
}

std::string FeedbackData::contentUrl(std::int64_t id) {
    // The id is appended with no separator, so the configured address must already end where the
    // number belongs.
    return Config::GetInstance().getString(kContentKey) + std::to_string(id);
}

void FeedbackData::send(DataRequest request, std::weak_ptr<const void> owner, DataHttp::Done done) {
    // Replaces whatever headers the caller set, and has to read the method before the request is
    // moved away below.
    request.headers = headers(request.method == DataRequest::Method::post);
    DataHttp::GetInstance().send(std::move(request), std::move(owner), forAccount(std::move(done)));
}

std::optional<FeedbackHistoryItem> FeedbackData::readItem(const Json& item) {
    if (!item.is_object()) return std::nullopt;
    FeedbackHistoryItem ticket;
    if (!readOptional(item, "id", ticket.id) ||
        !readOptional(item, "serial_number", ticket.serialNumber) ||
        !readOptional(item, "text", ticket.text) ||
        !readOptional(item, "comm_status", ticket.status) ||
        !readOptional(item, "created_at", ticket.createdAt))
        return std::nullopt;
    return ticket;
}

// Raising both counters makes replies still in flight stale: the generation covers ticket lists
// and contents, the clear count covers unread counts. The remembered pictures go too, so none
// reappear in a later list.
void FeedbackData::clear() {
    unreadCount_ = 0;
    list_.clear();
    knownPictures_.clear();
    ++generation_;
    ++clears_;
    post(topics::kFeedbackUnread, false);
}

void FeedbackData::requestUnreadFeedback() {
    // A count asked before a clear is of what the clear emptied.
    send({.url = Config::GetInstance().getString(kUnreadKey)}, alive_,
         [clears = clears_](int status, std::vector<std::uint8_t> body) {
             if (clears != GetInstance().clears_) return;
             GetInstance().onUnreadReply(status, std::string(body.begin(), body.end()));
         });
}

void FeedbackData::requestHistory() {
    for (FeedbackHistoryItem& ticket : list_)
        if (ticket.id && !ticket.data.empty()) knownPictures_[*ticket.id] = std::move(ticket.data);
    // Pictures must be moved out before this line. Entries from earlier lists stay in the map, so
    // a second request sent before the first reply, when the list is already empty, loses nothing.
    list_.clear();
    const int generation = ++generation_;
    send({.url = Config::GetInstance().getString(kHistoryKey)}, alive_,
         [generation](int status, std::vector<std::uint8_t> body) {
             GetInstance().onHistoryReply(status, std::string(body.begin(), body.end()),
                                          generation);
         });
}

void FeedbackData::requestData(std::int64_t id) {
    // Read but not raised, so the content requests of all tickets in one list remain valid side by
    // side.
    const int generation = generation_;
    send({.url = contentUrl(id)}, alive_, [generation](int status, std::vector<std::uint8_t> body) {
        // The content of an earlier list's ticket would add its pictures to the newer list.
        if (generation != GetInstance().generation_) return;
        GetInstance().onContentReply(status, std::string(body.begin(), body.end()));
    });
}

void FeedbackData::onUnreadReply(int status, const std::string& body) {
    if (status != 200) return;
    const Json reply = parse(body);
    if (statusOf(reply) != 200) return;
    const auto data = reply.find("data");
    if (data == reply.end() || !data->is_array()) {
        LogUtils::e("feedback: an unread reply without its list: " + body);
        return;
    }
    // Summed apart, so a reply that does not read whole leaves the count as it was.
    std::int64_t count = 0;
    for (const Json& item : *data) {
        const auto unread = item.is_object() ? item.find("unread") : item.end();
        // An element that is no object, or has no unread member, ends up without a value and
        // rejects the whole reply below.
        const auto value = unread != item.end() ? jsonInteger(*unread) : std::nullopt;
        // A count with no 64-bit value, or a sum past the range, does not read either.
        if (!value || __builtin_add_overflow(count, *value, &count)) {
            LogUtils::e("feedback: an unread reply that does not read: " + body);
            return;
        }
    }
    // An unchanged count posts nothing. Unread values 2 and 1 post true the first time; the next
    // poll with the same sum stays silent.
    if (count == unreadCount_) return;
    unreadCount_ = count;
    LogUtils::i("feedback: unread " + std::to_string(count));
    post(topics::kFeedbackUnread, count > 0);
}

void FeedbackData::onHistoryReply(int status, const std::string& body, int generation) {
    // An outdated reply is dropped before its status is looked at, so it cannot raise an error
    // dialog for a newer request. A transport status other than 200 ends silently, with the list
    // still empty from requestHistory.
    if (status != 200 || generation != generation_) return;
    const Json reply = parse(body);
    if (statusOf(reply) != 200) {
        GlobalDialogs::ShowError(
            intl::formatText(Own().feedbackHistoryFailed(), {messageOf(reply)}).toStdString());
        return;
    }
    const Json* data = serviceMember(reply, "data");
    const Json* list = data ? serviceMember(*data, "list") : nullptr;
    if (!list || !list->is_array()) {
        LogUtils::e("feedback: a ticket list without its list: " + body);
        return;
    }
    for (const Json& element : *list) {
        std::optional<FeedbackHistoryItem> ticket = readItem(element);
        if (!ticket) {
            LogUtils::e("feedback: a ticket that does not read: " + element.dump());
            // Tickets read so far stay and are still announced: if the third of five does not
            // read, the list holds two.
            break;
        }
        if (ticket->id)
            if (const auto known = knownPictures_.find(*ticket->id); known != knownPictures_.end())
                ticket->data = known->second;
        list_.push_back(std::move(*ticket));
        // Reads the id from the list because the local ticket has been moved from. A ticket
        // without an id is shown, but its content is not requested.
        if (list_.back().id) requestData(*list_.back().id);
    }
    // Announces the tickets without waiting for their contents; each content reply that reads
    // posts again.
    post(topics::kFeedbackHistory);
}

// Does not check the generation itself: requestData's callback has done so before calling.
void FeedbackData::onContentReply(int status, const std::string& body) {
    if (status != 200) return;
    const Json reply = parse(body);
    if (statusOf(reply) != 200) {
        GlobalDialogs::ShowError(
            intl::formatText(Own().feedbackThreadFailed(), {messageOf(reply)}).toStdString());
        return;
    }
    const Json* data = serviceMember(reply, "data");
    const Json* comm = data ? serviceMember(*data, "comm") : nullptr;
    if (!comm || !comm->is_object()) return;
    const auto serial = comm->find("serial_number");
    if (serial == comm->end() || !serial->is_string()) {
        LogUtils::e("feedback: a ticket content without its number");
        return;
    }
    const auto pictures = comm->find("data");
    // Without a picture array the tickets keep the pictures they have, while an empty array does
    // clear them.
    if (pictures != comm->end() && pictures->is_array()) {
        for (FeedbackHistoryItem& ticket : list_) {
            // Tickets are matched by serial number, not id. One without a serial number compares
            // unequal and is skipped.
            if (ticket.serialNumber != serial->get<std::string>()) continue;
            // The content holds all of the ticket's pictures: a second reply replaces them.
            ticket.data.clear();
            for (const Json& picture : *pictures)
                if (picture.is_string()) ticket.data.push_back(picture.get<std::string>());
            // Stored even when empty. requestHistory passes over tickets without pictures, so
            // otherwise the old entry would remain and bring removed pictures back in the next
            // list.
            if (ticket.id) knownPictures_[*ticket.id] = ticket.data;
        }
    }
    post(topics::kFeedbackHistory);
}

}  // namespace quillon
