// The C boundary: checks the arguments, allocates the record and its outputs, runs the
// computation. Nothing else lives here.

#include <cstdint>
#include <cstdlib>
#if defined(__linux__)
#include <sys/mman.h>
#endif
#include <initializer_list>
#include <span>
#include <utility>

#include "chartcalc/chartcalc.h"
#include "chartcalc/compute.h"

namespace {

using chartcalc::outputCount;

template <class Record>
Record* newRecord() {
    return static_cast<Record*>(std::calloc(1, sizeof(Record)));
}

// Not zero-filled: every computation writes each of its outputs, and clearing megabytes first
// would cost about as much as an average itself.
double* newArray(std::size_t n) {
    if (n > SIZE_MAX / sizeof(double)) return nullptr;
    return static_cast<double*>(std::malloc(n * sizeof(double)));
}

// The three bands of a long series: together they are more than the heap keeps when they are
// released, so each call would get fresh small pages and fault on every one as it writes them.
// Where the system gives huge pages on request they are laid on those instead. Every value is
// written before the caller sees it.
double* newBand(std::size_t n) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    constexpr std::size_t kHugePage = std::size_t{2} << 20;
    if (n >= 2 * kHugePage / sizeof(double)) {
        const std::size_t bytes = (n * sizeof(double) + kHugePage - 1) / kHugePage * kHugePage;
        if (void* p = std::aligned_alloc(kHugePage, bytes)) {
            madvise(p, bytes, MADV_HUGEPAGE);
            return static_cast<double*>(p);
        }
    }
#endif
    return newArray(n);
}

std::span<const double> series(const double* values, int32_t count) {
    return {values, static_cast<std::size_t>(count)};
}

// The status of a call's arguments: a negative count or a missing array is bad input, a
// period of 0 or less a bad period.
int32_t check(int32_t count, int32_t period, std::initializer_list<const double*> inputs) {
    if (count < 0) return CHARTCALC_BAD_INPUT;
    if (count > 0)
        for (const double* input : inputs)
            if (!input) return CHARTCALC_BAD_INPUT;
    if (period <= 0) return CHARTCALC_BAD_PERIOD;
    return CHARTCALC_OK;
}

// Allocates `record`'s one output of n values and runs `fill` on it, or leaves the record
// empty with the reason in iRet.
template <class Fill>
ChartCalcSeries* single(int32_t status, std::size_t count, std::size_t lookback, Fill fill) {
    auto* record = newRecord<ChartCalcSeries>();
    if (!record) return nullptr;
    record->iRet = status;
    if (status != CHARTCALC_OK) return record;
    const std::size_t n = outputCount(count, lookback);
    if (n == 0) return record;
    record->outReal = newArray(n);
    if (!record->outReal) {
        record->iRet = CHARTCALC_NO_MEMORY;
        return record;
    }
    if (!fill(std::span<double>(record->outReal, n))) {
        std::free(std::exchange(record->outReal, nullptr));
        record->iRet = CHARTCALC_NO_MEMORY;
        return record;
    }
    record->iBegin = static_cast<int32_t>(lookback);
    record->iLen = static_cast<int32_t>(n);
    return record;
}

std::size_t unsignedPeriod(int32_t period) {
    return period > 0 ? static_cast<std::size_t>(period) : 1;
}

// An output array may be missing only where nothing would be written to it.
int32_t checkOutputs(std::size_t outputs, std::initializer_list<const double*> arrays) {
    if (outputs > 0)
        for (const double* array : arrays)
            if (!array) return CHARTCALC_BAD_INPUT;
    return CHARTCALC_OK;
}

}  // namespace

extern "C" {

ChartCalcSeries* computeMA(const double* values, int32_t count, int32_t period) {
    const std::size_t p = unsignedPeriod(period);
    return single(check(count, period, {values}), static_cast<std::size_t>(count),
                  chartcalc::maLookback(p), [&](std::span<double> out) {
                      return chartcalc::movingAverage(series(values, count), p, out);
                  });
}

ChartCalcSeries* computeCCI(const double* high, const double* low, const double* close,
                            int32_t count, int32_t period) {
    const std::size_t p = unsignedPeriod(period);
    return single(check(count, period, {high, low, close}), static_cast<std::size_t>(count),
                  chartcalc::cciLookback(p), [&](std::span<double> out) {
                      return chartcalc::commodityChannelIndex(
                          series(high, count), series(low, count), series(close, count), p, out);
                  });
}

ChartCalcSeries* computeATR(const double* high, const double* low, const double* close,
                            int32_t count, int32_t period) {
    const std::size_t p = unsignedPeriod(period);
    return single(check(count, period, {high, low, close}), static_cast<std::size_t>(count),
                  chartcalc::atrLookback(p), [&](std::span<double> out) {
                      chartcalc::averageTrueRange(series(high, count), series(low, count),
                                                  series(close, count), p, out);
                      return true;
                  });
}

ChartCalcSeries* computeOBV(const double* close, const double* volume, int32_t count) {
    // No period: the count takes its place in the check.
    return single(check(count, 1, {close, volume}), static_cast<std::size_t>(count), 0,
                  [&](std::span<double> out) {
                      chartcalc::onBalanceVolume(series(close, count), series(volume, count), out);
                      return true;
                  });
}

ChartCalcBands* computeBOLL(const double* values, int32_t count, int32_t period,
                            int32_t upperMultiplier, int32_t lowerMultiplier) {
    auto* record = newRecord<ChartCalcBands>();
    if (!record) return nullptr;
    record->iRet = check(count, period, {values});
    if (record->iRet != CHARTCALC_OK) return record;
    const std::size_t p = static_cast<std::size_t>(period);
    const std::size_t n = outputCount(static_cast<std::size_t>(count), chartcalc::bollLookback(p));
    if (n == 0) return record;
    record->outRealUpperBand = newBand(n);
    record->outRealMiddleBand = newBand(n);
    record->outRealLowerBand = newBand(n);
    if (!record->outRealUpperBand || !record->outRealMiddleBand || !record->outRealLowerBand) {
        std::free(record->outRealUpperBand);
        std::free(record->outRealMiddleBand);
        std::free(record->outRealLowerBand);
        record->outRealUpperBand = record->outRealMiddleBand = record->outRealLowerBand = nullptr;
        record->iRet = CHARTCALC_NO_MEMORY;
        return record;
    }
    if (!chartcalc::bollingerBands(series(values, count), p, upperMultiplier, lowerMultiplier,
                                   {record->outRealUpperBand, n}, {record->outRealMiddleBand, n},
                                   {record->outRealLowerBand, n})) {
        std::free(std::exchange(record->outRealUpperBand, nullptr));
        std::free(std::exchange(record->outRealMiddleBand, nullptr));
        std::free(std::exchange(record->outRealLowerBand, nullptr));
        record->iRet = CHARTCALC_NO_MEMORY;
        return record;
    }
    record->iBegin = static_cast<int32_t>(chartcalc::bollLookback(p));
    record->iLen = static_cast<int32_t>(n);
    return record;
}

int32_t computeMAInto(const double* values, int32_t count, int32_t period, double* out) {
    if (const int32_t status = check(count, period, {values}); status != CHARTCALC_OK)
        return status;
    const auto p = static_cast<std::size_t>(period);
    const std::size_t n = outputCount(static_cast<std::size_t>(count), chartcalc::maLookback(p));
    if (const int32_t status = checkOutputs(n, {out}); status != CHARTCALC_OK) return status;
    if (n > 0 && !chartcalc::movingAverage(series(values, count), p, {out, n}))
        return CHARTCALC_NO_MEMORY;
    return CHARTCALC_OK;
}

int32_t computeBOLLInto(const double* values, int32_t count, int32_t period,
                        int32_t upperMultiplier, int32_t lowerMultiplier, double* upper,
                        double* middle, double* lower) {
    if (const int32_t status = check(count, period, {values}); status != CHARTCALC_OK)
        return status;
    const auto p = static_cast<std::size_t>(period);
    const std::size_t n = outputCount(static_cast<std::size_t>(count), chartcalc::bollLookback(p));
    if (const int32_t status = checkOutputs(n, {upper, middle, lower}); status != CHARTCALC_OK)
        return status;
    if (n > 0 && !chartcalc::bollingerBands(series(values, count), p, upperMultiplier,
                                            lowerMultiplier, {upper, n}, {middle, n}, {lower, n}))
        return CHARTCALC_NO_MEMORY;
    return CHARTCALC_OK;
}

int32_t computeCCI_Lookback(int32_t period) {
    return period > 0 ? static_cast<int32_t>(chartcalc::cciLookback(unsignedPeriod(period))) : -1;
}

int32_t computeATR_Lookback(int32_t period) {
    return period > 0 ? static_cast<int32_t>(chartcalc::atrLookback(unsignedPeriod(period))) : -1;
}

}  // extern "C"
