#include "sandbox/services/video/video_service.h"

#include <charconv>
#include <fstream>
#include <iterator>

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;

void answer(httplib::Response& response, const Json& body) {
    response.set_content(body.dump(), "application/json; charset=utf-8");
}

Json ok(Json data) {
    return {{"status", 200}, {"message", "success"}, {"data", std::move(data)}};
}

std::int64_t number(const httplib::Request& request, const char* name) {
    const std::string text = request.get_param_value(name);
    std::int64_t value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

struct Entry {
    std::int64_t id;
    const char* title;
};

// The reference service's categories and their videos.
const std::vector<std::pair<std::int64_t, std::vector<Entry>>>& categories() {
    static const std::vector<std::pair<std::int64_t, std::vector<Entry>>> all{
        {21, {{2101, "K线的组成"}, {2102, "均线入门"}}},
        {22, {{2201, "MACD指标"}}},
        {31, {{3101, "下单与撤单"}, {3102, "止损设置"}, {1001, "开户指引"}}},
    };
    return all;
}

}  // namespace

Json VideoService::catalogueFile() {
    return {
        {"all_type", Json::array({{{"name", "新手入门"}, {"code", ""}},
                                  {{"name", "技术分析"}, {"code", "tech"}},
                                  {{"name", "交易操作"}, {"code", "trade"}}})},
        {"tech", Json::array({{{"name", "K线基础"}, {"id", 21}}, {{"name", "指标"}, {"id", 22}}})},
        {"trade", Json::array({{{"name", "下单"}, {"id", 31}}})}};
}

Json VideoService::firstCategory() {
    Json videos = Json::array();
    videos.push_back({{"type_id", "1001"},
                      {"name", "开户指引"},
                      {"brief", "三分钟开户"},
                      {"list_image", ""},
                      {"video_info", {{"display_datetime", "2024-05-01T10:00:00"}}}});
    videos.push_back({{"type_id", "1002"},
                      {"name", "终端概览"},
                      {"brief", "认识界面"},
                      {"list_image", ""},
                      {"video_info", {{"display_datetime", "2024-06-01T10:00:00"}}}});
    return Json::array({{{"id", 11}, {"name", "快速上手"}, {"video_list", videos}}});
}

Json VideoService::category(std::int64_t id) {
    Json list = Json::array();
    for (const auto& [category, entries] : categories()) {
        if (category != id) continue;
        for (const Entry& e : entries)
            list.push_back({{"id", e.id},
                            {"title", e.title},
                            {"introduction", std::string(e.title) + "的讲解"},
                            {"detail_img", ""}});
    }
    return {{"list", list}};
}

void VideoService::record(const httplib::Request& request) {
    Request r{request.path, {}, {}};
    for (const auto& [name, value] : request.params)
        r.params[name] = value;
    for (const char* header : {"x-version", "x-app-id", "x-token"})
        if (request.has_header(header)) r.headers[header] = request.get_header_value(header);
    std::lock_guard lock(mutex_);
    requests_.push_back(std::move(r));
}

void VideoService::mount(httplib::Server& server) {
    server.Get(kCataloguePath,
               [this](const httplib::Request& request, httplib::Response& response) {
                   record(request);
                   // The web host serves the file as text.
                   response.set_content(catalogueFile().dump(), "text/plain; charset=utf-8");
               });
    server.Get(kSlidePath, [this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        answer(response,
               ok({{"list", Json::array({{{"source_id", 1001}}, {{"source_id", 2201}}})}}));
    });
    server.Get(kVideoListPath,
               [this](const httplib::Request& request, httplib::Response& response) {
                   record(request);
                   answer(response, ok(firstCategory()));
               });
    server.Get(kCategoryPath, [this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        bool fail = false;
        {
            std::lock_guard lock(mutex_);
            fail = failCategories_;
        }
        if (fail) {
            response.status = 500;
            answer(response, {{"status", 500}, {"message", "服务繁忙"}});
            return;
        }
        answer(response, ok(category(number(request, "category_id"))));
    });
    server.Get(kPlayPath, [this](const httplib::Request& request, httplib::Response& response) {
        record(request);
        const std::int64_t id = number(request, "id");
        std::string title;
        for (const auto& [category, entries] : categories())
            for (const Entry& e : entries)
                if (e.id == id) title = e.title;
        for (const Json& second : firstCategory())
            for (const Json& v : second["video_list"])
                if (v["type_id"] == std::to_string(id)) title = v["name"].get<std::string>();
        if (title.empty()) {
            answer(response, {{"status", 404}, {"message", "视频不存在"}});
            return;
        }
        // The file lies on the host the terminal asked.
        const std::string base = "http://" + request.get_header_value("Host");
        answer(response, ok({{"video_url", base + kMediaPath + "?id=" + std::to_string(id)},
                             {"title", title}}));
    });
    server.Get(kMediaPath, [this](const httplib::Request&, httplib::Response& response) {
        std::string path;
        {
            std::lock_guard lock(mutex_);
            path = mediaFile_;
        }
        std::ifstream file(path, std::ios::binary);
        if (path.empty() || !file) {
            response.status = 404;
            return;
        }
        std::string bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        response.set_content(std::move(bytes), "video/webm");
    });
}

void VideoService::setMediaFile(std::string path) {
    std::lock_guard lock(mutex_);
    mediaFile_ = std::move(path);
}

void VideoService::failCategories(bool fail) {
    std::lock_guard lock(mutex_);
    failCategories_ = fail;
}

Json VideoService::configOverride(const std::string& baseUrl) const {
    return {{"VideoWebHost", baseUrl},
            {"VideoReferenceHost", baseUrl},
            {"VideoList", baseUrl + kVideoListPath}};
}

std::vector<VideoService::Request> VideoService::requests() const {
    std::lock_guard lock(mutex_);
    return requests_;
}

}  // namespace quillon::sandbox
