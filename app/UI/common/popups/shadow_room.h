#pragma once

namespace quillon {

// Room kept around a floating box for the largest shadow the screens give one (blur 48,
// offset 4): a widget's own children are clipped to it, shadows included.
inline constexpr int kShadowRoom = 56;

}  // namespace quillon
