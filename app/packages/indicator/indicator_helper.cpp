/*
 * Runs indicator computations in a dynamically loaded C library and turns its raw records into
 * owned results or failures. A record computation binds its export, copies the input lists into
 * native memory, calls the library and hands record and copies to a DataCall, which frees them.
 * The in-place forms check the output sizes first, then let the library write straight into the
 * caller's arrays, or fall back to the record form and copy out. The library handle and the table
 * of bound exports live in the singleton, are filled at first use and must be cleared together.
 */
#include "app/packages/indicator/indicator_helper.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <utility>

namespace quillon {
namespace {

using Lists = std::initializer_list<std::span<const double>>;

engine::Failure failure(std::string message) {
    return {"chartcalc", std::move(message), {}};
}

// For the failure paths, where no DataCall has taken over the blocks yet.
void freeAll(const std::vector<void*>& blocks) {
    for (void* block : blocks)
        freeNative(block);
}

// The first n doubles of every list, each copied into zero-filled native memory.
engine::Result<std::vector<void*>> copyInputs(const char* name, std::size_t n, Lists lists) {
    // The exports take a 32-bit count, so a larger n would change its value in the cast that run
    // makes.
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return failure(std::string(name) + ": " + std::to_string(n) + " elements are too many");
    // All lengths are checked before the first allocation, so this failure has nothing to free. A
    // longer list is accepted and only its first n values are copied.
    for (std::span<const double> list : lists)
        if (list.size() < n)
            return failure(std::string(name) + ": a list holds " + std::to_string(list.size()) +
                           " elements, fewer than the " + std::to_string(n) + " of the first");
    std::vector<void*> blocks;
    for (std::span<const double> list : lists) {
        // calloc(0) may give null; one element keeps "no memory" unambiguous.
        void* block = std::calloc(n > 0 ? n : 1, sizeof(double));
        if (!block) {
            // Blocks allocated for earlier lists have no other owner at this point.
            freeAll(blocks);
            return failure(std::string(name) + ": no native memory for the inputs");
        }
        // An empty span may have a null data pointer, which memcpy does not accept even for zero
        // bytes.
        if (n > 0) std::memcpy(block, list.data(), n * sizeof(double));
        blocks.push_back(block);
    }
    return blocks;
}

// The index follows the order of the braced list given to run, not the order of the export's
// parameters.
const double* input(const std::vector<void*>& blocks, std::size_t i) {
    return static_cast<const double*>(blocks[i]);
}

}  // namespace

std::string IndicatorHelper::libraryFile(TargetPlatform::Kind platform) {
    switch (platform) {
        case TargetPlatform::Kind::windows:
            return "chartcalc.dll";
        case TargetPlatform::Kind::android:
            return "libchartcalc.so";
        default:
            return {};
    }
}

// The handle and the function table go together: a pointer kept from the closed library would be
// called after its code is unloaded. The flag records that a file was chosen, because an empty
// name is a valid choice too and must not be replaced by the platform's default.
void IndicatorHelper::useLibrary(std::string file) {
    file_ = std::move(file);
    fileChosen_ = true;
    lib_.reset();
    fn_ = {};
}

// The handle is stored only after a successful open, so a failure leaves lib_ empty and the next
// call tries again.
engine::Result<void*> IndicatorHelper::nativeLib() {
    if (lib_) return lib_.get();
    if (!fileChosen_) file_ = libraryFile(TargetPlatform::GetInstance().kind());
    // A null name opens the running program itself, whose symbols include those of the libraries
    // it was linked with. RTLD_NOW makes unresolved symbols fail here and not in the middle of a
    // computation.
    void* handle = file_.empty() ? ::dlopen(nullptr, RTLD_NOW)
                                 : ::dlopen(file_.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        // dlerror clears its message when read, so it is called once and kept. It may return null,
        // from which a std::string must not be built.
        const char* why = ::dlerror();
        return failure("cannot open " + (file_.empty() ? std::string("the process") : file_) +
                       ": " + (why ? why : "unknown error"));
    }
    lib_ = std::shared_ptr<void>(handle, [](void* h) { ::dlclose(h); });
    return lib_.get();
}

// The member pointer selects both the table entry and the function type. Only a found export is
// stored, so a missing one is looked up again at each call. The cast checks nothing: the name must
// belong to the slot, and slots of equal type, such as those of CCI and ATR, could be mixed up
// without a compile error.
template <class F>
engine::Result<F> IndicatorHelper::bound(F ChartCalcFunctions::*slot, const char* name) {
    if (fn_.*slot) return fn_.*slot;
    auto lib = nativeLib();
    if (!lib) return lib.failure();
    void* symbol = ::dlsym(*lib, name);
    if (!symbol)
        return failure(std::string("chartcalc has no export ") + name + " in " +
                       (file_.empty() ? std::string("the process") : file_));
    fn_.*slot = reinterpret_cast<F>(symbol);
    return fn_.*slot;
}

namespace {

// One computation: bind the export, copy the inputs, call, and wrap what came back.
template <class Record, class F, class Call>
engine::Result<DataCall<Record>> run(engine::Result<F> fn, const char* name, std::size_t n,
                                     Lists lists, Call call) {
    // A missing export is reported before anything is copied.
    if (!fn) return fn.failure();
    auto inputs = copyInputs(name, n, lists);
    if (!inputs) return inputs.failure();
    // The cast keeps the value because copyInputs has refused larger counts. An empty list still
    // reaches the library, with a count of 0 and a one-element block.
    void* raw = call(*fn, *inputs, static_cast<std::int32_t>(n));
    // Only a null record is a failure here. A record with a nonzero iRet or no outputs is returned
    // as a success, and the caller reads iLen.
    if (!raw) {
        freeAll(*inputs);
        return failure(std::string(name) + " returned no record");
    }
    // The library's calloc'd record, read as the record type of the call.
    return DataCall<Record>(static_cast<Record*>(raw), std::move(inputs.value()));
}

}  // namespace

// The period goes to the library unchecked.
engine::Result<DataCall<MAData>> IndicatorHelper::computeMA(std::span<const double> values,
                                                            int period) {
    auto& self = GetInstance();
    return run<MAData>(self.bound(&ChartCalcFunctions::computeMA, "computeMA"), "computeMA",
                       values.size(), {values}, [&](auto f, const auto& in, std::int32_t n) {
                           return f(input(in, 0), n, period);
                       });
}

// The length of high is the count: with 100 highs, 10 lows are refused, while 120 closes are cut
// to the first 100.
engine::Result<DataCall<CCIData>> IndicatorHelper::computeCCI(std::span<const double> high,
                                                              std::span<const double> low,
                                                              std::span<const double> close,
                                                              int period) {
    auto& self = GetInstance();
    return run<CCIData>(self.bound(&ChartCalcFunctions::computeCCI, "computeCCI"), "computeCCI",
                        high.size(), {high, low, close},
                        [&](auto f, const auto& in, std::int32_t n) {
                            return f(input(in, 0), input(in, 1), input(in, 2), n, period);
                        });
}

engine::Result<DataCall<ATRData>> IndicatorHelper::computeATR(std::span<const double> high,
                                                              std::span<const double> low,
                                                              std::span<const double> close,
                                                              int period) {
    auto& self = GetInstance();
    return run<ATRData>(self.bound(&ChartCalcFunctions::computeATR, "computeATR"), "computeATR",
                        high.size(), {high, low, close},
                        [&](auto f, const auto& in, std::int32_t n) {
                            return f(input(in, 0), input(in, 1), input(in, 2), n, period);
                        });
}

engine::Result<DataCall<BOLLData>> IndicatorHelper::computeBOLL(std::span<const double> values,
                                                                int period, int upperMultiplier,
                                                                int lowerMultiplier) {
    auto& self = GetInstance();
    return run<BOLLData>(self.bound(&ChartCalcFunctions::computeBOLL, "computeBOLL"), "computeBOLL",
                         values.size(), {values}, [&](auto f, const auto& in, std::int32_t n) {
                             return f(input(in, 0), n, period, upperMultiplier, lowerMultiplier);
                         });
}

// Volume is listed first so that it sets the count, and the call swaps the two back: input 1 is
// close, input 0 is volume. With 100 volumes and 120 closes the first 100 of each are used.
engine::Result<DataCall<OBVData>> IndicatorHelper::computeOBV(std::span<const double> close,
                                                              std::span<const double> volume) {
    auto& self = GetInstance();
    // The count is the volume list's: the close list follows it in the check.
    return run<OBVData>(
        self.bound(&ChartCalcFunctions::computeOBV, "computeOBV"), "computeOBV", volume.size(),
        {volume, close},
        [&](auto f, const auto& in, std::int32_t n) { return f(input(in, 1), input(in, 0), n); });
}

namespace {

// The checks of an in-place call: a count the library takes, outputs long enough for it.
engine::Result<engine::Unit> intoChecks(const char* name, std::size_t n, int period,
                                        std::initializer_list<std::span<double>> outputs) {
    if (n > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        return failure(std::string(name) + ": " + std::to_string(n) + " elements are too many");
    // A window of `period` elements fits n − period + 1 times: 100 values with period 20 need 81
    // outputs. Three values with period 5 need none. The test for a positive period matters, since
    // a period of 0 would otherwise ask for 101.
    const std::size_t needed = period > 0 && n >= static_cast<std::size_t>(period)
                                   ? n - static_cast<std::size_t>(period) + 1
                                   : 0;
    for (std::span<double> out : outputs)
        if (out.size() < needed)
            return failure(std::string(name) + ": an output holds " + std::to_string(out.size()) +
                           " values, fewer than the " + std::to_string(needed) + " it needs");
    return engine::Unit{};
}

engine::Result<engine::Unit> intoStatus(const char* name, std::int32_t status) {
    if (status == 0) return engine::Unit{};
    return failure(std::string(name) + " refused its arguments (status " + std::to_string(status) +
                   ")");
}

// A library with only the record forms: the record's outputs copied into the caller's arrays,
// which intoChecks found long enough.
engine::Result<engine::Unit> copyOut(
    const char* name, std::int32_t status,
    std::initializer_list<std::pair<std::span<const double>, std::span<double>>> outputs) {
    // The status is tested first, so a refused computation leaves the caller's arrays untouched.
    if (status != 0) return intoStatus(name, status);
    // The length comes from the record, so std::copy relies on the target being at least that
    // long. Target values past it keep what they held.
    for (const auto& [from, to] : outputs)
        std::copy(from.begin(), from.end(), to.begin());
    return engine::Unit{};
}

}  // namespace

engine::Result<engine::Unit> IndicatorHelper::computeMAInto(std::span<const double> values,
                                                            int period, std::span<double> out) {
    // Checked before binding, so a short array is refused in the same way whichever form the
    // library has.
    if (auto checked = intoChecks("computeMAInto", values.size(), period, {out}); !checked)
        return checked;
    auto fn = GetInstance().bound(&ChartCalcFunctions::computeMAInto, "computeMAInto");
    // Every binding failure leads here, also a library that cannot be opened. In that case
    // computeMA fails as well and its failure, naming the cause, is what the caller gets.
    if (!fn) {
        auto call = computeMA(values, period);
        if (!call) return call.failure();
        return copyOut("computeMA", call->data().iRet, {{call->data().out(), out}});
    }
    return intoStatus(
        "computeMAInto",
        (*fn)(values.data(), static_cast<std::int32_t>(values.size()), period, out.data()));
}

engine::Result<engine::Unit> IndicatorHelper::computeBOLLInto(
    std::span<const double> values, int period, int upperMultiplier, int lowerMultiplier,
    std::span<double> upper, std::span<double> middle, std::span<double> lower) {
    // Each of the three arrays must be long enough on its own; one short band refuses the whole
    // call.
    if (auto checked = intoChecks("computeBOLLInto", values.size(), period, {upper, middle, lower});
        !checked)
        return checked;
    auto fn = GetInstance().bound(&ChartCalcFunctions::computeBOLLInto, "computeBOLLInto");
    if (!fn) {
        auto call = computeBOLL(values, period, upperMultiplier, lowerMultiplier);
        if (!call) return call.failure();
        // The reference and the spans taken from it point into memory owned by `call`, so the
        // copying has to finish before `call` goes out of scope.
        const BOLLData& bands = call->data();
        return copyOut(
            "computeBOLL", bands.iRet,
            {{bands.outUpper(), upper}, {bands.outMiddle(), middle}, {bands.outLower(), lower}});
    }
    return intoStatus(
        "computeBOLLInto",
        (*fn)(values.data(), static_cast<std::int32_t>(values.size()), period, upperMultiplier,
              lowerMultiplier, upper.data(), middle.data(), lower.data()));
}

// There is no record form to fall back on here, so a missing export is the caller's failure.
engine::Result<int> IndicatorHelper::computeCCI_Lookback(int period) {
    auto fn = GetInstance().bound(&ChartCalcFunctions::computeCCI_Lookback, "computeCCI_Lookback");
    if (!fn) return fn.failure();
    return (*fn)(period);
}

engine::Result<int> IndicatorHelper::computeATR_Lookback(int period) {
    auto fn = GetInstance().bound(&ChartCalcFunctions::computeATR_Lookback, "computeATR_Lookback");
    if (!fn) return fn.failure();
    return (*fn)(period);
}

}  // namespace quillon
