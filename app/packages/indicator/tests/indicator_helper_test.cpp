/*
 * Compares the results of the library bridge with stored reference series and checks its refusals,
 * its ownership of native memory and its late binding. The computations run against the library
 * linked into the test executable, and the in-place forms also against a second build that exports
 * only the record forms. Tests that switch libraries go through useLibrary, which drops the
 * earlier bindings, and end by choosing the process's own symbols again.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cmath>
#include <cstddef>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/packages/indicator/indicator_helper.h"
#include "chartcalc/chartcalc.h"
#include "chartcalc/tests/reference_values.h"
#include "engine/core/application.h"

namespace quillon {
namespace {

using namespace chartcalc::testing;

// The application's records are read in the library's layout.
static_assert(sizeof(MAData) == sizeof(ChartCalcSeries) && sizeof(MAData) == 24);
static_assert(sizeof(CCIData) == 24 && sizeof(ATRData) == 24 && sizeof(OBVData) == 24);
// Equal sizes alone would not prove equal layouts. With 8-byte pointers the three 32-bit fields
// take 12 bytes, 4 bytes of padding follow, and outReal starts at 16, which gives 24 in all.
static_assert(offsetof(MAData, iRet) == offsetof(ChartCalcSeries, iRet));
static_assert(offsetof(MAData, iBegin) == offsetof(ChartCalcSeries, iBegin));
static_assert(offsetof(MAData, iLen) == offsetof(ChartCalcSeries, iLen));
static_assert(offsetof(MAData, outReal) == offsetof(ChartCalcSeries, outReal));
// The same 16 bytes before the first pointer, then three pointers of 8 bytes: 40.
static_assert(sizeof(BOLLData) == sizeof(ChartCalcBands) && sizeof(BOLLData) == 40);
// The three bands have the same type, so two of them swapped would still compile and keep the
// size; only the offsets tell them apart.
static_assert(offsetof(BOLLData, outRealUpperBand) == offsetof(ChartCalcBands, outRealUpperBand));
static_assert(offsetof(BOLLData, outRealMiddleBand) == offsetof(ChartCalcBands, outRealMiddleBand));
static_assert(offsetof(BOLLData, outRealLowerBand) == offsetof(ChartCalcBands, outRealLowerBand));

// Gives each test an engine and makes it current through the scope. The scope is built from
// engine_, so engine_ has to stay declared before it.
class IndicatorHelperTest : public ::testing::Test {
  protected:
    engine::Engine* engine_ = &engine::Application::instance()->createEngine({.key = "main"});
    engine::Engine::Scope scope_{*engine_};
};

// Name and period together pick the row. An unknown pair throws, which fails the test at the
// lookup instead of comparing against a wrong series.
const ReferenceSeries& reference(const std::string& name, int period) {
    for (const ReferenceSeries& ref : kReference)
        if (ref.name == name && ref.period == period) return ref;
    throw std::logic_error("no reference " + name);
}

// The sizes are asserted before the loop because it indexes both lists. The tolerance is relative
// with a floor: a reference of 100 allows 1e-7, while one of 0 still allows 1e-12, where a purely
// relative bound would demand equality.
void expectSeries(int begin, std::span<const double> actual, const ReferenceSeries& ref) {
    EXPECT_EQ(begin, ref.begin) << ref.name;
    ASSERT_EQ(actual.size(), ref.values.size()) << ref.name;
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], ref.values[i], 1e-9 * std::max(std::abs(ref.values[i]), 1e-3))
            << ref.name << " output " << i;
}

void expectInPlaceForms();

// The executable links the library, so the exports come from the process's own symbols.
TEST_F(IndicatorHelperTest, ComputationsThroughTheProcessSymbolsMatchTheReference) {
    {
        // Each computation has its own block, so its native memory is released before the next one
        // starts.
        auto call = IndicatorHelper::computeMA(kClose, 5);
        ASSERT_TRUE(call) << call.failure().message;
        expectSeries(call->data().iBegin, call->data().out(), reference("MA", 5));
    }
    {
        auto call = IndicatorHelper::computeCCI(kHigh, kLow, kClose, 14);
        ASSERT_TRUE(call) << call.failure().message;
        expectSeries(call->data().iBegin, call->data().out(), reference("CCI", 14));
    }
    {
        auto call = IndicatorHelper::computeATR(kHigh, kLow, kClose, 14);
        ASSERT_TRUE(call) << call.failure().message;
        expectSeries(call->data().iBegin, call->data().out(), reference("ATR", 14));
    }
    {
        auto call = IndicatorHelper::computeBOLL(kClose, 20, 2, 2);
        ASSERT_TRUE(call) << call.failure().message;
        const BOLLData& b = call->data();
        expectSeries(b.iBegin, b.outUpper(), reference("BOLL.upper", 20));
        expectSeries(b.iBegin, b.outMiddle(), reference("BOLL.middle", 20));
        expectSeries(b.iBegin, b.outLower(), reference("BOLL.lower", 20));
    }
    {
        auto call = IndicatorHelper::computeOBV(kClose, kVolume);
        ASSERT_TRUE(call) << call.failure().message;
        // OBV takes no period; 0 is just the key of its reference row.
        expectSeries(call->data().iBegin, call->data().out(), reference("OBV", 0));
    }
    // The two lookbacks differ for the same period: 13 for CCI, 14 for ATR.
    EXPECT_EQ(IndicatorHelper::computeCCI_Lookback(14).value(), 13);
    EXPECT_EQ(IndicatorHelper::computeATR_Lookback(14).value(), 14);
}

// In the record forms a period the library cannot use is no failure: the call succeeds and the
// record is empty. The in-place forms report the same period as a failure.
TEST_F(IndicatorHelperTest, PeriodZeroGivesNoOutput) {
    auto ma = IndicatorHelper::computeMA(kClose, 0);
    ASSERT_TRUE(ma);
    EXPECT_EQ(ma->data().iLen, 0);
    EXPECT_TRUE(ma->data().out().empty());
    auto boll = IndicatorHelper::computeBOLL(kClose, -1, 2, 2);
    ASSERT_TRUE(boll);
    EXPECT_TRUE(boll->data().outUpper().empty());
}

// A list shorter than the first would have the library read past its end.
TEST_F(IndicatorHelperTest, ShorterListIsRefused) {
    const std::vector<double> shortLow(kLow.begin(), kLow.begin() + 10);
    auto cci = IndicatorHelper::computeCCI(kHigh, shortLow, kClose, 14);
    ASSERT_FALSE(cci);
    EXPECT_NE(cci.failure().message.find("fewer than"), std::string::npos);
    // The three values serve in both roles: as close they are shorter than the volume list and are
    // refused, as volume they set the count to 3.
    const std::vector<double> shortClose(kClose.begin(), kClose.begin() + 3);
    EXPECT_FALSE(IndicatorHelper::computeOBV(shortClose, kVolume));
    // A longer one is fine: the count is the first list's.
    EXPECT_TRUE(IndicatorHelper::computeOBV(kClose, shortClose));
}

// Follows one record through two moves and two disposals. disposed() needs both a null record and
// an empty input list, so the moved-from object must have given up both, or the blocks would be
// freed twice.
TEST_F(IndicatorHelperTest, DisposeReleasesEverythingOnce) {
    auto call = IndicatorHelper::computeMA(kClose, 5);
    ASSERT_TRUE(call);
    DataCall<MAData> owner = std::move(call.value());
    EXPECT_FALSE(owner.disposed());
    DataCall<MAData> moved = std::move(owner);
    EXPECT_TRUE(owner.disposed());  // NOLINT: the moved-from call owns nothing
    moved.dispose();
    EXPECT_TRUE(moved.disposed());
    moved.dispose();  // a second dispose frees nothing twice
    EXPECT_TRUE(moved.disposed());
}

TEST_F(IndicatorHelperTest, LibraryFileByPlatform) {
    struct Case {
        TargetPlatform::Kind kind;
        const char* file;
    };
    // The empty name for Linux and macOS makes the helper search the process's own symbols.
    const Case cases[] = {{TargetPlatform::Kind::windows, "chartcalc.dll"},
                          {TargetPlatform::Kind::android, "libchartcalc.so"},
                          {TargetPlatform::Kind::linux, ""},
                          {TargetPlatform::Kind::macos, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(IndicatorHelper::libraryFile(c.kind), c.file);
}

// The in-place forms write into the caller's arrays; an array too short for the outputs would
// have the library write past its end, so the bridge refuses it before the call. A library
// with only the record exports gives the same through those.
TEST_F(IndicatorHelperTest, InPlaceFormsMatchTheReferenceAndRefuseShortOutputs) {
    // The first round uses the in-place exports, the second the fallback through the records. A
    // fatal assertion in the helper function returns from that function only, so the loop and the
    // reset after it still run.
    for (const char* library : {"", QUILLON_CHARTCALC_RECORD_FORMS}) {
        SCOPED_TRACE(*library ? library : "the process");
        IndicatorHelper::GetInstance().useLibrary(library);
        expectInPlaceForms();
    }
    IndicatorHelper::GetInstance().useLibrary("");
}

void expectInPlaceForms() {
    const ReferenceSeries& ma = reference("MA", 5);
    // Exactly as many values as there are outputs, the smallest size the bridge accepts.
    std::vector<double> out(ma.values.size());
    auto done = IndicatorHelper::computeMAInto(kClose, 5, out);
    ASSERT_TRUE(done) << done.failure().message;
    expectSeries(ma.begin, out, ma);

    const ReferenceSeries& upper = reference("BOLL.upper", 20);
    const ReferenceSeries& lower = reference("BOLL.lower", 20);
    std::vector<double> up(upper.values.size()), mid(up.size()), lo(up.size());
    // The multipliers come from the reference row, so the call uses the ones its values belong to.
    auto bands =
        IndicatorHelper::computeBOLLInto(kClose, 20, upper.upper, upper.lower, up, mid, lo);
    ASSERT_TRUE(bands) << bands.failure().message;
    expectSeries(upper.begin, up, upper);
    expectSeries(lower.begin, lo, lower);

    // One value too few, and filled with a marker: finding −7 still at the front shows that the
    // refusal came before any write.
    std::vector<double> tooShort(ma.values.size() - 1, -7.0);
    auto refused = IndicatorHelper::computeMAInto(kClose, 5, tooShort);
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.failure().message.find("fewer than"), std::string::npos);
    EXPECT_EQ(tooShort.front(), -7.0);
    // Only the middle band is short here, so checking just the first array would not be enough.
    std::vector<double> shortBand(up.size() - 1);
    EXPECT_FALSE(IndicatorHelper::computeBOLLInto(kClose, 20, 2, 2, up, shortBand, lo));
    // Fewer values than the period need no output at all.
    EXPECT_TRUE(IndicatorHelper::computeMAInto(std::span(kClose).first(3), 5, {}));
    // The library's own refusal is a failure too.
    EXPECT_FALSE(IndicatorHelper::computeMAInto(kClose, 0, out));
    // A period of 0 needs no output values and so passes the size check. The failure comes from
    // the nonzero status, returned by the export or read from the record's iRet.
    EXPECT_FALSE(IndicatorHelper::computeBOLLInto(kClose, 0, 2, 2, up, mid, lo));
}

// Secures the premise of the second round above: if this library had the in-place exports, the
// fallback would not run there. The lookup uses the library's own handle, so the same names linked
// into the executable do not answer it.
TEST_F(IndicatorHelperTest, RecordFormsLibraryHasNoInPlaceExports) {
    void* lib = ::dlopen(QUILLON_CHARTCALC_RECORD_FORMS, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr);
    EXPECT_NE(::dlsym(lib, "computeMA"), nullptr);
    EXPECT_EQ(::dlsym(lib, "computeMAInto"), nullptr);
    EXPECT_EQ(::dlsym(lib, "computeBOLLInto"), nullptr);
    ::dlclose(lib);
}

// Goes through both ways binding can fail, the opening and the symbol lookup, and then shows that
// neither outcome sticks.
TEST_F(IndicatorHelperTest, MissingLibraryOrExportFailsAtUseAndIsTriedAgain) {
    IndicatorHelper& helper = IndicatorHelper::GetInstance();
    helper.useLibrary("libchartcalc-missing.so");
    auto missing = IndicatorHelper::computeMA(kClose, 5);
    ASSERT_FALSE(missing);
    // The message has to name the file, since the computation's caller never passed one.
    EXPECT_NE(missing.failure().message.find("libchartcalc-missing.so"), std::string::npos);

    helper.useLibrary("libm.so.6");  // opens, but holds none of the exports
    auto noExport = IndicatorHelper::computeATR(kHigh, kLow, kClose, 14);
    ASSERT_FALSE(noExport);
    EXPECT_NE(noExport.failure().message.find("computeATR"), std::string::npos);

    // Back to the process's symbols, where the export that was just missing is found.
    helper.useLibrary("");
    EXPECT_TRUE(IndicatorHelper::computeATR(kHigh, kLow, kClose, 14));
}

}  // namespace
}  // namespace quillon
