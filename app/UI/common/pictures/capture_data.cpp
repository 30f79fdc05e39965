/*
 * Formats the recorded capture areas as a string and exposes the same singleton through the
 * CaptureAreas interface; the port objects hold no state, so they share one list.
 */
#include "app/UI/common/pictures/capture_data.h"

#include "app/PCData/global_processes.h"

namespace quillon {

std::string CaptureData::rectList() const {
    return GlobalProcesses::captureRectList(areas_);
}

namespace {

class WindowCaptureAreas final : public CaptureAreas {
  public:
    void removeAll() override { CaptureData::GetInstance().removeAll(); }
    std::vector<Rect> list() const override { return CaptureData::GetInstance().areas(); }
};

}  // namespace

std::shared_ptr<CaptureAreas> CaptureData::areasPort() {
    return std::make_shared<WindowCaptureAreas>();
}

}  // namespace quillon
