/*
 * Checks how timed pointer positions become a speed and a travelled offset. Each table case fills
 * a fresh tracker, asks for an estimate at a given time and compares the result, where a missing
 * velocity means that no estimate may come back. A separate test overfills one tracker to show
 * that its history is bounded.
 */
#include <gtest/gtest.h>

#include <vector>

#include "app/UI/ChartWindow/velocity_tracker.h"

namespace quillon {
namespace {

using std::chrono::milliseconds;

struct Sample {
    int ms;
    double x;
};

struct VelocityCase {
    const char* name;
    std::vector<Sample> samples;
    int nowMs;
    std::optional<double> velocity;  // horizontal, px/s
    // Distance from the oldest sample that counts to the newest: 110 - 100 = 10 in the case with a
    // pause.
    double offset = 0;
};

class VelocityTable : public ::testing::TestWithParam<VelocityCase> {};

TEST_P(VelocityTable, EstimatesFromTheLatestSamples) {
    const VelocityCase& c = GetParam();
    VelocityTracker tracker;
    for (const Sample& s : c.samples)
        tracker.addPosition(milliseconds(s.ms), {s.x, 7});
    const auto estimate = tracker.estimate(milliseconds(c.nowMs));
    ASSERT_EQ(estimate.has_value(), c.velocity.has_value());
    if (!estimate) return;
    EXPECT_NEAR(estimate->velocity.x(), *c.velocity, 1e-6);
    // The samples share y = 7, so there is no vertical speed.
    EXPECT_NEAR(estimate->velocity.y(), 0, 1e-6);
    EXPECT_NEAR(estimate->offset.x(), c.offset, 1e-9);
}

// In the jitter case the least-squares slope is 480 / 500 = 0.96 px/ms, so 960 px/s, where the end
// points alone would give 1000. In StillSinceTheNewest the newest sample is 51 - 10 = 41 ms old,
// just over the 40 ms pause.
INSTANTIATE_TEST_SUITE_P(
    Samples, VelocityTable,
    ::testing::Values(
        VelocityCase{"Steady", {{0, 0}, {10, 10}, {20, 20}}, 25, 1000, 20},
        VelocityCase{"NoSamples", {}, 0, std::nullopt},
        VelocityCase{"OneSample", {{0, 5}}, 0, std::nullopt},
        VelocityCase{"SameInstant", {{5, 0}, {5, 10}}, 5, std::nullopt},
        VelocityCase{"StillSinceTheNewest", {{0, 0}, {10, 10}}, 51, std::nullopt},
        // Samples before a pause of more than 40 ms do not count.
        VelocityCase{
            "PauseCutsTheHistory", {{0, 0}, {10, 100}, {60, 100}, {70, 110}}, 70, 1000, 10},
        // Only the last 100 ms count: the slow start is forgotten.
        VelocityCase{"OldSamplesLeaveTheWindow",
                     {{0, 0}, {30, 1}, {60, 2}, {90, 3}, {120, 33}, {150, 63}, {180, 93}},
                     180,
                     1000,
                     90},
        VelocityCase{
            "LeastSquaresThroughJitter", {{0, 0}, {10, 12}, {20, 18}, {30, 30}}, 30, 960, 30}),
    [](const auto& p) { return std::string(p.param.name); });

// The tracker keeps a bounded history however long the drag.
TEST(VelocityTracker, KeepsOnlyItsHistory) {
    VelocityTracker tracker;
    // One sample per millisecond, 2 px apart, gives 2000 px/s. kHistory samples span kHistory - 1
    // steps, which is the offset expected below.
    for (int i = 0; i < 1000; ++i)
        tracker.addPosition(milliseconds(i), {2.0 * i, 0});
    const auto estimate = tracker.estimate(milliseconds(999));
    ASSERT_TRUE(estimate);
    EXPECT_NEAR(estimate->velocity.x(), 2000, 1e-6);
    EXPECT_NEAR(estimate->offset.x(), 2.0 * (VelocityTracker::kHistory - 1), 1e-9);
}

}  // namespace
}  // namespace quillon
