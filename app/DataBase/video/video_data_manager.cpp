/*
 * Builds a two-level video catalogue through a chain of HTTP requests, where each reply handler
 * starts the next step: catalogue file, slide ids, video list, then one request for each remaining
 * second-level entry. bIdle_, iPending and iNextFirst_ hold the chain's position, so it can stop
 * on a failed reply and go on later. The slide models are rebuilt and kUpateVideo is posted when
 * the chain has finished the last category. Requests carry alive_, which clear() replaces, and
 * their callbacks come back through GetInstance(). A single video's play address is fetched
 * outside this chain.
 */
#include "app/DataBase/video/video_data_manager.h"

#include <QDateTime>
#include <algorithm>

#include <fmt/format.h>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/quotes/data_http.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/video_topics.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

using Json = nlohmann::json;

constexpr const char* kWebHostKey = "VideoWebHost";
constexpr const char* kWebHostDefault = "https://www.quillon.example";
constexpr const char* kReferenceHostKey = "VideoReferenceHost";
constexpr const char* kReferenceHostDefault = "https://reference.quillon.example";
constexpr const char* kVideoListKey = "VideoList";
constexpr const char* kVideoListDefault = "https://reward.quillon.example/master/video_list";
constexpr const char* kAppIdKey = "AppId";
constexpr const char* kDefaultAppId = "Rw7tPq2mZk9vBd4s";

using Headers = std::vector<std::pair<std::string, std::string>>;

Headers serviceHeaders(const char* version, bool withToken) {
    Headers headers{{"Content-Type", "application/json; charset=utf-8"},
                    {"x-version", version},
                    {"x-app-id", Config::GetInstance().getString(kAppIdKey, kDefaultAppId)}};
    if (withToken) headers.emplace_back("x-token", UserData::GetInstance().getToken());
    return headers;
}

std::optional<std::string> text(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string()) return std::nullopt;
    return it->get<std::string>();
}

// Takes ids sent as numbers or as text: 42 and " 42 " both give 42. A missing key, a fraction or
// text such as "4x" gives 0.
std::int64_t integer(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end()) return 0;
    if (it->is_number_integer()) return it->get<std::int64_t>();
    if (it->is_string()) {
        bool ok = false;
        const qint64 v = QString::fromStdString(it->get<std::string>()).trimmed().toLongLong(&ok);
        return ok ? v : 0;
    }
    return 0;
}

// The reply's "data" when its status is 200; otherwise the error is logged and shown.
std::optional<Json> serviceData(int status, const std::string& body) {
    // Parsing without exceptions yields a discarded value for a bad body, which is not an object
    // and so ends in the branch below, logged but not shown.
    const Json reply = Json::parse(body, nullptr, false);
    if (!reply.is_object()) {
        LogUtils::e("video: reply of status " + std::to_string(status) + " is not JSON");
        return std::nullopt;
    }
    // The status inside the body outranks the HTTP one: HTTP 200 with a body status of 500 counts
    // as 500. The HTTP status decides when the body has no integer status.
    const auto code = reply.find("status");
    const int value = code != reply.end() && code->is_number_integer() ? code->get<int>() : status;
    if (value != 200) {
        LogUtils::e("iStatus: " + std::to_string(value));
        GlobalDialogs::ShowError(text(reply, "message").value_or(S().loginMsg22().toStdString()));
        return std::nullopt;
    }
    const auto data = reply.find("data");
    // A successful reply without data gives a JSON null, not nullopt, so callers go on and treat
    // it as an empty list.
    return data == reply.end() ? Json() : *data;
}

std::string bodyText(const std::vector<std::uint8_t>& body) {
    return {body.begin(), body.end()};
}

}  // namespace

std::string VideoDataManager::catalogueUrl() {
    return Config::GetInstance().getString(kWebHostKey, kWebHostDefault) + kCataloguePath;
}

std::string VideoDataManager::referenceUrl(const std::string& path) {
    return Config::GetInstance().getString(kReferenceHostKey, kReferenceHostDefault) + path;
}

std::string VideoDataManager::videoListUrl() {
    return Config::GetInstance().getString(kVideoListKey, kVideoListDefault);
}

// The new alive_ separates requests sent from now on from those still under way. firstFilled_ has
// to go too, since it is an index into the emptied list.
void VideoDataManager::clear() {
    vtFirstModel_.clear();
    vtSwiperModel_.clear();
    bIdle_ = true;
    iNextFirst_ = 1;
    firstFilled_.reset();
    alive_ = std::make_shared<int>(0);
}

void VideoDataManager::getVideoListText() {
    if (!vtFirstModel_.empty()) {
        senSlideHttpRequest();
        return;
    }
    // Clearing before sending gives this request the new alive_. It also drops an earlier
    // catalogue request still under way, so two replies cannot both append their categories.
    clear();
    DataHttp::GetInstance().send(
        {.url = catalogueUrl()}, alive_,
        [](int, std::vector<std::uint8_t> body) { GetInstance().onCatalogue(bodyText(body)); });
}

void VideoDataManager::onCatalogue(const std::string& body) {
    const Json file = Json::parse(body, nullptr, false);
    const auto all = file.is_object() ? file.find("all_type") : file.end();
    if (all == file.end() || !all->is_array()) {
        LogUtils::e("video: the catalogue file has no category list");
        return;
    }
    for (const Json& item : *all) {
        if (!item.is_object()) continue;
        VideoFirstModel first;
        first.name = text(item, "name").value_or("");
        first.strCode = text(item, "code").value_or("");
        if (!first.strCode.empty()) {
            // The second-level list sits at the top level of the same file, under the category's
            // code: code "abc" is looked up as file["abc"].
            const auto list = file.find(first.strCode);
            if (list != file.end() && list->is_array()) {
                for (const Json& second : *list) {
                    if (!second.is_object()) continue;
                    first.vtSecondModel.push_back(
                        {text(second, "name").value_or(""), integer(second, "id"), {}});
                }
            }
        }
        // iPending counts the second-level entries whose videos are still to be fetched. It is set
        // before first is moved from below.
        first.iPending = static_cast<int>(first.vtSecondModel.size());
        // Categories without second-level entries go to the front, each before the earlier ones: A
        // (none), B (two), C (none) becomes C, A, B. So onFirstCategory's first search ends at
        // index 0, and the chain of single requests starts at index 1.
        if (first.vtSecondModel.empty())
            vtFirstModel_.insert(vtFirstModel_.begin(), std::move(first));
        else
            vtFirstModel_.push_back(std::move(first));
    }
    senSlideHttpRequest();
}

void VideoDataManager::senSlideHttpRequest() {
    DataHttp::GetInstance().send(
        {.url = referenceUrl(kSlidePath), .headers = serviceHeaders("1.0.1", true)}, alive_,
        [](int status, std::vector<std::uint8_t> body) {
            GetInstance().onSlides(status, bodyText(body));
        });
}

void VideoDataManager::onSlides(int status, const std::string& body) {
    const auto data = serviceData(status, body);
    // A failed reply ends the chain here, with the previous slide ids kept; the next
    // getVideoListText asks for them again.
    if (!data) return;
    vtSlideId_.clear();
    if (data->is_object() && data->contains("list") && (*data)["list"].is_array()) {
        for (const Json& slide : (*data)["list"])
            if (slide.is_object()) vtSlideId_.push_back(integer(slide, "source_id"));
    }
    sendVideoListHttpRequest();
}

void VideoDataManager::sendVideoListHttpRequest() {
    DataHttp::GetInstance().send({.url = videoListUrl(), .headers = serviceHeaders("1.0.0", true)},
                                 alive_, [](int status, std::vector<std::uint8_t> body) {
                                     GetInstance().onFirstCategory(status, bodyText(body));
                                 });
}

void VideoDataManager::onFirstCategory(int status, const std::string& body) {
    if (vtFirstModel_.empty()) return;
    const auto data = serviceData(status, body);
    if (!data) return;
    if (!firstFilled_ || *firstFilled_ >= vtFirstModel_.size()) {
        const auto empty =
            std::find_if(vtFirstModel_.begin(), vtFirstModel_.end(),
                         [](const VideoFirstModel& f) { return f.vtSecondModel.empty(); });
        firstFilled_ = empty == vtFirstModel_.end()
                           ? 0
                           : static_cast<std::size_t>(empty - vtFirstModel_.begin());
    }
    const auto chosen = vtFirstModel_.begin() + static_cast<std::ptrdiff_t>(*firstFilled_);
    // Emptied first, so a refresh replaces the list instead of doubling it.
    chosen->vtSecondModel.clear();
    if (data->is_array()) {
        for (const Json& item : *data) {
            if (!item.is_object()) continue;
            VideoSecondModel second{text(item, "name").value_or(""), integer(item, "id"), {}};
            const auto videos = item.find("video_list");
            if (videos != item.end() && videos->is_array()) {
                for (const Json& v : *videos) {
                    if (!v.is_object()) continue;
                    // This service's type_id becomes the video's id, where onCategory reads id;
                    // rebuildSwipers compares both kinds with the slide ids.
                    VideoModel video{integer(v, "type_id"), text(v, "name"), text(v, "brief"),
                                     text(v, "list_image"), 0};
                    QDateTime shown;
                    if (const auto info = v.find("video_info");
                        info != v.end() && info->is_object())
                        if (const auto at = text(*info, "display_datetime"))
                            shown = QDateTime::fromString(QString::fromStdString(*at), Qt::ISODate);
                    // A missing or unreadable date counts as now, which puts the video ahead of
                    // those with past dates.
                    video.iDisplayTime = (shown.isValid() ? shown : QDateTime::currentDateTime())
                                             .toMSecsSinceEpoch();
                    second.vtVideoModel.push_back(std::move(video));
                }
            }
            // Newest first: times 1000, 3000, 2000 become 3000, 2000, 1000. The stable sort keeps
            // the service's order for equal times.
            std::stable_sort(second.vtVideoModel.begin(), second.vtVideoModel.end(),
                             [](const VideoModel& a, const VideoModel& b) {
                                 return a.iDisplayTime > b.iDisplayTime;
                             });
            chosen->vtSecondModel.push_back(std::move(second));
        }
    }
    chosen->bLoaded = true;
    // Continues where the chain stands: index 1 on the first run, the category that failed after
    // an error, nothing once iNextFirst_ has reached the size.
    if (iNextFirst_ < vtFirstModel_.size()) requestSubSubList(iNextFirst_);
}

void VideoDataManager::requestSubSubList(std::size_t first) {
    if (first >= vtFirstModel_.size()) return;
    VideoFirstModel& category = vtFirstModel_[first];
    // One request of this kind runs at a time. A refresh can arrive here while one is under way,
    // and a second would fetch the same entry twice and lower iPending twice.
    if (category.bLoaded || !bIdle_) return;
    bIdle_ = false;
    if (category.iPending >= 1) {
        // Entries are fetched from the last to the first: with iPending 3 the requests go to index
        // 2, 1 and 0, and with none left the category is finished. A category without entries gets
        // there without a request.
        requestByCategoryId(first, static_cast<std::size_t>(category.iPending - 1));
        return;
    }
    finishFirst(first);
}

void VideoDataManager::finishFirst(std::size_t first) {
    // Idle has to be set before the next requestSubSubList, which would otherwise return at its
    // bIdle_ check.
    bIdle_ = true;
    vtFirstModel_[first].bLoaded = true;
    ++iNextFirst_;
    if (iNextFirst_ < vtFirstModel_.size()) {
        requestSubSubList(iNextFirst_);
        return;
    }
    rebuildSwipers();
    post(topics::kUpateVideo);
}

void VideoDataManager::rebuildSwipers() {
    vtSwiperModel_.clear();
    // The outer loop runs over the slide ids to keep their order. A video found in two categories
    // gives two slides and an id with no match gives none: ids 7 and 3, with 3 in two categories,
    // give 7, 3, 3.
    for (const std::int64_t id : vtSlideId_) {
        for (const VideoFirstModel& first : vtFirstModel_)
            for (const VideoSecondModel& second : first.vtSecondModel)
                for (const VideoModel& video : second.vtVideoModel)
                    if (video.id == id) vtSwiperModel_.push_back({video});
    }
}

void VideoDataManager::requestByCategoryId(std::size_t first, std::size_t second) {
    const std::int64_t id = vtFirstModel_[first].vtSecondModel[second].id;
    DataHttp::GetInstance().send(
        {.url = referenceUrl(fmt::format("/reference/getByCid?category_id={}&types=video&"
                                         "page_size=100&offset={}",
                                         id, 0)),
         .headers = serviceHeaders("1.0.1", false)},
        alive_, [first, second](int status, std::vector<std::uint8_t> body) {
            GetInstance().onCategory(first, second, status, bodyText(body));
        });
}

void VideoDataManager::onCategory(std::size_t first, std::size_t second, int status,
                                  const std::string& body) {
    if (first >= vtFirstModel_.size() || second >= vtFirstModel_[first].vtSecondModel.size())
        return;
    const auto data = serviceData(status, body);
    if (!data) {
        // Idle again, so the next login's refresh resumes the chain at this category.
        bIdle_ = true;
        return;
    }
    VideoSecondModel& category = vtFirstModel_[first].vtSecondModel[second];
    if (data->is_object() && data->contains("list") && (*data)["list"].is_array()) {
        for (const Json& v : (*data)["list"]) {
            if (!v.is_object()) continue;
            category.vtVideoModel.push_back({integer(v, "id"), text(v, "title"),
                                             text(v, "introduction"), text(v, "detail_img"), 0});
        }
    }
    // Idle and the lowered count must both be in place before the call: it requests the next lower
    // entry or, at 0, finishes the category.
    bIdle_ = true;
    --vtFirstModel_[first].iPending;
    requestSubSubList(first);
}

void VideoDataManager::sendVideoDetail(std::int64_t id, PlayCallback done, ErrorCallback failed) {
    DataHttp::GetInstance().send(
        {.url = referenceUrl(fmt::format("/reference/getOne?&type=video&id={}", id)),
         .headers = serviceHeaders("1.0.1", true)},
        alive_,
        [done = std::move(done), failed = std::move(failed)](int status,
                                                             std::vector<std::uint8_t> body) {
            // The caller shows a failure: the service's message is not shown here as well.
            const Json reply = Json::parse(bodyText(body), nullptr, false);
            const auto code = reply.is_object() ? reply.find("status") : reply.end();
            const int value = reply.is_object() && code != reply.end() && code->is_number_integer()
                                  ? code->get<int>()
                                  : status;
            const auto data = reply.is_object() ? reply.find("data") : reply.end();
            const auto url =
                value == 200 && reply.is_object() && data != reply.end() && data->is_object()
                    ? text(*data, "video_url")
                    : std::nullopt;
            if (!url) {
                LogUtils::e("video: no play address (status " + std::to_string(value) + ")");
                // The service's message is passed on for a status other than 200. A 200 reply
                // without a text video_url gets the general text instead.
                if (failed)
                    failed(value != 200 && reply.is_object()
                               ? text(reply, "message").value_or(S().loginMsg22().toStdString())
                               : S().loginMsg22().toStdString());
                return;
            }
            if (done) done(*url, text(*data, "title").value_or(""));
        });
}

}  // namespace quillon
