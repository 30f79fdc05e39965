#include "app/UI/common/pictures/my_path.h"

namespace quillon {

void MyPath::reset() {
    for (auto& sub : subPaths) {
        if (pool_) pool_->addToFree(std::move(sub));
    }
    subPaths.clear();
    path = QPainterPath();
}

}  // namespace quillon
