#pragma once

#include <QPainterPath>
#include <cstddef>
#include <memory>
#include <vector>

#include "app/UI/common/pictures/my_path.h"
#include "engine/core/singleton.h"

namespace quillon {

// The window's one pool of path objects: the candle shapes of every frame borrow from it instead
// of allocating thousands per scroll step. It grows in blocks and never shrinks.
class CanvasPathManager : public PathPool, public engine::Singleton<CanvasPathManager> {
  public:
    static constexpr std::size_t kBlock = 5000;

    CanvasPathManager();
    static CanvasPathManager& Instance() { return GetInstance(); }

    // The last free path, after a new block when none is free. The taker resets it before use.
    std::unique_ptr<QPainterPath> pop();
    void addToFree(std::unique_ptr<QPainterPath> path) override;
    void addToFree(std::vector<std::unique_ptr<QPainterPath>> paths);
    void allocFreePath();

    std::size_t freeCount() const { return free_.size(); }

  private:
    std::vector<std::unique_ptr<QPainterPath>> free_;
};

}  // namespace quillon
