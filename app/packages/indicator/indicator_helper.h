#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "app/packages/indicator/indicator_data.h"
#include "app/packages/platform/target_platform.h"
#include "engine/async/result.h"
#include "engine/core/singleton.h"

namespace quillon {

// Native memory pairs with the library's allocator: the C runtime here (the COM task allocator
// on Windows).
inline void freeNative(void* memory) {
    std::free(memory);
}
inline void freeOutputs(NativeSeriesData& record) {
    freeNative(record.outReal);
}
inline void freeOutputs(BOLLData& record) {
    freeNative(record.outRealUpperBand);
    freeNative(record.outRealMiddleBand);
    freeNative(record.outRealLowerBand);
}

// The result of one computation: the library's record, the copies of the inputs and the
// record's outputs, all in native memory that this object owns. Read the record, then dispose
// (the destructor disposes too); nothing of the record may be read afterwards.
template <class Record>
class DataCall {
  public:
    DataCall(Record* record, std::vector<void*> inputs)
        : record_(record), inputs_(std::move(inputs)) {}
    DataCall(DataCall&& other) noexcept
        : record_(std::exchange(other.record_, nullptr)), inputs_(std::move(other.inputs_)) {
        other.inputs_.clear();
    }
    DataCall& operator=(DataCall&& other) noexcept {
        if (this != &other) {
            dispose();
            record_ = std::exchange(other.record_, nullptr);
            inputs_ = std::move(other.inputs_);
            other.inputs_.clear();
        }
        return *this;
    }
    DataCall(const DataCall&) = delete;
    DataCall& operator=(const DataCall&) = delete;
    ~DataCall() { dispose(); }

    const Record& data() const { return *record_; }
    // Frees the input copies, the record's output arrays and the record; later calls do nothing.
    void dispose() {
        for (void* input : inputs_)
            freeNative(input);
        inputs_.clear();
        if (record_) {
            freeOutputs(*record_);
            freeNative(std::exchange(record_, nullptr));
        }
    }
    bool disposed() const { return record_ == nullptr && inputs_.empty(); }

  private:
    Record* record_;
    std::vector<void*> inputs_;
};

// The exports of the technical-analysis library, bound by name. The records come back as the
// library's calloc'd memory, which the bridge reads as the record type of the call.
struct ChartCalcFunctions {
    void* (*computeMA)(const double*, std::int32_t, std::int32_t) = nullptr;
    void* (*computeCCI)(const double*, const double*, const double*, std::int32_t,
                        std::int32_t) = nullptr;
    void* (*computeATR)(const double*, const double*, const double*, std::int32_t,
                        std::int32_t) = nullptr;
    void* (*computeBOLL)(const double*, std::int32_t, std::int32_t, std::int32_t,
                         std::int32_t) = nullptr;
    void* (*computeOBV)(const double*, const double*, std::int32_t) = nullptr;
    std::int32_t (*computeMAInto)(const double*, std::int32_t, std::int32_t, double*) = nullptr;
    std::int32_t (*computeBOLLInto)(const double*, std::int32_t, std::int32_t, std::int32_t,
                                    std::int32_t, double*, double*, double*) = nullptr;
    std::int32_t (*computeCCI_Lookback)(std::int32_t) = nullptr;
    std::int32_t (*computeATR_Lookback)(std::int32_t) = nullptr;
};

// The one road to the library: binds its exports at their first use and runs each computation
// over native copies of the caller's lists. Per window, like every binding of the system.
class IndicatorHelper : public engine::Singleton<IndicatorHelper> {
  public:
    // Where the library is: "chartcalc.dll" on Windows, "libchartcalc.so" on Android; elsewhere
    // the executable links it and the exports are among the process's own symbols (empty).
    static std::string libraryFile(TargetPlatform::Kind platform);

    // The count is the length of the first list (of `volume` for OBV); a shorter other list, a
    // missing library or export, or a failed allocation is a failure naming the cause.
    static engine::Result<DataCall<MAData>> computeMA(std::span<const double> values, int period);
    static engine::Result<DataCall<CCIData>> computeCCI(std::span<const double> high,
                                                        std::span<const double> low,
                                                        std::span<const double> close, int period);
    static engine::Result<DataCall<ATRData>> computeATR(std::span<const double> high,
                                                        std::span<const double> low,
                                                        std::span<const double> close, int period);
    static engine::Result<DataCall<BOLLData>> computeBOLL(std::span<const double> values,
                                                          int period, int upperMultiplier,
                                                          int lowerMultiplier);
    static engine::Result<DataCall<OBVData>> computeOBV(std::span<const double> close,
                                                        std::span<const double> volume);
    // The moving average and the bands of a long series straight into the caller's arrays:
    // output i, written at position i, belongs to element period − 1 + i; every array holds at
    // least values.size() − period + 1 values (a shorter one is a failure). Nothing is copied
    // where the library has the in-place exports; one with only the record forms gets those,
    // copied out.
    static engine::Result<engine::Unit> computeMAInto(std::span<const double> values, int period,
                                                      std::span<double> out);
    static engine::Result<engine::Unit> computeBOLLInto(std::span<const double> values, int period,
                                                        int upperMultiplier, int lowerMultiplier,
                                                        std::span<double> upper,
                                                        std::span<double> middle,
                                                        std::span<double> lower);
    static engine::Result<int> computeCCI_Lookback(int period);
    static engine::Result<int> computeATR_Lookback(int period);

    // Binds the exports from `file` instead (tests); empty means the process's own symbols.
    void useLibrary(std::string file);

  private:
    // The opened library, kept for the window's lifetime once opened; a failed opening is
    // tried again at the next use.
    engine::Result<void*> nativeLib();
    template <class F>
    engine::Result<F> bound(F ChartCalcFunctions::*slot, const char* name);

    std::string file_;
    bool fileChosen_ = false;
    std::shared_ptr<void> lib_;
    ChartCalcFunctions fn_;
};

}  // namespace quillon
