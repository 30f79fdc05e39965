#pragma once

#include <QPainterPath>
#include <memory>
#include <vector>

namespace quillon {

// Where sub-paths come from and go back to: the chart canvas's shared path pool. Paths hold it
// weakly: a window's pool may end before the last path of its charts is reset.
class PathPool {
  public:
    PathPool() = default;
    virtual ~PathPool() = default;
    PathPool(const PathPool&) = delete;
    PathPool& operator=(const PathPool&) = delete;

    virtual void addToFree(std::unique_ptr<QPainterPath> path) = 0;
    // A handle that expires with the pool.
    std::weak_ptr<PathPool* const> handle() const { return self_; }

  private:
    std::shared_ptr<PathPool* const> self_ = std::make_shared<PathPool* const>(this);
};

// A drawing path made of sub-paths borrowed from the pool: users append a sub-path to the list
// and add it into the main path.
class MyPath {
  public:
    explicit MyPath(PathPool* pool = nullptr) : pool_(pool ? pool->handle() : decltype(pool_)()) {}
    MyPath(MyPath&&) = default;
    MyPath& operator=(MyPath&&) = default;

    QPainterPath path;
    std::vector<std::unique_ptr<QPainterPath>> subPaths;

    // Hands every sub-path back to the pool (or frees it once the pool has gone), empties the
    // list and resets the main path.
    void reset();

  private:
    std::weak_ptr<PathPool* const> pool_;
};

}  // namespace quillon
