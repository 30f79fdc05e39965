#pragma once

#include <string_view>

#include "tickwire/log.h"

namespace tickwire {

// The time tables' one way out for log lines: the library's log sink, so a host that installs
// one sees bad rows of the downloaded tables.
void timeLog(LogLevel level, std::string_view text);

}  // namespace tickwire
