#pragma once

// Per-window code runs only with its engine current. Application::notify makes the receiver's
// engine current for every event it delivers; Qt also runs work that no engine owns (the
// internal timer of a delayed QTimer::singleShot, a timer without a parent, signals of the
// application object, the one timer that drives every animation), and code reached from there
// would find no engine. The forms below carry their engine into such work. Application code
// uses them instead of QTimer, QTimer::singleShot, connections to application-wide signals and
// plain connections to animation signals.

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <chrono>
#include <functional>
#include <type_traits>
#include <utility>

#include "engine/async/stream.h"
#include "engine/core/engine.h"

namespace quillon::engine {

// A timer bound to an engine (the current one unless given): its timeouts run with that engine
// current whether or not it has a parent, so it can be a plain member of a widget. Built where
// no engine exists at all (a control's own test), it is a plain timer.
class Timer : public QTimer {
    Q_OBJECT

  public:
    explicit Timer(QObject* parent = nullptr);
    explicit Timer(Engine* engine, QObject* parent = nullptr);
    ~Timer() override;
};

namespace detail {
// The engine that owns context, else the one building it; null where there is none at all.
Engine* engineOf(const QObject* context);
// Connects to the application's own focus signal, for controls used without any engine.
QMetaObject::Connection connectUnboundFocus(QObject* context,
                                            std::function<void(QWidget*, QWidget*)> call);
// A subscription that ends the connection.
Subscription subscription(QMetaObject::Connection connection);

// A call that runs with its engine current; with none when that engine has gone (or never was).
template <class F>
class BoundCall {
  public:
    BoundCall(Engine* engine, F call) : engine_(engine), call_(std::move(call)) {}
    template <class... A>
    auto operator()(A&&... args) -> decltype(std::declval<F&>()(std::forward<A>(args)...)) {
        Engine::Scope scope(engine_.data());
        return call_(std::forward<A>(args)...);
    }

  private:
    QPointer<Engine> engine_;
    F call_;
};
}  // namespace detail

// Connects a signal that Qt may emit outside every engine (an animation's ticks and end come
// from the one animation timer of the application) to a call that runs with the context's
// engine current.
template <class Sender, class Signal, class F>
QMetaObject::Connection connectBound(const Sender* sender, Signal signal, QObject* context,
                                     F&& call) {
    return QObject::connect(
        sender, signal, context,
        detail::BoundCall<std::decay_t<F>>(detail::engineOf(context), std::forward<F>(call)));
}

// Runs call once after delay with the context's engine current; dropped when the context ends
// first. A zero delay queues the call behind the events already waiting, as Qt's form does.
template <class F>
void singleShot(std::chrono::milliseconds delay, QObject* context, F&& call,
                Qt::TimerType type = Qt::CoarseTimer) {
    Engine* engine = detail::engineOf(context);
    if (delay.count() <= 0) {
        QMetaObject::invokeMethod(context, std::forward<F>(call), Qt::QueuedConnection);
        return;
    }
    auto* timer = new Timer(engine, context);
    timer->setSingleShot(true);
    timer->setTimerType(type);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, call = std::forward<F>(call)]() mutable {
                         timer->deleteLater();
                         call();
                     });
    timer->start(delay);
}
template <class F>
void singleShot(int delayMs, QObject* context, F&& call) {
    singleShot(std::chrono::milliseconds(delayMs), context, std::forward<F>(call));
}

// Calls call(old, now) with the engine current whenever the keyboard focus leaves or enters a
// widget of the context's engine. Hold the subscription as a member of the context, so it ends
// while the context is still whole (its base destructors move the focus).
template <class F>
[[nodiscard]] Subscription onFocusChanged(QObject* context, F&& call) {
    Engine* engine = detail::engineOf(context);
    if (!engine)
        return detail::subscription(detail::connectUnboundFocus(context, std::forward<F>(call)));
    return detail::subscription(
        QObject::connect(engine, &Engine::focusChanged, context, std::forward<F>(call)));
}

}  // namespace quillon::engine
