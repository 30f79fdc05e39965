#pragma once

#include <memory>

namespace quillon {

class HttpTransport;

// The HTTP port over NetClient, which the window's composition root installs.
std::shared_ptr<HttpTransport> makeClientHttpTransport();

}  // namespace quillon
