#pragma once

#include <optional>
#include <string>

#include "app/packages/window_size/platform_window.h"
#include "engine/async/future.h"

// The calls the rest of the application makes on its own engine window. Three kinds:
// - waiting calls complete with the plug-in's answer or the failure of the call;
// - starting calls (Future<Unit> returned at once) complete before the plug-in has answered;
// - plain calls return nothing.
// The caller of a starting or plain call never sees its failure: it goes to the application's
// handler of uncaught errors.
namespace quillon::window_size {

// Starting.
engine::Future<engine::Unit> setWindowFrame(const Rect& frame);
engine::Future<engine::Unit> setWindowTitle(const std::string& title);
engine::Future<engine::Unit> setWindowVisibility(bool visible);
engine::Future<engine::Unit> setWindowMin();
engine::Future<engine::Unit> setWindowMax();
engine::Future<engine::Unit> setWindowRestore();
engine::Future<engine::Unit> setPlaceTop();
engine::Future<engine::Unit> setCancelPlaceTop();
engine::Future<engine::Unit> setBringToTop();

// Waiting.
engine::Future<Rect> getWindownRect();
engine::Future<PlatformWindow> getWindowInfo();
// Absent when the plug-in names no screen for the window.
engine::Future<std::optional<Screen>> getCurrentScreen();
engine::Future<std::optional<double>> getScaleFactorByPoint(int x, int y);
engine::Future<bool> isWindowZoom();
engine::Future<bool> isFullScreen();
engine::Future<bool> sendCopyData(const std::string& text);
engine::Future<std::optional<bool>> readRegBool();
engine::Future<bool> writeRegBool(bool value);
engine::Future<engine::Unit> closeBrowser();

// Restores a zoomed window and maximises any other; completes once the zoom question is
// answered, without waiting for the restore or the maximise.
engine::Future<engine::Unit> setWindowZoom();

// Plain.
void setWindowClose();
void registerHotKey(int modifiers, int key);
void unregisterHotKey();
void setEnglishInputLanguage();

}  // namespace quillon::window_size
