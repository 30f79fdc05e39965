#pragma once

#include <QWidget>

namespace quillon::screenshot {

// Keeps a window that is not shown yet off the task bar and the pager. Where the platform has
// no such hint, nothing happens (logged).
void removeFromTaskbar(WId window);

}  // namespace quillon::screenshot
