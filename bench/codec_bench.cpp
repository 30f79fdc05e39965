// Encoding and decoding cost of the standard message codec for the traffic the engines carry
// most: window messages (small maps of texts) and byte lists (terminal information, images).

#include <benchmark/benchmark.h>

#include "engine/channels/standard_codec.h"

namespace {

using quillon::engine::EncodableMap;
using quillon::engine::EncodableValue;
using quillon::engine::StandardMessageCodec;

EncodableValue windowMessage() {
    return EncodableMap{
        {"to", "chart2"},
        {"from", "main"},
        {"type", "user"},
        {"data", R"({"op":"setKLineQuote","codes":["rb2605.SHFE","au2606.SHFE"]})"}};
}

void BM_EncodeWindowMessage(benchmark::State& state) {
    const EncodableValue message = windowMessage();
    for (auto _ : state)
        benchmark::DoNotOptimize(StandardMessageCodec::encode(message));
}
BENCHMARK(BM_EncodeWindowMessage);

void BM_DecodeWindowMessage(benchmark::State& state) {
    const auto bytes = StandardMessageCodec::encode(windowMessage());
    for (auto _ : state)
        benchmark::DoNotOptimize(StandardMessageCodec::decode(bytes));
}
BENCHMARK(BM_DecodeWindowMessage);

void BM_RoundTripByteList(benchmark::State& state) {
    const EncodableValue bytes(
        std::vector<std::uint8_t>(static_cast<std::size_t>(state.range(0)), 7));
    for (auto _ : state) {
        auto encoded = StandardMessageCodec::encode(bytes);
        benchmark::DoNotOptimize(StandardMessageCodec::decode(encoded));
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RoundTripByteList)->Arg(555)->Arg(1 << 20);

}  // namespace

BENCHMARK_MAIN();
