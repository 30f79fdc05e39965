// Parsing a 50,000-instrument symbol file into the catalogue, and searches over it.
#include <benchmark/benchmark.h>

#include <sys/resource.h>

#include <QTemporaryDir>
#include <memory>

#include "app/DataBase/catalogue/isolate_thread.h"
#include "app/DataBase/catalogue/stock_data.h"
#include "app/PCData/global_startup.h"
#include "engine/core/application.h"
#include "engine/core/engine.h"
#include "sandbox/services/catalogue/catalogue_generator.h"

namespace {

using namespace quillon;

constexpr std::size_t kInstruments = 50'000;

// Generated on the first call and kept for the whole run. Both benchmarks make that call outside
// their timed loops, so generating the file is never measured.
const std::vector<std::uint8_t>& symbolFile() {
    static const auto bytes = sandbox::Catalogue(kInstruments).symbolFile();
    return bytes;
}

// The count is cumulative for the whole process, all threads included, so only the difference
// between two readings means anything.
long minorFaults() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Created on first use and shared by both benchmarks. It needs the Application to exist already,
// which main() sees to before it runs them.
engine::Engine& benchEngine() {
    static QTemporaryDir dir;
    static engine::Engine& engine = []() -> engine::Engine& {
        auto& e = engine::Application::instance()->createEngine({.key = "main", .index = 0});
        engine::Engine::Scope scope(e);
        GlobalStartup::setWritablePath(dir.path().toStdString());
        return e;
    }();
    return engine;
}

void BM_ParseSymbolFile(benchmark::State& state) {
    const auto& bytes = symbolFile();
    engine::Engine::Scope scope(benchEngine());
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto data = std::make_unique<StockData>();  // a fresh, empty catalogue each round
        // Read while the clock is stopped, so that the system call is not billed to the parse.
        const long faultsBefore = minorFaults();
        state.ResumeTiming();
        benchmark::DoNotOptimize(data->parseSymbleList(bytes, false));
        state.PauseTiming();
        faults += minorFaults() - faultsBefore;
        state.ResumeTiming();
        // Tearing the catalogue down is not part of the parse.
        state.PauseTiming();
        data.reset();
        state.ResumeTiming();
    }
    // The rate is instruments times rounds over the measured time, and kInvert turns it into
    // seconds per instrument: a 10 ms round gives 10 ms / 50,000 = 200 ns.
    state.counters["ns_per_instrument"] = benchmark::Counter(
        static_cast<double>(kInstruments),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Memory the parse touches first: on a virtual machine each new page can cost microseconds.
    state.counters["page_faults"] =
        benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
}
// The first round parses into memory the process never touched, as a window's start does; the
// later ones reuse what the earlier catalogues gave back.
BENCHMARK(BM_ParseSymbolFile)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Name("BM_ParseSymbolFile/first");
// Benchmarks run in the order they are registered, so this one must stay below the single round.
// The fixed counts also keep the library from making trial runs, which would touch the memory
// beforehand.
BENCHMARK(BM_ParseSymbolFile)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->Name("BM_ParseSymbolFile/again");

void BM_Search(benchmark::State& state) {
    engine::Engine::Scope scope(benchEngine());
    // Built once, before the timed loop, however often the library calls this function.
    static StockData* data = [] {
        auto* d = new StockData;
        d->parseSymbleList(symbolFile(), false);
        std::vector<std::string> names;
        for (auto* s : d->stocksInOrder())
            names.push_back(s->strName);
        const auto answer = IsolateThread::convertNames(names);
        // Filled from the same sequence as the names, and before the answer is handed over.
        d->vtAllStock = d->stocksInOrder();
        d->onDecodePinYin(answer);
        return d;
    }();
    // The nine keywords take turns, so the reported time is an average over them: 10,000 searches
    // make 1,111 full turns and one more "RB".
    const char* keywords[] = {"RB", "LWG", "AG", "2409", "白银", "M2409-C", "SR", "USD", "600"};
    std::size_t i = 0;
    std::vector<StockInfo*> result;
    for (auto _ : state) {
        // Clearing keeps the vector's capacity for the next search.
        result.clear();
        data->sortList(result, keywords[i++ % std::size(keywords)]);
        benchmark::DoNotOptimize(result.data());
    }
}
BENCHMARK(BM_Search)->Iterations(10'000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    // Qt sees the program name alone; the real arguments are left for the benchmark library.
    int qtArgc = 1;
    char* qtArgv[] = {argv[0], nullptr};
    // Must precede the Application, which picks its platform plugin while being constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    engine::Application app(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
