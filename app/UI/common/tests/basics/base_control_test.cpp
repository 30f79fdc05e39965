#include <QFontInfo>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <cstdlib>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/font.h"
#include "app/UI/common/controls/base_control.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

using testing::ControlsTest;

TEST_F(ControlsTest, ThemeIsDarkOnlyForSkinOne) {
    for (int skin : {0, 2, -1, 7})
        EXPECT_FALSE(BaseControl::getThemeData(skin).dark) << skin;
    const ThemeData light = BaseControl::getThemeData(0);
    EXPECT_EQ(light.canvasColor, QColor(Qt::white));
    EXPECT_EQ(light.colorScheme.primary, QColor::fromRgba(0xFF6200EE));
    EXPECT_EQ(light.colorScheme.secondaryVariant, QColor::fromRgba(0xFF018786));
    EXPECT_EQ(light.textSelectionColor.alpha(), 153);
    const ThemeData dark = BaseControl::getThemeData(1);
    EXPECT_TRUE(dark.dark);
    EXPECT_EQ(dark.canvasColor, QColor::fromRgba(0xFF141923));
    EXPECT_EQ(dark.cardColor, QColor::fromRgba(0xFF1C2538));
    EXPECT_EQ(dark.colorScheme.onSurface, QColor::fromRgba(0xFF374357));
    EXPECT_EQ(dark.colorScheme.surface, QColor::fromRgba(0xFF121212));
    EXPECT_EQ(dark.textSelectionColor, QColor::fromRgba(0xFFFEE3D1));
    for (const ThemeData& theme : {light, dark}) {
        EXPECT_EQ(theme.cursorColor, QColor::fromRgba(0xFFFE7241));
        EXPECT_EQ(theme.buttonMinWidth, 30);
        // The palette carries the theme onto plain Qt widgets.
        EXPECT_EQ(theme.palette().color(QPalette::Window), theme.canvasColor);
        EXPECT_EQ(theme.palette().color(QPalette::Highlight), theme.textSelectionColor);
    }
}

TEST_F(ControlsTest, FramedPanelShowsATitleBarOnlyWithATitle) {
    setScale(2);
    struct Case {
        QString title;
        bool line;
        bool expectBar;
        bool expectLine;
    };
    const Case cases[] = {
        {"", true, false, false}, {"Alerts", true, true, true}, {"Alerts", false, true, false}};
    for (const Case& c : cases) {
        std::unique_ptr<MyContainer> panel(BaseControl::singleBg(
            new QLabel("body"), {.bShowTitleLine = c.line, .title = c.title, .width = 200}));
        auto* bar = panel->findChild<QWidget*>("singleBgTitleBar");
        auto* line = panel->findChild<QWidget*>("singleBgTitleLine");
        EXPECT_EQ(bar != nullptr, c.expectBar) << c.title.toStdString();
        EXPECT_EQ(line != nullptr, c.expectLine) << c.title.toStdString();
        // The bar is 36 high at 100 %; the line is one pixel at every scale.
        EXPECT_EQ(bar ? bar->height() : 54, 54);
        EXPECT_EQ(line ? line->height() : 1, 1);
        EXPECT_EQ(panel->width(), 300);
    }
}

TEST_F(ControlsTest, FramedPanelTitleTakesTheFreeWidthBeforeItsTitleWidget) {
    auto* close = new QLabel("x");
    close->setFixedSize(16, 16);
    auto* panel = BaseControl::singleBg(
        new QLabel("body"), {.height = 120, .title = "Alerts", .titleWidget = close, .width = 240});
    panel->setParent(host_);
    panel->show();
    engine::testing::drainEvents();
    auto* bar = panel->findChild<QWidget*>("singleBgTitleBar");
    // 20 of title padding on the right, inside the panel's 1-px border.
    EXPECT_EQ(close->mapTo(panel, QPoint(16, 0)).x(), 240 - 1 - 20);
    EXPECT_EQ(bar->mapTo(panel, QPoint(0, 0)), QPoint(1, 1));
    EXPECT_EQ(panel->findChild<QLabel*>("singleBgTitle")->x(), 0);
    // The title has room for its descenders ("Style" lost the foot of its y), centred in the bar.
    const auto* title = panel->findChild<QLabel*>("singleBgTitle");
    EXPECT_GE(title->height(), title->fontMetrics().height());
    EXPECT_NEAR(title->geometry().center().y(), bar->height() / 2, 1);
}

TEST_F(ControlsTest, FramedPanelLookFollowsTheSkinAndTheShadowSize) {
    for (int skin : {0, 1}) {
        SkinMgr::setSkinIndex(skin);
        for (bool big : {true, false}) {
            std::unique_ptr<MyContainer> panel(
                BaseControl::singleBg(new QLabel("x"), {.isBigShadow = big}));
            const BoxDecoration& look = *panel->decoration();
            EXPECT_EQ(look.color, SkinMgr::Panel());
            EXPECT_EQ(look.border->color, SkinMgr::MinorBg());
            EXPECT_EQ(look.border->width, 1);
            EXPECT_EQ(look.borderRadius, 4);
            auto* shadow = qobject_cast<QGraphicsDropShadowEffect*>(panel->graphicsEffect());
            ASSERT_NE(shadow, nullptr);
            EXPECT_EQ(shadow->blurRadius(), big ? 48 : 16);
            EXPECT_EQ(shadow->color(), big ? SkinMgr::shadowB() : SkinMgr::shadowS());
            EXPECT_EQ(shadow->offset(), QPointF(0, 4));
        }
    }
    std::unique_ptr<MyContainer> tinted(
        BaseControl::singleBg(new QLabel("x"), {.color = Qt::cyan, .fRadius = 9}));
    EXPECT_EQ(tinted->decoration()->color, QColor(Qt::cyan));
    EXPECT_EQ(tinted->decoration()->borderRadius, 9);
}

TEST_F(ControlsTest, SearchInputRefusesATwentyFirstCharacterAndReportsEveryChange) {
    std::vector<QString> changes;
    auto* input = BaseControl::singleSearchInput([&](const QString& t) { changes.push_back(t); });
    input->setParent(host_);
    input->show();
    QLineEdit* field = input->field();
    EXPECT_EQ(field->placeholderText(), S().codeNameJianpin());
    EXPECT_TRUE(engine::testing::pumpUntil([&] { return field->hasFocus(); }));
    QTest::keyClicks(field, QString(21, u'a'));
    EXPECT_EQ(field->text(), QString(20, u'a'));
    ASSERT_EQ(changes.size(), 20u);
    EXPECT_EQ(changes.back(), QString(20, u'a'));
    auto* hinted = BaseControl::singleSearchInput({}, {.autofocus = false, .text = "Code"});
    EXPECT_EQ(hinted->field()->placeholderText(), QStringLiteral("Code"));
    delete hinted;
}

TEST_F(ControlsTest, EscapeInTheSearchInputAsksThePanelsToClose) {
    std::vector<bool> posts;
    const auto heard = NotifyCenter::GetInstance().observeRaw(
        topics::kClosePanel, [&](const NotifyData& d) { posts.push_back(std::any_cast<bool>(d)); });
    auto* input = BaseControl::singleSearchInput({});
    input->setParent(host_);
    input->show();
    ASSERT_TRUE(engine::testing::pumpUntil([&] { return input->field()->hasFocus(); }));
    QTest::keyClick(input->field(), Qt::Key_Escape);
    EXPECT_EQ(posts, std::vector<bool>{false});
}

TEST_F(ControlsTest, SearchInputFrameScales) {
    setScale(1);
    std::unique_ptr<SearchInput> input(BaseControl::singleSearchInput({}));
    EXPECT_DOUBLE_EQ(*input->boxHeight(), 40);
    EXPECT_EQ(input->margin(), QMarginsF(15, 10, 15, 10));
    EXPECT_EQ(input->height(), 60);
}

// Both application families come from one Chinese face, so a row of Latin, digits and Han
// lays out at one height instead of mixing fallback faces.
TEST_F(ControlsTest, ApplicationFamiliesUseTheChineseFaceOfTheLocale) {
    const struct {
        const char* locale;
        const char* face;
    } cases[] = {
        {"zh_CN", "Noto Sans CJK SC"}, {"zh_TW", "Noto Sans CJK TC"}, {"en", "Noto Sans CJK SC"}};
    for (const auto& c : cases) {
        Font::installFamilies(c.locale);
        for (const char* family : {"HanSans", "MyTTF"}) {
            QFont font(family);
            font.setPixelSize(13);
            EXPECT_EQ(QFontInfo(font).family(), c.face) << c.locale << " " << family;
        }
    }
    Font::installFamilies("zh_CN");
    QFont font("HanSans");
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    QLabel latin("Quillon 3033"), han(QString::fromUtf8("行情分析")),
        mixed(QString::fromUtf8("IF2406 沪深300"));
    for (QLabel* l : {&latin, &han, &mixed})
        l->setFont(font);
    EXPECT_EQ(latin.sizeHint().height(), han.sizeHint().height());
    EXPECT_EQ(mixed.sizeHint().height(), han.sizeHint().height());
    if (const char* dir = std::getenv("QUILLON_SHOT_DIR")) {
        mixed.setAutoFillBackground(true);
        mixed.resize(mixed.sizeHint() + QSize(8, 8));
        mixed.grab().save(QString("%1/mixed_script_row.png").arg(dir));
    }
}

}  // namespace
}  // namespace quillon
