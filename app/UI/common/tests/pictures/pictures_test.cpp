/*
 * Picture widgets are driven from the preview box through the full-screen browser down to network
 * loading and the file cache. The fixture adds three pictures of known size and colour to the pack
 * and starts a loopback server, and tests that need the network then install the HTTP client
 * themselves. Loading and animation go on in the event loop, so a test pumps until a condition
 * holds before it reads the result. Request counters show whether a picture came from the server
 * or from the cache. Expected geometry assumes a window of 800 x 600.
 */
#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QTest>
#include <QWheelEvent>
#include <atomic>

#include <nlohmann/json.hpp>

#include "app/NetModule/client_http_transport.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/http_transport.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/images/photo_view.h"
#include "app/UI/common/images/photo_view_core.h"
#include "app/UI/common/pictures/icon_glyphs.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/UI/common/pictures/my_nine_picture.h"
#include "app/UI/common/pictures/my_photo_browser.h"
#include "app/UI/common/routes/fade_route.h"
#include "app/UI/common/tests/pickers/pickers_fixture.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/http/http_services.h"
#include "sandbox/services/pictures/picture_service.h"

namespace quillon {
namespace {

using engine::testing::pumpUntil;
using testing::PickersTest;

// Pictures of the pack for the browser pages, and a loopback server with a picture and a
// missing one.
class PicturesTest : public PickersTest {
  protected:
    // The base fixture's entries are kept and three are added. The sizes matter: the browser tests
    // work out scales and rectangles from the 200 x 100 of a.png, and the plain colours let a
    // single pixel tell which picture is shown.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> packEntries() override {
        auto entries = PickersTest::packEntries();
        entries.emplace_back("img/news/a.png", testing::filledPicture({200, 100}, Qt::red));
        entries.emplace_back("img/news/b.png", testing::filledPicture({100, 100}, Qt::green));
        entries.emplace_back("img/news/c.png", testing::filledPicture({100, 300}, Qt::blue));
        return entries;
    }
    void SetUp() override {
        PickersTest::SetUp();
        const auto png = testing::filledPicture({60, 30}, QColor(0x47, 0xC8, 0x90));
        const std::string body(png.begin(), png.end());
        // The body is captured by value because the handler runs long after SetUp has returned.
        http_.server().Get("/pic.png", [this, body](const httplib::Request&, httplib::Response& r) {
            ++served_;
            r.set_content(body, "image/png");
        });
        // A missing picture is counted too, so a test can wait for a request that brings no
        // picture.
        http_.server().Get("/gone.png", [this](const httplib::Request&, httplib::Response& r) {
            ++served_;
            r.status = 404;
        });
        // All routes are in place before the server starts to listen. If the start fails, the
        // ASSERT in SetUp keeps the test body from running.
        pictures_.mount(http_.server());
        ASSERT_TRUE(http_.start());
    }
    // Network pictures go through the application's HTTP client.
    static void useHttpClient() {
        // The client is installed per test, not in SetUp, because some tests check what happens
        // without one.
        engine::PortRegistry::current().install<HttpTransport>(makeClientHttpTransport());
    }
    std::string url(const char* path) const { return http_.baseUrl() + path; }
    // Opens the browser as a user does, with a click on the preview. It returns null when the
    // click brought up no browser route or the route did not settle, so callers assert on the
    // result before using it.
    MyPhotoBrowser* openBrowser(QStringList pictures) {
        auto* preview = place(new MyNinePicture(std::move(pictures), 82, 120), {10, 10, 120, 82});
        QTest::mouseClick(preview, Qt::LeftButton, {}, QPoint(30, 30));
        auto* route = dynamic_cast<PhotoBrowserDialogRoute*>(nav_->top());
        if (route == nullptr || !settled()) return nullptr;
        return route->browser();
    }

    sandbox::HttpServices http_;
    sandbox::PictureService pictures_;
    // Raised on the server's threads and read on the test's thread, hence atomic.
    std::atomic<int> served_{0};
};

// The glyphs of the icon font that the chart draws by code are drawn as themselves, not as the
// box that stands for an unknown code.
TEST(IconGlyphsTest, TheChartsNamedGlyphsAreNotTheUnknownBox) {
    // Each glyph is drawn alone on a clear 48 x 48 image in the same colour, so two images differ
    // only when the glyph shapes do.
    const auto drawn = [](char32_t code) {
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        IconGlyphs::paint(painter, code, QRectF(0, 0, 48, 48), Qt::white);
        return image;
    };
    // 0xE0FF serves as the unknown code, and its image is the box the others are compared with.
    const QImage unknown = drawn(0xE0FF);
    const struct {
        char32_t code;
        const char* what;
    } glyphs[] = {{0xE531, "calendar mark"}, {0xE59E, "long area"}, {0xE5B5, "short area"}};
    for (const auto& g : glyphs) {
        // Both checks are needed: the font must claim the code, and painting it must give
        // something other than the box.
        EXPECT_TRUE(IconGlyphs::has(g.code)) << g.what;
        EXPECT_NE(drawn(g.code), unknown) << g.what;
    }
}

TEST_F(PicturesTest, PreviewBoxFollowsThePictureCountAndTheWindowWidth) {
    struct Case {
        const char* name;
        int n;
        // Zero for height and width means that no size is given and the box is worked out from the
        // count.
        double height;
        double width;
        QSizeF expected;
    };
    // W = 1000: cell (1000 - 120) / 3, base 900.
    const double cell = 880.0 / 3;
    // The cell is about 293.33. Four pictures stand two by two, which gives a square of 15 + 2 x
    // 293.33 = 601.67; five need two rows of the full 900, and seven need three rows, 3 x 293.33 +
    // 20 = 900 high.
    const Case cases[] = {
        {"given sizes win", 1, 82, 120, {120, 82}},
        {"one picture", 1, 0, 0, {900 * 0.55, 900 * 0.75}},
        {"three pictures, one row", 3, 0, 0, {900, cell + 10}},
        {"four pictures", 4, 0, 0, {15 + 2 * cell, 2 * cell + 15}},
        {"five pictures", 5, 0, 0, {900, 2 * cell + 15}},
        {"seven pictures, three rows", 7, 0, 0, {900, 3 * cell + 20}},
    };
    for (const Case& c : cases) {
        // boxSize takes the height before the width, while the expected QSizeF has the width
        // first: 82 and 120 must come back as 120 x 82.
        const QSizeF box = MyNinePicture::boxSize(c.n, 1000, c.height, c.width);
        // The cell is a third of 880 and has no exact binary value, so the sizes are compared with
        // a small tolerance.
        EXPECT_NEAR(box.width(), c.expected.width(), 1e-9) << c.name;
        EXPECT_NEAR(box.height(), c.expected.height(), 1e-9) << c.name;
    }
    // A written-out number beside the formulas above, so that a slip in the table's own arithmetic
    // is noticed.
    EXPECT_NEAR(MyNinePicture::boxSize(5, 1000, 0, 0).height(), 601.67, 0.01);
}

TEST_F(PicturesTest, PreviewShowsTheFirstPictureOrThePacksFallback) {
    // Without pictures there is nothing to preview: the box hides itself and makes no content.
    MyNinePicture empty({});
    EXPECT_TRUE(empty.isHidden());
    EXPECT_EQ(empty.content(), nullptr);

    // Only the first picture counts. When it is missing the fallback is shown, although the second
    // one is in the pack.
    auto* missing = place(new MyNinePicture({"img/news/none.png", "img/news/a.png"}, 82, 120),
                          {10, 10, 120, 82});
    auto* shown = dynamic_cast<MyImage*>(missing->content());
    ASSERT_NE(shown, nullptr);
    // The pack's fallback picture, covering the box.
    EXPECT_EQ(shown->picture().size(), QSize(16, 16));
    EXPECT_EQ(shown->geometry(), missing->rect());
    // A point near the middle of the 120 x 82 box, well outside the fallback's own 16 x 16.
    EXPECT_EQ(QColor(missing->grab().toImage().pixel(60, 40)), QColor(Qt::black));

    auto* network = place(new MyNinePicture({QString::fromStdString(url("/pic.png"))}, 82, 120),
                          {10, 100, 120, 82});
    // An address goes to the loading widget instead of the pack. Only the choice of widget is
    // checked here; no load is awaited.
    EXPECT_NE(dynamic_cast<ImageWidget*>(network->content()), nullptr);
}

TEST_F(PicturesTest, BrowserOpensOnTheFirstOfAllPicturesWithCounterAndDots) {
    MyPhotoBrowser* browser = openBrowser({"img/news/a.png", "img/news/b.png", "img/news/c.png"});
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->size(), window_->size());
    EXPECT_EQ(browser->gallery()->itemCount(), 3);
    EXPECT_EQ(browser->currentPage(), 0);
    EXPECT_EQ(browser->counterText(), "1/3");
    EXPECT_TRUE(browser->counterVisible());
    // The strip is 50 high at the bottom of the 600 high window, which puts the dots' centres at
    // 575.
    EXPECT_EQ(browser->dotsRect().height(), 50);
    EXPECT_EQ(browser->dotColor(0), QColor(Qt::white));
    // One dot takes 3.5 + 7 + 3.5 = 14, so three take 42 and the row begins 21 left of the middle.
    EXPECT_EQ(browser->dotColor(1), QColor(Qt::gray));
    // Three dots of radius 3.5 with 3.5 on each side, centred at the bottom.
    EXPECT_EQ(browser->dotRect(0), QRectF(400 - 21 + 3.5, 575 - 3.5, 7, 7));
    // The pixels are read as well as the accessors, so colours that are reported but not painted
    // would fail.
    const QImage shot = window_->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(browser->dotRect(0).center().toPoint())), QColor(Qt::white));
    // This point lies above the picture, which starts at y = 100, and so shows the ground.
    EXPECT_EQ(QColor(shot.pixel(5, 50)), QColor(Qt::black));
    // The first picture fills the width: 200 x 100 contained in 800 x 600 is 800 x 400.
    ASSERT_NE(browser->gallery()->page(0)->core(), nullptr);
    EXPECT_EQ(browser->gallery()->page(0)->core()->pictureRect(), QRectF(0, 100, 800, 400));
    EXPECT_EQ(QColor(shot.pixel(400, 300)), QColor(Qt::red));
}

TEST_F(PicturesTest, TurningThePageMovesTheCounterAndTheDot) {
    MyPhotoBrowser* browser = openBrowser({"img/news/a.png", "img/news/b.png", "img/news/c.png"});
    ASSERT_NE(browser, nullptr);
    PhotoViewGallery* gallery = browser->gallery();
    // A swipe to the left by most of a page.
    QTest::mousePress(gallery, Qt::LeftButton, {}, QPoint(700, 300));
    // The drag goes in steps of 50 with short pauses, from 700 to 150, which is 550 of the page's
    // 800.
    for (int x = 650; x >= 150; x -= 50)
        QTest::mouseMove(gallery, QPoint(x, 300), 5);
    QTest::mouseRelease(gallery, Qt::LeftButton, {}, QPoint(150, 300), 5);
    // The position is counted in pixels: page 1 begins at 800 and page 2 at 1600. The pages go on
    // sliding after the release, so the test waits for the exact rest position.
    ASSERT_TRUE(pumpUntil([&] { return gallery->position() == 800; }));
    EXPECT_EQ(browser->currentPage(), 1);
    EXPECT_EQ(browser->counterText(), "2/3");
    EXPECT_EQ(browser->dotColor(1), QColor(Qt::white));
    EXPECT_EQ(browser->dotColor(0), QColor(Qt::gray));
    // Past the last page the pages bounce back.
    gallery->jumpToPage(2);
    QTest::mousePress(gallery, Qt::LeftButton, {}, QPoint(600, 300));
    QTest::mouseMove(gallery, QPoint(300, 300), 5);
    // While the button is down the last page may be pulled beyond its rest position; only the
    // release brings it back.
    EXPECT_GT(gallery->position(), 1600);
    // The pause of 500 ms before the release means that the drag ends with the pointer at rest,
    // not in a swing.
    QTest::mouseRelease(gallery, Qt::LeftButton, {}, QPoint(300, 300), 500);
    ASSERT_TRUE(pumpUntil([&] { return gallery->position() == 1600; }));
    EXPECT_EQ(browser->counterText(), "3/3");
}

TEST_F(PicturesTest, BrowserClosesByTapCloseButtonOrKeyboardOpenAndOnlyOnce) {
    struct Case {
        const char* name;
        // Called with the open browser. The keyboard case ignores it, because there the close is
        // set off by a posted topic.
        std::function<void(MyPhotoBrowser*)> close;
    };
    const Case cases[] = {
        {"tap on the picture",
         [](MyPhotoBrowser* b) {
             QTest::mouseClick(b->gallery()->page(0)->core(), Qt::LeftButton, {}, QPoint(400, 300));
         }},
        {"close button",
         [](MyPhotoBrowser* b) {
             QTest::mouseClick(b->closeButton(), Qt::LeftButton, {}, QPoint(15, 15));
         }},
        {"instrument opened from the keyboard",
         [](MyPhotoBrowser*) { post(topics::kShortcutOpenStockByStr, std::string("XAUUSD")); }},
    };
    for (const Case& c : cases) {
        // A screen below the browser must survive a second close request.
        int belowPops = 0;
        auto* below = new QWidget;
        below->setAutoFillBackground(true);
        // The counter is raised when this lower screen is popped, which would show that a close
        // had reached one screen too far.
        nav_->push(std::make_unique<FadeRoute>(below)).then([&](const auto&) { ++belowPops; });
        ASSERT_TRUE(settled()) << c.name;
        MyPhotoBrowser* browser = openBrowser({"img/news/a.png", "img/news/b.png"});
        ASSERT_NE(browser, nullptr) << c.name;
        // The browser is asked to close twice in a row. The first request pops its route, and the
        // second must do nothing.
        c.close(browser);
        browser->close();
        EXPECT_EQ(nav_->history().size(), 1u) << c.name;
        EXPECT_EQ(belowPops, 0) << c.name;
        // The test pops the lower screen itself while belowPops still exists, since the callback
        // refers to it, and the next case starts with no screens left over.
        nav_->pop();
        ASSERT_TRUE(closed()) << c.name;
    }
}

// Pushed as a page (the feedback screens' way), the browser fades in, then drops its fade (a
// window under X keeps a stale frame while an effect stays on), and its close pops its own page.
TEST_F(PicturesTest, APushedBrowserFadesInDropsTheFadeAndClosesItsOwnPage) {
    auto* context = place(new QWidget, {0, 0, 100, 100});
    bool done = false;
    // The result arrives when the page is closed, so done must turn true only after the close
    // button below.
    pushPhotoBrowser(context, {"img/news/a.png", "img/news/b.png"}).then([&](const auto&) {
        done = true;
    });
    auto* route = dynamic_cast<FadeRoute*>(nav_->top());
    ASSERT_NE(route, nullptr);
    auto* browser = dynamic_cast<MyPhotoBrowser*>(route->page());
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->gallery()->itemCount(), 2);
    // An opacity strictly between 0 and 1 proves that the fade really runs. This wait comes before
    // the one for completion, as the state in between passes only once. The effect can be null, so
    // it is checked first.
    ASSERT_TRUE(engine::testing::pumpUntil([&] {
        auto* fade = qobject_cast<QGraphicsOpacityEffect*>(browser->graphicsEffect());
        return fade && fade->opacity() > 0 && fade->opacity() < 1;
    })) << "the page fades in";
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return route->controller()->isCompleted(); }));
    // Events still pending after the animation's end are run before the effect is expected to be
    // gone.
    engine::testing::drainEvents();
    EXPECT_EQ(browser->graphicsEffect(), nullptr);
    QTest::mouseClick(browser->closeButton(), Qt::LeftButton, {}, QPoint(15, 15));
    ASSERT_TRUE(closed());
    EXPECT_TRUE(done);
    // Without a window to open in nothing is pushed and the caller is not left waiting.
    bool answered = false;
    pushPhotoBrowser(nullptr, {"img/news/a.png"}).then([&](const auto&) { answered = true; });
    // Checked without pumping: the answer must already be there when the call returns.
    EXPECT_TRUE(answered);
    EXPECT_FALSE(nav_->canPop());
}

// With one picture there is no page to turn to, so the counter is hidden and the dot strip takes
// no height.
TEST_F(PicturesTest, SinglePictureHasNoCounterAndNoDots) {
    MyPhotoBrowser* browser = openBrowser({"img/news/b.png"});
    ASSERT_NE(browser, nullptr);
    EXPECT_FALSE(browser->counterVisible());
    EXPECT_EQ(browser->dotsRect().height(), 0);
}

TEST_F(PicturesTest, PagesZoomBetweenContainedAndOneAndAHalfTimesCovered) {
    MyPhotoBrowser* browser = openBrowser({"img/news/a.png"});
    ASSERT_NE(browser, nullptr);
    PhotoViewCore* view = browser->gallery()->page(0)->core();
    ASSERT_NE(view, nullptr);
    // 200 x 100 in 800 x 600: contained 4, covered 6.
    EXPECT_DOUBLE_EQ(view->boundaries().minScale(), 4);
    // The upper limit is one and a half times the covered scale: 1.5 x 6 = 9.
    EXPECT_DOUBLE_EQ(view->boundaries().maxScale(), 9);
    EXPECT_DOUBLE_EQ(view->scale(), 4);
    // Forty wheel steps are far more than the way from 4 to 9 needs, so the zoom must stop at its
    // limit.
    for (int i = 0; i < 40; ++i) {
        QWheelEvent in(QPointF(400, 300), QPointF(400, 300), {}, QPoint(0, 120), Qt::NoButton,
                       Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(view, &in);
    }
    ASSERT_TRUE(pumpUntil([&] { return !view->isAnimating(); }));
    EXPECT_DOUBLE_EQ(view->scale(), 9);
    // A zoomed picture pans with an upright drag and never shows its edge inside.
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(400, 300));
    // At scale 9 the picture is 1800 x 900, which leaves 150 hidden above and below. The first
    // move of 50 stays within that, and the second pulls far past it.
    QTest::mouseMove(view, QPoint(400, 350), 5);
    QTest::mouseMove(view, QPoint(400, 5000), 5);
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(400, 5000), 5);
    ASSERT_TRUE(pumpUntil([&] { return !view->isAnimating(); }));
    // The picture's top edge has stopped exactly at the top of the view, and the gallery
    // underneath has not turned its page.
    EXPECT_EQ(view->pictureRect().top(), 0);
    EXPECT_EQ(browser->gallery()->position(), 0);
    // A pinch far below the contained scale springs back to it.
    view->onScaleStart({400, 300});
    // The factor of 0.001 would take the scale from 9 to 0.009, far under the lower limit of 4.
    view->onScaleUpdate({400, 300}, 0.001);
    view->onScaleEnd({});
    ASSERT_TRUE(pumpUntil([&] { return !view->isAnimating(); }));
    EXPECT_DOUBLE_EQ(view->scale(), 4);
}

TEST_F(PicturesTest, NetworkPictureLoadsOverTheHttpClient) {
    useHttpClient();
    auto* picture = place(new ImageWidget(url("/pic.png"), 60, 30), {10, 10, 60, 30});
    // While the answer is still on its way the widget shows an empty image, not the fallback.
    EXPECT_FALSE(picture->showsFallback());
    auto* image = dynamic_cast<MyImage*>(picture->shown());
    ASSERT_NE(image, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !image->picture().isNull(); }));
    EXPECT_EQ(image->picture().size(), QSize(60, 30));
    // One widget makes one request; a repeated load would count here.
    EXPECT_EQ(served_.load(), 1);
}

// The fallback is chosen when the widget is made, if no request can go out. A request that goes
// out and fails later does not bring it back.
TEST_F(PicturesTest, PictureThatCannotBeAskedForShowsTheLogoOneThatFailsLaterStaysEmpty) {
    struct Case {
        const char* name;
        bool fetcher;
        std::string address;
        bool fallback;
    };
    const Case cases[] = {
        {"no way to fetch", false, url("/pic.png"), true},
        {"not an address", true, "http//broken", true},
        {"missing on the server", true, url("/gone.png"), false},
    };
    for (const Case& c : cases) {
        // The registry keeps what was installed, so each case sets its own client or removes the
        // one left by the case before.
        if (c.fetcher) {
            useHttpClient();
        } else {
            engine::PortRegistry::current().install<HttpTransport>(nullptr);
        }
        // The counter runs on through the cases, so each one compares with its value at the start.
        const int before = served_.load();
        auto* picture = place(new ImageWidget(c.address, 40, 40), {10, 10, 40, 40});
        EXPECT_EQ(picture->showsFallback(), c.fallback) << c.name;
        auto* image = dynamic_cast<MyImage*>(picture->shown());
        ASSERT_NE(image, nullptr) << c.name;
        if (c.fallback) {
            // The logo of the pack, at once and without a request.
            EXPECT_EQ(image->picture().size(), QSize(40, 40)) << c.name;
            EXPECT_EQ(served_.load(), before) << c.name;
        } else {
            // The server counts a request before its answer reaches the client. The drain and the
            // short wait that follow give the 404 time to arrive, or the empty picture would prove
            // nothing.
            ASSERT_TRUE(pumpUntil([&] { return served_.load() == before + 1; })) << c.name;
            engine::testing::drainEvents();
            engine::testing::wait(50);
            EXPECT_TRUE(image->picture().isNull()) << c.name;
            EXPECT_EQ(image->errorWidget(), nullptr) << c.name;
        }
        delete picture;
    }
}

TEST_F(PicturesTest, CacheFilesAreNamedByTheDigestOfTheAddressAlone) {
    const QString folder =
        QString::fromStdString(GlobalStartup::getWritablePath()) + "/imageCache/";
    // Here name is the expected file name, not a label for the case; failures are labelled with
    // the address.
    struct Case {
        std::string url;
        const char* name;
    };
    // The name is made from the whole address and keeps nothing of it, neither its folders nor its
    // .png ending.
    const Case cases[] = {
        {"https://a.example/avatar.png", "5f98357191541db3933f075abf13b6209c06d3d4"},
        {"http://127.0.0.1:8080/assets/img/commons/flag/%E7%BE%8E%E5%9B%BD.png",
         "445aeb607e2d577b64ca4ccb87873c7b1c090a66"},
        // An address that reads as a path still names a file inside the folder.
        {"../../etc/passwd", "930175ada4604d4e5bad0790862fd3c2af1d5f74"},
        {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MyCachedNetworkImage::cacheFile("imageCache", c.url), folder + c.name) << c.url;
    // Without a writable folder there is no place for a cache, and the path comes back empty
    // instead of pointing somewhere else.
    GlobalStartup::setWritablePath("");
    EXPECT_EQ(MyCachedNetworkImage::cacheFile("imageCache", cases[0].url), QString());
    // The writable path is global, so the fixture's folder is put back.
    GlobalStartup::setWritablePath(dir_.path().toStdString());
}

TEST_F(PicturesTest, FlagAddressesGoToTheConfiguredImageHostEncoded) {
    // The host ends in a slash and the flag paths begin with one; the expected addresses have a
    // single slash between them.
    Config::GetInstance().merge(nlohmann::ordered_json{{"FlagImageHost", "http://127.0.0.1:9/"}});
    struct Case {
        QString flagUrl;
        std::string expected;
    };
    // A bare path and a full address with the same folders both move to the configured host, with
    // the name in percent-encoded UTF-8: 美 becomes %E7%BE%8E. An address elsewhere and an empty
    // one come back unchanged.
    const Case cases[] = {
        {QString::fromUtf8("/assets/img/commons/flag/美国.png"),
         "http://127.0.0.1:9/assets/img/commons/flag/%E7%BE%8E%E5%9B%BD.png"},
        {QString::fromUtf8("https://flash.quillon.example/assets/img/commons/flag/中国.png"),
         "http://127.0.0.1:9/assets/img/commons/flag/%E4%B8%AD%E5%9B%BD.png"},
        {"https://other.example/flag.png", "https://other.example/flag.png"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(flagPictureAddress(c.flagUrl), c.expected) << c.flagUrl.toStdString();
}

TEST_F(PicturesTest, CachedPictureComesFromTheSandboxOnceThenFromTheCache) {
    useHttpClient();
    // The image host has to point at the loopback server before the address is built from it.
    Config::GetInstance().merge(nlohmann::ordered_json{{"FlagImageHost", http_.baseUrl() + "/"}});
    const std::string address =
        flagPictureAddress(QString::fromUtf8("/assets/img/commons/flag/美国.png"));
    const auto placeholder = [] {
        auto* box = new QWidget;
        box->setObjectName("placeholder");
        return box;
    };
    auto* first =
        place(new MyCachedNetworkImage(address, {.width = 30, .placeholder = placeholder}),
              {0, 0, 30, 20});
    // The placeholder is there at once, before the event loop has had a chance to deliver the
    // picture.
    EXPECT_NE(first->placeholderWidget(), nullptr);
    EXPECT_TRUE(first->picture().isNull());
    // The scope is let go only for the wait and taken again right after it; the reset and the
    // emplace belong together.
    scope_.reset();
    ASSERT_TRUE(pumpUntil([&] { return !first->picture().isNull(); }));
    scope_.emplace(*engine_);
    EXPECT_EQ(first->placeholderWidget(), nullptr);
    EXPECT_EQ(first->picture().size(), QSize(30, 20));
    // The file holds the bytes the host served.
    QFile file(MyCachedNetworkImage::cacheFile("imageCache", address));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The cache keeps the served bytes as they are, not a picture that was decoded and written
    // again.
    EXPECT_EQ(file.readAll().toStdString(), sandbox::PictureService::flagPng("美国"));
    // Requests are counted under the decoded path, although the address that was asked for is
    // percent-encoded.
    EXPECT_EQ(pictures_.served("/assets/img/commons/flag/美国.png"), 1);

    auto* second =
        place(new MyCachedNetworkImage(address, {.width = 30, .placeholder = placeholder}),
              {0, 30, 30, 20});
    // No pumping comes before this check: a picture in the cache is shown at once, with no
    // placeholder in between.
    EXPECT_FALSE(second->picture().isNull());
    EXPECT_EQ(second->placeholderWidget(), nullptr);
    EXPECT_EQ(second->grab().toImage().pixel(15, 10), first->grab().toImage().pixel(15, 10));
    // Still one request after the second widget, so the file answered it and not the server.
    EXPECT_EQ(pictures_.served("/assets/img/commons/flag/美国.png"), 1);
}

TEST_F(PicturesTest, CachedPictureThatFailsKeepsItsPlaceholderOrShowsItsError) {
    useHttpClient();
    const auto box = [] { return new QWidget; };
    auto* plain =
        place(new MyCachedNetworkImage(url("/gone.png"), {.placeholder = box}), {0, 0, 20, 20});
    // The same failing address as before, but with an error widget, so the two differ only in what
    // they show after the failure.
    auto* withError =
        place(new MyCachedNetworkImage(url("/gone.png"), {.placeholder = box, .errorWidget = box}),
              {0, 30, 20, 20});
    // A picture whose widget goes before the answer drops the answer.
    auto* gone =
        place(new MyCachedNetworkImage(url("/gone.png"), {.placeholder = box}), {0, 60, 20, 20});
    // Deleted before any event is handled, so its answer arrives when there is no widget left to
    // take it.
    delete gone;
    scope_.reset();
    ASSERT_TRUE(pumpUntil([&] { return withError->errorWidget() != nullptr; }));
    // All three widgets send their own request, the deleted one included. The plain one shows no
    // sign of its failure, so the count is what tells that the server was asked.
    ASSERT_TRUE(pumpUntil([&] { return served_.load() == 3; }));
    // Answers still under way are handled here, and one that reached for the deleted widget would
    // do its harm now.
    engine::testing::drainEvents();
    scope_.emplace(*engine_);
    EXPECT_NE(plain->placeholderWidget(), nullptr);
    EXPECT_TRUE(plain->picture().isNull());
    EXPECT_EQ(withError->placeholderWidget(), nullptr);
    // A failed answer leaves no file, so a later widget asks the server again instead of reading a
    // broken picture from the cache.
    EXPECT_FALSE(QFile::exists(MyCachedNetworkImage::cacheFile("imageCache", url("/gone.png"))));
}

}  // namespace
}  // namespace quillon
