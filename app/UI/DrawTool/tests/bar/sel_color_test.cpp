// The line-style and colour picker: its choices reach the selected drawing and the window's
// style defaults, each as one undo step, and closing it without a choice changes nothing.
#include <gtest/gtest.h>

#include "app/UI/DrawTool/bar/kline_horizontal_sel_color.h"
#include "app/UI/DrawTool/tests/bar/bar_fixture.h"

namespace quillon::drawtool_test {
namespace {

using T = DrawingType;

// Each test starts with a ray in a known style, a record of the toolbar refreshes and no picker
// open.
class SelColorTest : public DrawToolBarTest {
  protected:
    void SetUp() override {
        DrawToolBarTest::SetUp();
        // Must come before the ray is placed, because a new drawing takes its style from the
        // defaults. The ray thus starts as solid, width 1, palette colour 0.
        DrawToolBase::defaults() = {.colorIndex = 0, .lineWeight = 1, .lineDotted = false};
        ray_ = &place(T::eDrawingType_ray, {{5, 105}, {15, 110}});
        // Observed only after the ray is placed, so the refreshes a test counts come from its own
        // actions.
        refreshes_ = observe(topics::kUpdateDrawToolBar,
                             [this](DrawToolManagerBase* const& m) { refreshed.push_back(m); });
    }
    void TearDown() override {
        if (picker_) picker_->removeOverlay();
        // Ends the observation before the base fixture takes the chart down, so no late notice
        // reaches this object.
        refreshes_ = {};
        DrawToolBarTest::TearDown();
    }
    // The picker is created without an owner here. The QPointer only watches it and turns null
    // when the picker is destroyed, which is how tests see that it has closed.
    KLineHorizontalSelColor& open(int colorIndex, double width) {
        picker_ = new KLineHorizontalSelColor(manager(), colorIndex, width);
        picker_->show(canvas_.get(), QPointF(100, 100));
        return *picker_;
    }
    // Hiding only starts the closing, so this waits until the picker object is gone. A reference
    // returned by open must not be used after it.
    void closePicker() {
        picker_->hide();
        pump([this] { return picker_.isNull(); });
    }
    // The place to click is asked from the picker, in the board's own coordinates, so a change of
    // layout does not break the tests.
    void chooseColor(int i) { clickAt(picker_->board(), picker_->swatchRect(i).center()); }
    void chooseStyle(int n) { clickAt(picker_->board(), picker_->styleRect(n).center()); }

    DrawToolBase& ray() { return *ray_; }
    std::vector<DrawToolManagerBase*> refreshed;
    QPointer<KLineHorizontalSelColor> picker_;

  private:
    DrawToolBase* ray_ = nullptr;
    engine::Subscription refreshes_;
};

TEST_F(SelColorTest, ColourReachesTheDrawingAndTheDefault) {
    KLineHorizontalSelColor& p = open(0, 1);
    const std::size_t steps = ray().history.size();
    chooseColor(5);
    EXPECT_EQ(p.iColorIndex(), 5);
    EXPECT_EQ(ray().color, DrawToolBase::palette()[5]);
    EXPECT_EQ(DrawToolBase::defaults().colorIndex, 5);
    EXPECT_EQ(ray().history.size(), steps + 1);
    // An assertion that stops the test, because the next line reads the first element.
    ASSERT_EQ(refreshed.size(), 1u);
    EXPECT_EQ(refreshed[0], &manager());

    // The chosen swatch again: no undo step, nothing else.
    chooseColor(5);
    EXPECT_EQ(ray().history.size(), steps + 1);
    EXPECT_EQ(refreshed.size(), 1u);

    ray().recover();
    // One undo is enough to return to palette colour 0, the style from SetUp.
    EXPECT_EQ(ray().color, DrawToolBase::palette()[0]);
}

// The boxes are clicked in the given order. The remaining fields are the state expected in the
// picker, the drawing and the defaults after the last click.
struct StyleCase {
    const char* name;
    std::vector<int> boxes;
    bool dotted;
    double weight;
    std::vector<int> highlighted;
};

class SelColorStyles : public SelColorTest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(SelColorStyles, BoxesSetWeightAndDots) {
    const StyleCase& c = GetParam();
    // Opened with width 2 although the ray has width 1, so that clicking the solid box of width 2
    // is a real change and earns its undo step.
    KLineHorizontalSelColor& p = open(0, 2);
    const std::size_t steps = ray().history.size();
    for (int box : c.boxes)
        chooseStyle(box);
    EXPECT_EQ(p.dotted(), c.dotted);
    EXPECT_EQ(p.fLineWidth(), c.weight);
    EXPECT_EQ(ray().isDotted, c.dotted);
    EXPECT_EQ(ray().lineWeight, c.weight);
    EXPECT_EQ(DrawToolBase::defaults().lineDotted, c.dotted);
    EXPECT_EQ(DrawToolBase::defaults().lineWeight, c.weight);
    std::vector<int> lit;
    // Collects every lit box instead of asking for the expected one, so a second box left lit is
    // noticed as well.
    for (int n = 0; n < KLineHorizontalSelColor::kStyles; ++n)
        if (p.isStyleHighlighted(n)) lit.push_back(n);
    EXPECT_EQ(lit, c.highlighted);
    // For the boxes 0 and 4 the first click adds dots and keeps width 2, the second makes the line
    // solid with width 4: two changes, two steps.
    EXPECT_EQ(ray().history.size(), steps + c.boxes.size()) << "one undo step per change";
    EXPECT_EQ(refreshed.size(), c.boxes.size());
}

// The picker opens with width 2 on a solid drawing of width 1.
INSTANTIATE_TEST_SUITE_P(Styles, SelColorStyles,
                         ::testing::Values(StyleCase{"dottedKeepsTheWidth", {0}, true, 2, {0}},
                                           StyleCase{"solidClearsDotted", {0, 4}, false, 4, {4}},
                                           StyleCase{"solidTwo", {2}, false, 2, {2}},
                                           StyleCase{"thickest", {5}, false, 5, {5}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(SelColorTest, SameStyleAgainIsNoUndoStep) {
    open(0, 1);
    const std::size_t steps = ray().history.size();
    chooseStyle(1);  // the drawing already is solid 1
    EXPECT_EQ(ray().history.size(), steps);
}

TEST_F(SelColorTest, OpeningAndClosingChangesNothing) {
    // A dotted drawing while new drawings are solid: the picker starts from the drawing.
    ray().isDotted = true;
    ray().lineWeight = 3;
    ray().color = DrawToolBase::palette()[6];
    // Colour, width and dots all differ from the drawing's, so a mix-up between drawing and
    // defaults in either direction shows.
    DrawToolBase::defaults() = {.colorIndex = 2, .lineWeight = 1, .lineDotted = false};
    KLineHorizontalSelColor& p = open(6, 3);
    // Only colour and width are passed to open, so the dots can have come only from the selected
    // drawing.
    EXPECT_TRUE(p.dotted());
    EXPECT_TRUE(p.isStyleHighlighted(0));
    const std::size_t steps = ray().history.size();
    closePicker();
    EXPECT_TRUE(ray().isDotted);
    EXPECT_EQ(ray().lineWeight, 3);
    EXPECT_EQ(ray().color, DrawToolBase::palette()[6]);
    EXPECT_EQ(DrawToolBase::defaults().colorIndex, 2);
    EXPECT_EQ(DrawToolBase::defaults().lineWeight, 1);
    EXPECT_FALSE(DrawToolBase::defaults().lineDotted);
    EXPECT_EQ(ray().history.size(), steps);
}

TEST_F(SelColorTest, WithoutASelectionOnlyTheDefaultsChange) {
    // Takes away the selection but leaves the ray on the chart, where its unchanged style can
    // still be checked.
    manager().switchSelDrawTool(nullptr);
    open(0, 1);
    chooseColor(3);
    chooseStyle(0);
    EXPECT_EQ(DrawToolBase::defaults().colorIndex, 3);
    EXPECT_TRUE(DrawToolBase::defaults().lineDotted);
    EXPECT_EQ(ray().color, DrawToolBase::palette()[0]);
    EXPECT_FALSE(ray().isDotted);
    // The next drawing takes the style.
    DrawToolBase& next = place(T::eDrawingType_ray, {{20, 105}, {30, 110}});
    EXPECT_EQ(next.color, DrawToolBase::palette()[3]);
    EXPECT_TRUE(next.isDotted);
}

TEST_F(SelColorTest, ATapOutsideClosesIt) {
    open(0, 1);
    {
        Unscoped unscoped(*this);
        const QPoint outside(700, 550);
        // The click goes to the widget that really lies at this window position, as a user's
        // would, and not straight to the picker.
        QWidget* target = engine_->window().childAt(outside);
        ASSERT_NE(target, nullptr);
        // The position is converted from the window to the widget that receives the event.
        QTest::mouseClick(target, Qt::LeftButton, {}, target->mapFrom(&engine_->window(), outside));
    }
    EXPECT_TRUE(pump([this] { return picker_.isNull(); }));
}

TEST_F(SelColorTest, LooksInBothSkins) {
    for (int skin : {0, 1}) {
        SkinMgr::setSkinIndex(skin);
        KLineHorizontalSelColor& p = open(3, 2);
        pumpFor(20);
        const QImage image = p.board()->grab().toImage();
        // Samples two pixels inside the swatch's corner, clear of its edge, and expects the exact
        // palette colour in both skins.
        EXPECT_EQ(image.pixelColor(p.swatchRect(3).topLeft().toPoint() + QPoint(2, 2)).rgb(),
                  DrawToolBase::palette()[3].rgb());
        grabWidget(&p, skin == 0 ? "picker_day" : "picker_night");
        // Closed before the skin changes, so the next round opens a new picker.
        closePicker();
    }
    SkinMgr::setSkinIndex(0);
}

}  // namespace
}  // namespace quillon::drawtool_test
