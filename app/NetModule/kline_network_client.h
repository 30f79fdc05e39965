#pragma once

#include <memory>

namespace quillon {

class KLineNetwork;

// The charts' history query through the message handler and their file downloads through the
// HTTP client.
std::shared_ptr<KLineNetwork> klineNetwork();

}  // namespace quillon
