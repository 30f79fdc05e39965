// The drawing toolbar over a fixture chart: its controls per kind, every button pressed with
// the pointer, the drag bounds of its handle and the refresh notice.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "app/UI/DrawTool/bar/kline_horizontal_sel_color.h"
#include "app/UI/DrawTool/dialogs/drawing_setting.h"
#include "app/UI/DrawTool/tests/bar/bar_fixture.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"

namespace quillon::drawtool_test {
namespace {

using T = DrawingType;
using Slot = DrawToolBar::Slot;

// Drives a DrawToolBar through the fixture's canvas and checks both what the bar shows and what
// its manager and drawing hold afterwards. A test usually calls place() first, which leaves the
// new drawing selected, and then makeBar(), because the bar takes its controls from the selected
// drawing. Clicks go through slotRect(), so a control has to be shown before it can be pressed.
// Effects that arrive later are awaited with pump(). The bar's visibility is followed through
// barShown, its positions through moves and its notices through reminders. Two parameterised
// suites cover the controls per kind and the drag limits.
struct KindCase {
    const char* name;
    T type;
    std::vector<std::pair<double, double>> anchors;
    std::vector<Slot> slots;
    // The text key of the finish button; none without one.
    const char* finishKey;
};

class DrawToolBarKinds : public DrawToolBarTest, public ::testing::WithParamInterface<KindCase> {};

// The three lists are compared with shownSlots() as whole vectors, so the order counts as well:
// the settings button stands before undo, the finish button after it.
const std::vector<Slot> kPlain{Slot::handle,  Slot::color,  Slot::lock,
                               Slot::visible, Slot::remove, Slot::recover};
const std::vector<Slot> kLevels{Slot::handle, Slot::color,   Slot::lock,   Slot::visible,
                                Slot::remove, Slot::setting, Slot::recover};
const std::vector<Slot> kOpen{Slot::handle, Slot::color,   Slot::lock,  Slot::visible,
                              Slot::remove, Slot::recover, Slot::finish};

TEST_P(DrawToolBarKinds, ShowsTheControlsOfTheKind) {
    const KindCase& c = GetParam();
    place(c.type, c.anchors);
    DrawToolBar& b = makeBar();
    EXPECT_EQ(b.shownSlots(), c.slots);
    // A null key expects an empty text; otherwise the expected text is the localised message
    // stored under that key.
    EXPECT_EQ(b.finishText(), c.finishKey ? S().messageByName(c.finishKey) : QString());
    // The handle is left out of the tooltip check.
    for (const Slot s : b.shownSlots())
        if (s != Slot::handle) {
            EXPECT_FALSE(b.tooltipOf(s).isEmpty()) << int(s);
        }
}

// The highlighter has no anchors, so place() creates it without a tap: its finish button is
// expected before the first point exists. The name of a case becomes part of the test's name, so
// it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DrawToolBarKinds,
    ::testing::Values(
        KindCase{"ray", T::eDrawingType_ray, {{5, 105}, {15, 110}}, kPlain, nullptr},
        KindCase{"fib", T::eDrawingType_fibRetracement, {{5, 105}, {15, 110}}, kLevels, nullptr},
        KindCase{"percentage", T::eDrawingType_percentage, {{5, 105}, {15, 110}}, kLevels, nullptr},
        // Open point counts: finished from the bar.
        KindCase{
            "polyline", T::eDrawingType_polygonalLine, {{5, 105}, {15, 110}}, kOpen, "forecastOK"},
        KindCase{"polygon", T::eDrawingType_polygon, {{5, 105}, {15, 110}}, kOpen, "forecastOK"},
        KindCase{"highlighter", T::eDrawingType_highlighter, {}, kOpen, "forecastOK"}),
    [](const auto& p) { return std::string(p.param.name); });

// The handlers are called directly because click() asserts that the control has a rectangle, and
// here no control is shown.
TEST_F(DrawToolBarTest, EmptyWithoutASelectedDrawing) {
    DrawToolBar& b = makeBar();
    EXPECT_TRUE(b.shownSlots().empty());
    EXPECT_EQ(b.size(), QSize(0, 0));
    // Handlers find nothing to act on.
    b.onPressLock();
    b.onPressFinish();
    b.onShowSetting();
    EXPECT_TRUE(reminders.empty());
}

TEST_F(DrawToolBarTest, LockAndVisibilityFlipWithAnUndoStepEach) {
    DrawToolBase& ray = place(T::eDrawingType_ray, {{5, 105}, {15, 110}});
    DrawToolBar& b = makeBar();
    // Taken after placing, so the steps recorded by placing stay out of the count: the lock and
    // visibility presses must bring it to exactly two more.
    const std::size_t steps = ray.history.size();

    click(Slot::lock);
    EXPECT_TRUE(ray.isLock);
    EXPECT_EQ(b.glyphOf(Slot::lock), DrawToolBar::kLockedGlyph);
    EXPECT_EQ(b.tooltipOf(Slot::lock), S().unlock());
    click(Slot::visible);
    EXPECT_FALSE(ray.isVisible);
    EXPECT_EQ(b.glyphOf(Slot::visible), DrawToolBar::kHiddenGlyph);
    EXPECT_EQ(b.tooltipOf(Slot::visible), S().show());
    EXPECT_EQ(ray.history.size(), steps + 2);

    // Undo takes them back one press at a time.
    click(Slot::recover);
    // The visibility press was the later one, so it is undone first and the lock still holds; the
    // second undo releases the lock.
    EXPECT_TRUE(ray.isVisible);
    EXPECT_TRUE(ray.isLock);
    EXPECT_EQ(b.tooltipOf(Slot::visible), S().hide());
    click(Slot::recover);
    EXPECT_FALSE(ray.isLock);
    EXPECT_EQ(b.glyphOf(Slot::lock), DrawToolBar::kUnlockedGlyph);
    EXPECT_EQ(b.tooltipOf(Slot::lock), S().lock());
}

TEST_F(DrawToolBarTest, DeleteRemovesTheDrawingAndEndsTheBar) {
    place(T::eDrawingType_ray, {{5, 105}, {15, 110}});
    makeBar();
    // barShown starts as false, so without this check the false expected after the delete would
    // prove nothing.
    ASSERT_TRUE(barShown);
    click(Slot::remove);
    EXPECT_TRUE(pump([&] { return manager().drawTools.empty(); }));
    EXPECT_FALSE(barShown) << "the cell drops the bar on false";
    EXPECT_EQ(manager().selectTool, nullptr);
}

// A cell that deletes the bar the moment the stream turns false, with the pointer still on the
// delete button.
TEST_F(DrawToolBarTest, ACellMayDropTheBarAtOnce) {
    place(T::eDrawingType_ray, {{5, 105}, {15, 110}});
    // A QPointer turns null when its widget is deleted, which is what the wait below looks for.
    // The fixture holds the bar the same way, so deleting it again in makeBar() or TearDown() does
    // nothing.
    QPointer<DrawToolBar> b = &makeBar();
    const auto dropper = manager().toolBarStream.stream().listen([&](bool on) {
        if (!on) delete b.data();
    });
    click(Slot::remove);
    EXPECT_TRUE(pump([&] { return b.isNull(); }));
    EXPECT_TRUE(manager().drawTools.empty());
}

// One tap sets the first of the retracement's two anchors, so the drawing is still open. The
// settings button must then give the reminder and push no route, which canPop() shows.
TEST_F(DrawToolBarTest, SettingsWaitForAFinishedDrawing) {
    manager().createByType(T::eDrawingType_fibRetracement);
    tap(at(5, 105));
    ASSERT_FALSE(manager().selectTool->isFinished());
    makeBar();
    click(Slot::setting);
    EXPECT_EQ(reminders.back(), Own().drawFinishFirst().toStdString());
    EXPECT_FALSE(Navigator::of(canvas_.get())->canPop());
}

// The dialogs are recognised by their object names under the engine's window. After the pop, the
// second pump() gives the dialog time to leave the window before the next case places its drawing.
TEST_F(DrawToolBarTest, SettingsOpenTheDialogOfTheKind) {
    struct Case {
        T type;
        const char* objectName;
    };
    for (const Case c :
         {Case{T::eDrawingType_fibRetracement, DrawingFibRetracementSetting::kObjectName},
          Case{T::eDrawingType_percentage, DrawingPercentageSetting::kObjectName}}) {
        place(c.type, {{5, 105}, {15, 110}});
        makeBar();
        click(Slot::setting);
        EXPECT_TRUE(pump([&] {
            return engine_->window().findChild<QWidget*>(c.objectName) != nullptr;
        })) << c.objectName;
        Navigator::of(canvas_.get())->pop();
        pump([&] { return !engine_->window().findChild<QWidget*>(c.objectName); });
    }
}

TEST_F(DrawToolBarTest, FinishEndsAnOpenDrawing) {
    DrawToolBase& line = place(T::eDrawingType_polygonalLine, {{5, 105}, {15, 110}, {20, 104}});
    // Copied before the click, so the comparison afterwards does not go through a reference to a
    // drawing the finish may have replaced.
    const std::int64_t id = line.id;
    makeBar();
    click(Slot::finish);
    ASSERT_TRUE(pump([&] { return !barShown; }));
    ASSERT_EQ(manager().drawTools.size(), 1u);
    EXPECT_EQ(manager().drawTools[0]->id, id);
    EXPECT_TRUE(manager().drawTools[0]->isFinished());
    EXPECT_EQ(manager().drawTools[0]->barType, DrawToolBarType::finished);
    EXPECT_EQ(manager().drawState, DrawToolState::eDrawToolState_null);
    EXPECT_FALSE(barShown);
}

// The finished line is rebuilt from the store and selected by hand, since the test needs a
// selection for the bar to show. It must offer the same controls as a line still being drawn.
TEST_F(DrawToolBarTest, ARestoredPolylineOffersFinishAgain) {
    place(T::eDrawingType_polygonalLine, {{5, 105}, {15, 110}, {20, 104}});
    ASSERT_TRUE(manager().onKeyFinishDraw());
    manager().rebuildFromStore();
    ASSERT_EQ(manager().drawTools.size(), 1u);
    manager().switchSelDrawTool(manager().drawTools[0].get());
    DrawToolBar& b = makeBar();
    EXPECT_EQ(b.shownSlots(), kOpen);
    EXPECT_EQ(b.finishText(), S().forecastOK());
}

TEST_F(DrawToolBarTest, ColourPreviewFollowsTheDrawingAndTheDefaults) {
    DrawToolBase& ray = place(T::eDrawingType_ray, {{5, 105}, {15, 110}});
    DrawToolBar& b = makeBar();
    // The default is set to 4 and the drawing to entry 9, so the two sources give different
    // answers and the expectations can tell which one was read.
    DrawToolBase::defaults().colorIndex = 4;

    ray.color = DrawToolBase::palette()[9];
    EXPECT_EQ(b.previewColorIndex(), 9);
    ray.color = QColor(1, 2, 3);
    EXPECT_EQ(b.previewColorIndex(), 4) << "a colour off the table shows the default";

    // The dotted look is the style default's, not the drawing's own.
    ray.isDotted = false;
    // The drawing and the default hold opposite values in both halves, so a preview that read the
    // drawing would fail here and again below.
    DrawToolBase::defaults().lineDotted = true;
    EXPECT_TRUE(b.previewDotted());
    ray.isDotted = true;
    DrawToolBase::defaults().lineDotted = false;
    EXPECT_FALSE(b.previewDotted());

    ray.lineWeight = 3;
    EXPECT_EQ(b.previewWeight(), 3);
}

TEST_F(DrawToolBarTest, ColourButtonOpensThePickerAboveIt) {
    DrawToolBase& ray = place(T::eDrawingType_ray, {{5, 105}, {15, 110}});
    ray.lineWeight = 2;
    // Starting at y = 300 leaves room above the bar for the picker to open upwards.
    DrawToolBar& b = makeBar({100, 300});
    click(Slot::color);
    KLineHorizontalSelColor* picker = b.picker();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->isFloating());
    EXPECT_EQ(picker->iColorIndex(), b.previewColorIndex());
    EXPECT_EQ(picker->fLineWidth(), 2);
    const QRect content = picker->contentGeometry();
    // The slot's rectangle is in the bar's own coordinates; mapping it to the window makes it
    // comparable with the picker's content rectangle.
    const QPoint button = b.mapTo(b.window(), b.slotRect(Slot::color)->topLeft().toPoint());
    EXPECT_EQ(content.left(), button.x() - 46);
    // QRect::bottom() is the last row inside the rectangle, top + height - 1, so one is added to
    // get the lower edge.
    EXPECT_EQ(content.bottom() + 1, button.y() - 10) << "opens 10 units above the button";
    // The pictures are written only when the fixture's environment variable names a folder;
    // nothing is compared with them.
    grabWidget(&b, "toolbar_day");
    grabWidget(&engine_->window(), "toolbar_picker_day");
}

struct DragCase {
    const char* name;
    QPointF pointer;  // in cell coordinates
    QPointF expected;
};

class DrawToolBarDrag : public DrawToolBarTest, public ::testing::WithParamInterface<DragCase> {};

// Bounds (50, 40)-(450, 340); the bar is about 200 x 32.
TEST_P(DrawToolBarDrag, StaysInsideItsBounds) {
    place(T::eDrawingType_ray, {{5, 105}, {15, 110}});
    DrawToolBar& b = makeBar({60, 60}, QRectF(QPointF(50, 40), QPointF(450, 340)));
    const double w = b.width();
    const double h = b.height();
    QPointF expected = GetParam().expected;
    // The bar's size is read at run time. For a bar of 200 x 32, beyondRight expects x = 450 - 200
    // - 1 = 249 and belowBottom expects y = 340 - 32 = 308; the limit on the right is one unit
    // tighter than the one at the bottom.
    if (expected.x() < 0) expected.setX(450 - w - 1);
    if (expected.y() < 0) expected.setY(340 - h);
    // singleMove() takes a global position, which the converter passed by makeBar() maps back into
    // the cell. The cell is also the bar's parent, so pos() can be compared with the same point.
    b.singleMove(canvas_->mapToGlobal(GetParam().pointer.toPoint()));
    EXPECT_EQ(b.valueListener(), expected);
    EXPECT_EQ(b.pos(), expected.toPoint());
    ASSERT_FALSE(moves.empty());
    EXPECT_EQ(moves.back(), expected);
}

// -1 stands for the far bound less the bar's size.
INSTANTIATE_TEST_SUITE_P(Bounds, DrawToolBarDrag,
                         ::testing::Values(DragCase{"inside", {120, 200}, {120, 200}},
                                           DragCase{"beyondRight", {440, 200}, {-1, 200}},
                                           DragCase{"beyondLeft", {10, 200}, {50, 200}},
                                           DragCase{"aboveTop", {120, 5}, {120, 40}},
                                           DragCase{"belowBottom", {120, 339}, {120, -1}},
                                           DragCase{"corner", {500, 500}, {-1, -1}}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DrawToolBarTest, HandleDragMovesTheBar) {
    place(T::eDrawingType_ray, {{5, 105}, {15, 110}});
    DrawToolBar& b = makeBar({60, 60});
    const QPoint grip = b.slotRect(Slot::handle)->center().toPoint();
    const QPoint start = b.mapToGlobal(grip);
    {
        Unscoped unscoped(*this);
        QTest::mousePress(&b, Qt::LeftButton, {}, grip);
        for (int i = 1; i <= 3; ++i) {
            const QPoint global = start + QPoint(30 * i, 20 * i);
            // Worked out anew for each step, because the bar has moved since the last one and the
            // same global point now has another local position.
            const QPoint local = b.mapFromGlobal(global);
            // A move event names no button of its own; the held left button is in the buttons
            // argument, which marks the move as a drag.
            QMouseEvent move(QEvent::MouseMove, local, global, Qt::NoButton, Qt::LeftButton, {});
            QCoreApplication::sendEvent(&b, &move);
        }
    }
    // The corner follows the pointer: the last pointer position, in the cell.
    const QPointF last = QPointF(60, 60) + QPointF(grip) + QPointF(90, 60);
    // The three steps end at 3 * (30, 20) = (90, 60) from the press, so the corner lands at (150,
    // 120) plus the grip's offset. The grip's offset is not subtracted: the corner goes to the
    // pointer itself.
    EXPECT_EQ(b.valueListener(), last);
    ASSERT_EQ(moves.size(), 3u);
    {
        Unscoped unscoped(*this);
        QTest::mouseRelease(&b, Qt::LeftButton, {}, b.mapFromGlobal(start + QPoint(90, 60)));
    }
    EXPECT_TRUE(manager().selectTool && !manager().selectTool->isLock)
        << "a drag presses no button";
}

// A start beyond the far corner is pulled in until the whole bar fits, while a start that already
// fits is kept as given. The second makeBar() deletes the first bar, so b must not be used after
// it.
TEST_F(DrawToolBarTest, StartOutsideTheBoundsLandsInside) {
    place(T::eDrawingType_ray, {{5, 105}, {15, 110}});
    const QRectF bounds(QPointF(0, 0), QPointF(600, 400));
    DrawToolBar& b = makeBar({700, 500}, bounds);
    EXPECT_TRUE(bounds.contains(QRectF(b.valueListener(), QSizeF(b.size()))));
    DrawToolBar& inside = makeBar({30, 40}, bounds);
    EXPECT_EQ(inside.valueListener(), QPointF(30, 40));
}

TEST_F(DrawToolBarTest, NarrowBoundsScaleTheRowDown) {
    place(T::eDrawingType_ray, {{5, 105}, {15, 110}});
    DrawToolBar& wide = makeBar({0, 0}, QRectF(0, 0, 600, 400));
    // Copied into an int because the next makeBar() deletes the bar behind wide.
    const int natural = wide.width();
    DrawToolBar& narrow = makeBar({0, 0}, QRectF(0, 0, natural / 2.0, 400));
    EXPECT_LT(narrow.fitFactor(), 1);
    // The integer division rounds down and the added 1 allows for rounding: for a natural width of
    // 201 the bounds are 100.5 wide and the bar may take up to 101.
    EXPECT_LE(narrow.width(), natural / 2 + 1);
}

TEST_F(DrawToolBarTest, RefreshesOnlyForItsOwnManager) {
    DrawToolBase& ray = place(T::eDrawingType_ray, {{5, 105}, {15, 110}});
    DrawToolBar& b = makeBar();
    ASSERT_EQ(b.shownSlots(), kPlain);
    // Changed directly on the drawing, which sends no notice, so the bar keeps its old controls
    // until one is posted. The ray then shows a finish button: the bar type decides this, not the
    // kind.
    ray.barType = DrawToolBarType::Complete;

    KLineParse other(QuoteType::QuoteType_MINUTE, KLineViewType::horizonal, 1);
    DrawToolManager otherManager(other);
    post(topics::kUpdateDrawToolBar, &otherManager);
    post(topics::kUpdateDrawToolBar, nullptr);
    // Gives a refresh wrongly started by the other manager or by null the time to show up before
    // the check.
    pumpFor(30);
    EXPECT_EQ(b.shownSlots(), kPlain);

    post(topics::kUpdateDrawToolBar, &manager());
    EXPECT_EQ(b.shownSlots(), kPlain) << "the rebuild waits for the frame";
    EXPECT_TRUE(pump([&] { return b.shownSlots() == kOpen; }));
    otherManager.destroy();
}

// Finishing a polyline with Enter or a double click refreshes the toolbar of its own chart.
TEST_F(DrawToolBarTest, FinishingRefreshesThatChartsBar) {
    std::vector<DrawToolManagerBase*> refreshed;
    const auto seen = observe(topics::kUpdateDrawToolBar,
                              [&](DrawToolManagerBase* const& m) { refreshed.push_back(m); });
    for (const bool enter : {true, false}) {
        // Cleared before placing, so the single refresh expected below covers the placing as well
        // as the finish.
        refreshed.clear();
        place(T::eDrawingType_polygonalLine, {{5, 105}, {15, 110}, {20, 104}});
        if (enter)
            ASSERT_TRUE(manager().onKeyFinishDraw());
        else
            doubleClick(at(25, 108));
        ASSERT_EQ(refreshed.size(), 1u) << (enter ? "Enter" : "double click");
        EXPECT_EQ(refreshed[0], &manager());
        EXPECT_EQ(manager().drawState, DrawToolState::eDrawToolState_null);
    }
}

// What the chart cell hears on the toolbar stream, in order, for the roads of a selection.
TEST_F(DrawToolBarTest, ToolbarStreamFollowsTheSelection) {
    std::vector<bool> said;
    const auto heard =
        manager().toolBarStream.stream().listen([&](bool on) { said.push_back(on); });
    struct Road {
        const char* name;
        std::function<void()> run;
        std::vector<bool> expected;
    };
    // Each road ends with nothing selected, so the next one starts with the bar hidden. In the
    // second, the unfinished ray accounts for the first true and false and the rectangle for the
    // other two. In the third, a delete that also ends the selection must still say false just
    // once.
    const std::vector<Road> roads{
        {"placeThenTapAside",
         [&] {
             place(T::eDrawingType_ray, {{5, 105}, {15, 110}});
             tap(at(35, 100));
         },
         {true, false}},
        {"unfinishedReplacedByANewOne",
         [&] {
             manager().createByType(T::eDrawingType_ray);
             tap(at(5, 105));
             manager().createByType(T::eDrawingType_rect);
             manager().switchSelDrawTool(nullptr);
         },
         {true, false, true, false}},
        {"deletedOnce",
         [&] {
             place(T::eDrawingType_ray, {{5, 105}, {15, 110}});
             manager().setSelectToolDelete();
         },
         {true, false}},
    };
    for (const Road& road : roads) {
        said.clear();
        road.run();
        EXPECT_EQ(said, road.expected) << road.name;
    }
}

TEST_F(DrawToolBarTest, LooksInBothSkins) {
    place(T::eDrawingType_fibRetracement, {{5, 105}, {15, 110}});
    for (int skin : {0, 1}) {
        SkinMgr::setSkinIndex(skin);
        DrawToolBar& b = makeBar({40, 40});
        // Locks the drawing so the picture shows the locked glyph; the press at the end of the
        // loop unlocks it again for the next skin.
        b.onPressLock();
        pumpFor(20);
        const QImage image = b.grab().toImage();
        // The bar is painted on the skin's primary background.
        EXPECT_EQ(image.pixelColor(image.width() / 2, 1).rgb(), SkinMgr::PrimaryBg().rgb());
        grabWidget(&b, skin == 0 ? "toolbar_fib_day" : "toolbar_fib_night");
        b.onPressLock();
    }
    // The skin index is static and outlives the test, so it is set back to 0 for the tests that
    // follow.
    SkinMgr::setSkinIndex(0);
}

}  // namespace
}  // namespace quillon::drawtool_test
