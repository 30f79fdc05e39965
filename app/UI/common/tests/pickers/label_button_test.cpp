/*
 * Checks a text button with optional icons on either side, and a row of labels of which one text
 * can be selected. Layout is read from the rectangles the controls report, behaviour from the
 * callbacks they make, and scaling from a grabbed image. The selector tests share a fixture that
 * places the row at a fixed 256 x 24 and collects the reported indices, so their click positions
 * hold only for that geometry.
 */
#include <QFocusEvent>

#include "app/PCData/font.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/label_button.h"
#include "app/UI/common/tests/pickers/pickers_fixture.h"

namespace quillon {
namespace {

using testing::PickersTest;

const QColor kLinkNormal(0x6C, 0x71, 0x80);
const QColor kLinkHover(0xFE, 0x72, 0x41);

TEST_F(PickersTest, LabelButtonGapBeforeTheLeadingIconScalesButNotBeforeTheTrailingOne) {
    for (int setting : {0, 1, 2}) {
        setScale(setting);
        // The button is neither placed nor shown: parts() gives the layout without a parent. It is
        // built after setScale() so that its sizes follow the setting.
        LabelButton link("Fold", kLinkNormal, kLinkHover, [] {},
                         {.frontIcon = 0xE52D, .realIcon = 0xE52E, .iconSize = 16});
        const LabelButton::Parts p = link.parts();
        const double k = UiScale::factor();
        EXPECT_DOUBLE_EQ(p.frontIcon.width(), 16 * k) << setting;
        // At a factor of 1.5 the leading icon is 24 wide with a gap of 6 after it, while the gap
        // before the trailing icon stays at 4. The row ends flush with the trailing icon.
        EXPECT_DOUBLE_EQ(p.text.left() - p.frontIcon.right(), 4 * k) << setting;
        EXPECT_DOUBLE_EQ(p.realIcon.left() - p.text.right(), 4) << setting;
        EXPECT_DOUBLE_EQ(p.size.width(), p.realIcon.right()) << setting;
    }
}

TEST_F(PickersTest, LabelButtonWithoutIconsIsThePlainText) {
    LabelButton link("Rules", kLinkNormal, kLinkHover, [] {});
    const LabelButton::Parts p = link.parts();
    // A missing icon gives a null rectangle and takes its gap with it, so the text starts at 0 and
    // makes up the whole width.
    EXPECT_TRUE(p.frontIcon.isNull());
    EXPECT_TRUE(p.realIcon.isNull());
    EXPECT_DOUBLE_EQ(p.text.left(), 0);
    EXPECT_DOUBLE_EQ(p.size.width(), p.text.width());
}

TEST_F(PickersTest, LabelButtonTapsThenReportsItsCornerInWindowCoordinates) {
    struct Case {
        const char* name;
        bool withPosition;
        std::vector<std::string> expected;
    };
    // The order in the log matters: the tap comes first, then the position. The position is the
    // button's top left corner (30, 40), not the clicked point, which would be (35, 45).
    const Case cases[] = {
        {"with position callback", true, {"tap", "pos 30,40"}},
        {"tap only", false, {"tap"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> log;
        LabelButton::Options options;
        if (c.withPosition)
            options.onPosition = [&](QPoint at) {
                log.push_back("pos " + std::to_string(at.x()) + "," + std::to_string(at.y()));
            };
        auto* link =
            place(new LabelButton(
                      "Rules", kLinkNormal, kLinkHover, [&] { log.push_back("tap"); }, options),
                  {30, 40, 60, 20});
        QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(log, c.expected) << c.name;
        delete link;
    }
}

TEST_F(PickersTest, LabelButtonTakesTheHoverColourUnderThePointerAndWithFocus) {
    auto* link =
        place(new LabelButton("Rules", kLinkNormal, kLinkHover, [] {}, {.realIcon = 0xE52E}),
              {30, 40, 60, 20});
    struct Step {
        const char* name;
        std::function<void()> act;
        QColor expected;
    };
    // The steps run in order on one button and each expectation builds on the state left by the
    // step before, so they cannot be reordered freely.
    const Step steps[] = {
        {"created", [] {}, kLinkNormal},
        {"entered", [&] { enter(link); }, kLinkHover},
        {"left", [&] { leave(link); }, kLinkNormal},
        {"focused",
         [&] {
             // The focus event is sent directly because setFocus() delivers one only when the
             // window is active, which a test run cannot count on.
             QFocusEvent in(QEvent::FocusIn, Qt::TabFocusReason);
             QCoreApplication::sendEvent(link, &in);
         },
         kLinkHover},
        {"unfocused",
         [&] {
             QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
             QCoreApplication::sendEvent(link, &out);
         },
         kLinkNormal},
    };
    for (const Step& s : steps) {
        s.act();
        EXPECT_EQ(link->textColor(), s.expected) << s.name;
        EXPECT_EQ(link->iconColor(), s.expected) << s.name;
    }
}

TEST_F(PickersTest, LabelButtonCoversTheSpaceItIsGiven) {
    auto* link = place(new LabelButton("Rules", kLinkNormal, kLinkHover, [] {}), {});
    const QSize natural = link->sizeHint();
    // Twice the natural width at the natural height, so that filling the width needs a larger
    // scale than the height allows.
    link->setGeometry(0, 0, natural.width() * 2, natural.height());
    // Scaled up until the row fills the width; the text grows past the height and is cut.
    const QImage wide = link->grab().toImage();
    int inkColumns = 0;
    for (int x = 0; x < wide.width(); ++x) {
        for (int y = 0; y < wide.height(); ++y) {
            // Unpainted parts of the grab stay transparent, so any alpha marks ink. The break
            // counts a column once, however many of its pixels are painted.
            if (qAlpha(wide.pixel(x, y)) > 0) {
                ++inkColumns;
                break;
            }
        }
    }
    // At its natural size the text could not ink more columns than its natural width, so a higher
    // count proves that it was enlarged.
    EXPECT_GT(inkColumns, natural.width());
}

class LabelSelectorTest : public PickersTest {
  protected:
    LabelSelectorBtn* selector(QStringList labels, SelLabStyle style = SelLabStyle::eFillType) {
        return place(new LabelSelectorBtn(
                         std::move(labels), [this](int i) { changes.push_back(i); }, 24, 8, style),
                     {10, 10, 256, 24});
    }
    // Indices in the order reported, repeats included. Each test gets a new fixture object, so the
    // list starts empty.
    std::vector<int> changes;
};

TEST_F(LabelSelectorTest, StartsUnlitAndLightsTheClickedLabel) {
    LabelSelectorBtn* row = selector({"1D", "1W", "1M"});
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(row->isLit(i)) << i;
    // Three labels of equal width with 8 between them: 256 = 3 x 80 + 2 x 8.
    EXPECT_EQ(row->labelRect(1), QRectF(88, 0, 80, 24));
    // x = 120 lies in the second label, which runs from 88 to 168.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(120, 12));
    EXPECT_TRUE(row->isLit(1));
    EXPECT_EQ(row->selectedText(), QString("1W"));
    // Clicking the selected label reports it again.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(120, 12));
    EXPECT_EQ(changes, (std::vector<int>{1, 1}));
    // A click in a gap is no label.
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(84, 12));
    // The first label ends at 80 and the second starts at 88, so x = 84 hits neither and no third
    // report is added.
    EXPECT_EQ(changes.size(), 2u);
}

TEST_F(LabelSelectorTest, HoverLightsALabelLikeTheSelectedOne) {
    LabelSelectorBtn* row = selector({"1D", "1W", "1M"});
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 12));
    // The third label runs from 176 to 256, so this hovers index 2 while index 0 stays selected.
    move(row, {200, 12});
    EXPECT_EQ(row->hoveredIndex(), 2);
    // Goes through two member functions that take a label index, and compares the hovered label
    // with the selected one in each.
    for (auto colour : {&LabelSelectorBtn::fillColor, &LabelSelectorBtn::textColor})
        EXPECT_EQ((row->*colour)(2), (row->*colour)(0));
    leave(row);
    // -1 stands for no hovered label; leaving clears the hover but not the selection.
    EXPECT_EQ(row->hoveredIndex(), -1);
    EXPECT_FALSE(row->isLit(2));
    EXPECT_TRUE(row->isLit(0));
}

TEST_F(LabelSelectorTest, SelectionIsKeptByTextSoEqualLabelsLightTogether) {
    LabelSelectorBtn* row = selector({"A", "B", "A"});
    QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 12));
    EXPECT_TRUE(row->isLit(0));
    EXPECT_FALSE(row->isLit(1));
    EXPECT_TRUE(row->isLit(2));
    // Rebuilt with the same labels in another order, the text stays selected.
    row->setLabels({"B", "A"});
    // "A" was clicked at index 0 and now stands at index 1. A selection kept by index would light
    // "B" instead.
    EXPECT_TRUE(row->isLit(1));
}

TEST_F(LabelSelectorTest, StylesDrawFilledOrFramedLabels) {
    struct Case {
        const char* name;
        SelLabStyle style;
        bool lit;
        QColor fill;
        std::optional<QColor> border;
        QColor text;
    };
    // The filled style shows selection by its fill and has no border at all; the framed style
    // keeps the background fill and shows it by border and text colour.
    const Case cases[] = {
        {"filled, lit", SelLabStyle::eFillType, true, SkinMgr::Orange(), std::nullopt, Qt::white},
        {"filled, plain", SelLabStyle::eFillType, false, SkinMgr::BlackColor2(), std::nullopt,
         SkinMgr::Font()},
        {"framed, lit", SelLabStyle::eFrameType, true, SkinMgr::Bg(), SkinMgr::Orange(),
         SkinMgr::Orange()},
        {"framed, plain", SelLabStyle::eFrameType, false, SkinMgr::Bg(), SkinMgr::BlackColor1(),
         SkinMgr::Font()},
    };
    for (const Case& c : cases) {
        LabelSelectorBtn* row = selector({"1D", "1W"}, c.style);
        // Two labels share the 256 as 124 each with 8 between them, so x = 20 is in label 0, the
        // one checked below.
        if (c.lit) QTest::mouseClick(row, Qt::LeftButton, {}, QPoint(20, 12));
        EXPECT_EQ(row->fillColor(0), c.fill) << c.name;
        EXPECT_EQ(row->borderColor(0), c.border) << c.name;
        EXPECT_EQ(row->textColor(0), c.text) << c.name;
        delete row;
    }
    EXPECT_EQ(toString(SelLabStyle::eFillType), "SelLabStyle.eFillType");
    EXPECT_EQ(toString(SelLabStyle::eFrameType), "SelLabStyle.eFrameType");
}

}  // namespace
}  // namespace quillon
