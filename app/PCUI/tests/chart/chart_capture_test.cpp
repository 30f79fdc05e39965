// Pictures of the chart cells: each cell is the picture of its own chart, rendered through the
// chart's shot controller and offered to the screenshot program; the capture logo over it; the
// inner-use export's upload of the selected chart's picture; the grid's capture command.
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QTest>
#include <any>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/kline/chart_data_manager.h"
#include "app/DataBase/kline/chart_manager.h"
#include "app/DataBase/kline/kline_parse.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/NetModule/events/event_dispatch.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/tests/support/fake_http.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/chart/chart_panel.h"
#include "app/PCUI/chart/chart_panel_master.h"
#include "app/PCUI/chart/popups/chart_menu_panel.h"
#include "app/PCUI/chart/popups/chart_menu_ports.h"
#include "app/PCUI/chart/popups/window_chart_popups.h"
#include "app/PCUI/tests/chart/chart_host_fixture.h"
#include "app/UI/ChartWindow/chart_window.h"
#include "app/UI/ChartWindow/kline_candle_widget.h"
#include "app/UI/ChartWindow/my_custom_paint.h"
#include "app/UI/common/pictures/capture_data.h"
#include "app/UI/common/pictures/capture_logo.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/shot_widget.h"
#include "app/packages/oss_client/oss_transport.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;
using Bytes = std::vector<std::uint8_t>;

// The export charts get no managers of their own here: only the picture matters.
struct BareCharts final : ChartManagerInstaller {
    void installManagers(KLineParse&) override {}
};

// Keeps every upload and answers it with 200.
struct RecordingStorage final : OssTransport {
    // Returns a future that is already complete, so an export can go on without a network wait.
    // The stored body is what the tests compare with the chart's picture.
    engine::Future<OssResponse> send(OssRequest request) override {
        requests.push_back(std::move(request));
        return engine::Future<OssResponse>::ready(OssResponse{200, ""});
    }
    std::vector<OssRequest> requests;
};

// The reply to the request for upload rights. Its Url value is the address the export is expected
// to report back through the indicator callback.
const char* kTokenReply = R"({"data":{"Bucket":"qb","Name":"flash_dli/jishuliu/a.png",
    "Url":"https://cdn.example/a.png","AccessKeyId":"id","AccessKeySecret":"secret",
    "SecurityToken":"token","Expiration":"2099-01-01T00:00:00Z"}})";

// Gives the same ARGB32 format as grabbed(), because QImage equality needs matching formats. Bytes
// that are no PNG give a null image.
QImage decoded(const Bytes& png) {
    return QImage::fromData(png.data(), static_cast<int>(png.size()), "PNG")
        .convertToFormat(QImage::Format_ARGB32);
}

QImage grabbed(QWidget& widget) {
    return widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Expects the picture to be ready at once and does not wait for it. Failures are recorded with
// ADD_FAILURE and answered with empty bytes, since an ASSERT macro cannot be used in a function
// that returns a value.
Bytes pictureOf(const KLineParse& chart) {
    const auto png = ChartPanel::shotControllerOf(chart).makeImageUint8List();
    EXPECT_TRUE(png.isReady());
    if (!png.isReady() || !png.result().ok()) {
        ADD_FAILURE() << "no picture of chart " << chart.iChartIndex;
        return {};
    }
    return png.result().value();
}

class ChartCaptureTest : public testing::ChartHostTest {
  protected:
    void SetUp() override {
        ChartHostTest::SetUp();
        ImageMgr::load([](bool ok) { EXPECT_TRUE(ok); });
        for (const char* code : {"CL.NYM", "rb2410.SHF"})
            addStock(code);
        // Installed before the grid is built, so its charts find this do-nothing installer.
        engine::PortRegistry::current().install<ChartManagerInstaller>(
            std::make_shared<BareCharts>());
        // Saves two charts before the grid is created. They differ in code and in time type, so
        // that their pictures differ and a mix-up between cells can be seen.
        UserDefault::SetStringForKey(
            "chart", Json::array({{{"code", "CL.NYM"}, {"timeType", 2}, {"using", true}},
                                  {{"code", "rb2410.SHF"}, {"timeType", 5}, {"using", true}}})
                         .dump());
        SettingData::GetInstance().layoutType = std::int64_t{1};
        grid_ = new ChartPanelMaster(host_);
        grid_->setGeometry(0, 0, 800, 500);
        grid_->show();
        settle();
        // Every test here indexes cells 0 and 1, so a different layout has to stop the setup.
        ASSERT_EQ(grid_->cells().size(), 2u);
    }
    void TearDown() override {
        // The grid is deleted while the rest of the fixture still stands. Qt takes it out of its
        // parent's children, so the host does not delete it a second time.
        delete grid_;
        ControlsTest::TearDown();
    }
    // Lets the window's loop run as the application's does, with no engine opened by the test.
    void settle(int ms = 0) {
        // The scope is left while events run and entered again afterwards, so code that follows
        // settle() has a current engine as before. The timed wait happens only for a positive ms.
        scope_.reset();
        if (ms > 0) wait(ms);
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    }
    // Looks the cell up afresh on each call, and at() throws for a bad index. A layout change
    // replaces the cells, so a reference taken earlier must not be used after one.
    ChartPanel& cell(std::size_t i) const { return *grid_->cells().at(i); }
    KLineParse& chart(std::size_t i) const { return cell(i).chart(); }

    ChartPanelMaster* grid_ = nullptr;
};

TEST_F(ChartCaptureTest, EachCellIsThePictureOfItsOwnChart) {
    ShotController& first = ChartPanel::shotControllerOf(chart(0));
    ShotController& second = ChartPanel::shotControllerOf(chart(1));
    // Two charts sharing one controller would make both pictures come from the same cell.
    ASSERT_NE(&first, &second);
    EXPECT_EQ(first.globalKey(), cell(0).shotBoundary());
    EXPECT_EQ(second.globalKey(), cell(1).shotBoundary());
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const QImage picture = decoded(pictureOf(chart(i)));
        const double ratio = cell(i).devicePixelRatioF();
        // The picture is in device pixels: a cell of 400 by 500 at a ratio of 1.5 gives 600 by
        // 750.
        EXPECT_EQ(picture.size(), cell(i).size() * ratio);
        // Exactly the cell: its own pixels, not its neighbour's.
        EXPECT_EQ(picture, grabbed(cell(i)));
        // 1 - i is the other of the two cells. Without this check, two identical drawings would
        // pass the comparison above even if the cells were swapped.
        EXPECT_NE(picture, grabbed(cell(1 - i)));
    }
}

TEST_F(ChartCaptureTest, ACellsControllerOutlivesTheCellAndTakesItsNextOne) {
    ShotController& controller = ChartPanel::shotControllerOf(chart(0));
    // Both references are held across the rebuild on purpose: the chart and its controller live
    // on, while the cell they were reached through does not.
    KLineParse& shown = chart(0);
    // A layout change recreates every cell.
    post(topics::kSetLayoutType);
    settle();
    ChartPanel* next = grid_->cellOf(&shown);
    ASSERT_NE(next, nullptr);
    EXPECT_EQ(&ChartPanel::shotControllerOf(shown), &controller);
    // The kept controller must point at the new cell's boundary; holding on to the old one would
    // leave it with a deleted widget.
    EXPECT_EQ(controller.globalKey(), next->shotBoundary());
    EXPECT_EQ(decoded(pictureOf(shown)).size(), next->size() * next->devicePixelRatioF());
}

TEST_F(ChartCaptureTest, EachCellOffersItsRectangleToTheScreenshotProgram) {
    // The areas live in a shared instance, so earlier ones are cleared to make the count of two
    // meaningful.
    CaptureData::GetInstance().removeAll();
    // No events are run before the areas are read, so the cells have to answer during the post
    // itself.
    post(topics::kCaptureEx, Rect{100, 50, 1100, 650});
    const std::vector<Rect>& areas = CaptureData::GetInstance().areas();
    ASSERT_EQ(areas.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const double ratio = cell(i).devicePixelRatioF();
        // Areas are measured in device pixels, so a cell 400 wide at a ratio of 1.5 must offer a
        // width of 600.
        EXPECT_DOUBLE_EQ(areas[i].right - areas[i].left, cell(i).width() * ratio);
        EXPECT_DOUBLE_EQ(areas[i].bottom - areas[i].top, cell(i).height() * ratio);
    }
    // Side by side, as the cells stand in the grid.
    EXPECT_DOUBLE_EQ(areas[1].left - areas[0].left,
                     (cell(1).x() - cell(0).x()) * cell(0).devicePixelRatioF());
    EXPECT_DOUBLE_EQ(areas[1].top, areas[0].top);
}

TEST_F(ChartCaptureTest, TheLogoStandsOverTheCellOnlyWhileItsEventIsTrue) {
    ChartPanel& shown = cell(0);
    // The reference for the comparisons below, taken before any logo event has been sent.
    const QImage plain = grabbed(shown);
    struct Case {
        const char* what;
        EventCode code;
        std::any value;
        bool logo;
    };
    // The cases run in order on the same cell. Each hiding case follows one that showed the logo,
    // and the last starts from a hidden logo, so a reaction to the whole window's event would be
    // visible.
    const Case cases[] = {
        {"true shows it", EventCode::showPanelCaptureLogo, true, true},
        {"no value hides it", EventCode::showPanelCaptureLogo, std::any(), false},
        {"true again", EventCode::showPanelCaptureLogo, true, true},
        {"false hides it", EventCode::showPanelCaptureLogo, false, false},
        {"the whole window's logo is not the cell's", EventCode::showCaptureLogo, true, false},
    };
    const QString dir = QDir::temp().filePath("capture-shots");
    QDir().mkpath(dir);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EventDispatch::GetInstance().dispatch(c.code, c.value);
        settle();
        ASSERT_NE(shown.captureLogo(), nullptr);
        EXPECT_EQ(shown.captureLogo()->isVisible(), c.logo);
        const QImage now = grabbed(shown);
        // Works both ways: the cell must look different while the logo is shown and return to
        // exactly the plain picture when it is hidden.
        EXPECT_EQ(now != plain, c.logo);
        if (!c.logo) continue;
        // 0.3 of the canvas wide, 80 from the right and 40 from the bottom of the cell.
        const QRectF at = shown.captureLogo()->logoRect();
        EXPECT_DOUBLE_EQ(at.width(), 0.3 * shown.layout().canvasWidth);
        // In a cell 400 wide and 500 high the logo ends at x = 320 and y = 460.
        EXPECT_DOUBLE_EQ(at.right(), shown.width() - 80.0);
        EXPECT_DOUBLE_EQ(at.bottom(), shown.height() - 40.0);
        // The logo keeps its proportions at any width: 108 wide gives a height of 30.6.
        EXPECT_NEAR(at.height() / at.width(), 102.0 / 360.0, 1e-9);
        // The logo is part of the chart's picture.
        EXPECT_EQ(decoded(pictureOf(shown.chart())), now);
        ASSERT_TRUE(now.save(dir + "/cell_with_logo.png"));
        // Drawn in the light font colour: the solid parts of the mark are exactly that colour.
        int tinted = 0;
        // toAlignedRect rounds outward to whole pixels, so the result is clipped to the image
        // before pixels are read from it.
        const QRect inside = at.toAlignedRect() & now.rect();
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                if (now.pixel(x, y) != plain.pixel(x, y) &&
                    now.pixel(x, y) == SkinMgr::LightFont().rgba())
                    ++tinted;
        EXPECT_GT(tinted, 0);
    }
}

class ChartExportTest : public ChartCaptureTest {
  protected:
    void SetUp() override {
        ChartCaptureTest::SetUp();
        http_ = testing::FakeHttp::install();
        // Requests whose address matches this part receive the token reply, which the export needs
        // before it can upload.
        http_->script = {{"/applyUploadToken/", testing::FakeHttp::answer(200, kTokenReply)}};
        GlobalProcesses::setUploadTransport(storage_);
        // The subscription is kept in a member so that it lasts for the whole test; callbacks
        // holds one map for each answer.
        callbacks_ = observe(
            topics::kIndicatorCallback,
            [this](const std::map<std::string, std::string>& data) { callbacks.push_back(data); });
    }
    std::shared_ptr<testing::FakeHttp> http_;
    std::shared_ptr<RecordingStorage> storage_ = std::make_shared<RecordingStorage>();
    std::vector<std::map<std::string, std::string>> callbacks;
    engine::Subscription callbacks_;
};

TEST_F(ChartExportTest, OnlyTheSelectedChartsCellExportsAndUploadsItsPicture) {
    for (std::size_t selected = 0; selected < 2; ++selected) {
        SCOPED_TRACE(selected);
        // Cleared on each pass so that the counts below belong to the current selection alone.
        storage_->requests.clear();
        callbacks.clear();
        ChartManager::GetInstance().setSelect(&chart(selected));
        // The post names no chart: both cells hear it, and the selection decides which one acts.
        post(topics::kGetIndicatorData);
        settle();
        ASSERT_EQ(storage_->requests.size(), 1u) << "one cell acts";
        EXPECT_EQ(storage_->requests[0].body, pictureOf(chart(selected)));
        EXPECT_NE(storage_->requests[0].body, pictureOf(chart(1 - selected)));
        EXPECT_EQ(ChartDataManager::GetInstance().pStockInfo, chart(selected).pStockInfo);
        ASSERT_EQ(callbacks.size(), 1u);
        EXPECT_EQ(callbacks[0].at("url"), "https://cdn.example/a.png");
    }
    // With no chart selected nobody acts.
    storage_->requests.clear();
    ChartManager::GetInstance().setSelect(nullptr);
    post(topics::kGetIndicatorData);
    settle();
    EXPECT_TRUE(storage_->requests.empty());
}

TEST_F(ChartExportTest, AChartThatCannotBePicturedAnswersWithAnEmptyAddress) {
    // A cell without a size has no picture to give.
    KLineParse& hidden = *ChartManager::GetInstance().chartAt(5);
    auto* flat = new ChartPanel(hidden, 0, 0, host_);
    ChartManager::GetInstance().setSelect(&hidden);
    post(topics::kGetIndicatorData);
    settle();
    // Neither a token request nor an upload is made, so the export gives up before it touches the
    // network. One answer is still sent, so a listener is not left waiting.
    EXPECT_TRUE(storage_->requests.empty());
    EXPECT_TRUE(http_->sent.empty());
    ASSERT_EQ(callbacks.size(), 1u);
    EXPECT_EQ(callbacks[0], (std::map<std::string, std::string>{{"url", ""}}));
    delete flat;
    // A chart that never had a cell fails the same way from the chart menu's row.
    callbacks.clear();
    // Called directly and checked without running events, so the answer must be given before
    // exportPicture returns.
    ChartPanel::exportPicture(*ChartManager::GetInstance().chartAt(6));
    ASSERT_EQ(callbacks.size(), 1u);
    EXPECT_EQ(callbacks[0].at("url"), "");
}

// The chart menu's inner-use row starts the same export, for the chart it was opened on.
TEST_F(ChartExportTest, TheMenusInnerUseRowUploadsItsChartsPicture) {
    // The flag and the popups port are set before the right click, so both are in place when the
    // menu is built.
    Config::GetInstance().mergeDownloaded({{"isInnerUse", true}});
    engine::PortRegistry::current().install<ChartPopups>(std::make_shared<WindowChartPopups>());
    ChartWindow* canvas = cell(1).canvas();
    ASSERT_NE(canvas, nullptr);
    // As in settle(), the scope is left while the click and its events run and is entered again
    // before the menu is examined.
    scope_.reset();
    QTest::mouseClick(canvas->candle()->customPaint(), Qt::RightButton, {}, QPoint(100, 100));
    engine::testing::drainEvents();
    scope_.emplace(*engine_);
    auto* menu = engine_->window().findChild<ChartMenuPanel*>("chartMenuPanel");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->pKLineParse, &chart(1));
    // Guards the index below and ends the test if the menu has no rows.
    ASSERT_FALSE(menu->vtData().empty());
    ASSERT_EQ(menu->vtData()[0].strLabel, QStringLiteral("获取长图数据"));
    menu->onTapRow(0);
    settle();
    ASSERT_EQ(storage_->requests.size(), 1u);
    EXPECT_EQ(storage_->requests[0].body, pictureOf(chart(1)));
    EXPECT_EQ(ChartDataManager::GetInstance().pStockInfo, chart(1).pStockInfo);
}

TEST_F(ChartCaptureTest, TheCaptureCommandAsksForThePictureOfTheSelectedChart) {
    std::vector<ShotController*> asked;
    // The returned subscription is held in a local so that it lasts to the end of the test, where
    // the count is checked once more.
    auto heard = observe(topics::kCapture, [&](ShotController* shot) { asked.push_back(shot); });
    ChartManager::GetInstance().setSelect(&chart(1));
    post(topics::kCaptureChart);
    ASSERT_EQ(asked.size(), 1u);
    // Compares addresses: the command must hand over the chart's own controller, not another one
    // that happens to give the same picture.
    EXPECT_EQ(asked[0], &ChartPanel::shotControllerOf(chart(1)));
    EXPECT_EQ(asked[0]->globalKey(), cell(1).shotBoundary());
    ChartManager::GetInstance().setSelect(nullptr);
    post(topics::kCaptureChart);
    EXPECT_EQ(asked.size(), 1u) << "no selected chart, no picture";
}

}  // namespace
}  // namespace quillon
