/*
 * Small controls of the common UI are built one at a time on the PickersTest fixture and compared
 * with exact glyphs, colours, sizes and positions. Several tests walk a table of cases and print
 * the case's name or level when a check fails. Controls that must take a click or be laid out go
 * through place(), while those that are only asked for their values live on the stack. Scale
 * setting 2 means a factor of 1.5, so it is set before a control is built and the expected numbers
 * are the given ones times 1.5.
 */
#include <QLabel>
#include <cmath>
#include <limits>

#include "app/PCData/font.h"
#include "app/UI/common/basics/custom_layout_delegate.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/buttons/my_text_button.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/UI/common/pictures/icon_star.h"
#include "app/UI/common/pictures/my_icon.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/UI/common/tests/pickers/pickers_fixture.h"
#include "app/packages/platform/target_platform.h"

namespace quillon {
namespace {

using testing::PickersTest;

TEST_F(PickersTest, CheckBoxesToggleOnEachClickAndReportTheNewValue) {
    struct Case {
        const char* name;
        bool start;
    };
    for (const Case& c : {Case{"from clear", false}, Case{"from set", true}}) {
        std::vector<bool> bare;
        std::vector<bool> labelled;
        // Both callbacks append to vectors of this pass by reference, so a report that is missing,
        // doubled or out of order shows up in the comparison.
        auto* box =
            place(new RoundCheckBox(c.start, [&](bool v) { bare.push_back(v); }), {10, 10, 26, 26});
        auto* withText = place(new RoundCheckBoxAText(c.start, new QLabel("Show volume"),
                                                      [&](bool v) { labelled.push_back(v); }),
                               {10, 60, 200, 30});
        // The bare box takes a real mouse click at its centre, the labelled one a simulated tap on
        // its ink well. Two rounds bring each box back to where it began.
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(13, 13));
            withText->inkWell()->simulateTap();
        }
        // From clear, two taps must report true and then false; from set, false and then true.
        const std::vector<bool> expected{!c.start, c.start};
        EXPECT_EQ(bare, expected) << c.name;
        EXPECT_EQ(labelled, expected) << c.name;
        EXPECT_EQ(box->value(), c.start) << c.name;
        EXPECT_EQ(withText->value(), c.start) << c.name;
        // The boxes go before the vectors their callbacks refer to, and leave their places free
        // for the next pass.
        delete box;
        delete withText;
    }
}

TEST_F(PickersTest, CheckBoxGlyphsAndColoursFollowTheValue) {
    struct Case {
        const char* name;
        bool value;
        // Left empty, the standard glyph is expected for the set state; a given code replaces it
        // in that state alone.
        std::optional<char32_t> checkedGlyph;
        char32_t glyph;
        QColor color;
    };
    const Case cases[] = {
        {"clear", false, std::nullopt, RoundCheckGlyph::kUnchecked, SkinMgr::TipFont()},
        {"set", true, std::nullopt, RoundCheckGlyph::kChecked, SkinMgr::Orange()},
        {"custom glyph, set", true, 0xE541, 0xE541, SkinMgr::Orange()},
        {"custom glyph, clear", false, 0xE541, RoundCheckGlyph::kUnchecked, SkinMgr::TipFont()},
    };
    for (const Case& c : cases) {
        // The options reach only the labelled box. With 0xE541 given, a clear box still shows
        // kUnchecked, and the colour follows the value whichever glyph is drawn.
        RoundCheckBoxAText box(c.value, new QLabel("x"), {}, {.checkedGlyph = c.checkedGlyph});
        EXPECT_EQ(box.glyph()->glyph(), c.glyph) << c.name;
        EXPECT_EQ(box.glyph()->color(), c.color) << c.name;
        // The bare box is built here without a glyph of its own, so the cases with a custom one
        // end at the labelled box.
        if (c.checkedGlyph) continue;
        RoundCheckBox bare(c.value, {});
        EXPECT_EQ(bare.glyph()->glyph(), c.glyph) << c.name;
        EXPECT_EQ(bare.glyph()->color(), c.color) << c.name;
    }
}

TEST_F(PickersTest, CheckBoxPaddingDefaultsToFiveScaledAndNoneWithALabel) {
    // Setting 2 is 150 %, so the default padding of 5 becomes 7.5.
    setScale(2);
    RoundCheckBox bare(false, {}, 16);
    EXPECT_EQ(bare.padding(), QMarginsF(7.5, 7.5, 7.5, 7.5));
    // The glyph of 16 grows to 24, and 7.5 on each side makes 39.
    EXPECT_EQ(bare.sizeHint(), QSize(39, 39));
    RoundCheckBox padded(false, {}, 16, QMarginsF(2, 0, 2, 0));
    // A padding given by the caller is scaled as well: 2 becomes 3, and 0 stays 0.
    EXPECT_EQ(padded.padding(), QMarginsF(3, 0, 3, 0));
    auto* labelled = place(new RoundCheckBoxAText(false, new QLabel("x"), {}, {.size = 18}), {});
    labelled->adjustSize();
    // The layout has to settle before a position inside the control means anything.
    engine::testing::drainEvents();
    // The glyph starts at the control's left edge.
    EXPECT_EQ(labelled->glyph()->mapTo(labelled, QPoint(0, 0)).x(), 0);
}

// A value set by the owner changes the box and its glyph but is not reported back, so an owner
// that answers a report with setValue does not start a loop.
TEST_F(PickersTest, CheckBoxOwnerGivesItsModelValueBack) {
    int reports = 0;
    RoundCheckBox box(false, [&](bool) { ++reports; });
    box.setValue(true);
    EXPECT_TRUE(box.value());
    EXPECT_EQ(box.glyph()->glyph(), RoundCheckGlyph::kChecked);
    EXPECT_EQ(reports, 0);
}

TEST_F(PickersTest, StarRatingLightsLevelStarsRedFromThree) {
    struct Case {
        int level;
        int lit;
        // Empty means that a lit star carries no tint at all, which is what levels below three
        // expect.
        std::optional<QColor> litTint;
    };
    // Level 2 lights two untinted stars and level 3 three red ones; level 7 is cut to the five
    // stars there are.
    const Case cases[] = {
        {0, 0, std::nullopt}, {2, 2, std::nullopt}, {3, 3, SkinMgr::Red()}, {7, 5, SkinMgr::Red()}};
    for (const Case& c : cases) {
        IconStar stars(c.level, new QLabel("flag"), QMarginsF(0, 0, 4, 0));
        ASSERT_EQ(stars.stars().size(), 5u);
        EXPECT_EQ(stars.litCount(), c.lit) << c.level;
        for (int i = 0; i < 5; ++i) {
            const auto tint = stars.stars()[i]->options().color;
            if (i < c.lit) {
                EXPECT_EQ(tint, c.litTint) << c.level << " star " << i;
            } else {
                // Unlit stars are greyed by a tint at every level, also when the lit ones have
                // none.
                EXPECT_EQ(tint, SkinMgr::DisableFont()) << c.level << " star " << i;
            }
            EXPECT_EQ(stars.stars()[i]->imageWidth(), 12.0) << c.level;
        }
    }
}

TEST_F(PickersTest, IconTextSizesItsGlyphFromTheTextAndCutsAfterTenLines) {
    IconText alone("", 0xE576, {.padding = QMarginsF(0, 0, 4, 0)});
    EXPECT_DOUBLE_EQ(alone.glyphSize(), MyIcon::kThemeSize);
    EXPECT_EQ(alone.glyphColor(), SkinMgr::iconDefault());
    // The width is the glyph's 24 plus 4 of padding on the right; the empty text adds nothing.
    EXPECT_EQ(alone.sizeHint(), QSize(28, 24));

    const QColor red = SkinMgr::Red();
    IconText styled("Non-farm payrolls", 0xE576, {.style = {.color = red, .fontSize = 14}});
    // With a text the glyph is measured from the font: size 14 gives 15 instead of the theme size.
    EXPECT_DOUBLE_EQ(styled.glyphSize(), 15);
    EXPECT_EQ(styled.glyphColor(), red);
    // The style names no family, so the default font has to be filled in.
    EXPECT_EQ(styled.effectiveStyle().family, Font::DEFAULT_FONT_NAME());

    QString longText;
    for (int i = 0; i < 60; ++i)
        longText += QString("word%1 ").arg(i);
    IconText many(longText, 0xE576);
    // Sixty words do not fit into ten lines of width 120, so the tenth must end in an ellipsis
    // (U+2026). At 4000 the same text needs one line.
    const QStringList lines = many.linesFor(120);
    ASSERT_EQ(lines.size(), 10);
    EXPECT_TRUE(lines.back().endsWith(QChar(0x2026))) << lines.back().toStdString();
    EXPECT_EQ(many.linesFor(4000).size(), 1);
}

TEST_F(PickersTest, TextButtonStyleScalesOnlyTheSizesGiven) {
    setScale(2);
    const double inf = std::numeric_limits<double>::infinity();
    const TextButtonStyle style = MyTextButton::styleFrom({.backgroundColor = SkinMgr::Orange(),
                                                           .fixedSize = QSizeF(inf, 32),
                                                           .padding = QMarginsF(10, 0, 10, 0)});
    EXPECT_EQ(style.padding, QMarginsF(15, 0, 15, 0));
    // A size that was not given stays unset instead of turning into a scaled zero.
    EXPECT_FALSE(style.minimumSize.has_value());
    EXPECT_EQ(style.fixedSize->height(), 48);
    // The infinite width must come through the scaling as infinite, since the button reads it as a
    // width left free.
    EXPECT_TRUE(std::isinf(style.fixedSize->width()));
    EXPECT_EQ(style.backgroundColor, SkinMgr::Orange());
    // An infinite width fixes only the height.
    MyTextButton button(
        "OK", [] {}, style);
    EXPECT_EQ(button.maximumHeight(), 48);
    EXPECT_EQ(button.minimumHeight(), 48);
    EXPECT_GT(button.maximumWidth(), 10000);
    // Without padding the toolkit's own 8 stays, unscaled.
    const TextButtonStyle plain = MyTextButton::styleFrom({});
    EXPECT_FALSE(plain.padding.has_value());
    MyTextButton plainButton(
        "OK", [] {}, plain);
    EXPECT_EQ(plainButton.config().padding, QMargins(8, 0, 8, 0));
}

TEST_F(PickersTest, FlatButtonScalesItsHeightAndMinimumWidthOnce) {
    setScale(2);
    MyFlatButton button(new QLabel("Confirm"), SkinMgr::Orange(), [] {}, {},
                        {.height = 32, .minWidth = 80, .padding = QMarginsF(4, 0, 4, 0)});
    // 80 x 32 becomes 120 x 48. Scaling twice, once in the button and once in its config, would
    // give 180 x 72.
    EXPECT_EQ(button.config().minSize, QSize(120, 48));
    EXPECT_EQ(button.config().padding, QMargins(6, 0, 6, 0));
    EXPECT_EQ(button.config().hoverElevation, 0);
}

TEST_F(PickersTest, LayoutDelegatePlacesAroundTheAnchorAndKeepsOffTheEdges) {
    struct Case {
        const char* name;
        bool phone;
        int scaleSetting;
        std::optional<QPointF> anchor;
        // Each axis runs from -1 to 1 and shifts the child by half its size. For x, anchor 400 and
        // width 200 give 200 at -1, 300 at 0 and 400 at 1.
        QPointF alignment;
        QPointF expected;
    };
    const QSizeF area(800, 600);
    const QSizeF child(200, 100);
    // Only the left and top are clamped. Anchor x 50 would put the left edge at -50, so it becomes
    // 1; the top stops at 25 under the caption, 37.5 at 150 % and 12 on a phone. At the right, 790
    // stays although the child then reaches 990.
    const Case cases[] = {
        {"centred on the anchor", false, 0, QPointF(400, 300), {0, 0}, {300, 250}},
        {"hangs below and right", false, 0, QPointF(400, 300), {1, 1}, {400, 300}},
        {"bottom-right corner on the anchor", false, 0, QPointF(400, 300), {-1, -1}, {200, 200}},
        {"no anchor: the centre", false, 0, std::nullopt, {0, 0}, {300, 250}},
        {"left edge becomes 1", false, 0, QPointF(50, 300), {0, 0}, {1, 250}},
        {"top under the caption", false, 0, QPointF(400, 20), {0, 0}, {300, 25}},
        {"caption at 150 %", false, 2, QPointF(400, 0), {1, -1}, {400, 37.5}},
        {"caption of a phone", true, 0, QPointF(400, 0), {1, -1}, {400, 12}},
        {"no clamp at the right", false, 0, QPointF(790, 590), {1, 1}, {790, 590}},
    };
    for (const Case& c : cases) {
        // Scale and platform both move the top limit, so each case sets both before it asks for a
        // position.
        setScale(c.scaleSetting);
        TargetPlatform::GetInstance().setKind(c.phone ? TargetPlatform::Kind::android
                                                      : TargetPlatform::Kind::linux);
        const CustomLayoutDelegate delegate{c.anchor, c.alignment};
        EXPECT_EQ(delegate.getPositionForChild(area, child), c.expected) << c.name;
    }
    // The platform kind sits in a singleton that outlives this test, so it is put back. The loop
    // uses EXPECT only, so a failed case still gets here.
    TargetPlatform::GetInstance().setKind(TargetPlatform::compiledKind());
}

}  // namespace
}  // namespace quillon
