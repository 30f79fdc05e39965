#include "sandbox/services/notice/notice_service.h"

#include <charconv>
#include <string_view>

#include <nlohmann/json.hpp>

namespace quillon::sandbox {
namespace {

std::set<int> filteredTypes(std::string_view filter) {
    std::set<int> types;
    while (!filter.empty()) {
        const auto bar = filter.find('|');
        const std::string_view part = filter.substr(0, bar);
        int value = 0;
        const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
        if (error == std::errc() && end == part.data() + part.size()) types.insert(value);
        if (bar == std::string_view::npos) break;
        filter.remove_prefix(bar + 1);
    }
    return types;
}

std::uint64_t toUser(const std::string& text) {
    std::uint64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

}  // namespace

NoticeService::NoticeService() : NoticeService(Settings{}) {}

NoticeService::NoticeService(Settings settings) : settings_(std::move(settings)) {}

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

void NoticeService::addNotice(SandboxNotice notice) {
    std::lock_guard lock(mutex_);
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
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const SandboxNotice& n : notices_) {
        if (n.userId != 0 && n.userId != user) continue;
        if (skip.contains(n.msgType)) continue;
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
