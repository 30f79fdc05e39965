#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "engine/async/future.h"

namespace quillon {

// The terminal-information bytes that go with every futures login, from the native plug-in on
// the channel "daradedov" of the current engine.
class Daradedov {
  public:
    // Absent when the plug-in answers without bytes.
    using CollectInfo = std::optional<std::vector<std::uint8_t>>;

    // Fails with the channel's failure; on iOS completes at once with no bytes.
    static engine::Future<CollectInfo> getCollectInfo();

    // Calls back with the answer of getCollectInfo; on a failure the callback is not called
    // (the failure is logged) and the login does not go on.
    static void FuturesLogin(std::function<void(const CollectInfo&)> callback);
};

}  // namespace quillon
