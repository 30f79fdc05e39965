#include "app/packages/platform/target_platform.h"

namespace quillon {

TargetPlatform::TargetPlatform() : kind_(compiledKind()) {}

TargetPlatform::Kind TargetPlatform::compiledKind() {
#if defined(_WIN32)
    return Kind::windows;
#elif defined(__APPLE__)
    return Kind::macos;
#elif defined(__ANDROID__)
    return Kind::android;
#elif defined(__linux__)
    return Kind::linux;
#else
    return Kind::other;
#endif
}

}  // namespace quillon
