#pragma once

#include <QPainterPath>
#include <memory>
#include <vector>

namespace quillon {

// Where sub-paths come from and go back to: the chart canvas's shared path pool.
class PathPool {
  public:
    virtual ~PathPool() = default;
    virtual void addToFree(std::unique_ptr<QPainterPath> path) = 0;
};

// A drawing path made of sub-paths borrowed from the pool: users append a sub-path to the list
// and add it into the main path.
class MyPath {
  public:
    explicit MyPath(PathPool* pool = nullptr) : pool_(pool) {}
    MyPath(MyPath&&) = default;
    MyPath& operator=(MyPath&&) = default;

    QPainterPath path;
    std::vector<std::unique_ptr<QPainterPath>> subPaths;

    // Hands every sub-path back to the pool, empties the list and resets the main path.
    void reset();

  private:
    PathPool* pool_;
};

}  // namespace quillon
