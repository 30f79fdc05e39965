/*
 * Resets a path by moving its sub-paths into the pool, if it lives.
 */
#include "app/UI/common/pictures/my_path.h"

namespace quillon {

void MyPath::reset() {
    if (const auto pool = pool_.lock())
        for (auto& sub : subPaths)
            (*pool)->addToFree(std::move(sub));
    subPaths.clear();
    path = QPainterPath();
}

}  // namespace quillon
