#pragma once

#include <memory>
#include <string>
#include <vector>

#include "app/packages/window_size/platform_window.h"
#include "engine/core/singleton.h"

namespace quillon {

class CaptureAreas;

// The window's capturable areas offered to the screenshot program, in device pixels of the
// screen and in the order the capture controls reported them.
class CaptureData : public engine::Singleton<CaptureData> {
  public:
    void add(const Rect& area) { areas_.push_back(area); }
    void removeAll() { areas_.clear(); }
    const std::vector<Rect>& areas() const { return areas_; }
    // [[left,top,right,bottom],...]: the screenshot program's rectangle list.
    std::string rectList() const;

    // This window's areas as the capture launcher reads them (the composition root installs it).
    static std::shared_ptr<CaptureAreas> areasPort();

  private:
    std::vector<Rect> areas_;
};

}  // namespace quillon
