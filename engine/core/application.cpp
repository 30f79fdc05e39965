/*
 * Ties each event of the process to the engine window it belongs to. A delivery finds the
 * receiver's engine by climbing its parents to a registered anchor, makes that engine current for
 * the handler and turns an exception that escapes into an error report. Engines enter the list and
 * the anchor table while they are constructed and leave both when destroyed, which is why plain
 * pointers are enough there. Thread-local state tracks the nesting of deliveries and the unowned
 * receiver being served.
 */
#include "engine/core/application.h"

#include <QDebug>
#include <QMetaEnum>
#include <QPointer>
#include <QWidget>
#include <QWindow>
#include <algorithm>

#include "engine/core/engine_window.h"

namespace quillon::engine {
namespace {

// How many notify calls are on the stack, and the receiver outside every engine whose event is
// being delivered (for the message of a call that then finds no engine).
thread_local int t_depth = 0;
thread_local const QObject* t_unownedReceiver = nullptr;
thread_local QEvent::Type t_unownedEvent = QEvent::None;

// A number the enum does not name, such as 1001 (User itself is 1000), gives "event 1001".
std::string eventName(QEvent::Type type) {
    if (const char* key = QMetaEnum::fromType<QEvent::Type>().valueToKey(type)) return key;
    return "event " + std::to_string(static_cast<int>(type));
}

std::string describe(const QObject* object) {
    std::string text = object->metaObject()->className();
    if (!object->objectName().isEmpty()) text += " \"" + object->objectName().toStdString() + "\"";
    return text;
}

// Events only the loop delivers (nothing sends them synchronously): seeing one with a Scope
// open outside every event means the loop is being run with that Scope open.
bool deliveredOnlyByTheLoop(QEvent::Type type) {
    return type == QEvent::Timer || type == QEvent::MetaCall || type == QEvent::DeferredDelete ||
           type == QEvent::SockAct || type >= QEvent::User;
}

}  // namespace

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
    connect(this, &QApplication::focusChanged, this, &Application::fanOutFocusChange);
}

std::string Application::describeUnownedDelivery() {
    if (!t_unownedReceiver) return {};
    return " (while delivering " + eventName(t_unownedEvent) + " to " +
           describe(t_unownedReceiver) + ", which no engine owns)";
}

void Application::fanOutFocusChange(QWidget* old, QWidget* now) {
    Engine* const left = old ? owner(old) : nullptr;
    // Listeners in the engine losing the focus run first and may delete this one; the guarded
    // pointer then reads null and the second emit is skipped.
    const QPointer<Engine> entered = now ? owner(now) : nullptr;
    auto emitIn = [&](Engine& engine) {
        Engine::Scope scope(engine);
        Q_EMIT engine.focusChanged(old, now);
    };
    // A move inside one engine makes left and entered equal, so only this line emits. A move from
    // engine A to engine B emits twice, each time with the receiving engine current.
    if (left) emitIn(*left);
    if (entered && entered != left) emitIn(*entered);
}

// Each deleted engine detaches itself, which shortens engines_ and lets the loop end. This has to
// happen in the destructor body, while instance() still finds this object.
Application::~Application() {
    // Engines left open at exit end here, newest first.
    while (!engines_.empty())
        delete engines_.back();
}

Application* Application::instance() {
    return qobject_cast<Application*>(QCoreApplication::instance());
}

Engine& Application::createEngine(EngineConfig config) {
    // The constructor attaches the engine to the application. The list does not own it: close() or
    // the application's destructor deletes it.
    auto* engine = new Engine(std::move(config));
    if (standIns_) standIns_(*engine);
    if (engineStart_) {
        Engine::Scope scope(*engine);
        engineStart_(*engine);
    }
    return *engine;
}

Engine* Application::engine(std::string_view key) const {
    // A closing engine stays listed until its deferred delete runs; skipping it lets a window
    // reopened under the same key be found instead.
    for (Engine* e : engines_)
        if (e->key() == key && !e->isClosing()) return e;
    return nullptr;
}

void Application::attach(Engine* engine) {
    engines_.push_back(engine);
}

void Application::detach(Engine* engine) {
    std::erase(engines_, engine);
}

void Application::removeAnchors(Engine* engine) {
    for (auto it = anchors_.begin(); it != anchors_.end();) {
        it = it.value() == engine ? anchors_.erase(it) : std::next(it);
    }
}

Engine* Application::owner(const QObject* object) const {
    // The climb starts at the object itself, so an anchored object without a parent, such as a
    // bound Timer, is found on the first step.
    for (const QObject* o = object; o; o = o->parent()) {
        if (auto it = anchors_.constFind(o); it != anchors_.constEnd()) return it.value();
        // A top-level widget's native window is not its child: map it back to the widget.
        if (auto* w = qobject_cast<const QWindow*>(o); w && !o->parent()) {
            // Handles are compared at lookup time, so a native window created after its widget was
            // anchored still matches.
            for (auto a = anchors_.constBegin(); a != anchors_.constEnd(); ++a) {
                if (auto* window = qobject_cast<const EngineWindow*>(a.key());
                    window && window->windowHandle() == w)
                    return a.value();
            }
        }
    }
    return nullptr;
}

void Application::reportUncaughtError(std::exception_ptr error) {
    if (uncaughtError_) {
        uncaughtError_(error);
        return;
    }
    // notify() reports with its Scope still open, so the log names the engine whose handler threw.
    const Engine* engine = Engine::current();
    const char* where = engine ? engine->key().c_str() : "-";
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        qCritical("engine %s: uncaught error: %s", where, e.what());
    } catch (...) {
        qCritical("engine %s: uncaught error of an unknown kind", where);
    }
}

bool Application::notify(QObject* receiver, QEvent* event) {
    // Only the outermost delivery is checked. Deeper ones may come from a nested loop, such as a
    // dialog's, run by a handler whose engine is rightly current.
    if (t_depth == 0 && Engine::current() && deliveredOnlyByTheLoop(event->type())) {
        qFatal(
            "engine: the event loop ran with an Engine::Scope of \"%s\" open (%s to %s); close "
            "the Scope before running the loop, as the application does",
            Engine::current()->key().c_str(), eventName(event->type()).c_str(),
            describe(receiver).c_str());
    }
    Engine* engine = owner(receiver);
    struct Frame {
        // An owned receiver stores null here, so an engine event nested in an unowned delivery
        // does not name the outer receiver. The destructor puts the outer pair back, also when an
        // exception passes through.
        Frame(const QObject* receiver, QEvent::Type type)
            : receiver_(std::exchange(t_unownedReceiver, receiver)),
              type_(std::exchange(t_unownedEvent, type)) {
            ++t_depth;
        }
        ~Frame() {
            --t_depth;
            t_unownedReceiver = receiver_;
            t_unownedEvent = type_;
        }
        const QObject* receiver_;
        QEvent::Type type_;
    } frame(engine ? nullptr : receiver, engine ? QEvent::None : event->type());
    Engine::Scope scope(engine);
    // Without an engine, an exception goes on to the caller instead of being reported here.
    if (!engine) return QApplication::notify(receiver, event);
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportUncaughtError(std::current_exception());
        return false;
    }
}

}  // namespace quillon::engine
