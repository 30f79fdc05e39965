/*
 * Routes messages and system events between the engines of one process by window key, and opens
 * and closes their windows on request. One hub, held as an application service, remembers the
 * known keys, the attached engines and the current listeners. Attaching an engine gives it the
 * method channel and an event channel for each known key; a listener exists from the moment the
 * application side subscribes until it cancels or its engine goes. Both "emit" messages and the
 * windows' own events end in deliver, which picks the sinks by key. The application object must
 * exist before an engine is attached.
 */
#include "engine/platform/multi_window_stand_in.h"

#include <QDebug>
#include <QObject>
#include <QRect>
#include <QScreen>
#include <algorithm>
#include <array>
#include <climits>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/channels/event_channel.h"
#include "engine/channels/method_channel.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "engine/core/engine_window.h"
#include "engine/core/window_descriptor.h"

namespace quillon::engine {
namespace {

constexpr std::string_view kChannel = "multi_window_linux";
constexpr std::string_view kEventPrefix = "multi_window_linux/events/";
// Keys whose channels exist in every engine from the start, so a window can listen on a key
// before that window has been opened.
constexpr std::array<std::string_view, 7> kFixedKeys = {"main",  "chart2", "chart3",  "chart4",
                                                        "trade", "video",  "minQuote"};

// A system event travels as JSON text in the element's "data", not as an encoded map.
constexpr std::string_view kWindowShouldClose = R"({"event":"windowShouldClose","force":false})";
constexpr std::string_view kWindowClose = R"({"event":"windowClose"})";
constexpr std::string_view kWindowMove = R"({"event":"windowMove"})";

// Null both when the member is missing and when it holds something other than text, so callers
// treat the two alike.
const std::string* textMember(const EncodableValue& map, std::string_view key) {
    const EncodableValue* v = map.member(key);
    return v ? v->as<std::string>() : nullptr;
}

// Takes a whole number in either encoding: 800 and 800.0 both give 800.0.
std::optional<double> numberMember(const EncodableValue& map, std::string_view key) {
    const EncodableValue* v = map.member(key);
    if (!v) return std::nullopt;
    if (auto* d = v->as<double>()) return *d;
    if (auto i = v->asInteger()) return static_cast<double>(*i);
    return std::nullopt;
}

using Descriptor = engine::WindowDescriptor;

// Where a new window of `size` opens beside the window that asked for it, `caller`: centred
// on it and inside `available`, the usable part of the caller's screen; one larger than that
// area keeps its top left corner on it. Without a window manager nobody else places it.
QPoint besideCaller(const QRect& caller, QSize size, const QRect& available) {
    // For a caller at (100, 100) of 800x600 and a size of 400x300, the centre is (499, 399) and
    // the new window starts at (300, 250).
    QRect placed(QPoint(), size);
    placed.moveCenter(caller.center());
    const auto within = [](int start, int length, int from, int to) {
        // QRect's right and bottom are the last pixel inside, hence the + 1: in 0 to 1919 a length
        // of 800 can start at 1120 at most. A length of 2000 would give -80; the max lifts that to
        // `from`, since std::clamp needs its lower bound not above its upper one.
        return std::clamp(start, from, std::max(from, to - length + 1));
    };
    return {within(placed.left(), size.width(), available.left(), available.right()),
            within(placed.top(), size.height(), available.top(), available.bottom())};
}

std::optional<Descriptor> parseDescriptor(std::string_view text) {
    return engine::parseWindowDescriptor(text);
}

// The envelope shared by window messages (type "user") and window events (type "system").
EncodableValue element(const std::string& key, const std::string& from, std::string_view type,
                       EncodableValue data) {
    return EncodableMap{{"to", key}, {"from", from}, {"type", type}, {"data", std::move(data)}};
}

// Process-wide routing of the multi-window plug-in: which engine listens on which window key's
// event channel, and the windows' system events.
class MultiWindowHub {
  public:
    MultiWindowHub() : keys_(kFixedKeys.begin(), kFixedKeys.end()) {}

    void attach(Engine& engine);

  private:
    // One subscription, identified by engine and key together. The engine pointer is only compared
    // here, while the sink is owned, so erasing the entry also destroys the sink.
    struct Listener {
        Engine* engine;
        std::string key;
        std::unique_ptr<EventSink> sink;
    };

    void registerEventChannel(Engine& engine, const std::string& key);
    void dropListener(const Engine* engine, const std::string& key);
    void handle(Engine& engine, const MethodCall& call, MethodReply& reply);
    void create(Engine& caller, const EncodableValue& args, MethodReply& reply);
    void emitMessage(const Engine& sender, const EncodableValue& args, MethodReply& reply);
    void close(const EncodableValue& args, MethodReply& reply);
    // A system event of window `key` to the listeners on its channel (only `only`'s when set).
    void raise(const std::string& key, std::string_view event, const Engine* only);
    void deliver(const std::string& key, const EncodableValue& element, const Engine* except,
                 const Engine* only);
    void windowGone(const Engine* engine, const std::string& key);

    // Only grows: a key stays after its window has closed, so later engines still get a channel
    // for it.
    std::vector<std::string> keys_;
    // Engines whose departure has not been handled yet; windowGone relies on this to act once per
    // engine.
    std::vector<Engine*> engines_;
    std::vector<Listener> listeners_;
};

// A key outside the fixed ones needs a channel in both directions. If "chart9" attaches, it first
// gets the channels of the keys known so far, then the key is added and the other engines get its
// channel too. Engines attached later find it in keys_.
void MultiWindowHub::attach(Engine& engine) {
    engines_.push_back(&engine);
    for (const std::string& key : keys_)
        registerEventChannel(engine, key);
    // A copy, because the destroyed handler below needs the key at a time when the engine can no
    // longer be asked for it.
    const std::string key = engine.key();
    if (std::find(keys_.begin(), keys_.end(), key) == keys_.end()) {
        keys_.push_back(key);
        for (Engine* e : engines_)
            if (e != &engine) registerEventChannel(*e, key);
        // The first loop ran before this key was known, so the engine still lacks its own channel.
        registerEventChannel(engine, key);
    }

    MethodChannel(engine.platformMessenger(), std::string(kChannel))
        .setMethodCallHandler(
            [this, &engine](const MethodCall& call, std::unique_ptr<MethodReply> reply) {
                handle(engine, call, *reply);
            });

    // The user cannot close the main window directly: the application decides (it saves first).
    if (key == "main") {
        // Returning false turns the user's request down; the event goes to the main engine's own
        // listeners alone, even if other engines listen on "main".
        engine.window().setCloseRequestHandler([this, &engine] {
            raise(engine.key(), kWindowShouldClose, &engine);
            return false;
        });
    }
    QObject::connect(&engine.window(), &EngineWindow::moved, &engine,
                     [this, &engine] { raise(engine.key(), kWindowMove, nullptr); });
    QObject::connect(&engine, &Engine::closing, &engine,
                     [this, &engine] { windowGone(&engine, engine.key()); });
    // Engines deleted without closing (tests, application exit) leave the routing too.
    QObject::connect(&engine, &QObject::destroyed,
                     [this, gone = &engine, key] { windowGone(gone, key); });
}

// Sets up the channel only. Nothing is delivered through it until the application side listens,
// which is when the sink arrives and the listener is recorded.
void MultiWindowHub::registerEventChannel(Engine& engine, const std::string& key) {
    Engine* listener = &engine;
    EventChannel(engine.platformMessenger(), std::string(kEventPrefix) + key)
        .setStreamHandler(
            {.onListen =
                 [this, listener, key](const EncodableValue&, std::unique_ptr<EventSink> sink) {
                     // A repeated listen replaces the earlier sink; with both kept, each message
                     // would arrive twice.
                     dropListener(listener, key);
                     listeners_.push_back({listener, key, std::move(sink)});
                     return std::optional<Failure>();
                 },
             .onCancel =
                 [this, listener, key](const EncodableValue&) {
                     dropListener(listener, key);
                     return std::optional<Failure>();
                 }});
}

void MultiWindowHub::dropListener(const Engine* engine, const std::string& key) {
    std::erase_if(listeners_,
                  [&](const Listener& l) { return l.engine == engine && l.key == key; });
}

void MultiWindowHub::handle(Engine& engine, const MethodCall& call, MethodReply& reply) {
    if (call.method == "create") {
        create(engine, call.arguments, reply);
    } else if (call.method == "emit") {
        emitMessage(engine, call.arguments, reply);
    } else if (call.method == "close") {
        close(call.arguments, reply);
    } else if (call.method == "isCreateMain") {
        // Tells whether an engine with the key "main" is open now, whichever engine asks.
        reply.success(Application::instance()->engine("main") != nullptr);
    } else {
        reply.notImplemented();
    }
}

// Each check that can refuse the call comes before createEngine, so an error answer means that no
// engine was created.
void MultiWindowHub::create(Engine& caller, const EncodableValue& args, MethodReply& reply) {
    const std::string* data = textMember(args, "data");
    if (!data) {
        reply.error("badArguments", "create needs the window descriptor as text in \"data\"");
        return;
    }
    auto descriptor = parseDescriptor(*data);
    if (!descriptor) {
        reply.error("badDescriptor",
                    "\"data\" is not a window descriptor {\"key\": text, \"index\": integer}");
        return;
    }
    // The separate "key" is optional but may not contradict the descriptor: "chart2" beside a
    // descriptor for "chart3" is refused.
    if (const std::string* key = textMember(args, "key"); key && *key != descriptor->key) {
        reply.error("badDescriptor", "key \"" + *key + "\" differs from the descriptor's \"" +
                                         descriptor->key + "\"");
        return;
    }
    auto* app = Application::instance();
    // Engines are looked up by key, so a second one under the same key could not be told apart by
    // "close".
    if (app->engine(descriptor->key)) {
        reply.error("windowExists", "a window \"" + descriptor->key + "\" is already open");
        return;
    }

    // The descriptor text is handed to the new engine unchanged as its argument.
    EngineConfig config{.key = descriptor->key, .index = descriptor->index, .arguments = {*data}};
    if (const std::string* title = textMember(args, "title")) config.title = *title;
    if (const EncodableValue* size = args.member("size")) {
        const auto width = numberMember(*size, "width");
        const auto height = numberMember(*size, "height");
        // Width and height count only together and when positive; otherwise the configuration's
        // own default size stays. 799.6 by 600 becomes 800x600.
        if (width && height && *width > 0 && *height > 0)
            config.size = QSize(qRound(*width), qRound(*height));
    }
    if (const EncodableValue* maximize = args.member("maximize"))
        config.maximize = maximize->as<bool>() && *maximize->as<bool>();
    const auto x = numberMember(args, "x");
    const auto y = numberMember(args, "y");
    // The Linux channel carries no position: the window opens where the user looks.
    const QScreen* screen = caller.window().screen();
    // A position needs both coordinates; with only "x" or only "y" the window is placed beside the
    // caller.
    const bool place = !(x && y) && screen;
    // Taken once, before the new window exists, so both placements below centre on the same
    // rectangle.
    const QRect callerFrame = caller.window().frameGeometry();
    if (x && y) {
        config.position = QPoint(qRound(*x), qRound(*y));
    } else if (place) {
        config.position = besideCaller(callerFrame, config.size, screen->availableGeometry());
    }

    // Saved because the configuration is moved away in the next statement.
    const bool maximized = config.maximize;
    Engine& opened = app->createEngine(std::move(config));
    if (maximized) {
        opened.window().showMaximized();
    } else {
        opened.window().show();
        // Shown, the window has its frame: the frame, not only the inside, stays on the screen.
        if (place) {
            EngineWindow& w = opened.window();
            w.move(
                besideCaller(callerFrame, w.frameGeometry().size(), screen->availableGeometry()));
        }
    }
    reply.success();
}

void MultiWindowHub::emitMessage(const Engine& sender, const EncodableValue& args,
                                 MethodReply& reply) {
    const std::string* key = textMember(args, "key");
    if (!key) {
        reply.error("badArguments", "emit needs the target window's \"key\"");
        return;
    }
    const std::string* from = textMember(args, "from");
    const EncodableValue* data = args.member("data");
    // The sender is left out, so a window listening on the key it emits to gets no echo. "from"
    // falls back to the sender's key and missing data to an empty value. Success is answered even
    // if nobody listens; the message is not kept for later.
    deliver(*key,
            element(*key, from ? *from : sender.key(), "user", data ? *data : EncodableValue()),
            &sender, nullptr);
    reply.success();
}

void MultiWindowHub::close(const EncodableValue& args, MethodReply& reply) {
    const std::string* key = textMember(args, "key");
    if (!key) {
        reply.error("badArguments", "close needs the window's \"key\"");
        return;
    }
    Engine* target = Application::instance()->engine(*key);
    if (!target) {
        reply.error("noWindow", "no window \"" + *key + "\" is open");
        return;
    }
    reply.success();
    // After the answer, so a window closing itself still sees it; dropped if the engine is gone.
    target->post([target] { target->window().forceClose(); });
}

// The window is both sender and target, so listeners on its key recognise the event as its own.
void MultiWindowHub::raise(const std::string& key, std::string_view event, const Engine* only) {
    deliver(key, element(key, key, "system", event), nullptr, only);
}

void MultiWindowHub::deliver(const std::string& key, const EncodableValue& message,
                             const Engine* except, const Engine* only) {
    // Each sink sends queued on its listener's loop, so no listener runs inside the sender's call.
    for (const Listener& l : listeners_) {
        // A move of "chart2" reaches each listener on "chart2", its own included, since neither
        // filter is set. An emit sets `except`; the main window's close request sets `only`.
        if (l.key != key || l.engine == except || (only && l.engine != only)) continue;
        l.sink->success(message);
    }
}

void MultiWindowHub::windowGone(const Engine* engine, const std::string& key) {
    auto it = std::find(engines_.begin(), engines_.end(), engine);
    // An engine that closes and is later deleted comes here twice; the second time it is no longer
    // listed, so the close event is not repeated.
    if (it == engines_.end()) return;
    engines_.erase(it);
    // Its own listeners go before the event is raised, so nothing is sent to an engine that is
    // leaving, while the others still hear of it.
    std::erase_if(listeners_, [engine](const Listener& l) { return l.engine == engine; });
    raise(key, kWindowClose, nullptr);
}

}  // namespace

void registerMultiWindowStandIn(Engine& engine) {
    auto* app = Application::instance();
    if (!app) {
        qWarning("multi_window: no application object; the multi-window stand-in is not installed");
        return;
    }
    // The handlers and connections capture the hub's address, so it has to stay in place while
    // engines are attached.
    app->service<MultiWindowHub>().attach(engine);
}

}  // namespace quillon::engine
