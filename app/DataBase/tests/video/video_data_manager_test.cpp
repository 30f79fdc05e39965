// The video catalogue against the sandbox's video services over loopback: the loading chain,
// its order, the slides, a failed category resumed at the next login, and the play address.
#include <gtest/gtest.h>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/tests/sandbox_http_window.h"
#include "app/DataBase/video/video_data_manager.h"
#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/events/topics.h"
#include "app/NetModule/events/video_topics.h"
#include "app/PCData/remind_data.h"
#include "sandbox/services/video/video_service.h"

namespace quillon {
namespace {

using engine::testing::pumpUntil;

// Adds a token and a count of the kUpateVideo posts to the sandbox window; tests pump until posts_
// or the number of requests reaches the value they expect.
class VideoCatalogue : public testing::SandboxHttpWindow<sandbox::VideoService> {
  protected:
    void SetUp() override {
        SandboxHttpWindow::SetUp();
        engine::Engine::Scope scope(window());
        // Set before the first login, because the slide request carries it as x-token.
        UserData::GetInstance().setToken("token-v");
        loaded_ = observe(topics::kUpateVideo, [this] { ++posts_; });
    }
    void TearDown() override {
        // Releases the observer before the base class tears down, since its callback writes to
        // this fixture.
        loaded_ = {};
        SandboxHttpWindow::TearDown();
    }
    // Starts the loading chain as a login does. The answers arrive while the test pumps.
    void login() {
        engine::Engine::Scope scope(window());
        VideoDataManager::GetInstance().getVideoListText();
    }
    VideoDataManager& store() {
        engine::Engine::Scope scope(window());
        return VideoDataManager::GetInstance();
    }
    std::vector<std::string> paths() const {
        std::vector<std::string> out;
        for (const auto& r : service_.requests()) {
            std::string p = r.path;
            // Appends just the id, as in "/reference/getByCid?22", so that requests to the same
            // path can be told apart.
            if (r.params.contains("category_id")) p += "?" + r.params.at("category_id");
            out.push_back(p);
        }
        return out;
    }
    engine::Subscription loaded_;
    int posts_ = 0;
};

TEST_F(VideoCatalogue, LoadsEveryCategoryOneAfterAnotherThenPosts) {
    login();
    // The post comes at the end of the chain, so the whole catalogue can be read from here on.
    ASSERT_TRUE(pumpUntil([&] { return posts_ == 1; }));
    const auto& first = store().vtFirstModel();
    ASSERT_EQ(first.size(), 3u);
    // The category without a code comes first and takes the video-list service's list.
    EXPECT_EQ(first[0].name, "新手入门");
    ASSERT_EQ(first[0].vtSecondModel.size(), 1u);
    const auto& quick = first[0].vtSecondModel[0].vtVideoModel;
    ASSERT_EQ(quick.size(), 2u);
    EXPECT_EQ(quick[0].id, 1002);  // newest first
    EXPECT_EQ(quick[1].id, 1001);
    EXPECT_EQ(first[1].vtSecondModel[0].vtVideoModel.size(), 2u);
    EXPECT_EQ(first[1].vtSecondModel[0].vtVideoModel[0].name.value_or(""), "K线的组成");
    EXPECT_TRUE(first[1].bLoaded && first[2].bLoaded);
    // Second-level categories load from the last to the first, one request at a time.
    EXPECT_EQ(paths(),
              (std::vector<std::string>{"/quillon/video_info.txt", "/slide/getByNavBarId",
                                        "/master/video_list", "/reference/getByCid?22",
                                        "/reference/getByCid?21", "/reference/getByCid?31"}));
    // Indexes follow the path list above: 1 is the slides, 2 the video list, 3 the first category.
    // The versions differ between the first two, and the category request goes out without a
    // token.
    const auto requests = service_.requests();
    EXPECT_EQ(requests[1].headers.at("x-version"), "1.0.1");
    EXPECT_EQ(requests[1].headers.at("x-token"), "token-v");
    EXPECT_EQ(requests[2].headers.at("x-version"), "1.0.0");
    EXPECT_FALSE(requests[3].headers.contains("x-token"));
    EXPECT_EQ(requests[3].params.at("page_size"), "100");
    // Video 1001 is listed twice: two slides; 2201 once.
    std::vector<std::int64_t> slides;
    for (const auto& s : store().vtSwiperModel())
        slides.push_back(s.video.id);
    EXPECT_EQ(slides, (std::vector<std::int64_t>{1001, 1001, 2201}));

    // A later login refreshes the slides and the first category only, and posts nothing.
    login();
    // Six requests from the first login plus two now, the slides and the video list.
    ASSERT_TRUE(pumpUntil([&] { return service_.requests().size() == 8; }));
    // Keeps pumping for 200 ms so that an unwanted second post would have time to show up.
    pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(posts_, 1);
    // Still one entry: the refreshed list replaces the earlier one and is not added to it.
    EXPECT_EQ(store().vtFirstModel()[0].vtSecondModel.size(), 1u);
}

// The failure stops the chain without a post, and the next login takes up the category still
// marked as not loaded.
TEST_F(VideoCatalogue, AFailedCategoryResumesAtTheNextLogin) {
    service_.failCategories(true);
    login();
    // Catalogue, slides, video list and the first category request make four; the chain goes no
    // further after the failure.
    ASSERT_TRUE(pumpUntil([&] { return service_.requests().size() == 4; }));
    pumpUntil([] { return false; }, std::chrono::milliseconds(200));
    EXPECT_EQ(posts_, 0);
    // The store must be idle again after a failure, or it would still look busy at the next login.
    EXPECT_TRUE(store().bIdle());
    EXPECT_FALSE(store().vtFirstModel()[1].bLoaded);

    service_.failCategories(false);
    login();
    ASSERT_TRUE(pumpUntil([&] { return posts_ == 1; }));
    // Index 1 is the category requested first, as loading runs from last to first, so this is the
    // one that failed before.
    EXPECT_EQ(store().vtFirstModel()[1].vtSecondModel[1].vtVideoModel.size(), 1u);
    EXPECT_EQ(store().vtFirstModel()[2].vtSecondModel[0].vtVideoModel.size(), 3u);
}

// Feeds the answers in directly, without requests, to show which category a repeated first list
// goes to.
TEST_F(VideoCatalogue, ALaterLoginRefreshesTheCategoryTheFirstListFilled) {
    engine::Engine::Scope scope(window());
    VideoDataManager& videos = VideoDataManager::GetInstance();
    videos.clear();
    // Two first-level categories without a code: both at the front, neither with a list.
    videos.onCatalogue(R"({"all_type":[{"name":"入门","code":""},{"name":"进阶","code":""}]})");
    // One second-level category holding one video, so a doubled or misplaced list shows in the
    // sizes below.
    const std::string first =
        R"({"status":200,"data":[{"id":7,"name":"K线","video_list":[{"type_id":"1","name":"a"}]}]})";
    // The login's list, then a later login's.
    for (int login = 0; login < 2; ++login) {
        SCOPED_TRACE(login);
        videos.onFirstCategory(200, first);
        ASSERT_EQ(videos.vtFirstModel().size(), 2u);
        // Listed second but found first: a category without a code is put at the front, ahead of
        // those placed there earlier.
        EXPECT_EQ(videos.vtFirstModel()[0].name, "进阶");
        EXPECT_EQ(videos.vtFirstModel()[0].vtSecondModel.size(), 1u);
        // On the second pass this is the one without a list. Choosing the target by an empty list
        // would wrongly fill it.
        EXPECT_TRUE(videos.vtFirstModel()[1].vtSecondModel.empty());
    }
}

TEST_F(VideoCatalogue, ThePlayAddressReachesTheCallbackAndAMissingVideoTheError) {
    // The callbacks write to these locals, so the test pumps until both answers are in.
    std::string url, title, error;
    int errors = 0;
    // Declared outside the block so that the observer stays in place while the answers arrive.
    std::vector<engine::Subscription> shown;
    {
        engine::Engine::Scope scope(window());
        // The caller shows the failure: the store says nothing itself.
        shown.push_back(
            observe(topics::kAddRemindInfo, [&](const std::shared_ptr<RemindData>&) { ++errors; }));
        VideoDataManager::GetInstance().sendVideoDetail(
            2101, [&](const std::string& u, const std::string& t) { url = u, title = t; },
            [&](const std::string& e) { error = e; });
        // Sent without waiting for the first request, so the two answers must not reach each
        // other's callbacks.
        VideoDataManager::GetInstance().sendVideoDetail(
            999, [&](const std::string&, const std::string&) { ADD_FAILURE(); },
            [&](const std::string& e) { error = e; });
    }
    ASSERT_TRUE(pumpUntil([&] { return !url.empty() && !error.empty(); }));
    EXPECT_EQ(title, "K线的组成");
    EXPECT_NE(url.find("/video/media.webm?id=2101"), std::string::npos);
    EXPECT_EQ(error, "视频不存在");
    // No reminder was posted, so a caller that shows the error itself does not show it twice.
    EXPECT_EQ(errors, 0);
    shown.clear();
}

}  // namespace
}  // namespace quillon
