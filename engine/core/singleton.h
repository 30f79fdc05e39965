#pragma once

#include "engine/core/engine.h"

namespace quillon::engine {

// Base of the per-window singletons: T::GetInstance() is the instance of the current engine.
template <class T>
class Singleton {
  public:
    static T& GetInstance() { return Engine::requireCurrent().singleton<T>(); }

  protected:
    Singleton() = default;
    ~Singleton() = default;
};

}  // namespace quillon::engine
