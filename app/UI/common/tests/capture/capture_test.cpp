/*
 * Checks how marked screen regions report their rectangles and how they are rendered to PNG. A
 * post of the capture topic carries the window's rectangle; each visible region adds its own area
 * to CaptureData, and the list is read back as text. The launcher test follows the same path
 * through GlobalProcesses as far as the arguments of the started program. Rendering goes through
 * ShotController, which keeps one registered region at a time.
 */
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTest>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_processes.h"
#include "app/UI/common/pictures/capture_data.h"
#include "app/UI/common/pictures/shot_widget.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "engine/core/ports.h"

namespace quillon {
namespace {

using engine::testing::pumpUntil;

// A capture region of a given size at a given place of a host.
struct Region {
    ShotController controller;
    CaptureWidget* capture;
    Region(QWidget* host, QRect at, QColor fill = Qt::red) {
        auto* content = new QWidget;
        content->setAutoFillBackground(true);
        QPalette palette = content->palette();
        palette.setColor(QPalette::Window, fill);
        content->setPalette(palette);
        capture = new CaptureWidget(new ShotWidget(content, &controller), host);
        capture->setGeometry(at);
        capture->show();
    }
    // The body runs before the members are destroyed, so the controller is still there when the
    // shot widget goes. The host is the parent too and would delete the capture widget with
    // itself, so a Region must end before its window does.
    ~Region() { delete capture; }
};

// Regions sit in a frameless window, so that the window's frame corner is its content corner.
class CaptureTest : public testing::ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        window_ = new QWidget(&engine_->window(), Qt::Window | Qt::FramelessWindowHint);
        window_->setGeometry(0, 0, 1000, 900);
        window_->show();
    }
    // window_ is a child of the engine's window. It has to go before the base deletes the engine,
    // or it would be deleted twice.
    void TearDown() override {
        delete window_;
        ControlsTest::TearDown();
    }
    // Delivers a capture as the launcher does and returns the rectangle list.
    std::string capture(const Rect& window) {
        // Starts from an empty registry, so the list holds this capture alone. It can be read
        // straight after the post because the regions answer before post returns.
        CaptureData::GetInstance().removeAll();
        post(topics::kCaptureEx, window);
        return CaptureData::GetInstance().rectList();
    }
    QWidget* window_ = nullptr;
};

TEST_F(CaptureTest, ListIsEmptyWithoutMountedRegions) {
    EXPECT_EQ(capture({100, 50, 900, 650}), "[]");
}

TEST_F(CaptureTest, RegionReportsItsScreenRectangle) {
    Region chart(window_, QRect(8, 40, 800, 450));
    // The entry is left, top, right, bottom: 100 + 8 and 50 + 40 give the corner, and adding 800
    // and 450 gives the opposite one.
    EXPECT_EQ(capture({100, 50, 1100, 850}), "[[108.0,90.0,908.0,540.0]]");
    // The registry keeps the latest capture's areas only.
    EXPECT_EQ(capture({0.5, 0, 1000.5, 800}), "[[8.5,40.0,808.5,490.0]]");
}

TEST_F(CaptureTest, RegionsReportInTheOrderTheyAppearedAndOnlyWhileMounted) {
    auto first = std::make_unique<Region>(window_, QRect(8, 64, 800, 456));
    Region second(window_, QRect(8, 520, 800, 320));
    Region hidden(window_, QRect(0, 0, 10, 10));
    // The Region constructor has already shown it, so this tests a region that appeared and was
    // hidden again.
    hidden.capture->hide();
    EXPECT_EQ(capture({0, 0, 1000, 900}), "[[8.0,64.0,808.0,520.0],[8.0,520.0,808.0,840.0]]");
    first.reset();
    EXPECT_EQ(capture({0, 0, 1000, 900}), "[[8.0,520.0,808.0,840.0]]");
}

TEST_F(CaptureTest, ScreenLauncherStartsTheProgramWithTheRegions) {
    std::vector<std::vector<std::string>> started;
    // Stands in for the real starter: no program runs, the arguments are kept and success is
    // reported.
    GlobalProcesses::setProgramStarter(
        [&](const std::string&, const std::vector<std::string>& args) {
            started.push_back(args);
            return true;
        });
    engine::PortRegistry::current().install<CaptureAreas>(CaptureData::areasPort());
    // This area must not turn up in the arguments compared at the end.
    CaptureData::GetInstance().add({1, 2, 3, 4});  // left from an earlier capture
    Region chart(host_, QRect(10, 20, 300, 200));
    engine_->window().move(0, 0);
    GlobalProcesses::capture();
    // The start comes later through the event loop, so events are pumped until it happens.
    ASSERT_TRUE(pumpUntil([&] { return !started.empty(); }));
    ASSERT_EQ(started[0].size(), 2u);
    EXPECT_EQ(started[0][0], "--shot");
    const QRect frame = engine_->window().frameGeometry();
    // mapTo counts from the window's content corner, while the areas count from its frame corner.
    // The distance between the two, such as a title bar, is added.
    const QPoint in = chart.capture->mapTo(&engine_->window(), QPoint(0, 0)) +
                      (engine_->window().geometry().topLeft() - frame.topLeft());
    const Rect expected = Rect::fromLTWH(frame.x() + in.x(), frame.y() + in.y(), 300, 200);
    EXPECT_EQ(started[0][1], GlobalProcesses::captureRectList(std::vector<Rect>{expected}));
}

TEST(CaptureUnits, OffsetsBecomeDevicePixelsBeforeTheyMeetTheWindowRectangle) {
    // A window whose frame lies at (150, 75) on a screen of ratio 1.5: a region 8, 40 logical
    // pixels into it, 100 x 60 logical, covers 12, 60 device pixels further and 150 x 90.
    EXPECT_EQ(CaptureWidget::deviceRect({150, 75, 1650, 1275}, QPoint(8, 40), QSize(100, 60), 1.5),
              (Rect{162, 135, 312, 225}));
    // Only the left and top of the window matter. Its right and bottom are 0 here, and the size
    // still comes from the region.
    EXPECT_EQ(CaptureWidget::deviceRect({100, 50, 0, 0}, QPoint(8, 40), QSize(800, 450), 1),
              (Rect{108, 90, 908, 540}));
}

TEST_F(CaptureTest, ControllerRendersTheLastRegisteredRegion) {
    ShotController controller;
    // With no region registered the future is ready at once and holds a failure.
    auto failed = controller.makeImageUint8List();
    ASSERT_TRUE(failed.isReady());
    EXPECT_FALSE(failed.result().ok());

    auto* first = new ShotWidget(new QLabel("first"), &controller, host_);
    first->setGeometry(0, 0, 40, 30);
    auto* second = new ShotWidget(new QLabel("second"), &controller, host_);
    second->setGeometry(0, 0, 60, 20);
    second->show();
    auto bytes = controller.makeImageUint8List();
    ASSERT_TRUE(bytes.isReady() && bytes.result().ok());
    // The later region wins: 60 x 20 is the second widget's size, times the screen's ratio.
    const QImage image = QImage::fromData(bytes.result().value().data(),
                                          static_cast<int>(bytes.result().value().size()), "PNG");
    EXPECT_EQ(image.size(), QSize(60, 20) * second->devicePixelRatioF());
    // Shown again, the first registers once more.
    first->hide();
    first->show();
    EXPECT_EQ(controller.globalKey(), first);
    // Deleting the registered region leaves none. The controller does not fall back to the second
    // one, though it is still alive.
    delete first;
    EXPECT_FALSE(controller.makeImageUint8List().result().ok());
}

TEST_F(CaptureTest, RenderingAtARatioScalesThePicture) {
    QWidget region;
    region.resize(80, 40);
    region.setAutoFillBackground(true);
    QPalette palette = region.palette();
    palette.setColor(QPalette::Window, QColor(0x61, 0x7A, 0xF2));
    region.setPalette(palette);
    const auto png = ShotController::renderPng(region, 1.5);
    ASSERT_TRUE(png.ok());
    const QImage image =
        QImage::fromData(png.value().data(), static_cast<int>(png.value().size()), "PNG");
    EXPECT_EQ(image.size(), QSize(120, 60));
    // The point (100, 50) lies outside 80 x 40, so it has the fill colour only if the content
    // itself was scaled and not just the image enlarged.
    EXPECT_EQ(QColor(image.pixel(100, 50)), QColor(0x61, 0x7A, 0xF2));
    QWidget empty;
    empty.resize(0, 0);
    EXPECT_FALSE(ShotController::renderPng(empty, 1).ok());
}

}  // namespace
}  // namespace quillon
