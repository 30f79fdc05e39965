#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace quillon {

// `n` doubles of a native record as a list; empty without values.
inline std::span<const double> nativeValues(const double* values, std::int32_t n) {
    return values && n > 0 ? std::span<const double>(values, static_cast<std::size_t>(n))
                           : std::span<const double>();
}

// A result record of the technical-analysis library with one output: 24 bytes in the
// library's own layout. Output i belongs to input element iBegin + i.
struct NativeSeriesData {
    std::int32_t iRet;  // the library's status; callers look at iLen only
    std::int32_t iBegin;
    std::int32_t iLen;
    double* outReal;

    std::span<const double> out() const { return nativeValues(outReal, iLen); }
};

struct MAData : NativeSeriesData {};
struct CCIData : NativeSeriesData {};
struct ATRData : NativeSeriesData {};
struct OBVData : NativeSeriesData {};

// Bollinger bands: 40 bytes, three outputs for the same elements.
struct BOLLData {
    std::int32_t iRet;
    std::int32_t iBegin;
    std::int32_t iLen;
    double* outRealUpperBand;
    double* outRealMiddleBand;
    double* outRealLowerBand;

    std::span<const double> outUpper() const { return nativeValues(outRealUpperBand, iLen); }
    std::span<const double> outMiddle() const { return nativeValues(outRealMiddleBand, iLen); }
    std::span<const double> outLower() const { return nativeValues(outRealLowerBand, iLen); }
};

// The application's own RSI result, in application memory. iRet 0 on success, −1 for an empty
// series or a period below 2, −2 for fewer than period + 1 values; value j belongs to element
// iBegin + j, and `out` is as long as the series, zero after the iLen values.
struct RSIData {
    int iRet = 0;
    int iBegin = 0;
    int iLen = 0;
    std::vector<double> out;
};

}  // namespace quillon
