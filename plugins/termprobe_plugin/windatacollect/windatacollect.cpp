#include "plugins/termprobe_plugin/windatacollect/WinDataCollect.h"

// The collected bytes are the exchange's own encrypted record; only its library may produce
// them. This stand-in therefore collects nothing: it reports zero bytes and says so in its code.

namespace {

constexpr int kNothingCollected = 1;

}  // namespace

extern "C" {

int CTP_GetSystemInfo(char* /*buffer*/, int& length) {
    length = 0;
    return kNothingCollected;
}

const char* CTP_GetDataCollectApiVersion() {
    return "quillon stand-in 1.0 (collects nothing)";
}

}  // extern "C"
