/*
 * Checks that a reported length, however wrong, yields only bytes from inside the collector's
 * buffer, unchanged and in order.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cstdint>

#include "plugins/termprobe_plugin/collect_info.h"

namespace quillon::termprobe {
namespace {

TEST(CollectedBytes, AreTheReportedPrefixClampedToTheBuffer) {
    std::array<char, kCollectBufferSize> buffer{};
    // Steps of 7 modulo 256 repeat only after 256 bytes, so a shifted copy would show. Values
    // above 127 also test the conversion from char.
    for (std::size_t i = 0; i < buffer.size(); ++i)
        buffer[i] = static_cast<char>(i * 7 + 1);

    struct Case {
        std::int32_t reported;
        std::size_t expected;
    };
    // Both ends of the int32 range, and both sides of the limits 0 and 555.
    const Case cases[] = {
        {INT32_MIN, 0}, {-1, 0},    {0, 0},     {1, 1},
        {554, 554},     {555, 555}, {556, 555}, {INT32_MAX, 555},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reported);
        EXPECT_EQ(clampCollectedLength(c.reported), c.expected);
        const auto bytes = collectedBytes(buffer, c.reported);
        ASSERT_EQ(bytes.size(), c.expected);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            ASSERT_EQ(bytes[i], static_cast<std::uint8_t>(buffer[i])) << "byte " << i;
    }
}

}  // namespace
}  // namespace quillon::termprobe
