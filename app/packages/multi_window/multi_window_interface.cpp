/*
 * Supplies the fallback for the plug-in operations: a not-implemented failure that names the
 * operation. A platform class overrides what it supports and inherits the refusal for the rest,
 * which is why PlatformNotImplemented needs no body. The return type decides the form of the
 * refusal: an already failed future or a failed Result, so callers handle it like other failures
 * of the same call.
 */
#include "app/packages/multi_window/multi_window_interface.h"

namespace quillon {

using engine::Failure;
using engine::Future;
using engine::Result;
using engine::Stream;
using engine::Unit;

// For "relaunch" the message reads "multi_window: relaunch is not implemented on this platform".
// The leading std::string is needed because two C strings cannot be joined with +.
Failure MultiWindowInterface::unimplemented(const char* operation) {
    return Failure::notImplemented(std::string("multi_window: ") + operation +
                                   " is not implemented on this platform");
}

Future<Unit> MultiWindowInterface::create(const MultiWindowCreateArgs&) {
    return Future<Unit>::failed(unimplemented("create"));
}
Future<Unit> MultiWindowInterface::emitMessage(const std::string&, const std::string&,
                                               const std::string&) {
    // Reports "emit", the name callers use on MultiWindow, and not emitMessage.
    return Future<Unit>::failed(unimplemented("emit"));
}
Future<Unit> MultiWindowInterface::close(const std::string&) {
    return Future<Unit>::failed(unimplemented("close"));
}
Result<Stream<DataEvent>> MultiWindowInterface::events(const std::string&, const std::string&) {
    // The Failure converts implicitly to a failed Result, so no wrapper is needed here; a future
    // has to be built with failed().
    return unimplemented("events");
}
Result<Unit> MultiWindowInterface::removeEventChannel(const std::string&) {
    return unimplemented("removeEventChannel");
}
Future<bool> MultiWindowInterface::isCreateMainWindow() {
    return Future<bool>::failed(unimplemented("isCreateMainWindow"));
}
Future<Unit> MultiWindowInterface::setAutoStart() {
    return Future<Unit>::failed(unimplemented("setAutoStart"));
}
Result<Unit> MultiWindowInterface::startDragging() {
    return unimplemented("startDragging");
}
Result<Unit> MultiWindowInterface::setIconWidth(int) {
    return unimplemented("setIconWidth");
}
Result<Unit> MultiWindowInterface::setDisableResize(bool) {
    return unimplemented("setDisableResize");
}
Future<std::optional<bool>> MultiWindowInterface::isCorrectPos(int, int) {
    return Future<std::optional<bool>>::failed(unimplemented("isCorrectPos"));
}
Result<Unit> MultiWindowInterface::switchVisible() {
    return unimplemented("switchVisible");
}
Result<Unit> MultiWindowInterface::deleteResourcesFile() {
    return unimplemented("deleteResourcesFile");
}
Result<Unit> MultiWindowInterface::setClose() {
    return unimplemented("setClose");
}
Result<Unit> MultiWindowInterface::relaunch() {
    return unimplemented("relaunch");
}
Future<std::optional<std::string>> MultiWindowInterface::getExePath() {
    return Future<std::optional<std::string>>::failed(unimplemented("getExePath"));
}

}  // namespace quillon
