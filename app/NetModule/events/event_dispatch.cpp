#include "app/NetModule/events/event_dispatch.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>
#include <algorithm>
#include <exception>

#include "engine/core/application.h"
#include "engine/core/engine.h"

namespace quillon {

struct Event::State {
    using Callback = std::function<void(const std::any&)>;

    EventCode code;
    bool replays;
    // The engine whose loop delivers; the stream ends with it.
    QPointer<engine::Engine> engine;
    std::optional<std::any> last;
    std::uint64_t nextId = 0;
    // In id order: ids only grow and removal keeps the order.
    std::vector<std::pair<std::uint64_t, std::shared_ptr<const Callback>>> listeners;

    // Takes the call itself rather than a std::function: a quote's value then travels to the
    // loop without an allocation of its own.
    template <class Call>
    void post(Call&& call) const {
        // Quotes add values in bursts: one loop event carries the whole burst. Once the engine
        // has ended its listeners have too: nothing is left to deliver to.
        if (engine) engine->postBatched(std::forward<Call>(call));
    }

    // Hands the value to the listeners with ids in (after, upTo] that are still there when their
    // turn comes: those present at the add, less the ones cancelled since.
    void deliver(std::uint64_t after, std::uint64_t upTo, const std::any& value) const {
        while (true) {
            const auto it = std::upper_bound(
                listeners.begin(), listeners.end(), after,
                [](std::uint64_t id, const auto& listener) { return id < listener.first; });
            if (it == listeners.end() || it->first > upTo) return;
            after = it->first;
            // Held, so a listener that cancels itself still finishes its call.
            const std::shared_ptr<const Callback> callback = it->second;
            call(*callback, value);
        }
    }

    void call(const Callback& callback, const std::any& value) const {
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
    if (state_->listeners.empty()) return;
    // Only the listeners present now receive the value: those up to the newest id.
    const std::uint64_t upTo = state_->nextId;
    // An init-capture, so the copy is not const: the call then moves without throwing and
    // travels inline.
    state_->post([weak = std::weak_ptr<State>(state_), upTo, copy = value] {
        if (auto s = weak.lock()) s->deliver(0, upTo, copy);
    });
}

engine::Subscription Event::listen(std::function<void(const std::any&)> onData) const {
    const std::uint64_t id = ++state_->nextId;
    state_->listeners.emplace_back(id, std::make_shared<const State::Callback>(std::move(onData)));
    std::weak_ptr<State> weak = state_;
    if (state_->replays && state_->last) {
        state_->post([weak, id, value = *state_->last] {
            if (auto s = weak.lock()) s->deliver(id - 1, id, value);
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
