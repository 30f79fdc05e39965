/*
 * Paints one page of controls in each skin and at each gallery scale and saves every picture to a
 * file. Gallery builds the whole page in its constructor and keeps pointers to the few controls
 * that need a state. The test then brings those into hover, press and tooltip, waits, and takes
 * the picture. Skin and scale must be set before a Gallery is made, since its colours and sizes
 * are read during construction.
 */
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QVBoxLayout>

#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/buttons/my_material_button.h"
#include "app/UI/common/controls/my_expansion_panel_list.h"
#include "app/UI/common/controls/my_scrollbar.h"
#include "app/UI/common/controls/my_tab_bar.h"
#include "app/UI/common/controls/my_underline_tab_indicator.h"
#include "app/UI/common/dialogs/custom_splash.h"
#include "app/UI/common/popups/my_tool_tip.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/UI/common/tests/gallery_support.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

using testing::ControlsTest;

// The default style is evaluated at each call, so a label follows the skin and scale set at that
// moment.
QLabel* text(const QString& s, const TextStyle& style = Font::Font_DefaultSize_NormalWeight()) {
    return testing::galleryText(s, style);
}

TextStyle tipStyle() {
    TextStyle style = Font::Font_SmallSize_NormalWeight();
    style.color = SkinMgr::ToolTipFont();
    return style;
}

// A page of every control in a few of their states, built with the current skin and scale.
struct Gallery {
    QWidget root;
    // The 5 matches the five names given to the tab bar below; the two have to change together.
    std::unique_ptr<TabController> controller = std::make_unique<TabController>(5, 1);
    // These pointers only serve the test that sets the states. The widgets belong to the tree
    // under root.
    std::vector<MyInkWell*> inks;
    MyMaterialButton* hovered = nullptr;
    MyToolTip* tip = nullptr;

    Gallery() {
        // A window of its own, in the engine's tree as every window of the application is.
        root.setParent(&engine::Engine::requireCurrent().window(), Qt::Window);
        testing::paintGalleryGround(root);
        auto* column = new QVBoxLayout(&root);
        const int gap = UiScale::px(8);
        column->setContentsMargins(gap * 2, gap * 2, gap * 2, gap * 2);
        column->setSpacing(gap);

        auto* inkRow = new QHBoxLayout;
        // The names are just labels. All three inks are built alike, and the test puts the second
        // and third into the state they name.
        for (const char* name : {"ink idle", "ink hover", "ink pressed"}) {
            auto* ink = new MyInkWell(text(name), {.onTap = [] {}});
            ink->setFixedSize(UiScale::size(110, 32));
            inkRow->addWidget(ink);
            inks.push_back(ink);
        }
        inkRow->addStretch();
        column->addLayout(inkRow);

        auto* buttons = new QHBoxLayout;
        buttons->addWidget(new MyMaterialButton(text("Flat"), [] {}));
        buttons->addWidget(
            new MyMaterialButton(text("Filled", Font::White_DefaultSize_NormalWeight()), [] {},
                                 {.color = SkinMgr::Orange(), .minWidth = 96, .height = 32}));
        hovered = new MyMaterialButton(text("Hovered"), [] {},
                                       {.color = SkinMgr::BtnBg(), .minWidth = 96, .height = 32});
        buttons->addWidget(hovered);
        // A null callback is what disables the button. The empty lambdas above do nothing either,
        // yet they keep their buttons enabled.
        buttons->addWidget(
            new MyMaterialButton(text("Disabled"), nullptr, {.color = SkinMgr::Orange()}));
        buttons->addStretch();
        column->addLayout(buttons);

        std::vector<QWidget*> tabs;
        for (const char* name : {"Watch list", "Futures", "Metals", "Forex", "Indices"})
            tabs.push_back(new QLabel(name));
        TabBarOptions options;
        options.indicatorWeight = 2;
        options.indicator = std::make_shared<MyUnderlineTabIndicator>(
            BorderSide{SkinMgr::Orange(), UiScale::pxF(2)}, IndicatorInsets{}, UiScale::pxF(28));
        options.labelPadding = UiScale::margins(16, 0, 16, 0);
        auto* bar = new MyTabBar(tabs, controller.get(), options);
        auto* barBox = new QWidget;
        // A plain QWidget does not paint its palette's Window colour unless it fills its
        // background, and the panel colour would not show.
        barBox->setAutoFillBackground(true);
        QPalette panel = barBox->palette();
        panel.setColor(QPalette::Window, SkinMgr::Panel());
        barBox->setPalette(panel);
        auto* barLayout = new QHBoxLayout(barBox);
        barLayout->setContentsMargins(0, 0, 0, 0);
        barLayout->addWidget(bar);
        column->addWidget(barBox);

        auto* tipRow = new QHBoxLayout;
        tipRow->addSpacing(UiScale::px(120));
        tip = new MyToolTip("Limit price, in ticks", text("tip target"),
                            {.alignment = {1, 0},
                             .decoration = {SkinMgr::ToolTipBg(), UiScale::pxF(4)},
                             .textStyle = tipStyle()});
        tip->setFixedSize(UiScale::size(80, 24));
        tipRow->addWidget(tip);
        tipRow->addStretch();
        column->addLayout(tipRow);

        auto* bottom = new QHBoxLayout;
        auto* list = new QListWidget;
        list->setFrameShape(QFrame::NoFrame);
        list->setFont(Font::Font_DefaultSize_NormalWeight().font());
        // Sixty rows are far more than a view 180 high can show, so the scrollbar has something to
        // scroll.
        for (int i = 0; i < 60; ++i)
            list->addItem(QString("Instrument %1").arg(i));
        // A list view paints with the palette's Base and Text, so the skin's colours have to be
        // put there.
        QPalette listPalette = list->palette();
        listPalette.setColor(QPalette::Base, SkinMgr::Panel());
        listPalette.setColor(QPalette::Text, SkinMgr::Font());
        list->setPalette(listPalette);
        auto* scroll = new MyScrollbar(list, {.thumbVisibility = true, .thickness = 4});
        scroll->setFixedSize(UiScale::size(200, 180));
        bottom->addWidget(scroll);
        std::vector<MyExpansionPanel> panels;
        for (int i = 0; i < 3; ++i) {
            auto* body = text(QString("body of group %1").arg(i),
                              Font::LightFont_DefaultSize_NormalWeight());
            body->setMinimumHeight(UiScale::px(40));
            // i is captured by value because the builder can be called after the loop has ended.
            // Only the middle group is expanded, so one picture shows both open and closed panels.
            panels.push_back(
                {.headerBuilder = [i](bool) { return text(QString("Group %1").arg(i)); },
                 .body = body,
                 .isExpanded = i == 1,
                 .backgroundColor = SkinMgr::Panel()});
        }
        auto* expansion = new MyExpansionPanelList(std::move(panels), {});
        expansion->setFixedWidth(UiScale::px(240));
        // Aligned to the top, the list keeps its own height instead of being stretched to that of
        // the scroll view beside it.
        bottom->addWidget(expansion, 0, Qt::AlignTop);
        bottom->addStretch();
        column->addLayout(bottom);
        column->addStretch();
        root.resize(UiScale::size(600, 480));
    }
};

TEST_F(ControlsTest, GalleryRendersInBothSkinsAndScales) {
    for (int skin : {0, 1}) {
        for (const testing::GalleryScale& scale : testing::kGalleryScales) {
            // A new Gallery is built in every round after these two calls, so nothing from the
            // previous skin or scale is carried over.
            SkinMgr::setSkinIndex(skin);
            setScale(scale.setting);
            Gallery gallery;
            gallery.root.show();
            engine::testing::drainEvents();
            // Sets the hover highlight directly, without a pointer event, so it does not depend on
            // where the mouse is.
            gallery.inks[1]->updateHighlight(InkResponse::HighlightType::hover, true);
            // The button stays down until after the picture is taken, which keeps the third ink in
            // its pressed look. The point is scaled like the ink, so it falls halfway down its
            // height of 32 at each scale.
            QTest::mousePress(gallery.inks[2], Qt::LeftButton, {},
                              QPoint(UiScale::px(20), UiScale::px(16)));
            enter(gallery.hovered->inkWell());
            gallery.tip->ensureTooltipVisible();
            // Gives the highlights and the tooltip time to come up before the picture is taken.
            wait(350);
            const QImage image = testing::renderGallery(gallery.root, scale.pixelRatio);
            const QString file = testing::galleryFile(QUILLON_GALLERY_DIR, "controls", skin, scale);
            ASSERT_TRUE(image.save(file)) << file.toStdString();
            // The page carries the skin's background.
            EXPECT_EQ(QColor(image.pixel(2, 2)), SkinMgr::Bg());
            // Ends the press before the Gallery is destroyed at the end of the round, so the next
            // one starts with no button held.
            QTest::mouseRelease(gallery.inks[2], Qt::LeftButton, {},
                                QPoint(UiScale::px(20), UiScale::px(16)));
        }
    }
}

}  // namespace
}  // namespace quillon
