/*
 * Drives a slider puzzle panel with synthetic mouse events and checks when a release counts as
 * solved, how far the thumb travels, which puzzle comes next and what is painted. The fixture
 * supplies its own pictures and pieces, so the pixel checks rest on known colours. The puzzle
 * index is static and shared between panels: a new panel and a refresh each move it on, wrapping
 * from 2 to 0. Tests that expect puzzle 0 after their first panel therefore need the index to
 * stand at -1 when they begin.
 */
#include <QPointer>

#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/controls/slide_verify_widget.h"
#include "app/UI/common/tests/pickers/pickers_fixture.h"

namespace quillon {
namespace {

using testing::PickersTest;

// Puzzle art of our own: a grey background with a dark gap at the target, and a piece picture
// whose left edge lands on the gap when the slider stands at the target.
class SlideVerifyTest : public PickersTest {
  protected:
    // Gap and piece share the same 44 px square at y 50, and the piece is drawn at x 0 of its own
    // picture. Shifted right by the slider offset, it covers the gap exactly when the offset
    // equals the target: at 95 both span x 95 to 139.
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> packEntries() override {
        auto entries = PickersTest::packEntries();
        for (int n = 0; n < 3; ++n) {
            const int gap = static_cast<int>(SlideVerifyWidget::kTargets[n]);
            entries.emplace_back("img/verifyBg" + std::to_string(n) + ".jpg",
                                 testing::pictureBytes(
                                     {300, 160},
                                     [gap](QPainter& p) {
                                         p.fillRect(0, 0, 300, 160, QColor(0x9A, 0xA4, 0xB0));
                                         p.fillRect(gap, 50, 44, 44, QColor(0x30, 0x30, 0x30));
                                     },
                                     "JPG"));
            entries.emplace_back("img/verify" + std::to_string(n) + ".png",
                                 testing::pictureBytes({44, 160}, [](QPainter& p) {
                                     p.fillRect(0, 50, 44, 44, QColor(0xF2, 0xF2, 0xF2));
                                 }));
        }
        return entries;
    }

    // Building the panel already moves the shared index on, so the puzzle on show is known only
    // after this call.
    SlideVerifyWidget* panel(std::function<void()> onSuccess) {
        auto* p = new SlideVerifyWidget(std::move(onSuccess));
        p->show(screen_, QPointF(0, 0));
        return p;
    }
    // A drag along the track from its left end by `dx` window pixels (fractions allowed).
    void drag(SlideVerifyWidget* p, double dx) {
        // The press lands 4 px inside the left end at mid height. The slider follows the distance
        // moved from the press, so these 4 px do not count: a drag of 95 ends at offset 95.
        const QPointF start = p->trackRect().center() - QPointF(p->trackRect().width() / 2 - 4, 0);
        // sendEvent does no hit testing, so the child under the point is looked up and addressed
        // in its own coordinates.
        QWidget* card = p->childAt(start.toPoint());
        ASSERT_NE(card, nullptr);
        const QPointF local = card->mapFrom(p, start);
        send(card, QEvent::MouseButtonPress, local, Qt::LeftButton);
        // The half-way move gets past the drag slop before the final position arrives. The release
        // repeats that position and so adds no travel.
        send(card, QEvent::MouseMove, local + QPointF(dx / 2, 0), Qt::LeftButton);
        send(card, QEvent::MouseMove, local + QPointF(dx, 0), Qt::LeftButton);
        send(card, QEvent::MouseButtonRelease, local + QPointF(dx, 0), Qt::NoButton);
    }
    static void send(QWidget* w, QEvent::Type type, QPointF local, Qt::MouseButtons buttons) {
        // Fractions of a pixel survive: the widget's origin is whole.
        const QPointF global = QPointF(w->mapToGlobal(QPoint(0, 0))) + local;
        QMouseEvent event(type, local, global, Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &event);
    }
};

TEST_F(SlideVerifyTest, ReleaseWithinTenOfTheGapSucceedsElsewhereShowsTheNextPuzzle) {
    struct Case {
        double offset;
        bool passes;
    };
    // Both limits are inclusive: 95 less 10 is 85 and 95 plus 10 is 105. The values a tenth of a
    // pixel outside must fail, so the events have to carry fractions.
    const Case cases[] = {{85, true}, {105, true}, {84.9, false}, {105.1, false}, {200, false}};
    for (const Case& c : cases) {
        // Each case starts on puzzle 0, whose gap is at 95.
        auto* p = panel({});
        while (SlideVerifyWidget::iResIndex() != 0)
            p->refresh();
        int successes = 0;
        // This second panel moves the shared index from 0 to 1, so the loop below refreshes it
        // twice, by way of 2, to reach puzzle 0 again.
        auto* checked = panel([&] { ++successes; });
        QPointer<SlideVerifyWidget> guard(checked);
        p->removeOverlay();
        while (SlideVerifyWidget::iResIndex() != 0)
            checked->refresh();
        drag(checked, c.offset);
        EXPECT_EQ(successes, c.passes ? 1 : 0) << c.offset;
        if (c.passes) {
            EXPECT_FALSE(checked->isFloating()) << c.offset;
        } else {
            // A miss moves on to puzzle 1 with the slider back at 0 and leaves the panel open, so
            // this branch has to remove it, while a success has already closed it.
            EXPECT_EQ(SlideVerifyWidget::iResIndex(), 1) << c.offset;
            EXPECT_EQ(checked->sliderOffset(), 0) << c.offset;
            EXPECT_EQ(checked->backgroundName(), "img/verifyBg1.jpg") << c.offset;
            EXPECT_EQ(checked->pieceName(), "img/verify1.png") << c.offset;
            checked->removeOverlay();
        }
        // The callback refers to this round's counter, so the panel must be gone before the round
        // ends. Waiting on the guard also covers a deletion that the event loop carries out later.
        ASSERT_TRUE(engine::testing::pumpUntil([&] { return guard.isNull(); })) << c.offset;
    }
}

TEST_F(SlideVerifyTest, SliderStaysOnTheTrack) {
    struct Case {
        double dx;
        double offset;
    };
    // Past the right end the thumb stops at 268; left of the start it stays at 0.
    const Case cases[] = {{400, 268}, {-50, 0}, {120, 120}};
    for (const Case& c : cases) {
        auto* p = panel({});
        const QRectF track = p->trackRect();
        QWidget* card = p->childAt(track.center().toPoint());
        const QPointF local = card->mapFrom(p, track.topLeft() + QPointF(4, 10));
        send(card, QEvent::MouseButtonPress, local, Qt::LeftButton);
        send(card, QEvent::MouseMove, local + QPointF(c.dx, 0), Qt::LeftButton);
        // Read while the button is still down, because a release away from the gap puts the slider
        // back to 0.
        EXPECT_DOUBLE_EQ(p->sliderOffset(), c.offset) << c.dx;
        send(card, QEvent::MouseButtonRelease, local + QPointF(c.dx, 0), Qt::NoButton);
        p->removeOverlay();
        engine::testing::drainEvents();
    }
}

TEST_F(SlideVerifyTest, EachNewPanelStartsOnThePuzzleAfterTheLastOne) {
    EXPECT_EQ(SlideVerifyWidget::iResIndex(), -1);
    auto* first = panel({});
    EXPECT_EQ(SlideVerifyWidget::iResIndex(), 0);
    EXPECT_EQ(first->backgroundName(), "img/verifyBg0.jpg");
    first->refresh();
    EXPECT_EQ(SlideVerifyWidget::iResIndex(), 1);
    first->removeOverlay();
    auto* second = panel({});
    EXPECT_EQ(SlideVerifyWidget::iResIndex(), 2);
    EXPECT_EQ(second->pieceName(), "img/verify2.png");
    // Index 2 is the last of the three puzzles, so one more step wraps to 0.
    second->refresh();
    EXPECT_EQ(SlideVerifyWidget::iResIndex(), 0);
}

TEST_F(SlideVerifyTest, TapOnTheRefreshIconShowsTheNextPuzzle) {
    auto* p = panel({});
    ASSERT_EQ(SlideVerifyWidget::iResIndex(), 0);
    const QPoint icon = p->refreshRect().center().toPoint();
    QWidget* card = p->childAt(icon);
    QTest::mouseClick(card, Qt::LeftButton, {}, card->mapFrom(p, icon));
    EXPECT_EQ(SlideVerifyWidget::iResIndex(), 1);
}

TEST_F(SlideVerifyTest, SuccessWithoutAnActionLeavesThePanelOpen) {
    auto* p = panel({});
    ASSERT_EQ(SlideVerifyWidget::iResIndex(), 0);
    // Offset 95 is an exact hit on puzzle 0. With an empty callback the panel neither closes nor
    // moves on, and the slider stays where it was dropped.
    drag(p, 95);
    EXPECT_TRUE(p->isFloating());
    EXPECT_EQ(SlideVerifyWidget::iResIndex(), 0);
    EXPECT_DOUBLE_EQ(p->sliderOffset(), 95);
}

TEST_F(SlideVerifyTest, TrackFillsOnlyFromAnOffsetOfOne) {
    auto* p = panel({});
    const QRectF track = p->trackRect();
    QWidget* card = p->childAt(track.center().toPoint());
    const QPointF local = card->mapFrom(p, track.topLeft() + QPointF(4, 10));
    send(card, QEvent::MouseButtonPress, local, Qt::LeftButton);
    // An offset of 0.5 gives no fill, 1.0 gives a fill of 1 and 40 gives 40, so the limit itself
    // already counts.
    for (double dx : {0.5, 1.0, 40.0}) {
        // Past the drag slop first, then back to the offset under test.
        send(card, QEvent::MouseMove, local + QPointF(5, 0), Qt::LeftButton);
        send(card, QEvent::MouseMove, local + QPointF(dx, 0), Qt::LeftButton);
        EXPECT_DOUBLE_EQ(p->filledWidth(), dx < 1 ? 0 : dx) << dx;
    }
    // Drawn: the filled part lies left of the thumb in the orange background colour.
    const QImage shot = p->grab().toImage();
    // The last move left the slider at 40 with the button down, so a point 20 px into the track
    // lies inside the fill and clear of the thumb.
    const QPoint inFill = (track.topLeft() + QPointF(20, track.height() / 2)).toPoint();
    EXPECT_EQ(QColor(shot.pixel(inFill)), SkinMgr::OrangeBg());
}

TEST_F(SlideVerifyTest, PieceFillsTheGapAtTheTarget) {
    auto* p = panel({});
    drag(p, SlideVerifyWidget::kTargets[0] + 50);  // a miss: next puzzle, slider at 0
    ASSERT_EQ(SlideVerifyWidget::iResIndex(), 1);
    const QRectF track = p->trackRect();
    // The 160 px high picture sits directly above the track. The probe, 20 px right of the target
    // and 70 px down, falls inside the gap, which is 44 px wide and runs from 50 to 94 down.
    const QPointF puzzleTopLeft = track.topLeft() - QPointF(0, 160);
    // Before the drag the gap of puzzle 1 is dark at its target.
    const QPoint gap = (puzzleTopLeft + QPointF(SlideVerifyWidget::kTargets[1] + 20, 70)).toPoint();
    EXPECT_LT(QColor(p->grab().toImage().pixel(gap)).lightness(), 80);
    QWidget* card = p->childAt(track.center().toPoint());
    const QPointF local = card->mapFrom(p, track.topLeft() + QPointF(4, 10));
    send(card, QEvent::MouseButtonPress, local, Qt::LeftButton);
    // No release follows, since that would be judged as an attempt. With the piece over the gap
    // the probe turns from the dark grey, lightness 48, to the piece's light grey, 242.
    send(card, QEvent::MouseMove, local + QPointF(SlideVerifyWidget::kTargets[1], 0),
         Qt::LeftButton);
    EXPECT_GT(QColor(p->grab().toImage().pixel(gap)).lightness(), 200);
}

}  // namespace
}  // namespace quillon
