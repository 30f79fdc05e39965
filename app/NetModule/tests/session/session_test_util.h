#pragma once

#include <gtest/gtest.h>

#include <fmt/format.h>
#include <malloc.h>

#include <QTemporaryDir>
#include <any>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app/NetModule/events/notify_center.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/NetModule/msg_packet.h"
#include "app/PCData/NetModule/socket_helper.h"
#include "app/PCData/remind_data.h"
#include "app/PCData/user_default.h"
#include "app/packages/multi_window/multi_window.h"
#include "engine/core/application.h"
#include "engine/tests/engine_test_util.h"
#include "sandbox/services/body.h"

namespace quillon::session_test {

using net_test::Bytes;
using net_test::nativeRecord;
using net_test::Posts;
using net_test::Windows;
using namespace std::chrono_literals;

// Cases print as their names in test listings.
template <class Case>
requires requires(const Case& c) {
    c.name;
}
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

inline Bytes message(int opcode, std::initializer_list<std::uint8_t> fields = {}) {
    Bytes body{static_cast<std::uint8_t>(opcode), static_cast<std::uint8_t>(opcode >> 8)};
    body.insert(body.end(), fields.begin(), fields.end());
    return body;
}

// The sanitizers replace the C allocator, and theirs keeps no statistics.
#ifdef QUILLON_SANITIZE
inline constexpr bool kAllocatorStatistics = false;
#else
inline constexpr bool kAllocatorStatistics = true;
#endif

// Bytes the allocator has handed out and not had back, in every arena. Counting mapped blocks
// alone is not enough: once earlier tests have grown the heap, a large block can come from its
// free top instead of a mapping of its own.
inline std::size_t bytesInUse() {
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

inline bool waitFor(const std::function<bool()>& pred, std::chrono::milliseconds timeout = 3000ms) {
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

}  // namespace quillon::session_test
