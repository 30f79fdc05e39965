// Cost of the interface texts: building a table, and reading a text through a getter and by
// name once a language is current.
#include <benchmark/benchmark.h>

#include "app/generated/intl/message_tables.h"
#include "app/generated/intl/messages_all.h"
#include "app/generated/l10n.h"
#include "engine/core/application.h"

namespace {

using namespace quillon;

// The table is a local of the loop, so its destruction is timed along with its construction.
void BuildTraditionalTable(benchmark::State& state) {
    for (auto _ : state) {
        intl::MessageLookup table("zh_TW", intl::messageSlots_zh_TW());
        benchmark::DoNotOptimize(table.size());
    }
}
BENCHMARK(BuildTraditionalTable);

// The S object is made once outside the loop, so the time is that of the getter alone. The
// language must already be current, which main sees to.
void ReadThroughGetter(benchmark::State& state) {
    const S texts;
    for (auto _ : state)
        benchmark::DoNotOptimize(texts.noData());
}

void ReadByName(benchmark::State& state) {
    const S texts;
    for (auto _ : state)
        benchmark::DoNotOptimize(texts.messageByName("TThostFtdcOrderStatusType_3"));
}

}  // namespace

int main(int argc, char** argv) {
    engine::Application app(argc, argv);
    engine::Engine& window = app.createEngine({.key = "bench"});
    engine::Engine::Scope scope(window);
    S::load({"zh", "CN"});
    // Registered by hand after S::load. The window's scope stays open until main returns, so both
    // readers run inside it.
    benchmark::RegisterBenchmark("ReadThroughGetter", ReadThroughGetter);
    benchmark::RegisterBenchmark("ReadByName", ReadByName);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
