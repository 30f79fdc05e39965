/*
 * Checks AdData end to end inside a test window. The fixture records what is posted on the advert
 * and expiry topics, and its helper runs code on the window's AdData. Tests either send a request
 * over loopback and pump events until the outcome shows, or pass a finished body straight to
 * takeReply and need no network. The last test needs no window and checks the pixels of the
 * service's picture.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <nlohmann/json.hpp>

#include <cstdlib>

#include "app/DataBase/news/ad_data.h"
#include "app/DataBase/tests/news/news_test_util.h"
#include "app/NetModule/events/notify_center.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

// A main window whose adverts come from the sandbox's advert service over loopback.
class Adverts : public testing::NewsWindow {
  protected:
    void SetUp() override {
        NewsWindow::SetUp();
        engine::Engine::Scope scope(window());
        subs_.push_back(
            observe(topics::kGetAd, [this](const AdItem& item) { got.push_back(item); }));
        subs_.push_back(
            observe(topics::kExpireAd, [this](DisplayType place) { expired.push_back(place); }));
    }
    // Hands back the callable's own result, so a pumpUntil condition can ask AdData directly when
    // no topic announces the change.
    template <class F>
    auto in(F&& f) {
        return with<AdData>(std::forward<F>(f));
    }

    std::vector<AdItem> got;
    std::vector<DisplayType> expired;
};

TEST_F(Adverts, TheOpeningAdvertArrivesAndAClickIsReported) {
    in([](AdData& ads) { ads.getSingleAdUnread(DisplayType::opening); });
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return !got.empty(); }));
    EXPECT_EQ(got.front().place, DisplayType::opening);
    EXPECT_TRUE(got.front().bShow);
    EXPECT_EQ(got.front().image, http_.baseUrl() + "/ad/img/opening.bmp");
    EXPECT_GT(got.front().id, 0);
    in([](AdData& ads) { ads.clickAd(DisplayType::opening); });
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return service_.adClicks() == 1; }));
    // A place that never answered reports nothing.
    in([](AdData& ads) { ads.clickAd(DisplayType::ql_banner); });
    // Pumping until a condition holds cannot prove that nothing happens, so pending events are run
    // first and the count is compared afterwards.
    engine::testing::drainEvents();
    EXPECT_EQ(service_.adClicks(), 1);
}

TEST_F(Adverts, APlaceWithoutAdvertHoldsAnEmptyItemAndPostsNothing) {
    in([](AdData& ads) {
        ads.getSingleAdUnread(DisplayType::alert);
        // A null item means the place has not answered yet; an answer without an advert leaves an
        // item whose bShow is false.
        EXPECT_EQ(ads.getAdItem(DisplayType::alert), nullptr);
    });
    ASSERT_TRUE(engine::testing::pumpUntil([&] {
        return in([](AdData& ads) { return ads.getAdItem(DisplayType::alert) != nullptr; });
    }));
    in([](AdData& ads) { EXPECT_FALSE(ads.getAdItem(DisplayType::alert)->bShow); });
    EXPECT_TRUE(got.empty());
}

TEST_F(Adverts, OnlyAWholeAdvertIsStoredAndShown) {
    // The status inside the body is separate from the HTTP code given to takeReply: the "bad
    // status" case passes 200 outside and 401 inside, and is refused.
    const auto reply = [](Json data, int status = 200) {
        return testing::toBytes(
            Json{{"status", status}, {"message", "m"}, {"data", std::move(data)}}.dump());
    };
    const Json whole = {
        {"image", "https://p/1.png"}, {"url", "https://u"}, {"id", 5}, {"end_time", "later"}};
    struct Case {
        const char* name;
        int http;
        std::vector<std::uint8_t> body;
        bool stored;
    } cases[] = {
        {"http error", 500, reply(whole), false},
        {"empty body", 200, {}, false},
        {"bad status", 200, reply(whole, 401), false},
        {"no picture", 200, reply(Json{{"url", "https://u"}, {"id", 5}}), false},
        {"id as text", 200, reply(Json{{"image", "i"}, {"url", "u"}, {"id", "5"}}), false},
        {"whole", 200, reply(whole), true},
    };
    // The cases share one AdData and one place, so the whole advert comes last; a null item before
    // it shows that no refused reply was stored.
    for (const Case& c : cases) {
        in([&](AdData& ads) {
            EXPECT_EQ(ads.takeReply(DisplayType::ql_home_tr, c.http, c.body), c.stored) << c.name;
            EXPECT_EQ(ads.getAdItem(DisplayType::ql_home_tr) != nullptr, c.stored) << c.name;
        });
    }
    // Nothing is pumped here, so the post must have reached the observer by the time takeReply's
    // caller returns.
    ASSERT_EQ(got.size(), 1u);
    // An end time that cannot be read keeps the advert until 2030.
    EXPECT_EQ(got.front().endTime.date(), QDate(2030, 1, 1));
}

TEST_F(Adverts, AnAdvertPastItsEndIsWithdrawnOnce) {
    in([](AdData& ads) {
        const Json data = {
            {"image", "i"}, {"url", "u"}, {"id", 1}, {"end_time", "2020-01-01 00:00:00"}};
        const std::string body = Json{{"status", 200}, {"data", data}}.dump();
        // An end time already past does not make the reply invalid: the advert is stored and
        // posted, and checkExpiry withdraws it later.
        ASSERT_TRUE(ads.takeReply(DisplayType::ql_home_tr, 200, testing::toBytes(body)));
        ads.checkExpiry();
        ads.checkExpiry();
        // Withdrawal keeps the item and only clears bShow, and the second check then finds nothing
        // to announce.
        EXPECT_FALSE(ads.getAdItem(DisplayType::ql_home_tr)->bShow);
    });
    EXPECT_EQ(got.size(), 1u);
    EXPECT_EQ(expired, std::vector<DisplayType>{DisplayType::ql_home_tr});
}

// The picture the service hands out for every place reads as an image, and most of it is the
// accent's warm field that the login page's road looks for.
TEST(AdvertPicture, IsAWarmPictureOfItsSize) {
    const std::string bytes = sandbox::NewsService::openingPicture();
    const QImage image = QImage::fromData(reinterpret_cast<const uchar*>(bytes.data()),
                                          static_cast<int>(bytes.size()), "BMP");
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), QSize(480, 270));
    int warm = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // A pixel counts when red is above 240, green lies in 104 to 162 and blue in 36 to 94.
            // Of the 129600 pixels, more than 97200 must pass.
            warm +=
                c.red() > 0xF0 && std::abs(c.green() - 0x85) < 30 && std::abs(c.blue() - 0x41) < 30;
        }
    EXPECT_GT(warm, image.width() * image.height() * 3 / 4);
}

}  // namespace
}  // namespace quillon
