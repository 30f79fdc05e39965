/*
 * Gives the application its windows as objects and forwards their operations to the native side. A
 * per-engine singleton holds the running window and the platform implementation; init creates the
 * former, and constructing a window object or calling create installs the latter for the current
 * target. Operations that must name the running window (emit, close, events) fail with
 * notInitialized until init has run. Events flow from the platform's stream through the window
 * object's own controller to its listener.
 */
#include "app/packages/multi_window/multi_window.h"

#include <fmt/format.h>

#include <QDebug>
#include <climits>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/packages/multi_window/multi_window_platforms.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/engine.h"
#include "engine/core/singleton.h"
#include "engine/core/window_descriptor.h"

namespace quillon {
namespace {

using engine::Failure;
using engine::Future;
using engine::Result;
using engine::Stream;
using engine::Unit;

// The per-engine statics: the installed implementation and the running window.
class MultiWindowState : public engine::Singleton<MultiWindowState> {
  public:
    // Declared first so that it goes last: the windows' subscriptions end on its channels.
    std::unique_ptr<MultiWindowInterface> platform = std::make_unique<PlatformNotImplemented>();
    std::shared_ptr<MultiWindow> running;
};

using Descriptor = engine::WindowDescriptor;

std::optional<Descriptor> parseDescriptor(std::string_view text) {
    return engine::parseWindowDescriptor(text);
}

// Keeps a warning short: a text of up to 120 bytes is shown whole, while one of 130 is cut to its
// first 120 and gets "...".
std::string preview(std::string_view text) {
    constexpr std::size_t kMax = 120;
    return text.size() <= kMax ? std::string(text) : std::string(text.substr(0, kMax)) + "...";
}

Failure notInitialized(const char* operation) {
    return {"notInitialized",
            fmt::format("multi_window: {} needs the running window (MultiWindow::init)", operation),
            {}};
}

// Null before init, which callers turn into false or a notInitialized failure. The pointer leads
// into the running window object and holds only while that object lives.
const std::string* runningKey() {
    const MultiWindow* running = MultiWindow::current();
    return running ? &running->key() : nullptr;
}

bool runningKeyIs(std::string_view key) {
    const std::string* k = runningKey();
    return k && *k == key;
}

// A substring match, so numbered windows are covered too: "chart" and "chart3" both contain
// "chart". Before init the answer is false.
bool runningKeyContains(std::string_view part) {
    const std::string* k = runningKey();
    return k && k->find(part) != std::string::npos;
}

}  // namespace

// Constructing a window object triggers the choice of platform, so its later calls reach a real
// implementation wherever the target has one.
MultiWindow::MultiWindow(std::string key, int index) : key_(std::move(key)), index_(index) {
    _ensureInitialized();
}

void MultiWindow::init(std::span<const std::string> args) {
    auto& state = MultiWindowState::GetInstance();
    // The first init wins. Replacing the running window here would leave the raw pointers handed
    // out by current() dangling.
    if (state.running) {
        qWarning("multi_window: init ran again; the running window stays \"%s\"",
                 state.running->key().c_str());
        return;
    }
    // This default stays in three cases: no arguments, a first argument that is an option such as
    // "--verbose", and a descriptor that does not parse.
    Descriptor window{"main", 0};
    if (!args.empty() && !args.front().starts_with('-')) {
        if (auto descriptor = parseDescriptor(args.front())) {
            window = std::move(*descriptor);
        } else {
            qWarning(
                "multi_window: the first start argument is not a window descriptor {\"key\": "
                "text, \"index\": integer}; starting as the main window: %s",
                preview(args.front()).c_str());
        }
    }
    // The key is copied rather than moved because the log line below still reads it.
    state.running = std::make_shared<MultiWindow>(window.key, window.index);
    fmt::print("[{}] Initialized\n", window.key);
    // A stdout that goes to a pipe is usually block-buffered; without the flush the line could
    // show up much later.
    std::fflush(stdout);
}

MultiWindow* MultiWindow::current() {
    return MultiWindowState::GetInstance().running.get();
}

bool MultiWindow::IsMainWindow() {
    return runningKeyIs("main");
}
bool MultiWindow::IsChartWindow() {
    return runningKeyContains("chart");
}
bool MultiWindow::IsTradeWindow() {
    return runningKeyIs("trade");
}
bool MultiWindow::IsVideoWindow() {
    return runningKeyIs("video");
}
bool MultiWindow::IsMinQuoteWindow() {
    return runningKeyContains("minQuote");
}

void MultiWindow::_ensureInitialized() {
    auto& state = MultiWindowState::GetInstance();
    // PlatformNotImplemented doubles as the mark for "nothing chosen yet". Once a real
    // implementation is in place it stays, even if the target changes afterwards. On a target
    // outside the three desktops the mark stays as well, and the next call checks again.
    if (!dynamic_cast<PlatformNotImplemented*>(state.platform.get())) return;
    auto& messenger = engine::Engine::requireCurrent().messenger();
    const auto& target = TargetPlatform::GetInstance();
    if (target.isWindows()) {
        state.platform = std::make_unique<MultiWindowWindows>(messenger);
    } else if (target.isMacOS()) {
        state.platform = std::make_unique<MultiWindowMacOS>(messenger);
    } else if (target.isLinux()) {
        state.platform = std::make_unique<MultiWindowLinux>(messenger);
    }
}

MultiWindowInterface& MultiWindow::platform() {
    return *MultiWindowState::GetInstance().platform;
}

Future<std::shared_ptr<MultiWindow>> MultiWindow::create(const CreateArgs& args) {
    // As a static method this can run before a window object exists, so it has to install the
    // implementation itself.
    _ensureInitialized();
    // Key and index are captured by value because args is a reference that may no longer be valid
    // when the native answer arrives.
    return platform().create(args).map([key = args.key, index = args.index](const Unit&) {
        return std::make_shared<MultiWindow>(key, index);
    });
}

Future<Unit> MultiWindow::emit(const std::string& data) {
    // The sender is looked up here and not taken from this object: in the main window, the object
    // for "chart2" sends key "chart2" and from "main".
    const std::string* from = runningKey();
    if (!from) return Future<Unit>::failed(notInitialized("emit"));
    return platform().emitMessage(key_, *from, data);
}

Future<Unit> MultiWindow::close() {
    // Set ahead of the init check and the native call, so it is true even when the returned future
    // fails.
    isClosed = true;
    const std::string* running = runningKey();
    if (!running) return Future<Unit>::failed(notInitialized("close"));
    return platform().close(*running);
}

Result<Stream<DataEvent>> MultiWindow::events() {
    if (stream_.valid()) return stream_;
    stream_ = controller_.stream();
    const std::string* running = runningKey();
    if (!running) return notInitialized("events");
    auto upstream = platform().events(key_, *running);
    if (!upstream) return upstream.failure();
    // Upstream listening starts here, not when the caller listens to the returned stream. The
    // callbacks hold the controller weakly, so they do not keep it alive, and an event that
    // arrives after it is gone is dropped.
    upstream_ = upstream->listen(
        [weak = controller_.weak()](const DataEvent& event) {
            if (auto c = weak.lock()) c->add(event);
        },
        [weak = controller_.weak()](const Failure& failure) {
            if (auto c = weak.lock()) c->addError(failure);
        });
    return stream_;
}

Result<Unit> MultiWindow::removeEventChannel() {
    return platform().removeEventChannel(key_);
}

Future<bool> MultiWindow::isCreateMainWindow() {
    return platform().isCreateMainWindow();
}

Future<Unit> MultiWindow::setAutoStart() {
    return platform().setAutoStart();
}

Result<Unit> MultiWindow::deleteResourcesFile() {
    return platform().deleteResourcesFile();
}

Future<std::optional<std::string>> MultiWindow::getExePath() {
    return platform().getExePath();
}

// The static operations from here to relaunch do not install an implementation. Until a window
// object has been constructed or create has run, they reach PlatformNotImplemented and return its
// failure.
Result<Unit> MultiWindow::startDragging() {
    return platform().startDragging();
}
Result<Unit> MultiWindow::setIconWidth(int width) {
    return platform().setIconWidth(width);
}
Result<Unit> MultiWindow::setDisableResize(bool disable) {
    return platform().setDisableResize(disable);
}
Future<std::optional<bool>> MultiWindow::isCorrectPos(int x, int y) {
    return platform().isCorrectPos(x, y);
}
Result<Unit> MultiWindow::switchVisible() {
    return platform().switchVisible();
}
Result<Unit> MultiWindow::setClose() {
    return platform().setClose();
}
Result<Unit> MultiWindow::relaunch() {
    return platform().relaunch();
}

}  // namespace quillon
