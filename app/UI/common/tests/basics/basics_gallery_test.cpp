#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/controls/no_data_widget.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_icon.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/UI/common/tests/gallery_support.h"

namespace quillon {
namespace {

using testing::ControlsTest;

QLabel* text(const QString& s) {
    return MyTextStyle::label(s, Font::Font_DefaultSize_NormalWeight());
}

// A page of the basic controls, built with the current skin and scale.
struct Gallery {
    QWidget root;
    LoadingIndicator* loading = nullptr;

    Gallery() {
        root.setPalette(BaseControl::getThemeData(SkinMgr::s_iSkinIndex()).palette());
        testing::paintGalleryGround(root);
        auto* column = new QVBoxLayout(&root);
        const int gap = UiScale::px(12);
        column->setContentsMargins(gap * 2, gap * 2, gap * 2, gap * 2);
        column->setSpacing(gap);

        auto* icons = new QHBoxLayout;
        for (char32_t glyph :
             {0xE5B1, 0xE535, 0xE537, 0xE539, 0xE52D, 0xE530, 0xE52E, 0xE5AD, 0xE5A5, 0xE541,
              0xE551, 0xE53C, 0xE5BC, 0xE5BD, 0xE5AE, 0xE552, 0xE555, 0xE0FF}) {
            const QColor colour =
                glyph == 0xE535 || glyph == 0xE541 ? SkinMgr::Orange() : SkinMgr::LightFont();
            icons->addWidget(new MyIcon(glyph, colour, 20));
        }
        icons->addStretch();
        column->addLayout(icons);

        std::vector<QWidget*> chips;
        for (const char* name : {"沪金", "Crude Oil", "EUR/USD", "恒生指数", "Silver", "螺纹钢",
                                 "Nasdaq 100", "豆粕"}) {
            chips.push_back(new MyContainer(
                {.padding = QMarginsF(10, 4, 10, 4),
                 .decoration = BoxDecoration{.color = SkinMgr::BlackColor2(), .borderRadius = 4}},
                text(name)));
        }
        auto* wrap = new MyWrap(chips, {.spacing = 8, .runSpacing = 8});
        wrap->setFixedWidth(UiScale::px(360));
        column->addWidget(wrap);

        auto* panels = new QHBoxLayout;
        panels->setSpacing(gap * 2);
        auto* body = new QWidget;
        auto* bodyLayout = new QVBoxLayout(body);
        bodyLayout->setContentsMargins(0, 0, 0, 0);
        bodyLayout->addWidget(BaseControl::singleSearchInput({}, {.autofocus = false}));
        bodyLayout->addWidget(NoDataWidget::noDataUI(), 1);
        panels->addWidget(BaseControl::singleBg(
            body, {.height = 300,
                   .title = "添加自选",
                   .titleWidget = new MyIcon(0xE539, SkinMgr::LightFont(), 16),
                   .width = 300}));
        auto* offline = new QWidget;
        auto* offlineLayout = new QVBoxLayout(offline);
        offlineLayout->addWidget(new NoNetworkUI);
        panels->addWidget(
            BaseControl::singleBg(offline, {.height = 300, .isBigShadow = false, .width = 220}));
        auto* images = new QVBoxLayout;
        images->addWidget(MyImage::memory(ImageMgr::getFile("img/logo.png"), {.width = 40}));
        images->addWidget(MyImage::memory(ImageMgr::getFile("img/star02.png"),
                                          {.width = 16, .color = SkinMgr::Red()}));
        images->addWidget(MyImage::memory(ImageMgr::getFile("img/verifyBg0.jpg"),
                                          {.fit = BoxFit::cover, .width = 120, .height = 48}));
        loading = new LoadingIndicator;
        images->addWidget(loading);
        images->addStretch();
        panels->addLayout(images);
        panels->addStretch();
        column->addLayout(panels);
        column->addStretch();
        root.resize(UiScale::size(760, 520));
    }
};

TEST_F(ControlsTest, BasicsGalleryRendersInBothSkinsAndScales) {
    std::optional<bool> loaded;
    ImageMgr::load([&](bool ok) { loaded = ok; });
    ASSERT_EQ(loaded, true);
    for (int skin : {0, 1}) {
        for (const testing::GalleryScale& scale : testing::kGalleryScales) {
            SkinMgr::setSkinIndex(skin);
            setScale(scale.setting);
            Gallery gallery;
            gallery.root.show();
            engine::testing::drainEvents();
            gallery.loading->setValue(8);
            const QImage image = testing::renderGallery(gallery.root, scale.pixelRatio);
            const QString file = testing::galleryFile(QUILLON_GALLERY_DIR, "basics", skin, scale);
            ASSERT_TRUE(image.save(file)) << file.toStdString();
            EXPECT_EQ(QColor(image.pixel(2, 2)), SkinMgr::Bg());
        }
    }
}

}  // namespace
}  // namespace quillon
