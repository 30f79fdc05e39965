#include <QLabel>
#include <QTest>

#include "app/UI/common/buttons/my_material_button.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

class PlaceholdersTest : public testing::ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        std::optional<bool> loaded;
        ImageMgr::load([&](bool ok) { loaded = ok; });
        ASSERT_EQ(loaded, true);
    }
};

TEST_F(PlaceholdersTest, PicturesFollowTheSkin) {
    struct Case {
        int skin;
        const char* empty;
        const char* offline;
    };
    const Case cases[] = {{1, "img/addFavDark.png", "img/noNetD.png"},
                          {0, "img/addFavLight.png", "img/noNet.png"},
                          {3, "img/addFavDark.png", "img/noNetD.png"}};
    for (const Case& c : cases) {
        SkinMgr::setSkinIndex(c.skin);
        EXPECT_EQ(NoDataWidget::getNullBg(), c.empty);
        EXPECT_EQ(NoNetworkUI::getDisconnectBg(), c.offline);
    }
}

TEST_F(PlaceholdersTest, EmptyListBlockIsScaledAndLocalised) {
    setScale(1);
    SkinMgr::setSkinIndex(0);
    std::unique_ptr<MyContainer> block(NoDataWidget::noDataUI());
    auto* picture = block->findChild<MyImage*>("noDataPicture");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->width(), 125);
    // The day picture, decoded from the pack's bytes.
    EXPECT_EQ(picture->picture().toImage(), ImageMgr::pixmap("img/addFavLight.png").toImage());
    EXPECT_EQ(block->findChild<QWidget*>("noDataGap")->height(), 15);
    auto* text = block->findChild<QLabel*>("noDataText");
    EXPECT_EQ(text->text(), S().noData());
    EXPECT_EQ(text->palette().color(QPalette::WindowText), SkinMgr::LightFont());
}

TEST_F(PlaceholdersTest, NoNetworkPictureIsNotScaledAndRetryCallsBack) {
    setScale(1);
    int retries = 0;
    NoNetworkUI block([&] { ++retries; });
    block.setParent(host_);
    block.show();
    EXPECT_EQ(block.findChild<MyImage*>("noNetworkPicture")->width(), 100);
    QTest::mouseClick(block.retryButton()->inkWell(), Qt::LeftButton);
    EXPECT_EQ(retries, 1);

    NoNetworkUI idle;
    idle.setParent(host_);
    idle.show();
    ASSERT_TRUE(idle.retryButton()->isEnabled());
    QTest::mouseClick(idle.retryButton()->inkWell(), Qt::LeftButton);
}

TEST_F(PlaceholdersTest, LoadingShowsFramesZeroToTwentyNine) {
    struct Case {
        double value;
        int frame;
    };
    const Case cases[] = {{0, 0}, {0.99, 0}, {1, 1}, {29.9, 29}, {30, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(LoadingIndicator::frameFor(c.value), c.frame) << c.value;
    EXPECT_EQ(LoadingIndicator::frameName(7), "img/loading/loading7.png");
}

TEST_F(PlaceholdersTest, LoadingRunsUntilItGoesAndIsScaled) {
    setScale(2);
    auto* loading = new LoadingIndicator(host_);
    EXPECT_EQ(loading->sizeHint(), QSize(72, 72));
    EXPECT_TRUE(loading->isRunning());
    // It comes round again after a full period.
    double highest = 0;
    bool wrapped = false;
    engine::testing::pumpUntil([&] {
        if (loading->value() + 5 < highest) wrapped = true;
        highest = std::max(highest, loading->value());
        return wrapped;
    });
    EXPECT_TRUE(wrapped);
    EXPECT_TRUE(loading->isRunning());
    loading->setValue(29.9);
    EXPECT_EQ(loading->currentFrame(), 29);
    delete loading;
}

}  // namespace
}  // namespace quillon
