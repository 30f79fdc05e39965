/*
 * Answers a GET with the current hot-search list as JSON and counts the queries. The list and the
 * counter are shared with the server's threads under one mutex, so the list can be replaced while
 * the server runs.
 */
#include "sandbox/services/userdata/hot_search_service.h"

#include <nlohmann/json.hpp>

namespace quillon::sandbox {

HotSearchService::HotSearchService() : HotSearchService(Settings{}) {}

HotSearchService::HotSearchService(Settings settings) : settings_(std::move(settings)) {}

void HotSearchService::mount(httplib::Server& server) {
    server.Get(settings_.path, [this](const httplib::Request&, httplib::Response& response) {
        {
            // Released before reply() is called, since that takes the same mutex again.
            std::lock_guard lock(mutex_);
            ++queries_;
        }
        response.set_content(reply(), "application/json; charset=utf-8");
    });
}

void HotSearchService::setHots(std::vector<Hot> hots) {
    std::lock_guard lock(mutex_);
    settings_.hots = std::move(hots);
}

// Builds the whole body under the lock, so a reply never mixes an old and a new list. An empty
// list gives an empty array, not null.
std::string HotSearchService::reply() const {
    std::lock_guard lock(mutex_);
    nlohmann::ordered_json data = nlohmann::ordered_json::array();
    for (const Hot& hot : settings_.hots) {
        nlohmann::ordered_json item;
        item["exchange"] = hot.exchange;
        item["name"] =
            hot.name.empty() ? nlohmann::ordered_json(nullptr) : nlohmann::ordered_json(hot.name);
        item["code"] = hot.code;
        data.push_back(std::move(item));
    }
    nlohmann::ordered_json body;
    body["status"] = 200;
    body["data"] = std::move(data);
    return body.dump();
}

int HotSearchService::queries() const {
    std::lock_guard lock(mutex_);
    return queries_;
}

}  // namespace quillon::sandbox
