#include "app/packages/window_size/window_size_channel.h"

#include <fmt/format.h>

#include "engine/core/engine.h"
#include "engine/core/unawaited.h"

namespace quillon {

using engine::EncodableList;
using engine::EncodableMap;
using engine::EncodableValue;
using engine::Future;
using engine::Promise;
using engine::Result;
using engine::Unit;

namespace {

// Completes with read(answer); a failed call or a failed reading passes on its failure, the
// latter named after the method.
template <class U, class Read>
Future<U> convert(const char* method, const Future<EncodableValue>& answer, Read read) {
    Promise<U> promise;
    answer.then([promise, method, read](const Result<EncodableValue>& r) {
        if (!r.ok()) {
            promise.complete(r.failure());
            return;
        }
        Result<U> converted = read(r.value());
        if (!converted.ok()) {
            auto failure = converted.failure();
            failure.message = fmt::format("{}: {}", method, failure.message);
            promise.complete(std::move(failure));
            return;
        }
        promise.complete(std::move(converted));
    });
    return promise.future();
}

Result<bool> readBool(const EncodableValue& value) {
    if (auto* b = value.as<bool>()) return *b;
    return invalidAnswer("the answer is not a bool");
}

}  // namespace

WindowSizeChannel::WindowSizeChannel()
    : channel_(engine::Engine::requireCurrent().messenger(), kChannelName) {}

Future<Unit> WindowSizeChannel::command(const char* method, const EncodableValue& args) {
    return channel_.invokeMethod(method, args).map([](const EncodableValue&) { return Unit{}; });
}

void WindowSizeChannel::start(const char* method, const EncodableValue& args) {
    engine::leaveUnawaited(channel_.invokeMethod(method, args),
                           fmt::format("window_size {}", method));
}

Future<bool> WindowSizeChannel::isOne(const char* method) {
    // Only the integer 1 means yes; any other answer, a bool included, means no.
    return channel_.invokeMethod(method).map(
        [](const EncodableValue& v) { return v.asInteger() == 1; });
}

Future<Unit> WindowSizeChannel::setWindowFrame(const Rect& frame) {
    return command("setWindowFrame", writeRect(frame));
}

Future<Rect> WindowSizeChannel::getWindownRect() {
    return convert<Rect>("getWindowRect", channel_.invokeMethod("getWindowRect"), &readRect);
}

Future<PlatformWindow> WindowSizeChannel::getWindowInfo() {
    return convert<PlatformWindow>("getWindowInfo", channel_.invokeMethod("getWindowInfo"),
                                   &readPlatformWindow);
}

Future<std::optional<double>> WindowSizeChannel::getScaleFactorByPoint(int x, int y) {
    return convert<std::optional<double>>(
        "getScaleFactorByPoint",
        channel_.invokeMethod("getScaleFactorByPoint", EncodableList{x, y}),
        [](const EncodableValue& v) -> Result<std::optional<double>> {
            if (v.isNull()) return std::optional<double>();
            auto number = readNumber(v, "the scale factor");
            if (!number) return number.failure();
            return std::optional<double>(*number);
        });
}

Future<Unit> WindowSizeChannel::setWindowTitle(const std::string& title) {
    return convert<Unit>("setWindowTitle", channel_.invokeMethod("setWindowTitle", title),
                         [](const EncodableValue& v) -> Result<Unit> {
                             if (v.isNull() || v.as<EncodableMap>()) return Unit{};
                             return invalidAnswer("the answer is not a map");
                         });
}

Future<Unit> WindowSizeChannel::setWindowVisibility(bool visible) {
    return command("setWindowVisibility", visible);
}

Future<Unit> WindowSizeChannel::setWindowMin() {
    return command("setWindowMinimum");
}

Future<Unit> WindowSizeChannel::setWindowMax() {
    return command("setWindowMaximum");
}

Future<Unit> WindowSizeChannel::setWindowRestore() {
    return command("setWindowRestore");
}

Future<Unit> WindowSizeChannel::setWindowClose() {
    return command("close");
}

Future<bool> WindowSizeChannel::isWindowZoom() {
    return isOne("isZoomed");
}

Future<bool> WindowSizeChannel::isFullScreen() {
    return isOne("isFullScreen");
}

Future<Unit> WindowSizeChannel::setPlaceTop() {
    return command("setPlaceTop");
}

Future<Unit> WindowSizeChannel::setCancelPlaceTop() {
    return command("setCancelPlaceTop");
}

Future<Unit> WindowSizeChannel::setBringToTop() {
    return command("setBringToTop");
}

void WindowSizeChannel::registerHotKey(int modifiers, int key) {
    start("registerHotKey", EncodableList{modifiers, key});
}

void WindowSizeChannel::unregisterHotKey() {
    start("unregisterHotKey");
}

void WindowSizeChannel::setEnglishInputLanguage() {
    start("engLang");
}

Future<bool> WindowSizeChannel::copyData(const std::string& text) {
    return convert<bool>("copyData",
                         channel_.invokeMethod("copyData", EncodableList{text, "QuillonStyle"}),
                         &readBool);
}

Future<std::optional<bool>> WindowSizeChannel::readRegBool() {
    return convert<std::optional<bool>>(
        "readRegBool",
        channel_.invokeMethod(
            "readRegBool", EncodableMap{{"rootKey", "Software\\Quillon"}, {"key", "accelerate"}}),
        [](const EncodableValue& v) -> Result<std::optional<bool>> {
            if (v.isNull()) return std::optional<bool>();
            auto b = readBool(v);
            if (!b) return b.failure();
            return std::optional<bool>(*b);
        });
}

Future<bool> WindowSizeChannel::writeRegBool(bool value) {
    return convert<bool>("writeRegBool",
                         channel_.invokeMethod("writeRegBool", EncodableMap{{"rootKey", "Software"},
                                                                            {"key", "Quillon"},
                                                                            {"name", "accelerate"},
                                                                            {"value", value}}),
                         &readBool);
}

Future<Unit> WindowSizeChannel::closeBrowser() {
    return command("closeBrowser");
}

}  // namespace quillon
