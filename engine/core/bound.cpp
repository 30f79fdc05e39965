#include "engine/core/bound.h"

#include "engine/core/application.h"

namespace quillon::engine {

Timer::Timer(QObject* parent) : Timer(Engine::requireCurrent(), parent) {}

// Anchored like the engine's window: the loop's timer events to it find the engine even when
// it has no parent.
Timer::Timer(Engine& engine, QObject* parent) : QTimer(parent) {
    if (auto* app = Application::instance()) app->addAnchor(this, &engine);
}

Timer::~Timer() {
    if (auto* app = Application::instance()) app->removeAnchor(this);
}

namespace detail {

Engine& engineOf(const QObject* context, const char* form) {
    if (Engine* engine = Engine::of(context)) return *engine;
    // An object being built is not in its engine's tree yet; it belongs to the engine building it.
    if (Engine* engine = Engine::current()) return *engine;
    qFatal("engine: %s with %s, which no engine owns, and no engine current", form,
           context ? context->metaObject()->className() : "no context");
}

}  // namespace detail
}  // namespace quillon::engine
