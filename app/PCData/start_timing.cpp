/*
 * Writes start-up timing lines to the log and remembers names between calls, so that a mark
 * appears once and a step can begin and end in different functions. That memory belongs to the
 * engine, so markOnce, begin and end do nothing when no engine is current; part needs no memory,
 * as its caller supplies the starting moment.
 */
#include "app/PCData/start_timing.h"

#include <map>
#include <set>
#include <string>

#include <fmt/format.h>

#include "app/PCData/log_utils.h"
#include "engine/core/engine.h"
#include "engine/core/singleton.h"

namespace quillon {
namespace {

struct StartTimingState : engine::Singleton<StartTimingState> {
    std::set<std::string, std::less<>> marked;
    // The transparent comparator lets end look up a string_view without building a string.
    std::map<std::string, StartTiming::Clock::time_point, std::less<>> begun;
};

double millisecondsSince(StartTiming::Clock::time_point from) {
    return std::chrono::duration<double, std::milli>(StartTiming::Clock::now() - from).count();
}

}  // namespace

void StartTiming::markOnce(std::string_view name) {
    if (!engine::Engine::current()) return;
    // emplace reports false for a name already in the set, which ends a repeated mark here.
    if (!StartTimingState::GetInstance().marked.emplace(name).second) return;
    const auto epoch = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    LogUtils::i(fmt::format("start: mark {} at {}", name, epoch.count()));
}

void StartTiming::part(std::string_view name, Clock::time_point from) {
    LogUtils::i(fmt::format("start: part {} {:.1f} ms", name, millisecondsSince(from)));
}

void StartTiming::begin(std::string_view name) {
    if (!engine::Engine::current()) return;
    StartTimingState::GetInstance().begun.emplace(std::string(name), Clock::now());
}

void StartTiming::end(std::string_view name) {
    if (!engine::Engine::current()) return;
    auto& begun = StartTimingState::GetInstance().begun;
    const auto it = begun.find(name);
    if (it == begun.end()) return;
    const Clock::time_point from = it->second;
    // The moment is copied out first, because erasing invalidates the iterator. Once erased, the
    // name can be begun again.
    begun.erase(it);
    part(name, from);
}

}  // namespace quillon
