/*
 * Tests the line style picker, its opacity field and slider, and the conversions behind them. The
 * picker keeps edits to itself and reports colour and width through its callback when it is
 * deleted, and only if something changed, so the tests delete it and then look at the reported
 * value. Opacity is shown in percent but stored as an alpha byte, and both conversions round down,
 * so a value can shift slightly on the way through.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QTest>
#include <optional>

#include "app/UI/Indicator/indicator_color_picker.h"
#include "app/UI/Indicator/slider_gradient.h"
#include "app/UI/common/inputs/filtered_line_edit.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"

namespace quillon {
namespace {

// The colour has alpha in its top byte, followed by red, green and blue: 0x7FEA4654 is alpha 0x7F
// on EA4654.
struct Reported {
    std::uint32_t color;
    double width;
};

class IndicatorColorPickerTest : public ::testing::Test {
  protected:
    IndicatorColorPickerTest() { root_->setParent(&engine_->window(), Qt::Window); }
    ~IndicatorColorPickerTest() override {
        engine::Engine::Scope scope(*engine_);
        delete root_;
    }

    IndicatorColorPicker* open(std::uint32_t color, double width) {
        // The callback writes into the fixture while the picker is being deleted, so the picker
        // must go before reported_. The destructor body sees to that by deleting root_ before the
        // members end.
        auto* picker = new IndicatorColorPicker(
            color, width,
            [this](std::uint32_t c, double w) {
                reported_ = Reported{c, w};
            },
            root_);
        root_->resize(picker->sizeHint());
        root_->show();
        return picker;
    }

    engine::Engine* engine_ = &engine::Application::instance()->createEngine({.key = "main"});
    // Declared before root_ so that the engine is current when the widget is created. It is
    // optional so that a test can leave the scope before sending input.
    std::optional<engine::Engine::Scope> scope_{std::in_place, *engine_};
    QWidget* root_ = new QWidget;
    std::optional<Reported> reported_;
};

TEST_F(IndicatorColorPickerTest, OpensOnTheLinesColourOpacityAndWidth) {
    IndicatorColorPicker* picker = open(0xFFEA4654, 2);
    EXPECT_EQ(picker->currentColor(), IndicatorColorPicker::_defaultColors[16]);
    EXPECT_EQ(picker->field()->text(), QStringLiteral("100"));
    const QString dir = QDir::temp().filePath(QStringLiteral("quillon-indicator-pane"));
    QDir().mkpath(dir);
    picker->grab().save(dir + QStringLiteral("/color-picker.png"));
    delete picker;
    EXPECT_FALSE(reported_) << "closing without a change reports nothing";

    picker = open(0x80EA4654, 2);
    // 0x80 is 128, and 128 * 100 / 255 = 50.2 becomes 50.
    EXPECT_EQ(picker->alpha(), 50);
    scope_.reset();
    QTest::mouseClick(picker->widthButton(3), Qt::LeftButton);
    delete picker;
    ASSERT_TRUE(reported_);
    // Only the width was clicked, yet the alpha moves from 128 to 127, because the colour is
    // rebuilt from the percentage: 50 * 255 / 100 = 127.5 becomes 127.
    EXPECT_EQ(reported_->color, 0x7FEA4654u) << "50 % is written back as alpha 127";
    EXPECT_EQ(reported_->width, 4);
}

TEST_F(IndicatorColorPickerTest, OpacityFieldIsCappedAndFiltered) {
    IndicatorColorPicker* picker = open(0xFF123456, 1);
    scope_.reset();
    FilteredLineEdit* field = picker->field();
    field->selectAll();
    // The keys arrive one at a time: 1 and 15 are accepted, then 150 exceeds the limit and is
    // replaced by 100.
    QTest::keyClicks(field, QStringLiteral("150"));
    EXPECT_EQ(field->text(), QStringLiteral("100"));
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("4"));
    EXPECT_EQ(picker->alpha(), 4);
    QTest::keyClicks(field, QStringLiteral("x"));
    EXPECT_EQ(field->text(), QStringLiteral("4"));
    field->selectAll();
    QTest::keyClick(field, Qt::Key_Backspace);
    EXPECT_EQ(picker->alpha(), 4) << "an empty field leaves the opacity";
    delete picker;
    ASSERT_TRUE(reported_);
    // Alpha 0x0A comes from the 4 typed earlier: 4 * 255 / 100 = 10.2 becomes 10. Neither the
    // rejected letter nor the emptied field altered it.
    EXPECT_EQ(reported_->color, 0x0A123456u) << "a colour outside the swatches stays";
}

TEST_F(IndicatorColorPickerTest, TurnedSliderHasTheOpaqueEndAtTheLeft) {
    IndicatorColorPicker* picker = open(0xFF46C890, 1);
    SliderGradient* slider = picker->slider();
    scope_.reset();
    // A press is enough to set the value, without a drag. The ends at x = 2 and x = 174 give 100
    // and 0, and the midpoint (2 + 174) / 2 = 88 gives 50.
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(2, 8));
    EXPECT_EQ(picker->alpha(), 100);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(174, 8));
    EXPECT_EQ(picker->alpha(), 0);
    QTest::mousePress(slider, Qt::LeftButton, {}, QPoint(88, 8));
    EXPECT_EQ(picker->alpha(), 50);
    EXPECT_EQ(picker->field()->text(), QStringLiteral("50"));
    delete picker;
}

TEST(NumLimitInputFormatter, CapsAtTheLimit) {
    const NumLimitInputFormatter format(100);
    const TextEditingValue old = TextEditingValue::collapsed(QStringLiteral("9"), 1);
    struct Case {
        const char* typed;
        const char* kept;
        int caret;
    };
    // An empty text passes through, 101 is cut to the limit with the caret at its end, and text
    // that is not a number brings back the old value, 9 with its caret at 1.
    const Case cases[] = {
        {"", "", -1}, {"99", "99", 2}, {"101", "100", 3}, {"1.5", "1.5", 3}, {"ab", "9", 1}};
    for (const Case& c : cases) {
        const QString typed = QString::fromUtf8(c.typed);
        // The empty case uses a default value, whose caret is -1, and the formatter has to hand
        // that back unchanged.
        const TextEditingValue in =
            typed.isEmpty() ? TextEditingValue{} : TextEditingValue::collapsed(typed, typed.size());
        const TextEditingValue out = format(old, in);
        EXPECT_EQ(out.text, QString::fromUtf8(c.kept)) << c.typed;
        EXPECT_EQ(out.selectionExtent, c.caret) << c.typed;
    }
}

TEST(SliderGradient, ThumbTakesTheGradientsColour) {
    const QColor a(0, 0, 0), b(100, 0, 0), c(200, 100, 0);
    // Three colours sit at 0, 0.5 and 1, so 0.75 is halfway from b to c: red (100 + 200) / 2 =
    // 150, green (0 + 100) / 2 = 50.
    EXPECT_EQ(SliderGradient::colorAt({a, b, c}, 0.75), QColor(150, 50, 0));
    EXPECT_EQ(SliderGradient::colorAt({a, b, c}, 0), a);
    EXPECT_EQ(SliderGradient::colorAt({b}, 0.3), b);
    EXPECT_EQ(IndicatorColorPicker::alphaToPercent(255), 100);
    EXPECT_EQ(IndicatorColorPicker::alphaToPercent(128), 50);
    EXPECT_EQ(IndicatorColorPicker::alphaToPercent(100), 39);
    // The way back also rounds down, so a round trip can lose a step: alpha 100 shows as 39 %, and
    // 39 * 255 / 100 = 99.45 returns as 99.
    for (auto [percent, alpha] : {std::pair{100, 255}, {50, 127}, {39, 99}, {0, 0}})
        EXPECT_EQ(IndicatorColorPicker::percentToAlpha(percent), alpha);
}

}  // namespace
}  // namespace quillon
