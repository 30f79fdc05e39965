/*
 * Carries window operations to the native plug-in over a method channel and turns its event
 * channels into DataEvent streams. The shared base encodes the common calls and caches one decoded
 * stream per window key; the platform classes replace or add calls and pick the channel name. An
 * operation goes either through invoke, whose future brings back the native answer or failure, or
 * through send, after which the caller is told of success at once.
 */
#include "app/packages/multi_window/multi_window_platforms.h"

#include <QDebug>
#include <memory>

#include "engine/core/engine.h"
#include "engine/core/engine_window.h"
#include "engine/core/unawaited.h"

namespace quillon {
namespace {

using engine::EncodableMap;
using engine::EncodableValue;
using engine::Failure;
using engine::Future;
using engine::Result;
using engine::Stream;
using engine::StreamController;
using engine::Subscription;
using engine::Unit;

// Keeps only the success of the answer: a reply of true and a reply of null both complete as Unit.
Future<Unit> completion(const Future<EncodableValue>& answer) {
    return answer.map([](const EncodableValue&) { return Unit{}; });
}

// The channel's elements decoded as they arrive. Listens upstream while it has a listener.
Stream<DataEvent> decodeEvents(Stream<EncodableValue> raw) {
    // Broadcast because events hands the same cached stream to each caller that asks for a key, so
    // it may get several listeners.
    StreamController<DataEvent> decoded(/*broadcast=*/true);
    // Empty until someone listens. Both callbacks share it, so the cancel callback ends the very
    // subscription that the listen callback stored.
    auto upstream = std::make_shared<Subscription>();
    // The controller stores this callback, so the callback may hold the controller only weakly; a
    // strong reference would be a cycle that never gets freed.
    decoded.setOnListen([weak = decoded.weak(), raw, upstream] {
        *upstream = raw.listen(
            [weak](const EncodableValue& element) {
                if (auto c = weak.lock()) c->add(DataEvent::fromMap(element));
            },
            [weak](const Failure& failure) {
                if (auto c = weak.lock()) c->addError(failure);
            },
            [weak] {
                // Passing on the end of the raw stream lets listeners of the decoded one see that
                // the channel has finished.
                if (auto c = weak.lock()) c->close();
            });
    });
    decoded.setOnCancel([upstream] { upstream->cancel(); });
    return decoded.stream();
}

}  // namespace

// The messenger is kept beside the method channel because event channels are created later, one
// per window key. It is not owned, so it has to outlive the calls to events.
MultiWindowChannelPlatform::MultiWindowChannelPlatform(engine::BinaryMessenger& messenger,
                                                       std::string channel)
    : messenger_(&messenger), channel_(messenger, std::move(channel)) {}

Future<EncodableValue> MultiWindowChannelPlatform::invoke(const std::string& method,
                                                          const EncodableValue& arguments) {
    return channel_.invokeMethod(method, arguments);
}

// The label passed along, for example "startDragging on multi_window_windows", tells which call a
// reported failure belongs to.
void MultiWindowChannelPlatform::send(const std::string& method, const EncodableValue& arguments) {
    // Nobody waits for the answer: a failure goes to the handler of uncaught errors.
    engine::leaveUnawaited(invoke(method, arguments), method + " on " + channel_.name());
}

Future<Unit> MultiWindowChannelPlatform::create(const MultiWindowCreateArgs& args) {
    // Position and maximize are left out of this map; the Windows override is the one that sends
    // them.
    return completion(
        invoke("create", EncodableMap{{"key", args.key},
                                      {"size", EncodableMap{{"width", args.size.width()},
                                                            {"height", args.size.height()}}},
                                      {"title", args.title},
                                      {"data", args.data}}));
}

Future<Unit> MultiWindowChannelPlatform::emitMessage(const std::string& key,
                                                     const std::string& from,
                                                     const std::string& data) {
    return completion(invoke("emit", EncodableMap{{"key", key}, {"from", from}, {"data", data}}));
}

Future<Unit> MultiWindowChannelPlatform::close(const std::string& key) {
    return completion(invoke("close", EncodableMap{{"key", key}}));
}

Result<Stream<DataEvent>> MultiWindowChannelPlatform::events(const std::string& key,
                                                             const std::string& runningKey) {
    // A cached stream is returned whatever runningKey says this time: runningKey counts only when
    // the stream for a key is first made.
    if (auto it = eventStreams_.find(key); it != eventStreams_.end()) return it->second;
    // EventChannel is built in place inside the map, and one that is already there is kept. On
    // Linux the key "chart2" gives the name "multi_window_linux/events/chart2".
    auto channel =
        eventChannels_.try_emplace(key, *messenger_, channel_.name() + "/events/" + key).first;
    // The listen argument names the listener first and the window second: main listening to chart2
    // sends "main/chart2".
    Stream<DataEvent> stream =
        decodeEvents(channel->second.receiveBroadcastStream(runningKey + "/" + key));
    eventStreams_.emplace(key, stream);
    return stream;
}

// Erasing an absent key does nothing, so a repeated removal still succeeds. After a removal the
// next events call for the key builds a new channel and stream.
Result<Unit> MultiWindowChannelPlatform::forgetEventChannel(const std::string& key) {
    eventStreams_.erase(key);
    eventChannels_.erase(key);
    return Unit{};
}

Future<bool> MultiWindowChannelPlatform::isCreateMainWindow() {
    return invoke("isCreateMain").map([](const EncodableValue& answer) {
        // An answer that is not a bool gives a null pointer here and counts as false, not as a
        // failure.
        const bool* running = answer.as<bool>();
        return running && *running;
    });
}

// Succeeds without a call, so a platform that does not override it reports success and not a
// not-implemented failure.
Future<Unit> MultiWindowChannelPlatform::setAutoStart() {
    return Future<Unit>::ready(Unit{});
}

MultiWindowWindows::MultiWindowWindows(engine::BinaryMessenger& messenger)
    : MultiWindowChannelPlatform(messenger, "multi_window_windows") {}

// Replaces the base call and does not extend it: a field added to the base map has to be added
// here as well.
Future<Unit> MultiWindowWindows::create(const MultiWindowCreateArgs& args) {
    return completion(
        invoke("create", EncodableMap{{"key", args.key},
                                      {"size", EncodableMap{{"width", args.size.width()},
                                                            {"height", args.size.height()}}},
                                      {"title", args.title},
                                      {"data", args.data},
                                      {"x", std::int32_t{args.x}},
                                      {"y", std::int32_t{args.y}},
                                      {"maximize", args.maximize}}));
}

// The shared base offers forgetEventChannel but leaves removeEventChannel alone, so a platform
// opts in with an override like this one. Linux has none and keeps the not-implemented failure.
Result<Unit> MultiWindowWindows::removeEventChannel(const std::string& key) {
    return forgetEventChannel(key);
}

// The mini-quote window must not come back by itself after a restart.
Future<Unit> MultiWindowWindows::setAutoStart() {
    send("autoStart", false);
    // Ready before the native side has answered, so a refusal never shows up in this future.
    return Future<Unit>::ready(Unit{});
}

Result<Unit> MultiWindowWindows::startDragging() {
    send("startDragging");
    return Unit{};
}

Result<Unit> MultiWindowWindows::setIconWidth(int width) {
    send("iconWidth", std::int32_t{width});
    return Unit{};
}

Result<Unit> MultiWindowWindows::setDisableResize(bool disable) {
    send("disableResize", disable);
    return Unit{};
}

Future<std::optional<bool>> MultiWindowWindows::isCorrectPos(int x, int y) {
    return invoke("correctPos", EncodableMap{{"x", std::int32_t{x}}, {"y", std::int32_t{y}}})
        .map([](const EncodableValue& answer) {
            // Three outcomes reach the caller: true, false, and nullopt when the answer is not a
            // bool, so an unusable answer is not mistaken for a no.
            const bool* onScreen = answer.as<bool>();
            return onScreen ? std::optional<bool>(*onScreen) : std::nullopt;
        });
}

MultiWindowMacOS::MultiWindowMacOS(engine::BinaryMessenger& messenger)
    : MultiWindowChannelPlatform(messenger, "multi_window_macos") {}

Result<Unit> MultiWindowMacOS::removeEventChannel(const std::string& key) {
    return forgetEventChannel(key);
}

Result<Unit> MultiWindowMacOS::setDisableResize(bool disable) {
    send("disableResize", disable);
    return Unit{};
}

Result<Unit> MultiWindowMacOS::switchVisible() {
    send("switchVisible");
    return Unit{};
}

Result<Unit> MultiWindowMacOS::deleteResourcesFile() {
    send("deleteResources", "/lockFloat");
    return Unit{};
}

Result<Unit> MultiWindowMacOS::setClose() {
    send("closeMain");
    return Unit{};
}

Result<Unit> MultiWindowMacOS::relaunch() {
    send("relaunch");
    return Unit{};
}

Future<std::optional<std::string>> MultiWindowMacOS::getExePath() {
    return invoke("exePath").map([](const EncodableValue& answer) {
        // An answer that is not a text still counts as success, with nullopt for the path; a
        // native failure fails the future instead.
        const std::string* path = answer.as<std::string>();
        return path ? std::optional<std::string>(*path) : std::nullopt;
    });
}

MultiWindowLinux::MultiWindowLinux(engine::BinaryMessenger& messenger)
    : MultiWindowChannelPlatform(messenger, "multi_window_linux") {}

Result<Unit> MultiWindowLinux::setDisableResize(bool disable) {
    // Handled through Qt on the engine's own window, with no channel call, so an engine has to be
    // current here.
    QWidget& window = engine::Engine::requireCurrent().window();
    if (disable) {
        // Sets both limits to the present size: a window of 800 by 600 gets that as its minimum
        // and its maximum.
        window.setFixedSize(window.size());
    } else {
        // Both limits must be lifted to undo a fixed size. These are Qt's defaults, so limits set
        // before the disabling are not brought back.
        window.setMinimumSize(0, 0);
        window.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
    return Unit{};
}

// Answers at once without asking the native side, unlike the shared version.
Future<bool> MultiWindowLinux::isCreateMainWindow() {
    return Future<bool>::ready(false);
}

}  // namespace quillon
