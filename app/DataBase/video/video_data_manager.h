#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

// One video of the catalogue.
struct VideoModel {
    std::int64_t id = 0;
    std::optional<std::string> name;
    std::optional<std::string> brief;
    std::optional<std::string> strImage;
    // Milliseconds since the epoch; orders the first category's videos.
    std::int64_t iDisplayTime = 0;
};

struct VideoSecondModel {
    std::string name;
    std::int64_t id = 0;
    std::vector<VideoModel> vtVideoModel;
};

struct VideoFirstModel {
    std::string name;
    std::string strCode;
    std::vector<VideoSecondModel> vtSecondModel;
    bool bLoaded = false;
    int iPending = 0;
};

// A featured slide: a catalogue video whose id is a slide id.
struct VideoSwiperModel {
    VideoModel video;
};

// The window's teaching-video catalogue, built after every login: the categories from the
// catalogue file, the first category's videos from the video-list service, every other
// category's from the reference service one request after another, and the slide ids. Posts
// "upateVideo" once the last category has loaded.
class VideoDataManager : public engine::Singleton<VideoDataManager> {
  public:
    using PlayCallback = std::function<void(const std::string& url, const std::string& title)>;
    using ErrorCallback = std::function<void(const std::string& message)>;

    static constexpr const char* kCataloguePath = "/quillon/video_info.txt";
    static constexpr const char* kSlidePath = "/slide/getByNavBarId?nav_bar_id=118";

    // Starts the catalogue, or refreshes the slides and the first category once it has one.
    void getVideoListText();
    // Fetches a video's play address; `done` runs only on success, `failed` with the service's
    // message or "未知错误" otherwise.
    void sendVideoDetail(std::int64_t id, PlayCallback done, ErrorCallback failed = {});
    void clear();

    void senSlideHttpRequest();
    void sendVideoListHttpRequest();
    void requestSubSubList(std::size_t first);
    void requestByCategoryId(std::size_t first, std::size_t second);

    // The replies, as the requests hand them on.
    void onCatalogue(const std::string& body);
    void onSlides(int status, const std::string& body);
    void onFirstCategory(int status, const std::string& body);
    void onCategory(std::size_t first, std::size_t second, int status, const std::string& body);

    const std::vector<VideoFirstModel>& vtFirstModel() const { return vtFirstModel_; }
    const std::vector<VideoSwiperModel>& vtSwiperModel() const { return vtSwiperModel_; }
    const std::vector<std::int64_t>& vtSlideId() const { return vtSlideId_; }
    bool bIdle() const { return bIdle_; }
    std::size_t iNextFirst() const { return iNextFirst_; }

    static std::string catalogueUrl();
    static std::string referenceUrl(const std::string& path);
    static std::string videoListUrl();

  private:
    void finishFirst(std::size_t first);
    void rebuildSwipers();

    std::vector<VideoFirstModel> vtFirstModel_;
    std::vector<VideoSwiperModel> vtSwiperModel_;
    bool bIdle_ = true;
    std::size_t iNextFirst_ = 1;
    // The first-level category the first category's list went to: a later login refreshes that
    // one, not the next without second-level categories.
    std::optional<std::size_t> firstFilled_;
    std::vector<std::int64_t> vtSlideId_;
    // Replies for a catalogue that was cleared since are dropped with it.
    std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace quillon
