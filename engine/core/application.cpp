#include "engine/core/application.h"

#include <QDebug>
#include <QWindow>
#include <algorithm>

#include "engine/core/engine_window.h"

namespace quillon::engine {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

Application::~Application() {
    // Engines left open at exit end here, newest first.
    while (!engines_.empty())
        delete engines_.back();
}

Application* Application::instance() {
    return qobject_cast<Application*>(QCoreApplication::instance());
}

Engine& Application::createEngine(EngineConfig config) {
    auto* engine = new Engine(std::move(config));
    if (standIns_) standIns_(*engine);
    if (engineStart_) {
        Engine::Scope scope(*engine);
        engineStart_(*engine);
    }
    return *engine;
}

Engine* Application::engine(std::string_view key) const {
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
    for (const QObject* o = object; o; o = o->parent()) {
        if (auto it = anchors_.constFind(o); it != anchors_.constEnd()) return it.value();
        // A top-level widget's native window is not its child: map it back to the widget.
        if (auto* w = qobject_cast<const QWindow*>(o); w && !o->parent()) {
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
    Engine* engine = owner(receiver);
    if (!engine) return QApplication::notify(receiver, event);
    Engine::Scope scope(*engine);
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportUncaughtError(std::current_exception());
        return false;
    }
}

}  // namespace quillon::engine
