/*
 * Tests the pane that shows one sub-chart indicator, and the painting helpers it draws with. Some
 * tests click the buttons of a real pane, built on a manager that records requests for settings.
 * Others draw a single element onto a white image and measure which pixels changed, which checks
 * positions without stored reference pictures. The remaining ones check that a pane lets go of an
 * ended indicator, rebuilds on refresh and skin changes, and paints its texts in the window's
 * language.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "app/DataBase/settings/setting_data.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/ChartWindow/tests/window_looks.h"
#include "app/UI/Indicator/IndicatorData/out_indicator_base_widget.h"
#include "app/UI/Indicator/tests/manager/manager_test_support.h"
#include "app/generated/tests/l10n/screen_language_check.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

using testing::ManagerChart;
using testing::ManagerWindow;
using T = IndicatorType;

// Records the settings pages it was asked to open.
class PaneManager : public IndicatorManager {
  public:
    using IndicatorManager::IndicatorManager;
    // Only notes the request, so a click on the settings button can be checked without a route
    // being opened. The pointers are not owned and serve for comparison.
    void openSettingPage(IndicatorBase& indicator, QWidget*) override {
        opened.push_back(&indicator);
    }
    std::vector<IndicatorBase*> opened;
};

// A painter that draws one element at a time onto a white image.
class ProbePainter : public OutIndicatorPaintUtils {
  public:
    // The empty override lets the class be instantiated and keeps a full paint from adding pixels,
    // so a test sees only the element it asks for.
    void paint(QPainter&, const QSizeF&) override {}
};

// The bounding box of the pixels that are not white.
QRect inked(const QImage& image) {
    // A null QRect united with a pixel becomes that pixel's box, so no starting bounds are needed.
    // An entirely white image returns the null rectangle, which a test compares with QRect().
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) box |= QRect(x, y, 1, 1);
    return box;
}

void keepPicture(const QImage& image, const char* name) {
    const QString dir = QDir::temp().filePath(QStringLiteral("quillon-indicator-pane"));
    QDir().mkpath(dir);
    image.save(dir + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".png"));
}

class OutIndicatorPaneTest : public ::testing::Test {
  protected:
    OutIndicatorPaneTest() {
        // The panes use this recording manager, built on the same chart and factory as w_.manager
        // but with indicator lists of its own.
        manager_ = std::make_unique<PaneManager>(w_.chart, &w_.factory);
        w_.chart.chartWidthValue = 480;
    }

    // A pane of the manager's only sub-chart indicator, in the engine's tree.
    OutIndicatorBaseWidget* makePane(T type = T::MACD) {
        IndicatorBase* indicator = manager_->_addIndicator(type);
        // The heights are shared out before the pane is built, because the pane is then sized from
        // its hint. For a single MACD pane, 480 here leads to a size of 480 by 160.
        manager_->updateTotalHeight(480);
        root_.setParent(&engine::Engine::requireCurrent().window(), Qt::Window);
        auto* pane = new OutIndicatorBaseWidget(*manager_, *indicator, &root_);
        pane->resize(pane->sizeHint());
        root_.resize(pane->size());
        root_.show();
        return pane;
    }

    ManagerWindow w_;
    std::unique_ptr<PaneManager> manager_;
    // Must stay the last member: it is destroyed first and takes its child panes along while the
    // manager and engine they refer to still exist.
    QWidget root_;
};

TEST_F(OutIndicatorPaneTest, ButtonsCloseAndOpenTheSettings) {
    OutIndicatorBaseWidget* pane = makePane();
    EXPECT_EQ(pane->size(), QSize(480, 160));
    ASSERT_TRUE(pane->closeButton());
    EXPECT_EQ(pane->closeButton()->pos(), QPoint(12, 2));
    EXPECT_EQ(pane->settingButton()->pos(), QPoint(32, 2));
    const QImage picture = pane->grab().toImage();
    keepPicture(picture, "macd-pane");
    // Fetched before the clicks, since closing clears the pane's own pointer.
    IndicatorBase* indicator = pane->indicator();
    w_.scope.reset();

    // Settings are clicked before close, because a pane without an indicator opens no settings
    // page.
    QTest::mouseClick(pane->settingButton(), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_EQ(manager_->opened, std::vector<IndicatorBase*>{indicator});
    QTest::mouseClick(pane->closeButton(), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_TRUE(manager_->vtOutIndicator.empty());
    EXPECT_FALSE(pane->isVisible());
    EXPECT_EQ(pane->indicator(), nullptr);
    EXPECT_EQ(w_.chart.saves, 1) << "closing saves the chart list";
}

TEST_F(OutIndicatorPaneTest, APaneWhoseIndicatorTheManagerEndedDrawsAndOpensNothing) {
    OutIndicatorBaseWidget* pane = makePane(T::TradeVolume);
    // This first paint happens while the indicator lives, so the painter has already worked with
    // it before it is removed.
    pane->grab();
    // A reload ends the indicators before the chart lays its panes out again.
    manager_->removeIndicator(*pane->indicator(), false);
    EXPECT_EQ(pane->indicator(), nullptr);
    // Its painter read the indicator: the paint must not reach it.
    pane->grab();
    w_.scope.reset();
    // The button is still there and takes the click, but with no indicator left the manager
    // receives no request.
    QTest::mouseClick(pane->settingButton(), Qt::LeftButton, {}, QPoint(8, 8));
    EXPECT_TRUE(manager_->opened.empty());
}

// The quote wall's mini chart: its volume pane has only the settings button at the top left, and
// the legend ("成交量  VOL:…") starts after it rather than under it, at 100 %, 125 % and 150 %.
TEST_F(OutIndicatorPaneTest, TrendViewHasNoCloseButtonAndItsTitleClearsTheSettingsButton) {
    w_.chart.trend = true;
    for (double scale : {1.0, 1.25, 1.5}) {
        SCOPED_TRACE(scale);
        // The scale applies until the end of the round, so each pane is built, measured and
        // deleted under one scale.
        GlobalStartup::ScopedScale scoped(scale);
        OutIndicatorBaseWidget* pane = makePane(T::TradeVolume);
        EXPECT_FALSE(pane->closeButton());
        const QRect button = pane->settingButton()->geometry();
        EXPECT_EQ(button.topLeft(), QPoint(12, 2));
        // QRect::right() is the last column inside, left + width - 1. A box at 12 that is 20 wide
        // has right() 31, and buttonsRight gives the first free column, 32.
        EXPECT_EQ(OutIndicatorBaseWidget::buttonsRight(true), button.right() + 1);

        // The title is drawn alone on its own image, so the leftmost coloured pixel belongs to the
        // text and not to the button or chart.
        QImage image(480, 40, QImage::Format_RGB32);
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            // The title is drawn outside a normal paint of the pane, so the canvas size is set by
            // hand.
            pane->painter().canvasSize = QSizeF(480, 40);
            pane->painter().drawTitle(painter, QStringLiteral("成交量"),
                                      {{QStringLiteral("  VOL:1385"), Qt::black}});
        }
        const QRect box = inked(image);
        // The two limits hold the title between the button's edge and 12 px beyond it. Either one
        // alone would pass a title that is hidden or has drifted away.
        EXPECT_GT(box.left(), button.right()) << "the title runs under the settings button";
        EXPECT_LT(box.left(), button.right() + 12) << "the title stays at the left";
        // The indicator is removed as well as the pane, so the next round again starts with a
        // single sub-chart indicator.
        manager_->removeIndicator(*pane->indicator(), false);
        delete pane;
    }
}

TEST_F(OutIndicatorPaneTest, RebuildsOnRefreshAndSkinChange) {
    OutIndicatorBaseWidget* pane = makePane();
    SkinMgr::setSkinIndex(0);
    // Copied by value, because the rebuild replaces the painter the colour comes from.
    const QColor dayBorder = pane->painter().borderPaint.color();
    manager_->refreshSubject.add(nullptr);
    // The count covers rebuilds only: the first construction is not in it, the refresh makes it 1
    // and the colour notice makes it 2.
    EXPECT_EQ(pane->builds(), 1);
    SkinMgr::setSkinIndex(1);
    post(topics::kChangeColor, QColor());
    EXPECT_EQ(pane->builds(), 2);
    EXPECT_NE(pane->painter().borderPaint.color(), dayBorder) << "a new painter, new colours";
    keepPicture(pane->grab().toImage(), "macd-pane-dark");
}

TEST_F(OutIndicatorPaneTest, TextsSitAtTheRightEdge) {
    ProbePainter probe;
    probe.init(&w_.chart, nullptr);
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        probe.canvasSize = QSizeF(300, 100);
        // The x value is a distance from the right edge: 5 on a 300 px canvas puts the text's end
        // near 295. The checks accept a last inked column from 292 to 294, as glyphs may leave a
        // little space at their side.
        probe.drawText(painter, QPointF(5, 24), QStringLiteral("888"), 1, Qt::black);
    }
    const QRect box = inked(image);
    EXPECT_GE(box.top(), 24) << "mode 1 puts the text's top at 24";
    // The 18 px of play allow for the empty space between the top of the text line and the top of
    // the digits.
    EXPECT_LT(box.top(), 24 + 18);
    EXPECT_LT(box.right(), 300 - 5);
    EXPECT_GE(box.right(), 300 - 5 - 3) << "its right edge 5 px from the pane's";
}

TEST_F(OutIndicatorPaneTest, ValueBoxWithoutCrosshairLine) {
    SettingData::GetInstance().showCross.setValue(false);
    // The pointer counts as over the chart, so a missing line can only be due to the showCross
    // setting.
    w_.chart.mouseOver = true;
    ProbePainter probe;
    probe.init(&w_.chart, nullptr);
    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        probe.canvasSize = QSizeF(300, 100);
        probe.drawYValue(painter, QStringLiteral("1.5"), 50);
    }
    // Column 10 lies far from the value box, so ink there in row 50 can only be the horizontal
    // line. Column 299, 7 px above that row, lies inside the box.
    EXPECT_EQ(image.pixel(10, 50), qRgb(255, 255, 255)) << "no horizontal line";
    EXPECT_EQ(QColor(image.pixel(299, 43)), SkinMgr::PrimaryBg()) << "the value box";

    SettingData::GetInstance().showCross.setValue(true);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        probe.drawYValue(painter, QStringLiteral("1.5"), 50);
    }
    EXPECT_NE(image.pixel(10, 50), qRgb(255, 255, 255)) << "the line with the crosshair shown";

    // showCross is still true here, so the blank image shows that the pointer's absence alone
    // suppresses both lines.
    w_.chart.mouseOver = false;
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        probe.drawCrossX(painter, QPointF(20, 60), QSizeF(300, 100));
        probe.drawCrossY(painter, 50);
    }
    EXPECT_EQ(inked(image), QRect()) << "no crosshair lines with the pointer away";
}

TEST_F(OutIndicatorPaneTest, NoDataTextTakesAtMostTwoLines) {
    ProbePainter probe;
    probe.init(&w_.chart, nullptr);
    QImage image(120, 100, QImage::Format_RGB32);
    auto drawn = [&](const std::optional<QString>& text) {
        image.fill(Qt::white);
        QPainter painter(&image);
        probe.canvasSize = QSizeF(120, 100);
        probe.drawNoData(painter, QPointF(60, 50), text);
        // Painting is ended before the pixels are read, since the painter would otherwise still be
        // active on the image.
        painter.end();
        return inked(image);
    };
    // With no text given, the built-in one is drawn, centred on the given point. Its height is the
    // measure for one line below.
    const QRect plain = drawn(std::nullopt);
    EXPECT_NEAR(plain.center().x(), 60, 3);
    EXPECT_NEAR(plain.center().y(), 50, 4);
    const QRect single = plain;
    const QRect longText =
        drawn(QStringLiteral("暂无数据暂无数据暂无数据暂无数据暂无数据暂无数据暂无数据"));
    // If one line is 12 px high, the long text must measure 19 to 35 px: more than 12 * 3 / 2 = 18
    // and less than 12 * 3 = 36. That admits two lines but not one or three.
    EXPECT_GT(longText.height(), single.height() * 3 / 2) << "broken into lines";
    EXPECT_LT(longText.height(), single.height() * 3) << "no more than two";
}

// The panes of the indicators named in Chinese read in the window's language in every look:
// the title, the no-data text and the buttons.
TEST_F(OutIndicatorPaneTest, PanesReadInTheWindowsLanguage) {
    testing::forEachWindowLook(
        w_.scope, *w_.engine, [&](const testing::WindowLook&, intl::ScreenLanguageCheck& check) {
            for (const T type : {T::TradeVolume, T::Tdcmp}) {
                SCOPED_TRACE(toString(type));
                // The pane is built anew in every look, so its texts are made under the language
                // being checked.
                OutIndicatorBaseWidget* pane = makePane(type);
                // Guards the next check, which would also find no faults in a pane that painted no
                // text.
                EXPECT_FALSE(intl::PaintedTexts::of(*pane).isEmpty()) << "a title at least";
                EXPECT_EQ(check.faults(*pane, "pane"), "");
                delete pane;
                // Emptied after the pane is gone, so the next type is again the manager's only
                // indicator.
                manager_->removeAllIndicator(false);
            }
        });
}

}  // namespace
}  // namespace quillon
