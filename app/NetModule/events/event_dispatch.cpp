#include "app/NetModule/events/event_dispatch.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <exception>

#include "engine/core/application.h"
#include "engine/core/engine.h"

namespace quillon {

struct Event::State {
    EventCode code;
    bool replays;
    // The engine whose loop delivers; the stream ends with it.
    QPointer<engine::Engine> engine;
    std::optional<std::any> last;
    std::uint64_t nextId = 0;
    std::vector<std::pair<std::uint64_t, std::function<void(const std::any&)>>> listeners;

    void post(std::function<void()> call) const {
        if (engine) {
            engine->post(std::move(call));
        } else if (auto* app = QCoreApplication::instance()) {
            QMetaObject::invokeMethod(app, std::move(call), Qt::QueuedConnection);
        }
    }

    void deliver(std::uint64_t id, const std::any& value) const {
        std::function<void(const std::any&)> callback;
        for (const auto& [listenerId, onData] : listeners)
            if (listenerId == id) callback = onData;
        // Cancelled before the value arrived.
        if (!callback) return;
        try {
            callback(value);
        } catch (...) {
            if (auto* app = engine::Application::instance()) {
                app->reportUncaughtError(std::current_exception());
            } else {
                qWarning("%s: a listener failed", toString(code).c_str());
            }
        }
    }
};

Event::Event(EventCode code, bool bSave)
    : state_(std::make_shared<State>(State{code, bSave, engine::Engine::current(), {}, 0, {}})) {}

EventCode Event::code() const {
    return state_->code;
}

bool Event::replays() const {
    return state_->replays;
}

void Event::add(const std::any& value) const {
    if (state_->replays) state_->last = value;
    std::vector<std::uint64_t> targets;
    targets.reserve(state_->listeners.size());
    for (const auto& listener : state_->listeners)
        targets.push_back(listener.first);
    if (targets.empty()) return;
    std::weak_ptr<State> weak = state_;
    state_->post([weak, targets = std::move(targets), value] {
        for (std::uint64_t id : targets)
            if (auto s = weak.lock()) s->deliver(id, value);
    });
}

engine::Subscription Event::listen(std::function<void(const std::any&)> onData) const {
    const std::uint64_t id = ++state_->nextId;
    state_->listeners.emplace_back(id, std::move(onData));
    std::weak_ptr<State> weak = state_;
    if (state_->replays && state_->last) {
        state_->post([weak, id, value = *state_->last] {
            if (auto s = weak.lock()) s->deliver(id, value);
        });
    }
    return engine::Subscription([weak, id] {
        if (auto s = weak.lock())
            std::erase_if(s->listeners, [id](const auto& l) { return l.first == id; });
    });
}

namespace detail {
void reportPayloadMismatch(EventCode code, const std::any& value) {
    qWarning("%s: a listener expected another payload than %s", toString(code).c_str(),
             value.type().name());
}
}  // namespace detail

EventDispatch::EventDispatch() {
    for (Event& event : EventList::eventList())
        mapEvent_.emplace(event.code(), event);
}

void EventDispatch::dispatch(EventCode code, const std::any& data) {
    if (const auto* text = std::any_cast<const char*>(&data)) {
        event(code).add(std::string(*text));
        return;
    }
    event(code).add(data);
}

const Event& EventDispatch::event(EventCode code) const {
    return mapEvent_.at(code);
}

}  // namespace quillon
