#pragma once

#include <memory>
#include <vector>

#include "app/UI/common/routes/navigator.h"

namespace quillon {

// A route that places its layers in the navigator's overlay: filled by install, emptied by
// dispose.
class OverlayRoute : public Route {
  public:
    const std::vector<OverlayEntry*>& overlayEntries() const override { return _entryView; }
    void install() override;
    void dispose() override;

  protected:
    virtual std::vector<std::unique_ptr<OverlayEntry>> createOverlayEntries() = 0;

  private:
    std::vector<std::unique_ptr<OverlayEntry>> _overlayEntries;
    std::vector<OverlayEntry*> _entryView;
};

}  // namespace quillon
