#pragma once

#include <functional>

namespace quillon {

// The data stores sit below the HTTP client: each window hands them the client here, once.
// `onAnswer` runs after every answer a data store received (tests count them).
void installStoreHttp(std::function<void()> onAnswer = {});

}  // namespace quillon
