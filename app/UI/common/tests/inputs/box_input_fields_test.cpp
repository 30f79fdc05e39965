#include "app/UI/common/inputs/box_input_fields.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;
using testing::ControlsTest;

class StepperFields : public ControlsTest {
  protected:
    BoxRBtnInputField* rbtn(int digits, double step, std::optional<QString> initText = {}) {
        auto* field = new BoxRBtnInputField(
            {.hintText = QStringLiteral("价格"),
             .initText = std::move(initText),
             .digits = digits,
             .onChanged = [this](const QString& t) { changes.push_back(t.toStdString()); },
             .height = 32,
             .step = step,
             .showButtons = true},
            host_);
        field->resize(UiScale::px(160), field->height());
        field->show();
        engine_->window().activateWindow();
        drainEvents();
        return field;
    }
    static void type(QWidget* field, const char* keys) {
        field->setFocus();
        QTest::keyClicks(field, QString::fromUtf8(keys));
    }
    std::vector<std::string> changes;
};

TEST_F(StepperFields, TypedTextPassesTheFilterOfItsDecimalsAndTheTenCharacterLimit) {
    struct Case {
        int digits;
        const char* keys;
        const char* text;
    };
    const Case cases[] = {
        {2, "12.345", "12.34"},
        {2, ".5", "0.5"},
        {2, "-3", "3"},
        {0, "1a2.3", "123"},
        {0, "12345678901234", "1234567890"},
        {3, "1234567.8901", "1234567.89"},
    };
    for (const Case& c : cases) {
        BoxRBtnInputField* field = rbtn(c.digits, 0);
        type(field->field(), c.keys);
        EXPECT_EQ(field->field()->text().toStdString(), c.text) << c.keys;
        delete field;
    }
}

TEST_F(StepperFields, EveryAcceptedEditAndStepIsReportedARefusedOneIsNot) {
    BoxRBtnInputField* field = rbtn(2, 0);
    type(field->field(), "1.2x");
    EXPECT_EQ(changes, (std::vector<std::string>{"1", "1.", "1.2"}));
    QTest::mouseClick(field->upButton(), Qt::LeftButton);
    EXPECT_EQ(field->getText(), "1.21");
    QTest::mouseClick(field->downButton(), Qt::LeftButton);
    EXPECT_EQ(changes.back(), "1.20");
    EXPECT_EQ(changes.size(), 5u);
}

TEST_F(StepperFields, AStepUpPastTenCharactersIsDroppedAStepDownAlwaysApplies) {
    BoxRBtnInputField* field = rbtn(2, 0.01);
    field->updateText(QStringLiteral("9999999.99"));
    changes.clear();
    field->plusCallback();
    EXPECT_EQ(field->getText(), "9999999.99");
    EXPECT_TRUE(changes.empty());
    field->lessCallback();
    EXPECT_EQ(changes, std::vector<std::string>{"9999999.98"});
}

TEST_F(StepperFields, TheInitialTextIsTheFallbackOfTheArrows) {
    BoxRBtnInputField* field = rbtn(1, 0.2, QStringLiteral("3500"));
    EXPECT_EQ(field->field()->text(), "3500");
    field->updateText(QStringLiteral("0"));
    field->plusCallback();
    EXPECT_EQ(field->getText(), "3500.2");
    field->updateText(QStringLiteral("0"));
    field->lessCallback();
    EXPECT_EQ(field->getText(), "3500.0");
    // A rebuild with another initial text moves the fallback, not the text.
    BoxRBtnInputField::Options options{
        .hintText = "价格", .initText = "10", .digits = 1, .step = 0.2};
    field->setOptions(options);
    EXPECT_EQ(field->getText(), "3500.0");
    EXPECT_EQ(field->fallbackText(), "10");
}

TEST_F(StepperFields, EmptyReadsZeroAndClearTextReportsNothing) {
    BoxRBtnInputField* field = rbtn(0, 1);
    EXPECT_EQ(field->getText(), "0");
    field->plusCallback();
    EXPECT_EQ(field->getText(), "1");
    changes.clear();
    field->clearText();
    EXPECT_EQ(field->getText(), "0");
    EXPECT_TRUE(changes.empty());
}

TEST_F(StepperFields, TheBorderFollowsTheFocusAndTheArrowsNeverTakeIt) {
    BoxRBtnInputField* field = rbtn(0, 1);
    // The window hands its first input the focus when it activates.
    field->field()->clearFocus();
    EXPECT_EQ(field->boxColor(), SkinMgr::OutLine());
    field->field()->setFocus();
    EXPECT_EQ(field->boxColor(), SkinMgr::LightFont());
    QTest::mouseClick(field->upButton(), Qt::LeftButton);
    EXPECT_TRUE(field->field()->hasFocus());
    EXPECT_EQ(field->upButton()->focusPolicy(), Qt::NoFocus);
    field->field()->clearFocus();
    EXPECT_EQ(field->boxColor(), SkinMgr::OutLine());
}

TEST_F(StepperFields, WithoutButtonsTypingStillWorksAndATapReportsTheCorner) {
    std::vector<QPoint> taps;
    auto* field = new BoxRBtnInputField({.hintText = "手数",
                                         .digits = 0,
                                         .showButtons = false,
                                         .onTapPosition = [&](QPoint p) { taps.push_back(p); }},
                                        host_);
    field->move(40, 30);
    field->show();
    EXPECT_FALSE(field->upButton()->isVisible());
    type(field->field(), "12");
    EXPECT_EQ(field->getText(), "12");
    QTest::mouseClick(field->field(), Qt::LeftButton);
    ASSERT_EQ(taps.size(), 1u);
    EXPECT_EQ(taps[0], host_->mapTo(host_->window(), QPoint(40, 30)));
}

TEST_F(StepperFields, TheCentredFieldReportsUpdatesOnlyWhenAskedAndKeepsItsLimit) {
    auto* field = new BoxCenterInputField(
        2, [&](const QString& t) { changes.push_back(t.toStdString()); }, QStringLiteral("数量"),
        {.iBase = 0.01, .iMaxLength = 10}, host_);
    field->show();
    field->updateText(QStringLiteral("12.5"), false);
    EXPECT_EQ(field->getText(), "12.5");
    EXPECT_TRUE(changes.empty());
    field->updateText(QStringLiteral("9999999.99"), true);
    field->plusCallback();
    EXPECT_EQ(field->getText(), "9999999.99");
    EXPECT_EQ(changes, std::vector<std::string>{"9999999.99"});
    // Its fallback is always 0.
    field->updateText(QStringLiteral("0"), false);
    field->lessCallback();
    EXPECT_EQ(field->getText(), "0.00");
    EXPECT_EQ(field->field()->alignment() & Qt::AlignHCenter, Qt::AlignHCenter);
    QTest::mouseClick(field->plusButton(), Qt::LeftButton);
    EXPECT_EQ(field->getText(), "0.01");
}

TEST_F(StepperFields, TheBoxedTextFieldFiltersItsKind) {
    struct Case {
        bool numbersOnly;
        std::optional<int> maxLength;
        const char* keys;
        const char* text;
    };
    const Case cases[] = {{false, {}, "rb 24 10", "rb2410"},
                          {true, {}, "a1 2b3", "123"},
                          {false, 4, "abcdef", "abcd"}};
    for (const Case& c : cases) {
        BoxInputField field(
            {.hintText = "代码", .maxLength = c.maxLength, .numbersOnly = c.numbersOnly}, host_);
        field.show();
        type(field.field(), c.keys);
        EXPECT_EQ(field.text().toStdString(), c.text) << c.keys;
    }
}

TEST_F(StepperFields, TheBoxedTextFieldHidesPasswordsAndReportsUpdates) {
    auto* eye = new QWidget;
    BoxInputField field({.hintText = "密码",
                         .onChanged = [&](const QString& t) { changes.push_back(t.toStdString()); },
                         .suffixIcon = eye,
                         .obscureText = true},
                        host_);
    field.show();
    EXPECT_EQ(field.field()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(field.isAncestorOf(eye));
    field.updateText(QStringLiteral("secret"));
    EXPECT_EQ(changes, std::vector<std::string>{"secret"});
    field.setObscureText(false);
    EXPECT_EQ(field.field()->echoMode(), QLineEdit::Normal);
    field.setEnabledState(false);
    EXPECT_FALSE(field.field()->isEnabled());
    EXPECT_EQ(field.outlineColor(), SkinMgr::OutLine());
}

}  // namespace
}  // namespace quillon
