/*
 * Stores one layout archive per user in memory and serves it back over HTTP. Both routes first
 * turn the login token into an owner through the linked callback, then go through putArchive() or
 * archiveOf(), which tests can also call directly. The callback, archives and upload count share
 * one mutex.
 */
#include "sandbox/services/cloudlayout/cloud_layout_service.h"

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kJson = "application/json; charset=utf-8";

// Puts the same status into the HTTP answer and the JSON body.
void answer(httplib::Response& response, int status, const char* message) {
    response.status = status == 200 ? 200 : status;
    response.set_content(Json{{"status", status}, {"message", message}}.dump(), kJson);
}

}  // namespace

CloudLayoutService::CloudLayoutService() : CloudLayoutService(Settings{}) {}

CloudLayoutService::CloudLayoutService(Settings settings) : settings_(std::move(settings)) {}

void CloudLayoutService::linkOwners(Owner owner) {
    std::lock_guard lock(mutex_);
    owner_ = std::move(owner);
}

void CloudLayoutService::mount(httplib::Server& server) {
    // The lock ends with this call, before the handler takes the same non-recursive mutex again in
    // putArchive() or archiveOf(). The callback itself runs under the lock, so it must not call
    // back into this service's locking methods.
    const auto ownerOf = [this](const httplib::Request& request) -> std::optional<std::string> {
        const std::string token = request.get_header_value("x-token");
        std::lock_guard lock(mutex_);
        if (token.empty() || !owner_) return std::nullopt;
        return owner_(token);
    };
    server.Post(settings_.uploadPath,
                [this, ownerOf](const httplib::Request& request, httplib::Response& response) {
                    const auto owner = ownerOf(request);
                    if (!owner) return answer(response, 401, "请先登录");
                    if (request.body.empty()) return answer(response, 400, "空文件");
                    putArchive(*owner, request.body);
                    answer(response, 200, "ok");
                });
    // The folder is part of a regular expression here. A request for "7.zip" in it matches, but
    // the captured "7" is not used: the token picks the archive.
    server.Get(settings_.folder + R"((.+)\.zip)",
               [this, ownerOf](const httplib::Request& request, httplib::Response& response) {
                   const auto owner = ownerOf(request);
                   if (!owner) return answer(response, 401, "请先登录");
                   const auto archive = archiveOf(*owner);
                   if (!archive) return answer(response, 404, "没有云布局");
                   response.set_content(*archive, "application/zip");
               });
}

Json CloudLayoutService::configOverride(const std::string& base) const {
    return Json{{"cloudLayoutUpload", base + settings_.uploadPath},
                {"cloudLayoutDownload", base + settings_.folder}};
}

std::optional<std::string> CloudLayoutService::archiveOf(const std::string& owner) const {
    std::lock_guard lock(mutex_);
    const auto it = archives_.find(owner);
    if (it == archives_.end()) return std::nullopt;
    // Returns a copy, which stays valid when a later upload replaces the archive.
    return it->second;
}

void CloudLayoutService::putArchive(const std::string& owner, std::string bytes) {
    std::lock_guard lock(mutex_);
    // A second upload by the same owner replaces the first, yet uploads_ goes up each time.
    archives_[owner] = std::move(bytes);
    ++uploads_;
}

int CloudLayoutService::uploads() const {
    std::lock_guard lock(mutex_);
    return uploads_;
}

}  // namespace quillon::sandbox
