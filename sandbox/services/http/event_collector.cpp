/*
 * Accepts usage events on two POST routes and keeps them with their request headers for tests to
 * inspect. Each handler parses and checks the whole body before taking the lock, so a refused
 * request leaves nothing behind. The server's handlers and the reading methods share the two lists
 * under one mutex.
 */
#include "sandbox/services/http/event_collector.h"

namespace quillon::sandbox {
namespace {

constexpr const char* kAccepted = R"({"code":0,"msg":"ok"})";

// The reason is pasted into the JSON unescaped, so it must contain no quotes or backslashes.
void refuse(httplib::Response& response, const char* why) {
    response.status = 400;
    response.set_content(std::string(R"({"code":1,"msg":")") + why + "\"}", "application/json");
}

}  // namespace

void EventCollector::mount(httplib::Server& server) {
    server.Post(settings_.immediatePath, [this](const httplib::Request& request,
                                                httplib::Response& response) {
        // With exceptions turned off, malformed text gives a discarded value, which is not an
        // object and so is refused below.
        auto body = nlohmann::ordered_json::parse(request.body, nullptr, false);
        if (!body.is_object() || !body.contains("data") || !body["data"].is_string())
            return refuse(response, "not an event");
        // "data" is a string that itself contains JSON, hence the second parse. It must come
        // before body is moved into the list.
        auto record =
            nlohmann::ordered_json::parse(body["data"].get<std::string>(), nullptr, false);
        if (!record.is_object()) return refuse(response, "data is not an event record");
        {
            std::lock_guard lock(mutex_);
            immediates_.push_back({request.headers, std::move(body), std::move(record)});
        }
        response.set_content(kAccepted, "application/json");
    });
    server.Post(settings_.batchPath,
                [this](const httplib::Request& request, httplib::Response& response) {
                    auto records = nlohmann::ordered_json::parse(request.body, nullptr, false);
                    if (!records.is_array()) return refuse(response, "not a list of events");
                    // One entry that is not an object refuses the whole batch. An empty array
                    // passes and counts as a batch with no records.
                    for (const auto& record : records)
                        if (!record.is_object()) return refuse(response, "not a list of events");
                    {
                        std::lock_guard lock(mutex_);
                        batches_.push_back({request.headers, std::move(records)});
                    }
                    response.set_content(kAccepted, "application/json");
                });
}

std::size_t EventCollector::immediateCount() const {
    std::lock_guard lock(mutex_);
    return immediates_.size();
}

std::size_t EventCollector::batchCount() const {
    std::lock_guard lock(mutex_);
    return batches_.size();
}

// Batches of 3 and 2 records give 5, where batchCount gives 2.
std::size_t EventCollector::batchedRecordCount() const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (const Batch& batch : batches_)
        n += batch.records.size();
    return n;
}

// Returns a copy made under the lock, so the caller can read it while further events arrive.
std::vector<EventCollector::Immediate> EventCollector::immediates() const {
    std::lock_guard lock(mutex_);
    return immediates_;
}

std::vector<EventCollector::Batch> EventCollector::batches() const {
    std::lock_guard lock(mutex_);
    return batches_;
}

}  // namespace quillon::sandbox
