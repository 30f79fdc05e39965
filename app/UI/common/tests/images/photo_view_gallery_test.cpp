#include <QFile>
#include <QPointer>
#include <QTest>

#include "app/PCData/tests/support/fake_http.h"
#include "app/UI/common/images/photo_view.h"
#include "app/UI/common/images/photo_view_core.h"
#include "app/UI/common/tests/gallery_support.h"
#include "app/UI/common/tests/pickers/pickers_fixture.h"
#include "app/UI/common/tests/pointer_input.h"
#include "app/UI/common/tests/stepped_clock.h"

namespace quillon {
namespace {

using std::chrono::milliseconds;
using testing::PickersTest;

// Three pictures of the pack, and network pictures through a fake HTTP port.
class PhotoGalleryTest : public PickersTest {
  protected:
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> packEntries() override {
        auto entries = PickersTest::packEntries();
        entries.emplace_back("img/photo/a.png", testing::filledPicture({200, 100}, Qt::red));
        entries.emplace_back("img/photo/b.png", testing::filledPicture({100, 100}, Qt::green));
        entries.emplace_back("img/photo/c.png", testing::filledPicture({100, 300}, Qt::blue));
        return entries;
    }
    void SetUp() override {
        PickersTest::SetUp();
        clock_.install();
        http_ = testing::FakeHttp::install();
    }
    void TearDown() override {
        delete gallery_;
        clock_.uninstall();
        PickersTest::TearDown();
    }
    void makeGallery(QStringList sources) {
        sources_ = sources;
        gallery_ = new PhotoViewGallery(
            static_cast<int>(sources.size()),
            [this](int i) {
                return PhotoViewGalleryPageOptions{.source = sources_[i],
                                                   .onTap = [this, i] { taps_.push_back(i); }};
            },
            0, [this](int page) { changes_.push_back(page); }, screen_);
        gallery_->setGeometry(0, 0, 800, 600);
        gallery_->show();
    }
    void drag(QPoint from, QPoint to, int steps = 8) {
        QWidget* grabbed = window_->childAt(from);
        QTest::mousePress(grabbed, Qt::LeftButton, {}, grabbed->mapFrom(window_, from));
        for (int i = 1; i <= steps; ++i)
            testing::dragMove(grabbed, window_->mapToGlobal(from + (to - from) * i / steps),
                              static_cast<quint64>(i));
        QTest::mouseRelease(grabbed, Qt::LeftButton, {}, grabbed->mapFrom(window_, to));
    }
    // A network download finished with these bytes written to its file.
    void finishDownload(std::size_t n, const std::vector<std::uint8_t>& bytes) {
        QFile file(QString::fromStdString(http_->downloads.at(n).filePath));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        file.close();
        http_->downloads.at(n).promise.complete(engine::Unit{});
    }

    testing::SteppedClock clock_;
    std::shared_ptr<testing::FakeHttp> http_;
    PhotoViewGallery* gallery_ = nullptr;
    QStringList sources_;
    std::vector<int> taps_;
    std::vector<int> changes_;
};

TEST_F(PhotoGalleryTest, PagesAreBuiltWhenShownAndDroppedWhenLeft) {
    makeGallery({"img/photo/a.png", "img/photo/b.png", "img/photo/c.png"});
    EXPECT_EQ(gallery_->builtPages(), 1);
    EXPECT_EQ(gallery_->builderCalls(), 1);
    ASSERT_NE(gallery_->page(0)->core(), nullptr);
    EXPECT_EQ(gallery_->page(0)->core()->pictureRect(), QRectF(0, 100, 800, 400));
    // Zoom the first page, then swipe most of a page to the left.
    gallery_->page(0)->controller().updateMultiple({}, 6);
    drag({700, 300}, {150, 300});
    clock_.advance(milliseconds(400));
    EXPECT_EQ(gallery_->position(), 800);
    EXPECT_EQ(gallery_->currentPage(), 1);
    EXPECT_EQ(changes_, std::vector<int>{1});
    EXPECT_EQ(gallery_->builtPages(), 1);
    EXPECT_EQ(gallery_->page(0), nullptr);
    // Back: the first page is new, so unzoomed again.
    gallery_->animateToPage(0);
    clock_.advance(milliseconds(400));
    ASSERT_NE(gallery_->page(0), nullptr);
    EXPECT_DOUBLE_EQ(gallery_->page(0)->core()->scale(), 4);
    // The first page, the second while it came into view, the first again.
    EXPECT_EQ(gallery_->builderCalls(), 3);
}

TEST_F(PhotoGalleryTest, APageDraggedOutOfViewGoesOnlyOnceItsOwnEventIsOver) {
    makeGallery({"img/photo/a.png", "img/photo/b.png", "img/photo/c.png"});
    // One stroke past a whole page, the pointer held by the first page all along.
    const QPoint from(790, 300);
    QPointer<QWidget> grabbed = window_->childAt(from);
    ASSERT_TRUE(grabbed);
    QPointer<PhotoView> first = gallery_->page(0);
    QTest::mousePress(grabbed, Qt::LeftButton, {}, grabbed->mapFrom(window_, from));
    for (int i = 1; i <= 9; ++i) {
        testing::dragMove(grabbed, window_->mapToGlobal(from - QPoint(100 * i, 0)),
                          static_cast<quint64>(i));
        ASSERT_TRUE(grabbed) << i;
    }
    EXPECT_GT(gallery_->position(), 800);
    EXPECT_EQ(gallery_->page(0), nullptr);
    EXPECT_TRUE(first);
    EXPECT_FALSE(first->isVisible());
    QTest::mouseRelease(grabbed, Qt::LeftButton, {}, grabbed->mapFrom(window_, from));
    engine::testing::drainEvents();
    EXPECT_FALSE(first);
}

TEST_F(PhotoGalleryTest, AQuickSwipeTurnsThePageAndTheEndsBounce) {
    makeGallery({"img/photo/a.png", "img/photo/b.png"});
    // A short quick swipe: 80 px in a few milliseconds.
    drag({500, 300}, {420, 300}, 4);
    clock_.advance(milliseconds(400));
    EXPECT_EQ(gallery_->currentPage(), 1);
    // Past the last page the pages follow at half the pointer and spring back.
    QWidget* grabbed = window_->childAt({600, 300});
    QTest::mousePress(grabbed, Qt::LeftButton, {}, QPoint(600, 300));
    testing::dragMove(grabbed, window_->mapToGlobal(QPoint(500, 300)), 1);
    testing::dragMove(grabbed, window_->mapToGlobal(QPoint(300, 300)), 2);
    EXPECT_GT(gallery_->position(), 800);
    EXPECT_LE(gallery_->position(), 800 + 150 + 1);
    clock_.advance(milliseconds(200));
    QTest::mouseRelease(grabbed, Qt::LeftButton, {}, QPoint(300, 300));
    clock_.advance(milliseconds(400));
    EXPECT_EQ(gallery_->position(), 800);
}

TEST_F(PhotoGalleryTest, OnePageStillShowsAndBouncesAndAZoomedPageStillTurns) {
    makeGallery({"img/photo/b.png"});
    ASSERT_NE(gallery_->page(0), nullptr);
    drag({400, 300}, {100, 300});
    EXPECT_GT(gallery_->position(), 0);
    clock_.advance(milliseconds(400));
    EXPECT_EQ(gallery_->position(), 0);
    EXPECT_TRUE(taps_.empty());
    // A tap on the decoded picture reaches the page's callback.
    QTest::mouseClick(gallery_->page(0)->core(), Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_EQ(taps_, std::vector<int>{0});
    // Zoomed, a vertical drag pans the picture; a sideways one still drags the pages.
    PhotoViewCore* core = gallery_->page(0)->core();
    for (int i = 0; i < 5; ++i)
        core->onWheelNotch({400, 300}, true);
    clock_.advance(milliseconds(400));
    const QPointF before = core->position();
    drag({400, 300}, {400, 200});
    EXPECT_LT(core->position().y(), before.y());
    EXPECT_EQ(gallery_->position(), 0);
}

TEST_F(PhotoGalleryTest, NetworkPictureShowsProgressThenThePicture) {
    makeGallery({"http://pictures.test/a.png"});
    ImageWrapper* wrapper = gallery_->page(0)->wrapper();
    ASSERT_TRUE(wrapper->loading());
    ASSERT_NE(wrapper->loadingView(), nullptr);
    EXPECT_DOUBLE_EQ(wrapper->loadingView()->value(), 0);
    ASSERT_EQ(http_->downloads.size(), 1u);
    EXPECT_EQ(http_->downloads[0].url, "http://pictures.test/a.png");
    // A tap while loading reaches nobody.
    QTest::mouseClick(wrapper->loadingView(), Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_TRUE(taps_.empty());
    http_->downloads[0].onProgress(50, 200);
    engine::testing::drainEvents();
    EXPECT_DOUBLE_EQ(wrapper->loadingView()->value(), 0.25);
    finishDownload(0, testing::filledPicture({40, 30}, Qt::yellow));
    EXPECT_FALSE(wrapper->loading());
    ASSERT_NE(wrapper->core(), nullptr);
    EXPECT_EQ(wrapper->pictureSize(), QSize(40, 30));
    EXPECT_FALSE(QFile::exists(QString::fromStdString(http_->downloads[0].filePath)));
}

TEST_F(PhotoGalleryTest, AFailedLoadShowsTheErrorAndATapRetries) {
    makeGallery({"http://pictures.test/gone.png", "img/photo/none.png"});
    ImageWrapper* wrapper = gallery_->page(0)->wrapper();
    http_->downloads[0].promise.complete(engine::Failure{"httpError", "404", {}});
    ASSERT_TRUE(wrapper->failed());
    ASSERT_NE(wrapper->errorView(), nullptr);
    engine::testing::drainEvents();
    const QImage shot = window_->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(400, 310)).rgb(),
              QColor::fromRgba(PhotoViewDefaultError::kColor).rgb());
    EXPECT_EQ(QColor(shot.pixel(100, 100)), QColor(Qt::white));
    // A tap asks again; this time the picture comes.
    QTest::mouseClick(wrapper->errorView(), Qt::LeftButton, {}, QPoint(400, 300));
    EXPECT_TRUE(wrapper->loading());
    EXPECT_TRUE(taps_.empty());
    ASSERT_EQ(http_->downloads.size(), 2u);
    finishDownload(1, testing::filledPicture({40, 30}, Qt::yellow));
    EXPECT_NE(wrapper->core(), nullptr);

    // A load that never answers gives up after its time-out.
    wrapper->retry();
    ASSERT_EQ(http_->downloads.size(), 3u);
    clock_.advance(ImageWrapper::kLoadTimeout - milliseconds(1));
    EXPECT_TRUE(wrapper->loading());
    clock_.advance(milliseconds(1));
    EXPECT_TRUE(wrapper->failed());
    EXPECT_TRUE(http_->downloads[2].cancelToken.isCancelled());
    // A late answer of the abandoned load changes nothing.
    finishDownload(2, testing::filledPicture({40, 30}, Qt::yellow));
    EXPECT_TRUE(wrapper->failed());

    // A missing picture of the bundle fails at once.
    gallery_->jumpToPage(1);
    ASSERT_NE(gallery_->page(1), nullptr);
    EXPECT_TRUE(gallery_->page(1)->wrapper()->failed());
}

TEST_F(PhotoGalleryTest, RendersInBothSkinsAndScales) {
    for (int skin : {0, 1}) {
        for (const testing::GalleryScale& scale : testing::kGalleryScales) {
            SkinMgr::setSkinIndex(skin);
            setScale(scale.setting);
            delete gallery_;
            makeGallery({"img/photo/a.png", "http://pictures.test/slow.png",
                         "http://pictures.test/gone.png"});
            gallery_->page(0)->core()->onWheelNotch({600, 300}, true);
            const QImage zoomed = testing::renderGallery(*gallery_, scale.pixelRatio);
            ASSERT_TRUE(zoomed.save(
                testing::galleryFile(QUILLON_GALLERY_DIR, "photo_zoomed", skin, scale)));
            gallery_->jumpToPage(1);
            gallery_->page(1)->wrapper()->loadingView()->setProgress(ImageChunkEvent{60, 100});
            const QImage loading = testing::renderGallery(*gallery_, scale.pixelRatio);
            ASSERT_TRUE(loading.save(
                testing::galleryFile(QUILLON_GALLERY_DIR, "photo_loading", skin, scale)));
            gallery_->jumpToPage(2);
            http_->downloads.back().promise.complete(engine::Failure{"httpError", "404", {}});
            const QImage failed = testing::renderGallery(*gallery_, scale.pixelRatio);
            ASSERT_TRUE(
                failed.save(testing::galleryFile(QUILLON_GALLERY_DIR, "photo_error", skin, scale)));
        }
    }
}

}  // namespace
}  // namespace quillon
