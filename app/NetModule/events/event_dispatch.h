#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/async/stream.h"
#include "engine/core/singleton.h"

namespace quillon {

class StockInfo;

// The coded event streams, in the order of EventList::eventList.
enum class EventCode {
    changeTheme,
    fastRegister,
    news,
    updateTradeState,
    changeFavorite,
    changeTDRisk,
    changeFutuRisk,
    updateConnectText,
    updateAdvQuote,
    updateFutuPositioned,
    updateIcbcPositioned,
    updateDemoPositioned,
    showQuoteWall,
    showVideoList,
    showNewsContent,
    showCalendarFilter,
    showLiDuoLiKong,
    showChartBorder,
    showSearchStock,
    showCaptureLogo,
    showNewSetting,
    showChartMenuSubItem,
    showFavRename,
    showPanelCaptureLogo,
    showPerformance,
};

// "EventCode." followed by the value's name.
std::string toString(EventCode code);

// One coded stream. Values reach the listeners on the engine's loop after the adding routine
// has returned, in the order they were added, and only listeners present at the add receive
// them. A replaying stream keeps its latest value and hands it first to each new listener.
// Copies share one stream.
class Event {
  public:
    explicit Event(EventCode code, bool bSave = true);

    EventCode code() const;
    bool replays() const;

    // The sink.
    void add(const std::any& value) const;
    // A listener that throws is reported as an uncaught error; the others still receive the
    // value.
    engine::Subscription listen(std::function<void(const std::any&)> onData) const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

namespace detail {
void reportPayloadMismatch(EventCode code, const std::any& value);

template <class T>
struct EventPayload {
    using Arg = std::optional<T>;
    static Arg from(EventCode code, const std::any& value) {
        if (!value.has_value()) return std::nullopt;
        if (const T* v = std::any_cast<T>(&value)) return *v;
        if constexpr (std::is_arithmetic_v<T>) {
            // Integer literals arrive as int; let the listener name its own width.
            if (const auto* v = std::any_cast<int>(&value)) return static_cast<T>(*v);
            if (const auto* v = std::any_cast<std::int64_t>(&value)) return static_cast<T>(*v);
            if (const auto* v = std::any_cast<double>(&value)) return static_cast<T>(*v);
        }
        reportPayloadMismatch(code, value);
        return std::nullopt;
    }
};

template <>
struct EventPayload<std::any> {
    using Arg = std::any;
    static Arg from(EventCode, const std::any& value) { return value; }
};
}  // namespace detail

// The output side of a code's stream, typed to its payload: listeners receive std::optional<T>
// (empty when the value is absent or of another type), or the raw value for T = std::any.
template <class T>
class EventStream {
  public:
    using Arg = typename detail::EventPayload<T>::Arg;

    explicit EventStream(Event event) : event_(std::move(event)) {}

    // The subscription ends the listening when it goes.
    engine::Subscription listen(std::function<void(const Arg&)> onData) const {
        const EventCode code = event_.code();
        return event_.listen([code, onData = std::move(onData)](const std::any& value) {
            onData(detail::EventPayload<T>::from(code, value));
        });
    }

  private:
    Event event_;
};

// A coded stream with the one payload type it carries; T = void for values without data.
template <class T>
struct CodedEvent {
    using Payload = T;
    EventCode code;
};

// The streams that carry a fixed payload.
namespace events {
inline constexpr CodedEvent<int> kChangeTheme{EventCode::changeTheme};  // the skin index
inline constexpr CodedEvent<int> kFastRegister{EventCode::fastRegister};
inline constexpr CodedEvent<StockInfo*> kUpdateAdvQuote{EventCode::updateAdvQuote};
inline constexpr CodedEvent<void> kUpdateConnectText{EventCode::updateConnectText};
inline constexpr CodedEvent<void> kShowChartBorder{EventCode::showChartBorder};
inline constexpr CodedEvent<bool> kShowPerformance{EventCode::showPerformance};
// The left toolbar's quote item: the quote wall is shown over the charts.
inline constexpr CodedEvent<bool> kShowQuoteWall{EventCode::showQuoteWall};
// A result table of the futures dock received entries it had none of since the mark was seen.
inline constexpr CodedEvent<void> kUpdateFutuPositioned{EventCode::updateFutuPositioned};
}  // namespace events

// The fixed list of the window's streams, built anew for each dispatcher.
struct EventList {
    static std::vector<Event> eventList();
};

// The coded event streams of one window.
class EventDispatch : public engine::Singleton<EventDispatch> {
  public:
    EventDispatch();

    // A text given as a literal is stored as std::string.
    void dispatch(EventCode code, const std::any& data = {});

    void dispatch(const CodedEvent<void>& event) { dispatch(event.code); }
    template <class T>
    void dispatch(const CodedEvent<T>& event, std::type_identity_t<T> value) {
        dispatch(event.code, std::any(std::move(value)));
    }
    // The handler takes the value as const T&, or nothing when it has no use for it; a value of
    // another type (dispatched by code) is reported and skipped.
    template <class T, class F>
    [[nodiscard]] engine::Subscription listen(const CodedEvent<T>& coded, F&& f) const {
        const EventCode code = coded.code;
        return event(code).listen([code, f = std::forward<F>(f)](const std::any& value) {
            if constexpr (std::is_void_v<T>) {
                (void)code;
                f();
            } else if (const T* v = std::any_cast<T>(&value); !v) {
                detail::reportPayloadMismatch(code, value);
            } else if constexpr (std::is_invocable_v<F&, const T&>) {
                f(*v);
            } else {
                f();
            }
        });
    }

    template <class T = std::any>
    EventStream<T> getStream(EventCode code) const {
        return EventStream<T>(event(code));
    }

    const Event& event(EventCode code) const;

  private:
    std::map<EventCode, Event> mapEvent_;
};

}  // namespace quillon
