#include "app/packages/window_size/window_size_utils.h"

#include "app/packages/window_size/window_size_channel.h"
#include "engine/core/unawaited.h"

namespace quillon::window_size {

using engine::Future;
using engine::Unit;

namespace {

Future<Unit> started(const Future<Unit>& call, const char* name) {
    engine::leaveUnawaited(call, std::string("window_size ") + name);
    return Future<Unit>::ready(Unit{});
}

WindowSizeChannel& channel() {
    return WindowSizeChannel::instance();
}

}  // namespace

Future<Unit> setWindowFrame(const Rect& frame) {
    return started(channel().setWindowFrame(frame), "setWindowFrame");
}

Future<Unit> setWindowTitle(const std::string& title) {
    return started(channel().setWindowTitle(title), "setWindowTitle");
}

Future<Unit> setWindowVisibility(bool visible) {
    return started(channel().setWindowVisibility(visible), "setWindowVisibility");
}

Future<Unit> setWindowMin() {
    return started(channel().setWindowMin(), "setWindowMinimum");
}

Future<Unit> setWindowMax() {
    return started(channel().setWindowMax(), "setWindowMaximum");
}

Future<Unit> setWindowRestore() {
    return started(channel().setWindowRestore(), "setWindowRestore");
}

Future<Unit> setPlaceTop() {
    return started(channel().setPlaceTop(), "setPlaceTop");
}

Future<Unit> setCancelPlaceTop() {
    return started(channel().setCancelPlaceTop(), "setCancelPlaceTop");
}

Future<Unit> setBringToTop() {
    return started(channel().setBringToTop(), "setBringToTop");
}

Future<Rect> getWindownRect() {
    return channel().getWindownRect();
}

Future<PlatformWindow> getWindowInfo() {
    return channel().getWindowInfo();
}

Future<std::optional<Screen>> getCurrentScreen() {
    return channel().getWindowInfo().map([](const PlatformWindow& w) { return w.screen; });
}

Future<std::optional<double>> getScaleFactorByPoint(int x, int y) {
    return channel().getScaleFactorByPoint(x, y);
}

Future<bool> isWindowZoom() {
    return channel().isWindowZoom();
}

Future<bool> isFullScreen() {
    return channel().isFullScreen();
}

Future<bool> sendCopyData(const std::string& text) {
    return channel().copyData(text);
}

Future<std::optional<bool>> readRegBool() {
    return channel().readRegBool();
}

Future<bool> writeRegBool(bool value) {
    return channel().writeRegBool(value);
}

Future<Unit> closeBrowser() {
    return channel().closeBrowser();
}

Future<Unit> setWindowZoom() {
    return isWindowZoom().map([](const bool& zoomed) {
        // A zoomed window goes back to its normal size; minimising it would hide it instead.
        if (zoomed) {
            setWindowRestore();
        } else {
            setWindowMax();
        }
        return Unit{};
    });
}

void setWindowClose() {
    engine::leaveUnawaited(channel().setWindowClose(), "window_size close");
}

void registerHotKey(int modifiers, int key) {
    channel().registerHotKey(modifiers, key);
}

void unregisterHotKey() {
    channel().unregisterHotKey();
}

void setEnglishInputLanguage() {
    channel().setEnglishInputLanguage();
}

}  // namespace quillon::window_size
