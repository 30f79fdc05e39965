#include "engine/core/bound.h"

#include <QApplication>

#include "engine/core/application.h"

namespace quillon::engine {

Timer::Timer(QObject* parent) : Timer(Engine::current(), parent) {}

// Anchored like the engine's window: the loop's timer events to it find the engine even when
// it has no parent.
Timer::Timer(Engine* engine, QObject* parent) : QTimer(parent) {
    if (auto* app = Application::instance(); app && engine) app->addAnchor(this, engine);
}

Timer::~Timer() {
    if (auto* app = Application::instance()) app->removeAnchor(this);
}

namespace detail {

Engine* engineOf(const QObject* context) {
    if (Engine* engine = Engine::of(context)) return engine;
    // An object being built is not in its engine's tree yet; it belongs to the engine building it.
    return Engine::current();
}

QMetaObject::Connection connectUnboundFocus(QObject* context,
                                            std::function<void(QWidget*, QWidget*)> call) {
    return QObject::connect(qApp, &QApplication::focusChanged, context, std::move(call));
}

Subscription subscription(QMetaObject::Connection connection) {
    return Subscription([connection] { QObject::disconnect(connection); });
}

}  // namespace detail
}  // namespace quillon::engine
