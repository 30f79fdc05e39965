#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {

// The teaching-video services: the catalogue file of the web host, the featured slides, the
// first category's video list, the other categories' lists and each video's play address of
// the reference service, and the one small media file every play address names (a file the
// caller made; without one the address answers 404).
class VideoService {
  public:
    static constexpr const char* kCataloguePath = "/quillon/video_info.txt";
    static constexpr const char* kSlidePath = "/slide/getByNavBarId";
    static constexpr const char* kVideoListPath = "/master/video_list";
    static constexpr const char* kCategoryPath = "/reference/getByCid";
    static constexpr const char* kPlayPath = "/reference/getOne";
    static constexpr const char* kMediaPath = "/video/media.webm";

    struct Request {
        std::string path;
        std::map<std::string, std::string> params;
        std::map<std::string, std::string> headers;  // x-version, x-app-id, x-token
    };

    void mount(httplib::Server& server);
    void setMediaFile(std::string path);
    // The category requests answer 500 with a status 500 reply while set.
    void failCategories(bool fail);
    nlohmann::ordered_json configOverride(const std::string& baseUrl) const;

    std::vector<Request> requests() const;
    // The catalogue as served: the file, the first category, one category's list.
    static nlohmann::ordered_json catalogueFile();
    static nlohmann::ordered_json firstCategory();
    static nlohmann::ordered_json category(std::int64_t id);

  private:
    void record(const httplib::Request& request);

    mutable std::mutex mutex_;
    std::string mediaFile_;
    bool failCategories_ = false;
    std::vector<Request> requests_;
};

}  // namespace quillon::sandbox
