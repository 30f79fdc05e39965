/*
 * Checks a time field made of three two-digit nodes and a pair of arrows. Mouse clicks and key
 * events go to the real child widgets, and the outcome is read from the joined time, the selected
 * part and the list of reported changes. The fixture collects those reports in told, so the tests
 * can check their order and number as well as the final time. Events are drained where selection
 * or focus has to settle before the next look.
 */
#include <QLineEdit>

#include "app/UI/common/buttons/hover_light.h"
#include "app/UI/common/inputs/time_input.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;
using testing::ControlsTest;

class TimeInputTest : public ControlsTest {
  protected:
    // Every report is kept as text@index, where 0 is hours, 1 minutes and 2 seconds: "59@1" says
    // that the minutes became 59.
    TimeInput* make(const char* h, const char* m, const char* s) {
        auto* input = new TimeInput(h, m, s, [this](const QString& text, int index) {
            told.push_back(text.toStdString() + "@" + std::to_string(index));
        });
        input->setParent(host_);
        input->resize(200, 32);
        input->show();
        drainEvents();
        return input;
    }
    static std::string time(TimeInput* input) {
        return (input->hours() + ":" + input->minutes() + ":" + input->seconds()).toStdString();
    }
    // A digit typed into a node: the node acts on the release.
    static void typeDigit(NumNode* node, int digit, Qt::KeyboardModifiers mods = {}) {
        const auto key = static_cast<Qt::Key>(Qt::Key_0 + digit);
        QTest::keyPress(node, key, mods);
        QTest::keyRelease(node, key, mods);
    }
    static void click(NumNode* node) {
        QTest::mouseClick(node, Qt::LeftButton);
        drainEvents();
    }
    std::vector<std::string> told;
};

TEST_F(TimeInputTest, ArrowsCarryAndBorrowAndStopAtBothEnds) {
    // A carry reports the clicked part first and then the larger ones: 01:00:00 one second down
    // gives 59@2, 59@1, 00@0. A step beyond either end of the day changes nothing and reports
    // nothing, even where only the hours or minutes would overflow, as in 23:59:30 one minute up.
    struct Case {
        const char* start[3];
        TimeInput_SelType part;
        bool up;
        const char* after;
        std::vector<std::string> told;
    };
    using P = TimeInput_SelType;
    const Case cases[] = {
        {{"00", "00", "59"}, P::seconds, true, "00:01:00", {"00@2", "01@1"}},
        {{"23", "59", "59"}, P::seconds, true, "23:59:59", {}},
        {{"23", "59", "30"}, P::minutes, true, "23:59:30", {}},
        {{"23", "10", "00"}, P::hours, true, "23:10:00", {}},
        {{"09", "59", "00"}, P::minutes, true, "10:00:00", {"00@1", "10@0"}},
        {{"01", "00", "00"}, P::seconds, false, "00:59:59", {"59@2", "59@1", "00@0"}},
        {{"00", "00", "00"}, P::seconds, false, "00:00:00", {}},
        {{"00", "00", "05"}, P::minutes, false, "00:00:05", {}},
        {{"05", "30", "00"}, P::hours, false, "04:30:00", {"04@0"}},
    };
    for (const Case& c : cases) {
        told.clear();
        TimeInput* input = make(c.start[0], c.start[1], c.start[2]);
        // Rows for the seconds skip the click, because the arrows of an untouched control act on
        // the seconds anyway.
        if (c.part != P::seconds) click(input->node(c.part));
        // Cleared again so that only what the arrow reports is compared, whatever the selecting
        // click may have done.
        told.clear();
        QTest::mouseClick(c.up ? input->upButton() : input->downButton(), Qt::LeftButton);
        EXPECT_EQ(time(input), c.after) << c.start[0] << ":" << c.start[1] << ":" << c.start[2];
        EXPECT_EQ(told, c.told) << c.after;
        delete input;
    }
}

TEST_F(TimeInputTest, NothingClickedTheArrowsActOnTheSecondsAndSelectThem) {
    TimeInput* input = make("10", "20", "30");
    QTest::mouseClick(input->upButton(), Qt::LeftButton);
    EXPECT_EQ(time(input), "10:20:31");
    // The time is right at once, but selection and focus are looked at only after pending events
    // have run.
    drainEvents();
    EXPECT_TRUE(input->node(TimeInput_SelType::seconds)->selected());
    EXPECT_TRUE(input->node(TimeInput_SelType::seconds)->hasFocus());
}

TEST_F(TimeInputTest, TypingFillsAPartAndMovesOn) {
    // The minutes start at 50 so that a 7 typed later has a 5 to stand behind.
    TimeInput* input = make("00", "50", "00");
    NumNode* hours = input->node(TimeInput_SelType::hours);
    click(hours);
    // The first digit replaces the tens and leaves the units, giving 10, and is reported at once.
    // The second gives 15 and completes the part.
    typeDigit(hours, 1);
    typeDigit(hours, 5);
    drainEvents();
    EXPECT_EQ(input->hours(), "15");
    EXPECT_EQ(input->selType(), TimeInput_SelType::minutes);
    NumNode* minutes = input->node(TimeInput_SelType::minutes);
    EXPECT_TRUE(minutes->selected());
    EXPECT_TRUE(minutes->hasFocus());
    // 70 is not below 60: the 7 goes to the second digit and completes the minutes.
    typeDigit(minutes, 7);
    drainEvents();
    EXPECT_EQ(input->minutes(), "57");
    EXPECT_EQ(input->selType(), TimeInput_SelType::seconds);
    NumNode* seconds = input->node(TimeInput_SelType::seconds);
    // The 4 makes 40 and the 2 makes 42, so each keystroke has its own report in told.
    typeDigit(seconds, 4);
    typeDigit(seconds, 2);
    drainEvents();
    EXPECT_EQ(input->seconds(), "42");
    // Both seconds digits typed: nothing is selected and the focus is gone.
    EXPECT_FALSE(seconds->selected());
    EXPECT_FALSE(input->isAncestorOf(QApplication::focusWidget()));
    EXPECT_EQ(told, (std::vector<std::string>{"10@0", "15@0", "57@1", "40@2", "42@2"}));
}

TEST_F(TimeInputTest, ANineInAFreshHoursNodeCompletesThem) {
    TimeInput* input = make("00", "00", "00");
    NumNode* hours = input->node(TimeInput_SelType::hours);
    click(hours);
    // 90 is no hour, so the 9 goes to the units and gives 09. That fills the part, and the
    // selection moves on after one key.
    typeDigit(hours, 9);
    EXPECT_EQ(input->hours(), "09");
    EXPECT_EQ(input->selType(), TimeInput_SelType::minutes);
}

TEST_F(TimeInputTest, ADigitThatFitsNeitherPlaceIsIgnoredAndTheNodeStaysUsable) {
    TimeInput* input = make("23", "00", "00");
    NumNode* hours = input->node(TimeInput_SelType::hours);
    click(hours);
    typeDigit(hours, 7);  // 73 and 27 are both 24 or more
    EXPECT_EQ(input->hours(), "23");
    EXPECT_TRUE(told.empty());
    // The cursor has not moved, so the 1 that follows still replaces the tens and turns 23 into
    // 13.
    EXPECT_EQ(hours->cursor(), 0);
    typeDigit(hours, 1);
    EXPECT_EQ(input->hours(), "13");
}

TEST_F(TimeInputTest, ModifiersPressesAndUnselectedNodesChangeNothing) {
    TimeInput* input = make("12", "00", "00");
    NumNode* hours = input->node(TimeInput_SelType::hours);
    typeDigit(hours, 1);  // not selected
    click(hours);
    for (auto mods : {Qt::ControlModifier, Qt::AltModifier, Qt::ShiftModifier})
        typeDigit(hours, 1, mods);
    // A press without a release: the node must not act yet.
    QTest::keyPress(hours, Qt::Key_1);
    EXPECT_EQ(input->hours(), "12");
    // Keypad digits count like the main row.
    QTest::keyRelease(hours, Qt::Key_1, Qt::KeypadModifier);
    EXPECT_EQ(input->hours(), "12");
    // Typing 1 over the tens of 12 gives 12 again, so the text cannot show that the key was taken.
    // The moved cursor and the single report do, and they also prove that none of the earlier keys
    // counted.
    EXPECT_EQ(hours->cursor(), 1);
    EXPECT_TRUE(told == std::vector<std::string>{"12@0"});
}

}  // namespace
}  // namespace quillon
