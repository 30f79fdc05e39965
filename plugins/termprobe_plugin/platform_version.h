#pragma once

#include <string>

namespace quillon::termprobe {

// The running system's name and version, as "getPlatformVersion" answers it.
std::string platformVersion();

}  // namespace quillon::termprobe
