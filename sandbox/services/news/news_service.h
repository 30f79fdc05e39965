#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {

// The news services: the news-flash channels with their history pages and live items (opcode
// 1000 through `deliver`), the search service's news of an instrument, page by page, and the
// advert service's four places with their click reports and update pushes (opcode 23001).
// History is generated the same for the same start: one item every 20 minutes, going back five
// days, cycling through the channels.
class NewsService {
  public:
    using Clock = std::function<std::int64_t()>;  // Unix seconds
    using Deliver = std::function<void(std::vector<std::uint8_t> body)>;

    struct Settings {
        std::string flashPrefix = "/flash/";
        std::string searchPrefix = "/search/";
        std::string adPrefix = "/ad/";
        std::size_t pageSize = 20;
        std::size_t searchPageSize = 15;
        // Entries the search service holds for every instrument.
        int searchEntries = 45;
        int historyDays = 5;
        Clock now = [] {
            return std::chrono::duration_cast<std::chrono::seconds>(
                       std::chrono::system_clock::now().time_since_epoch())
                .count();
        };
    };

    NewsService();
    explicit NewsService(Settings settings);
    ~NewsService();

    void mount(httplib::Server& server);
    // "NewsFlashService", the search and advert addresses, below the base address.
    nlohmann::ordered_json configOverride(const std::string& base) const;

    // Pushes one live item every `interval`.
    void start(Deliver deliver, std::chrono::milliseconds interval);
    void stop();
    // One live item now: stored at the top of the history and delivered. Its id.
    std::string publishLive();

    // The channel list and a history page as the service answers them.
    std::string channelReply() const;
    // Picture addresses of the history name `host` ("127.0.0.1:port"), where the picture
    // host beside this service answers.
    std::string pageReply(const std::string& maxTime, int channel,
                          const std::string& host = "127.0.0.1") const;
    std::string searchReply(const std::string& symbol, std::int64_t offset) const;
    // A place's advert reply; the place answers null while it has none.
    // `origin` is the address the terminal reached the service at ("http://host:port").
    std::string adReply(const std::string& place, const std::string& origin) const;
    // Changes a place's advert and pushes the update (23001) to the terminals.
    void updateAdvert(const std::string& place, bool present);

    static std::vector<std::uint8_t> newsBody(const nlohmann::ordered_json& item);
    static std::vector<std::uint8_t> advertBody(const std::string& place);
    // The opening advert's picture: a small BMP.
    static std::string openingPicture();

    int pageRequests() const { return pageRequests_; }
    int adClicks() const { return adClicks_; }
    int searchRequests() const { return searchRequests_; }

  private:
    struct Item {
        std::int64_t at;
        nlohmann::ordered_json json;
    };
    nlohmann::ordered_json itemAt(int k, std::int64_t at) const;
    // Gives some history items pictures: a picture item, a text with a picture, an article, a
    // note with a picture.
    static void addPictures(nlohmann::ordered_json& item, int k);
    static std::vector<int> channelsOf(int tab);

    Settings settings_;
    std::int64_t startedAt_ = 0;
    mutable std::mutex mutex_;
    // Newest first.
    std::vector<Item> history_;
    int liveCount_ = 0;
    std::map<std::string, bool> adverts_;
    std::atomic<int> pageRequests_ = 0;
    std::atomic<int> adClicks_ = 0;
    mutable std::atomic<int> searchRequests_ = 0;
    Deliver deliver_;
    std::thread runner_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace quillon::sandbox
