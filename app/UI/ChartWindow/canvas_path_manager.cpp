/*
 * Keeps a stack of ready path objects, so that a path handed out by pop can be used again once
 * addToFree brings it back.
 */
#include "app/UI/ChartWindow/canvas_path_manager.h"

namespace quillon {

CanvasPathManager::CanvasPathManager() {
    allocFreePath();
}

std::unique_ptr<QPainterPath> CanvasPathManager::pop() {
    if (free_.empty()) allocFreePath();
    auto path = std::move(free_.back());
    free_.pop_back();
    return path;
}

void CanvasPathManager::addToFree(std::unique_ptr<QPainterPath> path) {
    // A null path is dropped, since pop would otherwise hand it to a taker that dereferences it.
    if (path) free_.push_back(std::move(path));
}

void CanvasPathManager::addToFree(std::vector<std::unique_ptr<QPainterPath>> paths) {
    free_.reserve(free_.size() + paths.size());
    for (auto& path : paths)
        addToFree(std::move(path));
}

void CanvasPathManager::allocFreePath() {
    free_.reserve(free_.size() + kBlock);
    for (std::size_t i = 0; i < kBlock; ++i)
        free_.push_back(std::make_unique<QPainterPath>());
}

}  // namespace quillon
