#include <gtest/gtest.h>

#include <QObject>
#include <stdexcept>

#include "app/UI/common/images/photo_view_controller.h"
#include "app/UI/common/images/photo_view_scale.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

TEST(PhotoViewControllerTest, VisibleAndInvisibleChangesReachTheirListeners) {
    QObject context;
    PhotoViewController controller(&context);
    std::vector<PhotoViewControllerValue> streamed;
    controller.outputStateStream().listen(
        [&](const PhotoViewControllerValue& v) { streamed.push_back(v); });
    int ignorable = 0;
    controller.addIgnorableListener([&] { ++ignorable; });
    EXPECT_FALSE(controller.scale());

    // The same position changes nothing, not even the previous value.
    controller.setPosition({});
    EXPECT_EQ(ignorable, 0);
    controller.setPosition({5, 0});
    EXPECT_EQ(ignorable, 1);
    EXPECT_EQ(controller.prevValue().position, QPointF());
    // An invisible scale reaches the stream but not the bookkeeping.
    controller.setScaleInvisibly(2.0);
    EXPECT_EQ(ignorable, 1);
    EXPECT_EQ(controller.prevValue().position, QPointF(5, 0));
    // updateMultiple replaces the previous value even when nothing changes, and tells nobody.
    controller.updateMultiple({5, 0}, 2.0);
    EXPECT_EQ(controller.prevValue().scale, 2.0);
    EXPECT_EQ(ignorable, 1);
    // The stream delivers later, every value in order, the starting one first.
    EXPECT_TRUE(streamed.empty());
    engine::testing::drainEvents();
    ASSERT_EQ(streamed.size(), 3u);
    EXPECT_EQ(streamed[0], PhotoViewControllerValue{});
    EXPECT_EQ(streamed[2].scale, 2.0);
    EXPECT_EQ(controller.value().toString(),
              "PhotoViewControllerValue{position: Offset(5, 0), scale: 2, rotation: 0, "
              "rotationFocusPoint: null}");
}

TEST(PhotoViewControllerTest, AThrowingOrRemovedIgnorableListenerDoesNotStopTheOthers) {
    QObject context;
    PhotoViewController controller(&context);
    std::vector<int> heard;
    PhotoViewController::Id second = -1;
    controller.addIgnorableListener([&] {
        heard.push_back(1);
        controller.removeIgnorableListener(second);
    });
    second = controller.addIgnorableListener([&] { heard.push_back(2); });
    controller.addIgnorableListener([&]() -> void {
        heard.push_back(3);
        throw std::runtime_error("listener failed");
    });
    controller.addIgnorableListener([&] { heard.push_back(4); });
    controller.setPosition({1, 1});
    EXPECT_EQ(heard, (std::vector<int>{1, 3, 4}));
}

TEST(PhotoViewControllerTest, ScaleStateMovesOnlyOnChange) {
    QObject context;
    PhotoViewScaleStateController states(&context);
    std::vector<PhotoViewScaleState> streamed;
    states.outputScaleStateStream().listen(
        [&](const PhotoViewScaleState& s) { streamed.push_back(s); });
    states.setInvisibly(PhotoViewScaleState::initial);
    EXPECT_EQ(states.prevScaleState(), PhotoViewScaleState::initial);
    states.setInvisibly(PhotoViewScaleState::zoomedIn);
    EXPECT_TRUE(states.isZooming());
    states.setInvisibly(PhotoViewScaleState::zoomedIn);
    EXPECT_EQ(states.prevScaleState(), PhotoViewScaleState::initial);
    engine::testing::drainEvents();
    EXPECT_EQ(streamed, (std::vector<PhotoViewScaleState>{PhotoViewScaleState::initial,
                                                          PhotoViewScaleState::zoomedIn}));
    states.dispose();
    states.setInvisibly(PhotoViewScaleState::zoomedOut);
    engine::testing::drainEvents();
    EXPECT_EQ(streamed.size(), 2u);
}

TEST(PhotoViewScaleTest, LimitsAndBoundsOfAPictureInAView) {
    using S = PhotoViewComputedScale;
    const ScaleBoundaries wide{.minScaleDescription = S::contained,
                               .maxScaleDescription = S::covered * 1.5,
                               .outerSize = {1000, 1000},
                               .childSize = {2000, 1000}};
    EXPECT_DOUBLE_EQ(wide.minScale(), 0.5);
    EXPECT_DOUBLE_EQ(wide.maxScale(), 1.5);
    EXPECT_DOUBLE_EQ(wide.initialScale(), 0.5);
    struct StateCase {
        PhotoViewScaleState state;
        double scale;
    };
    for (const StateCase& c : {StateCase{PhotoViewScaleState::initial, 0.5},
                               StateCase{PhotoViewScaleState::zoomedIn, 0.5},
                               StateCase{PhotoViewScaleState::covering, 1.0},
                               StateCase{PhotoViewScaleState::originalSize, 1.0}})
        EXPECT_DOUBLE_EQ(getScaleForScaleState(c.state, wide), c.scale);
    struct Clamp {
        QPointF position;
        double scale;
        QPointF expected;
    };
    const Clamp clamps[] = {
        {{5000, 5000}, 1.5, {1000, 250}},
        {{-5000, -5000}, 1.5, {-1000, -250}},
        {{300, 100}, 1.5, {300, 100}},
        // Smaller than the view on both axes: centred.
        {{300, 100}, 0.5, {0, 0}},
    };
    for (const Clamp& c : clamps)
        EXPECT_EQ(wide.clampPosition(c.position, c.scale), c.expected) << c.scale;
    // Exactly as wide as the view: still centred on that axis.
    const ScaleBoundaries tall{.outerSize = {1000, 1000}, .childSize = {1000, 4000}};
    EXPECT_EQ(tall.clampPosition({300, 5000}, 1.0), QPointF(0, 1500));
    EXPECT_EQ(wide.cornersX(1.5), CornersRange(-1000, 1000));
    EXPECT_EQ(wide.cornersY(1.5), CornersRange(-250, 250));

    // A fixed maximum below the minimum: no zoom at all.
    ScaleBoundaries fixed = wide;
    fixed.maxScaleDescription = 0.2;
    EXPECT_DOUBLE_EQ(fixed.maxScale(), 0.5);
    fixed.minScaleDescription = 0.3;
    EXPECT_DOUBLE_EQ(fixed.minScale(), 0.3);

    // Descriptions compare by kind; the operand replaces the multiplier.
    EXPECT_EQ(S::covered * 1.5, S::covered);
    EXPECT_FALSE(S::covered == S::contained);
    EXPECT_DOUBLE_EQ(((S::covered * 1.5) * 2).multiplier, 2);
    ScaleBoundaries other = wide;
    other.maxScaleDescription = S::covered * 3;
    EXPECT_EQ(other, wide);
    other.outerSize = {1000, 999};
    EXPECT_FALSE(other == wide);
    EXPECT_EQ(S::covered.toString(), "Enum.covered");
}

}  // namespace
}  // namespace quillon
