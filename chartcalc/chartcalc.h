#pragma once

// The technical-analysis library of the charts: plain C functions over arrays of doubles.
// Every record and output array a call returns is a fresh allocation of the C heap that the
// caller owns and releases with free; nothing is kept between calls, so any number of threads
// may call at once. A call always returns a record (null only when even the record cannot be
// allocated); without output its iLen is 0 and its output pointers are null.

#include <stdint.h>

#if defined(_WIN32)
#define CHARTCALC_EXPORT __declspec(dllexport)
#else
#define CHARTCALC_EXPORT __attribute__((visibility("default")))
#endif

#ifdef __cplusplus
extern "C" {
#endif

// iRet values.
enum {
    CHARTCALC_OK = 0,
    // A period (or count) of 0 or less.
    CHARTCALC_BAD_PERIOD = -1,
    // A negative count, or an input pointer missing for a non-empty series.
    CHARTCALC_BAD_INPUT = -2,
    CHARTCALC_NO_MEMORY = -3,
};

// One output series: output i belongs to input element iBegin + i.
typedef struct ChartCalcSeries {
    int32_t iRet;
    int32_t iBegin;
    int32_t iLen;
    double* outReal;
} ChartCalcSeries;

// Three output series for the same elements.
typedef struct ChartCalcBands {
    int32_t iRet;
    int32_t iBegin;
    int32_t iLen;
    double* outRealUpperBand;
    double* outRealMiddleBand;
    double* outRealLowerBand;
} ChartCalcBands;

// Simple moving average of `period` elements.
CHARTCALC_EXPORT ChartCalcSeries* computeMA(const double* values, int32_t count, int32_t period);
// Commodity channel index over the typical price (high + low + close) / 3.
CHARTCALC_EXPORT ChartCalcSeries* computeCCI(const double* high, const double* low,
                                             const double* close, int32_t count, int32_t period);
// Average true range, smoothed as (previous × (period − 1) + true range) / period.
CHARTCALC_EXPORT ChartCalcSeries* computeATR(const double* high, const double* low,
                                             const double* close, int32_t count, int32_t period);
// Bollinger bands: the mean of `period` values ± a multiple of their population deviation.
CHARTCALC_EXPORT ChartCalcBands* computeBOLL(const double* values, int32_t count, int32_t period,
                                             int32_t upperMultiplier, int32_t lowerMultiplier);
// On-balance volume from the first element on; the first value is that element's volume.
CHARTCALC_EXPORT ChartCalcSeries* computeOBV(const double* close, const double* volume,
                                             int32_t count);
// The same two computations into arrays of the caller: output i, written to out[i], belongs to
// input element period − 1 + i, and each array holds at least count − period + 1 values
// (nothing is written when count < period). Returns the status iRet would hold; nothing is
// allocated, so a long series costs no copies.
CHARTCALC_EXPORT int32_t computeMAInto(const double* values, int32_t count, int32_t period,
                                       double* out);
CHARTCALC_EXPORT int32_t computeBOLLInto(const double* values, int32_t count, int32_t period,
                                         int32_t upperMultiplier, int32_t lowerMultiplier,
                                         double* upper, double* middle, double* lower);
// Input elements consumed before the first output; −1 for a period of 0 or less.
CHARTCALC_EXPORT int32_t computeCCI_Lookback(int32_t period);
CHARTCALC_EXPORT int32_t computeATR_Lookback(int32_t period);

#ifdef __cplusplus
}
#endif
