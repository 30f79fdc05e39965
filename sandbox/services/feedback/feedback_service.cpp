#include "sandbox/services/feedback/feedback_service.h"

#include <fmt/format.h>

#include <algorithm>

#include "sandbox/services/china_time.h"

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono;

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr const char* kUnreadPath = "/feedback/unread";
constexpr const char* kListPath = "/feedback/list";
constexpr const char* kContentPath = "/feedback/getComm";
constexpr const char* kReplyPath = "/feedback/comm";
constexpr const char* kSubmitPath = "/feedback";
constexpr std::size_t kMaxText = 200;

std::string nowText() {
    return chinaTimeText(chinaTime(system_clock::now()));
}

Json envelope(int status, std::string message, Json data = nullptr) {
    return {{"status", status}, {"message", std::move(message)}, {"data", std::move(data)}};
}

std::string textOf(const Json& body, const char* key) {
    const auto it = body.find(key);
    return it != body.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// UTF-16 code units of a UTF-8 text, as the terminal counts them.
std::size_t utf16Length(const std::string& text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if ((c & 0xC0) == 0x80) continue;
        units += c >= 0xF0 ? 2 : 1;
    }
    return units;
}

}  // namespace

FeedbackService::FeedbackService() = default;

void FeedbackService::linkAccounts(
    std::function<std::optional<std::string>(const std::string&)> ofToken,
    std::function<std::optional<std::string>(const std::string&)> nameOf) {
    std::lock_guard lock(mutex_);
    ofToken_ = std::move(ofToken);
    nameOf_ = std::move(nameOf);
}

std::vector<FeedbackService::Ticket> FeedbackService::tickets(const std::string& account) const {
    std::lock_guard lock(mutex_);
    const auto it = tickets_.find(account);
    return it == tickets_.end() ? std::vector<Ticket>{} : it->second;
}

std::optional<std::string> FeedbackService::accountOf(const httplib::Request& request) const {
    std::function<std::optional<std::string>(const std::string&)> ofToken;
    {
        std::lock_guard lock(mutex_);
        ofToken = ofToken_;
    }
    const std::string token = request.get_header_value("x-token");
    if (!ofToken || token.empty()) return std::nullopt;
    return ofToken(token);
}

void FeedbackService::answer(Ticket& ticket) {
    ticket.thread.push_back({kStaffNick, kStaffAnswer, nowText(), "text", "server"});
    ticket.status = 1;
    ++ticket.unread;
}

Json FeedbackService::submit(const std::string& account, const Json& body) {
    const std::string text = textOf(body, "text");
    const std::string type = textOf(body, "type");
    if (utf16Length(text) < 5 || utf16Length(text) > kMaxText || type.empty() ||
        textOf(body, "system") != "trader")
        return envelope(400, "参数错误");
    std::lock_guard lock(mutex_);
    Ticket ticket;
    ticket.id = nextId_++;
    ticket.serialNumber = fmt::format("GD{:08}", ticket.id);
    ticket.text = text;
    ticket.type = type;
    ticket.createdAt = nowText();
    ticket.submitted = body;
    const auto pictures = body.find("data");
    if (pictures != body.end() && pictures->is_array())
        for (const Json& p : *pictures)
            if (p.is_string()) ticket.pictures.push_back(p.get<std::string>());
    answer(ticket);
    tickets_[account].push_back(std::move(ticket));
    return envelope(200, "success");
}

Json FeedbackService::reply(const std::string& account, const Json& body) {
    const auto id = body.find("id");
    const std::string comm = textOf(body, "comm");
    if (id == body.end() || !id->is_number_integer() || comm.empty() ||
        utf16Length(comm) > kMaxText)
        return envelope(400, "参数错误");
    std::function<std::optional<std::string>(const std::string&)> nameOf;
    {
        std::lock_guard lock(mutex_);
        nameOf = nameOf_;
    }
    // The writer's name, as the staff's answers carry theirs.
    const std::string nick = nameOf ? nameOf(account).value_or("") : std::string();
    std::lock_guard lock(mutex_);
    for (Ticket& ticket : tickets_[account]) {
        if (ticket.id != id->get<std::int64_t>()) continue;
        if (ticket.status == 2) return envelope(400, "工单已结单");
        ticket.thread.push_back({nick, comm, nowText(), textOf(body, "commType"), "user"});
        answer(ticket);
        return envelope(200, "success");
    }
    return envelope(404, "工单不存在");
}

Json FeedbackService::content(const std::string& account, std::int64_t id) {
    std::lock_guard lock(mutex_);
    for (Ticket& ticket : tickets_[account]) {
        if (ticket.id != id) continue;
        if (ticket.pictureFetches > 0)
            --ticket.pictureFetches;
        else
            ticket.unread = 0;
        Json thread = Json::array();
        for (const Message& m : ticket.thread)
            thread.push_back({{"avatar", ""},
                              {"nick", m.nick},
                              {"communication", m.content},
                              {"comm_time", m.time},
                              {"comm_type", m.type},
                              {"identity", m.identity}});
        Json comm = {{"serial_number", ticket.serialNumber},
                     {"text", ticket.text},
                     {"comm_status", ticket.status},
                     {"type", ticket.type},
                     {"created_at", ticket.createdAt},
                     {"data_type", ticket.pictures.empty() ? "" : "image"},
                     {"data", ticket.pictures},
                     {"communication", thread}};
        return envelope(200, "success", {{"comm", comm}});
    }
    return envelope(404, "工单不存在");
}

void FeedbackService::mount(httplib::Server& server) {
    const auto send = [](httplib::Response& response, const Json& body) {
        response.set_content(body.dump(), kJson);
    };
    server.Get(kUnreadPath,
               [this, send](const httplib::Request& request, httplib::Response& response) {
                   const auto account = accountOf(request);
                   if (!account) return send(response, envelope(200, "success", Json::array()));
                   std::lock_guard lock(mutex_);
                   Json list = Json::array();
                   for (const Ticket& t : tickets_[*account])
                       list.push_back({{"id", t.id}, {"unread", t.unread}});
                   send(response, envelope(200, "success", list));
               });
    server.Get(
        kListPath, [this, send](const httplib::Request& request, httplib::Response& response) {
            const auto account = accountOf(request);
            if (!account) return send(response, envelope(401, "请先登录"));
            std::lock_guard lock(mutex_);
            Json list = Json::array();
            auto& mine = tickets_[*account];
            // Newest first, one page of at most 20.
            for (auto it = mine.rbegin(); it != mine.rend() && list.size() < 20; ++it) {
                ++it->pictureFetches;
                list.push_back({{"id", it->id},
                                {"serial_number", it->serialNumber},
                                {"text", it->text},
                                {"comm_status", it->status},
                                {"created_at", it->createdAt}});
            }
            send(response, envelope(200, "success", {{"list", list}, {"total", mine.size()}}));
        });
    server.Get(kContentPath,
               [this, send](const httplib::Request& request, httplib::Response& response) {
                   const auto account = accountOf(request);
                   if (!account) return send(response, envelope(401, "请先登录"));
                   std::int64_t id = 0;
                   try {
                       id = std::stoll(request.get_param_value("id"));
                   } catch (const std::exception&) {
                       return send(response, envelope(400, "参数错误"));
                   }
                   send(response, content(*account, id));
               });
    const auto post = [this,
                       send](Json (FeedbackService::*handle)(const std::string&, const Json&)) {
        return [this, send, handle](const httplib::Request& request, httplib::Response& response) {
            const auto account = accountOf(request);
            if (!account) return send(response, envelope(401, "请先登录"));
            const Json body = Json::parse(request.body, nullptr, false);
            if (!body.is_object()) return send(response, envelope(400, "参数错误"));
            send(response, (this->*handle)(*account, body));
        };
    };
    server.Get(std::string(kPicturePath) + "(.+)", [this](const httplib::Request&,
                                                          httplib::Response& response) {
        // A 1 x 1 PNG.
        static constexpr unsigned char kPng[] = {
            0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A, 0x00, 0x00, 0x00, 0x0D, 0x49, 0x48,
            0x44, 0x52, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x01, 0x08, 0x04, 0x00, 0x00,
            0x00, 0xB5, 0x1C, 0x0C, 0x02, 0x00, 0x00, 0x00, 0x0B, 0x49, 0x44, 0x41, 0x54, 0x78,
            0xDA, 0x63, 0x64, 0x60, 0x00, 0x00, 0x00, 0x06, 0x00, 0x02, 0x30, 0x81, 0xD0, 0x2F,
            0x00, 0x00, 0x00, 0x00, 0x49, 0x45, 0x4E, 0x44, 0xAE, 0x42, 0x60, 0x82};
        ++pictureGets_;
        response.set_content(reinterpret_cast<const char*>(kPng), sizeof kPng, "image/png");
    });
    server.Post(kReplyPath, post(&FeedbackService::reply));
    server.Post(kSubmitPath, post(&FeedbackService::submit));
}

Json FeedbackService::configOverride(const std::string& baseUrl) const {
    return {{"FeedbackUnread", baseUrl + kUnreadPath + std::string("?system=trader")},
            {"FeedbackHistory",
             baseUrl + kListPath + std::string("?current=1&pagesize=20&system=trader")},
            {"FeedbackContent", baseUrl + kContentPath + std::string("?id=")},
            {"FeedbackSubmit", baseUrl + kReplyPath},
            {"FeedbackService", baseUrl}};
}

}  // namespace quillon::sandbox
