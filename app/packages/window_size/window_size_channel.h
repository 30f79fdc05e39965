#pragma once

#include <optional>
#include <string>

#include "app/packages/window_size/platform_window.h"
#include "engine/async/future.h"
#include "engine/channels/method_channel.h"
#include "engine/core/singleton.h"

namespace quillon {

// The application side of the window-control plug-in of one engine. Every call concerns the
// window of the engine that owns this channel. Each method completes with the converted
// answer or the failure of the call, except the three that only start theirs.
class WindowSizeChannel : public engine::Singleton<WindowSizeChannel> {
  public:
    static constexpr const char* kChannelName = "window_size";

    WindowSizeChannel();

    // The current engine's channel, created on first use.
    static WindowSizeChannel& instance() { return GetInstance(); }

    engine::Future<engine::Unit> setWindowFrame(const Rect& frame);
    engine::Future<Rect> getWindownRect();
    engine::Future<PlatformWindow> getWindowInfo();
    // Absent when no screen holds the point.
    engine::Future<std::optional<double>> getScaleFactorByPoint(int x, int y);
    engine::Future<engine::Unit> setWindowTitle(const std::string& title);
    engine::Future<engine::Unit> setWindowVisibility(bool visible);
    engine::Future<engine::Unit> setWindowMin();
    engine::Future<engine::Unit> setWindowMax();
    engine::Future<engine::Unit> setWindowRestore();
    engine::Future<engine::Unit> setWindowClose();
    engine::Future<bool> isWindowZoom();
    engine::Future<bool> isFullScreen();
    engine::Future<engine::Unit> setPlaceTop();
    engine::Future<engine::Unit> setCancelPlaceTop();
    engine::Future<engine::Unit> setBringToTop();
    // Windows hot-key modifier flags (1 Alt, 2 Control, 4 Shift) and a virtual-key code.
    void registerHotKey(int modifiers, int key);
    void unregisterHotKey();
    void setEnglishInputLanguage();
    // True when the text reached a running embedded-browser program.
    engine::Future<bool> copyData(const std::string& text);
    // The hardware-acceleration switch; absent when it was never stored.
    engine::Future<std::optional<bool>> readRegBool();
    engine::Future<bool> writeRegBool(bool value);
    engine::Future<engine::Unit> closeBrowser();

  private:
    engine::Future<engine::Unit> command(const char* method,
                                         const engine::EncodableValue& args = {});
    void start(const char* method, const engine::EncodableValue& args = {});
    engine::Future<bool> isOne(const char* method);

    engine::MethodChannel channel_;
};

}  // namespace quillon
