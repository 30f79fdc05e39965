/*
 * Draws the picker controls into PNG files to be looked at; no picture is compared with a
 * reference, and a test fails only when a file cannot be saved or a pop-up does not settle or
 * close. One test builds a page of closed controls for each skin and scale, puts some into hover
 * or selected states and saves the page. The other opens the pop-ups one after another in each
 * skin and saves the whole window. Skin and scale have to be set before the controls are built,
 * because colours and sizes are read during construction.
 */
#include <QDir>
#include <QGridLayout>
#include <QLabel>
#include <QTimeZone>

#include "app/DataBase/account/user_data.h"
#include "app/PCData/font.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/buttons/label_button.h"
#include "app/UI/common/buttons/my_text_button.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/UI/common/buttons/select_color_button.h"
#include "app/UI/common/controls/slide_verify_widget.h"
#include "app/UI/common/pictures/icon_star.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/UI/common/pictures/my_nine_picture.h"
#include "app/UI/common/pictures/my_photo_browser.h"
#include "app/UI/common/popups/date_select_panel.h"
#include "app/UI/common/popups/ql_drop_down_menu.h"
#include "app/UI/common/tests/gallery_support.h"
#include "app/UI/common/tests/pickers/pickers_fixture.h"

namespace quillon {
namespace {

using testing::PickersTest;

// The default style is evaluated at each call, so a label made after a change of skin or scale
// gets the style valid at that moment.
QLabel* text(const QString& s, const TextStyle& style = Font::Font_DefaultSize_NormalWeight()) {
    return testing::galleryText(s, style);
}

// The application's own pictures when the build made its pack; the test pictures otherwise.
class PickersGallery : public PickersTest {
  protected:
    void SetUp() override {
        // The base class installs the test pictures first, so there is something to fall back on
        // when the load below finds no pack.
        PickersTest::SetUp();
        ImageMgr::load([](bool) {});
        // Fixes the server time at 20 December 2024, 10:00 at UTC+8, so that what is drawn from it
        // does not change with the day of the run.
        UserData::GetInstance().setServerTime(
            QDateTime(QDate(2024, 12, 20), QTime(10, 0), QTimeZone(8 * 3600)).toSecsSinceEpoch());
        // Also succeeds when the directory exists. The result is not checked here; a directory
        // that could not be made shows up as a failed save.
        QDir().mkpath(QUILLON_GALLERY_DIR);
    }
    void save(QWidget* widget, const QString& name, double pixelRatio) {
        const QImage image = testing::renderGallery(*widget, pixelRatio);
        const QString file = QString("%1/%2.png").arg(QUILLON_GALLERY_DIR, name);
        // A failed ASSERT returns from save() only. The test is marked as failed but goes on to
        // its next picture.
        ASSERT_TRUE(image.save(file)) << file.toStdString();
    }
};

// Every closed control of these pickers in a few of their states.
QWidget* closedControls(std::vector<QWidget*>& hovered) {
    // The page has no parent yet and belongs to the caller. The pointers put in hovered are to
    // widgets of this page, so they must not be used after it is deleted.
    auto* page = new QWidget;
    // A plain child widget does not paint its palette's window colour unless this is set.
    page->setAutoFillBackground(true);
    QPalette palette = page->palette();
    palette.setColor(QPalette::Window, SkinMgr::Panel());
    page->setPalette(palette);
    auto* grid = new QGridLayout(page);
    const int gap = UiScale::px(12);
    grid->setContentsMargins(gap, gap, gap, gap);
    grid->setHorizontalSpacing(gap);
    grid->setVerticalSpacing(gap);

    // The row layouts start without a parent. Adding them to the grid hands them over and makes
    // their widgets children of the page, so deleting the page frees them all.
    auto* hoverRow = new QHBoxLayout;
    auto* box = new HoverLightContainer(text("悬停"), SkinMgr::MinorBg(), SkinMgr::PrimaryBg(),
                                        {.width = 72, .height = 28});
    hovered.push_back(box);
    hoverRow->addWidget(box);
    hoverRow->addWidget(new HoverLightContainer(text("常态"), SkinMgr::MinorBg(),
                                                SkinMgr::PrimaryBg(), {.width = 72, .height = 28}));
    hoverRow->addWidget(new HoverLightIcon(SkinMgr::Font(), SkinMgr::LightFont(), 0xE551, 20));
    auto* iconText = new HoverLightIconText(SkinMgr::Orange(), SkinMgr::LightFont(), 0xE52A,
                                            "添加自选", Font::DEFAULT_FONT_SIZE(), 16, [] {});
    hovered.push_back(iconText);
    hoverRow->addWidget(iconText);
    hoverRow->addWidget(new HoverLightImage(QColor(0x99, 0x99, 0x99, 0xCC),
                                            QColor(0x99, 0x99, 0x99, 0x66), "img/expand.png", 16,
                                            64, 0));
    auto* close = new MyIconButton(24, 24, SkinMgr::MinorBg(), Qt::transparent, [] {},
                                   {.iconD = 58681,
                                    .iconSize = 16,
                                    .iconNomalColor = SkinMgr::iconDefault(),
                                    .iconHoverColor = SkinMgr::Font(),
                                    .borderRadius = 4});
    hovered.push_back(close);
    hoverRow->addWidget(close);
    hoverRow->addWidget(new MyIconButton(
        28, 28, SkinMgr::MinorBg(), Qt::transparent, [] {},
        {.iconD = 0xE5AE, .iconSize = 20, .iconNomalColor = SkinMgr::iconDefault()}));
    // With no iconD the button falls back to the close picture of the image pack.
    hoverRow->addWidget(
        new MyIconButton(24, 24, Qt::transparent, Qt::transparent, [] {}, {.iconSize = 16}));
    hoverRow->addStretch();
    grid->addLayout(hoverRow, 0, 0, 1, 2);

    auto* linkRow = new QHBoxLayout;
    auto* fold = new LabelButton("收起", SkinMgr::LightFont(), SkinMgr::Orange(), [] {},
                                 {.frontIcon = 0xE52F});
    linkRow->addWidget(fold);
    auto* rules = new LabelButton("交易规则", SkinMgr::LightFont(), SkinMgr::Orange(), [] {},
                                  {.realIcon = 0xE52E});
    hovered.push_back(rules);
    linkRow->addWidget(rules);
    // This row gets no callback and the test still clicks it, so a click has to work with an empty
    // one.
    auto* fill = new LabelSelectorBtn({"近一周", "近一月", "近三月", "近一年"}, {}, 24, 8,
                                      SelLabStyle::eFillType);
    // The labels share the width equally: at 100 % that is (300 - 3 x 8) / 4 = 69 each.
    fill->setFixedWidth(UiScale::px(300));
    linkRow->addWidget(fill);
    auto* frame = new LabelSelectorBtn({"1D", "1W", "1M"}, {}, 24, 8, SelLabStyle::eFrameType);
    frame->setFixedWidth(UiScale::px(180));
    linkRow->addWidget(frame);
    linkRow->addStretch();
    grid->addLayout(linkRow, 1, 0, 1, 2);
    // The test finds the two rows by these names and uses the result without a null check, so a
    // name has to be changed in both places.
    fill->setObjectName("fill");
    frame->setObjectName("frame");

    auto* checkRow = new QHBoxLayout;
    checkRow->addWidget(new RoundCheckBox(true, {}));
    checkRow->addWidget(new RoundCheckBox(false, {}));
    checkRow->addWidget(new RoundCheckBoxAText(true, text("显示成交量"), {}));
    checkRow->addWidget(new RoundCheckBoxAText(false, text("Show volume"), {}));
    checkRow->addStretch();
    grid->addLayout(checkRow, 2, 0, 1, 2);

    auto* starRow = new QHBoxLayout;
    starRow->addWidget(
        new IconStar(2, MyImage::asset("img/flags/defualt.png", {.width = 16, .height = 12}),
                     QMarginsF(0, 0, 6, 0)));
    starRow->addWidget(new IconStar(4, text("美国"), QMarginsF(0, 0, 6, 0), text("20:30")));
    // The sentence is longer than the 220 it is given, so the picture shows how the control deals
    // with text that does not fit.
    auto* iconText2 =
        new IconText("美国11月非农就业人数（万人），前值15.0，预期20.0，公布值22.7", 0xE576,
                     {.padding = QMarginsF(0, 0, 4, 0),
                      .style = {.color = SkinMgr::Font(), .fontSize = Font::DEFAULT_FONT_SIZE()}});
    iconText2->setFixedWidth(UiScale::px(220));
    starRow->addWidget(iconText2);
    starRow->addStretch();
    grid->addLayout(starRow, 3, 0, 1, 2);

    auto* buttonRow = new QHBoxLayout;
    buttonRow->addWidget(new MyTextButton(
        "取消", [] {},
        MyTextButton::styleFrom({.backgroundColor = SkinMgr::BtnBg(),
                                 .minimumSize = QSizeF(80, 32),
                                 .textStyle = MyTextStyle{.color = SkinMgr::Font()}})));
    buttonRow->addWidget(new MyFlatButton(text("确定", Font::White_DefaultSize_NormalWeight()),
                                          SkinMgr::Orange(), [] {}, {},
                                          {.height = 32, .minWidth = 80}));
    // Index 1, the longest item, is selected, to show how the closed box fits it beside the arrow.
    auto* menu = new QlDropDownMenu(SkinMgr::InputBg(), {}, 96, 1,
                                    {"市价", "限价委托单（当日有效）", "止损"}, SkinMgr::OutLine(),
                                    {.fCircular = 4});
    menu->setFixedWidth(UiScale::px(150));
    buttonRow->addWidget(menu);
    // With bTouch off the box is read-only: it shows its item without an arrow and opens no list.
    auto* readOnly = new QlDropDownMenu(SkinMgr::InputBg(), {}, 64, 0, {"最新价", "买一价"},
                                        SkinMgr::OutLine(), {.bTouch = false, .fCircular = 2});
    readOnly->setFixedWidth(UiScale::px(110));
    buttonRow->addWidget(readOnly);
    buttonRow->addWidget(new SelectColorButton({}, 5, 32));
    buttonRow->addWidget(new SelectColorButton({}, 1, 56));
    buttonRow->addStretch();
    grid->addLayout(buttonRow, 4, 0, 1, 2);

    auto* bottom = new QHBoxLayout;
    // The panel's date is 9 December, in the same month as the server date set in SetUp but on
    // another day.
    auto* calendar =
        new DateSelectPanel(QDateTime(QDate(2024, 12, 9), QTime(), QTimeZone(8 * 3600)), {}, false);
    bottom->addWidget(calendar, 0, Qt::AlignTop);
    auto* preview = new MyNinePicture({"img/logo.png"}, 82, 120);
    // These are plain pixels and do not pass through UiScale, so the preview stays 120 x 82 at
    // every scale.
    preview->setFixedSize(120, 82);
    bottom->addWidget(preview, 0, Qt::AlignTop);
    bottom->addStretch();
    grid->addLayout(bottom, 5, 0, 1, 2);
    // Row 6 is empty and takes up the spare height, which keeps the rows above it together at the
    // top.
    grid->setRowStretch(6, 1);
    return page;
}

TEST_F(PickersGallery, ClosedControlsInBothSkinsAndScales) {
    for (int skin : {0, 1}) {
        for (const testing::GalleryScale& scale : testing::kGalleryScales) {
            // Both settings come before closedControls(), which reads the skin's colours and the
            // scaled sizes while it builds the page.
            SkinMgr::setSkinIndex(skin);
            setScale(scale.setting);
            std::vector<QWidget*> hovered;
            QWidget* page = closedControls(hovered);
            page->setParent(screen_);
            page->resize(UiScale::size(760, 640));
            page->show();
            // Lets pending layout work finish, so that the label rectangles used below are the
            // final ones.
            engine::testing::drainEvents();
            for (QWidget* w : hovered)
                enter(w);
            auto* fill = page->findChild<LabelSelectorBtn*>("fill");
            QTest::mouseClick(fill, Qt::LeftButton, {}, fill->labelRect(1).center().toPoint());
            // The filled row ends with label 1 selected and label 2 hovered, so one picture shows
            // both kinds of lit label.
            move(fill, fill->labelRect(2).center());
            auto* frame = page->findChild<LabelSelectorBtn*>("frame");
            QTest::mouseClick(frame, Qt::LeftButton, {}, frame->labelRect(0).center().toPoint());
            // The framed row is left again, so only its selected label is lit.
            leave(frame);
            save(page, QString("pickers_skin%1_%2").arg(skin).arg(scale.name), scale.pixelRatio);
            // The page is a child of the screen and would otherwise still be there when the next
            // pass adds its own.
            delete page;
        }
    }
}

TEST_F(PickersGallery, OpenPopUpsInBothSkins) {
    for (int skin : {0, 1}) {
        SkinMgr::setSkinIndex(skin);
        // The screen was made in SetUp, before this change of skin, so its background has to be
        // changed by hand.
        QPalette palette = screen_->palette();
        palette.setColor(QPalette::Window, SkinMgr::Bg());
        screen_->setPalette(palette);
        const QString suffix = QString("skin%1").arg(skin);

        auto* menu = place(
            new QlDropDownMenu(SkinMgr::InputBg(), {}, 96, 0, {"大于等于", "小于等于", "时间条件"},
                               SkinMgr::OutLine(), {.fCircular = 4}),
            {40, 40, 160, 34});
        QTest::mouseClick(menu, Qt::LeftButton, {}, QPoint(20, 15));
        // Waits for the opening transition to end, so the picture does not catch a half-open list.
        ASSERT_TRUE(settled());
        // The whole window is saved because the list is shown by the navigator and is not part of
        // the box.
        save(window_, "dropdown_open_" + suffix, 1.0);
        nav_->pop();
        // Waits for the exit to finish before the box is deleted and the next pop-up opens, so
        // nothing of this list is left in the next picture.
        ASSERT_TRUE(closed());
        delete menu;

        auto* colour = place(new SelectColorButton({}, 3, 56), {300, 40, 56, 32});
        QTest::mouseClick(colour, Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_TRUE(settled());
        save(window_, "palette_open_" + suffix, 1.0);
        nav_->pop();
        ASSERT_TRUE(closed());
        delete colour;

        auto* verify = new SlideVerifyWidget([] {});
        verify->show(screen_, QPointF(200, 120));
        // The slide check is no route: with none on top, settled() would return at once. Draining
        // the events gives it the chance to lay out, and removeOverlay() takes the place of pop().
        engine::testing::drainEvents();
        save(window_, "slide_verify_" + suffix, 1.0);
        verify->removeOverlay();
        engine::testing::drainEvents();

        showPhotoBrowser(screen_, {"img/logo.png", "img/verifyBg1.jpg", "img/verifyBg2.jpg"});
        ASSERT_TRUE(settled());
        save(window_, "photo_browser_" + suffix, 1.0);
        nav_->pop();
        ASSERT_TRUE(closed());
    }
}

}  // namespace
}  // namespace quillon
