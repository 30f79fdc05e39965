#pragma once

// The native side of the window-control channel "window_size". Every method acts on the
// window of the engine that calls it. Rectangles are [left, top, width, height] floats in
// device pixels (logical pixels times the device pixel ratio).
//   "setWindowFrame" [l, t, w, h]        moves and sizes the window's frame; null
//   "getWindowRect"                      the window's frame
//   "getWindowInfo"                      {"frame", "scaleFactor", "screen": {"frame",
//                                         "visibleFrame", "scaleFactor"}}
//   "getScaleFactorByPoint" [x, y]       the scale factor of the screen at that device point,
//                                         null when no screen holds it
//   "setWindowTitle" text, "setWindowVisibility" bool, "setWindowMinimum",
//   "setWindowMaximum", "setWindowRestore", "close", "setPlaceTop", "setCancelPlaceTop",
//   "setBringToTop"                      null
//   "isZoomed", "isFullScreen"           1 or 0
//   "registerHotKey" [modifiers, vk]     one system-wide hot key for the process (Windows
//                                         modifier flags and virtual-key code; letters, digits,
//                                         F-keys): each press hides every engine window or shows
//                                         again those it hid. "unregisterHotKey" removes it.
//   "engLang"                            nothing to switch here; null
//   "copyData" [text, class]             false: no embedded browser runs on this system
//   "readRegBool" {"rootKey", "key"}     the stored bool, null when absent
//   "writeRegBool" {"rootKey", "key", "name", "value"}   true once stored
//   "closeBrowser"                       null at once
// The registry values live in "registry.ini" in the application's config location; the
// backslash-separated root key, key and name form the group path and the value name.

namespace quillon::engine {

class Engine;

void registerWindowControlStandIn(Engine& engine);

// What a press of the hot key does: hides every visible engine window, or shows again those
// it hid.
void toggleEngineWindows();

}  // namespace quillon::engine
