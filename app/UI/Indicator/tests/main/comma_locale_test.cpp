/*
 * Checks that decimal texts, order book values, channel middles and slider values keep their
 * fractions while the C library uses a comma as its decimal sign. The fixture builds a German
 * locale in a temporary directory, switches LC_NUMERIC to it and puts the old one back afterwards.
 * Where the locale cannot be built or loaded, the tests are skipped.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <string>

#include "app/UI/Indicator/IndicatorData/decimal_text.h"
#include "app/UI/Indicator/Main/feed_level_indicators.h"
#include "app/UI/Indicator/Main/pivot_level_indicators.h"
#include "app/UI/Indicator/slider_gradient.h"
#include "app/UI/Indicator/tests/main/main_test_support.h"

namespace quillon {
namespace {

using Type = IndicatorType;

// Qt installs the user's locale as the C library's at start; under a comma-decimal one the C
// library reads "1.25" as 1. Each case runs under de_DE.UTF-8, built for the test.
class CommaLocaleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        const std::string root = dir_.path().toStdString();
        const std::string target = root + "/de_DE.UTF-8";
        const std::string command = "localedef -i de_DE -f UTF-8 '" + target + "' >/dev/null 2>&1";
        (void)std::system(command.c_str());
        // The result is judged by the file it should leave behind, not by the exit status of the
        // command, which is discarded.
        if (!QFileInfo::exists(QString::fromStdString(target + "/LC_NUMERIC")))
            GTEST_SKIP() << "no comma-decimal locale: localedef or the de_DE sources (package "
                            "\"locales\") are missing";
        // Copied into a string because a later setlocale() call may overwrite the text it
        // returned.
        previous_ = std::setlocale(LC_NUMERIC, nullptr);
        ::setenv("LOCPATH", root.c_str(), 1);
        if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
            GTEST_SKIP() << "the built de_DE.UTF-8 locale does not load";
        // TearDown() also runs after a skip, so it needs to know whether there is a locale to put
        // back.
        switched_ = true;
        // Proves the precondition: strtod() stops at the point and returns 1. Without this the
        // tests could pass under a point-decimal locale and show nothing.
        ASSERT_EQ(std::strtod("1.25", nullptr), 1.0) << "the comma locale is in force";
    }
    void TearDown() override {
        if (switched_) std::setlocale(LC_NUMERIC, previous_.c_str());
        ::unsetenv("LOCPATH");
    }

    main_test::MainWindow w_;
    QTemporaryDir dir_;
    std::string previous_;
    bool switched_ = false;
};

// The point is the sole decimal sign accepted, whatever the locale, and the whole text has to be a
// number: "1.5x" is refused, not read as 1.5.
TEST_F(CommaLocaleTest, DecimalTextsReadWithAPoint) {
    EXPECT_EQ(parseDecimal("1.25"), 1.25);
    EXPECT_EQ(parseDecimal("-0.5"), -0.5);
    EXPECT_EQ(parseDecimal("1,25"), std::nullopt);
    EXPECT_EQ(parseDecimal(""), std::nullopt);
    EXPECT_EQ(parseDecimal("1.5x"), std::nullopt);
    EXPECT_EQ(parseDecimal("nan"), std::nullopt);
    EXPECT_DOUBLE_EQ(roundedDecimal(1234.5678, 2), 1234.57);
    EXPECT_DOUBLE_EQ(roundedDecimal(0.125, 0), 0);
}

TEST_F(CommaLocaleTest, OrderBookValuesKeepTheirFractions) {
    std::string error;
    // Price and os arrive as texts and ol as a number; both forms must keep their fraction.
    const auto levels = IndicatorLSO::decode(
        R"({"data":{"levels":[{"price":"1.2345","ol":2.5,"os":"0.75"}],"step":0.5}})", error);
    ASSERT_TRUE(levels) << error;
    ASSERT_EQ(levels->levels.size(), 1u);
    EXPECT_DOUBLE_EQ(levels->levels[0].price, 1.2345);
    EXPECT_DOUBLE_EQ(levels->levels[0].ol, 2.5);
    EXPECT_DOUBLE_EQ(levels->levels[0].os, 0.75);
}

TEST_F(CommaLocaleTest, ChannelMiddlesKeepTheInstrumentsDecimals) {
    w_.chart.loadFixture();
    // Every other bar a pivot, so that channels form.
    for (KLineNode& bar : w_.chart.nodes)
        if (bar.iIndex % 2 == 0) {
            bar.fHight += 1.5;
            bar.fLow -= 1.5;
        }
    auto indicator = w_.make(Type::VPC, {1, 5});
    indicator->afterAddGroupKLine();
    const auto& vpc = dynamic_cast<const IndicatorVPC&>(*indicator);
    ASSERT_FALSE(vpc.vtMiddle.empty());
    bool fractional = false;
    for (std::size_t i = 0; i < vpc.vtMiddle.size(); ++i) {
        const double middle = (vpc.vtHigh[i] + vpc.vtLow[i]) / 2;
        // Rounding to two decimals moves a value by at most 0.005; the rest is slack. A middle cut
        // at the point would miss by far more.
        EXPECT_NEAR(vpc.vtMiddle[i], middle, 0.0051) << "channel " << i;
        fractional |= std::abs(middle - std::trunc(middle)) > 0.01;
    }
    // Guards the test itself: with whole-numbered middles, a lost fraction would go unnoticed.
    EXPECT_TRUE(fractional) << "the fixture's channels have fractional middles";
}

TEST_F(CommaLocaleTest, OpacitySliderKeepsItsFraction) {
    SliderGradient slider({Qt::black, Qt::white}, {});
    slider.min = 0;
    slider.max = 100;
    // On the range 0 to 100 this is 0.375; a value cut to 37 would give 0.37.
    slider.setValue(37.5);
    EXPECT_DOUBLE_EQ(slider.fraction(), 0.375);
    EXPECT_DOUBLE_EQ(slider.shownValue(), 37.5);
}

}  // namespace
}  // namespace quillon
