#include "app/UI/common/pictures/capture_data.h"

#include "app/PCData/global_processes.h"

namespace quillon {

std::string CaptureData::rectList() const {
    return GlobalProcesses::captureRectList(areas_);
}

void CaptureData::installIntoLauncher() {
    GlobalProcesses::setCaptureAreas({.removeAll = [] { CaptureData::GetInstance().removeAll(); },
                                      .list = [] { return CaptureData::GetInstance().areas(); }});
}

}  // namespace quillon
