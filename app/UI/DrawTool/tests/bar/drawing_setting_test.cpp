// The level settings dialogs of the Fibonacci retracement and the percentage drawing, typed
// into and clicked on a fixture chart: live edits, validation, reset and the stored levels.
#include <gtest/gtest.h>

#include <QLabel>

#include "app/PCData/user_default.h"
#include "app/UI/DrawTool/dialogs/drawing_setting.h"
#include "app/UI/DrawTool/draw_tool_fib.h"
#include "app/UI/DrawTool/tests/bar/bar_fixture.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/UI/common/buttons/select_color_button.h"
#include "app/UI/common/inputs/filtered_line_edit.h"
#include "app/generated/l10n.h"
#include "app/generated/own_texts.h"
#include "app/generated/tests/l10n/screen_language_check.h"

namespace quillon::drawtool_test {
namespace {

using T = DrawingType;

// Test bodies follow one pattern: place a drawing, open its dialog with openFor, drive the fields
// by focus and keys or the boxes and buttons by clicks, then compare the drawing itself with what
// the dialog shows.
class DrawingSettingTest : public DrawToolBarTest {
  protected:
    // The anchors are bar 10 at 105 and bar 25 at 120, so the line rises from point 0 to point 1.
    // The cast to a reference throws for a drawing type that has no levels.
    DrawToolLevels& placeLevels(T type) {
        return dynamic_cast<DrawToolLevels&>(place(type, {{10, 105}, {25, 120}}));
    }
    // Opens the dialog for the drawing and returns its body once it is on screen. The two kinds of
    // dialog carry different object names, so the name has to follow the drawing's type or the
    // search finds nothing.
    DrawingLevelsSetting& openFor(DrawToolLevels& drawing) {
        openDrawingSetting(canvas_.get(), manager(), drawing);
        const char* name = drawing.drawingType == T::eDrawingType_fibRetracement
                               ? DrawingFibRetracementSetting::kObjectName
                               : DrawingPercentageSetting::kObjectName;
        EXPECT_TRUE(pump([&] { return engine_->window().findChild<QWidget*>(name); }));
        // Past the opening transition, as a user's first click comes.
        pumpFor(400);
        body_ = dynamic_cast<DrawingLevelsSetting*>(engine_->window().findChild<QWidget*>(name));
        return *body_;
    }
    // Asks the navigator around the canvas whether it has something to pop. It tells that a dialog
    // is open, not which one.
    bool isOpen() const { return Navigator::of(canvas_.get())->canPop(); }
    bool waitClosed() {
        return pump([this] { return !isOpen(); });
    }
    // The keys go in one by one, so the live edit sees each step on the way: typing "0.25" passes
    // through "0", "0." and "0.2". The text is added to what the field holds, which is why callers
    // clear it first.
    void type(QWidget* field, const QString& text) {
        Unscoped unscoped(*this);
        field->setFocus();
        QTest::keyClicks(field, text);
    }
    // Selecting everything and pressing Backspace once empties the field in a single edit, so no
    // shortened number such as "0.23" reaches the drawing on the way.
    void clear(FilteredLineEdit* field) {
        Unscoped unscoped(*this);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
    }
    void press(QWidget* w) { clickAt(w, QPointF(w->rect().center())); }
    int shownCount(const DrawToolLevels& d) const {
        return static_cast<int>(std::count_if(d.levels.begin(), d.levels.end(),
                                              [](const FibData& l) { return l.isUse; }));
    }

    DrawingLevelsSetting* body_ = nullptr;
};

TEST_F(DrawingSettingTest, FieldsShowTheDrawing) {
    stock_.iDecimal = 3;
    DrawToolLevels& fib = placeLevels(T::eDrawingType_fibRetracement);
    DrawingLevelsSetting& d = openFor(fib);
    ASSERT_EQ(d.levelCount(), 10u);
    EXPECT_EQ(d.valueField(1)->text(), "0.236");
    // A whole ratio is shown without trailing zeros, although the field takes four decimals.
    EXPECT_EQ(d.valueField(6)->text(), "1");
    EXPECT_EQ(d.valueField(9)->text(), "2.618");
    // The expected text is built from the drawing's own price with the three decimals set on the
    // instrument above, so it holds wherever the anchor was placed.
    EXPECT_EQ(d.priceField(0)->text(), QString::number(fib.points[0].price, 'f', 3));
    EXPECT_EQ(d.colorButton(4)->selectTag(), 4);
    // Two columns: level r on the left, level 5 + r on its right.
    EXPECT_EQ(d.checkBox(0)->mapTo(&d, QPoint()).y(), d.checkBox(5)->mapTo(&d, QPoint()).y());
    // Both positions are mapped into the dialog's coordinates, because a widget's own position is
    // relative to its parent.
    EXPECT_LT(d.checkBox(0)->mapTo(&d, QPoint()).x(), d.checkBox(5)->mapTo(&d, QPoint()).x());
}

TEST_F(DrawingSettingTest, AtLeastTwoLevelsStayOn) {
    DrawToolLevels& fib = placeLevels(T::eDrawingType_fibRetracement);
    // Leaves just levels 0 and 1 on, the smallest number the dialog accepts, before the dialog
    // reads the drawing.
    for (std::size_t i = 2; i < fib.levels.size(); ++i)
        fib.levels[i].isUse = false;
    DrawingLevelsSetting& d = openFor(fib);
    // The count is taken after opening, so the steps compared below come from the clicks alone.
    const std::size_t steps = fib.history.size();
    press(d.checkBox(0));
    // The refused click has to leave no trace besides the warning: the level stays on, the box is
    // ticked again and no undo step is added.
    EXPECT_EQ(reminders.back(), Own().drawKeepTwoLines().toStdString());
    EXPECT_TRUE(fib.levels[0].isUse);
    EXPECT_TRUE(d.checkBox(0)->value());
    EXPECT_EQ(fib.history.size(), steps);
    // Switching a third one on is always allowed, and then one may go.
    press(d.checkBox(7));
    EXPECT_TRUE(fib.levels[7].isUse);
    press(d.checkBox(0));
    EXPECT_FALSE(fib.levels[0].isUse);
    EXPECT_EQ(shownCount(fib), 2);
    // The refused click added nothing. Level 7 going on (two to three shown) and level 0 going off
    // (three to two) are one step each.
    EXPECT_EQ(fib.history.size(), steps + 2);
    EXPECT_TRUE(isOpen()) << "a check-box warning leaves the dialog usable";
}

TEST_F(DrawingSettingTest, RatioEditsMoveTheLevelAtOnce) {
    DrawToolLevels& fib = placeLevels(T::eDrawingType_fibRetracement);
    DrawingLevelsSetting& d = openFor(fib);
    // The anchors' heights are kept because the level's line is expected at a fixed share of the
    // distance between them.
    const double y0 = fib.points[0].pos.y();
    const double y1 = fib.points[1].pos.y();
    clear(d.valueField(3));
    EXPECT_EQ(fib.levels[3].value, 0.5) << "an emptied field keeps the last value";
    type(d.valueField(3), "0.25");
    EXPECT_DOUBLE_EQ(fib.levels[3].value, 0.25);
    // Ratio 0 lies at the second anchor and ratio 1 at the first. With y1 = 100 and y0 = 200, for
    // instance, ratio 0.25 belongs at 125.
    EXPECT_NEAR(fib.levels[3].linePoints.first.y(), y1 + (y0 - y1) * 0.25, 1e-9);
    // Ratios take four decimals, as they are shown.
    clear(d.valueField(4));
    type(d.valueField(4), "0.78654");
    EXPECT_EQ(d.valueField(4)->text(), "0.7865");
    EXPECT_DOUBLE_EQ(fib.levels[4].value, 0.7865);
}

TEST_F(DrawingSettingTest, PricesTakeTheInstrumentsDecimals) {
    // Set before the dialog opens, since its price fields take their number of decimals from the
    // instrument.
    stock_.iDecimal = 5;
    DrawToolLevels& fib = placeLevels(T::eDrawingType_fibRetracement);
    DrawingLevelsSetting& d = openFor(fib);
    clear(d.priceField(1));
    type(d.priceField(1), "101.123456");
    // The sixth decimal is dropped, not rounded: rounding 101.123456 to five places would give
    // 101.12346.
    EXPECT_EQ(d.priceField(1)->text(), "101.12345");
    EXPECT_DOUBLE_EQ(fib.points[1].price, 101.12345);
    // Read after the first edit, so it is the height that belongs to 101.12345 and can be compared
    // with the height for 118.
    const double y = fib.points[1].pos.y();
    clear(d.priceField(1));
    type(d.priceField(1), "118");
    EXPECT_DOUBLE_EQ(fib.points[1].price, 118);
    // Canvas y grows downwards, so a higher price means a smaller y.
    EXPECT_LT(fib.points[1].pos.y(), y) << "the anchor moved up with its price";
}

// One kind of field that can be left empty, with its warning. The text is held as a pointer to a
// member function, so it is looked up when the test runs, in the language loaded then.
struct EmptyCase {
    const char* name;
    bool emptyRatio;
    QString (Own::*warning)() const;
};

class DrawingSettingEmpty : public DrawingSettingTest,
                            public ::testing::WithParamInterface<EmptyCase> {};

TEST_P(DrawingSettingEmpty, OkWithAnEmptyFieldWarnsAndStaysOpen) {
    DrawToolLevels& fib = placeLevels(T::eDrawingType_fibRetracement);
    // Kept before the dialog opens, because clearing the field and pressing OK must both leave it
    // as it was.
    const double price = fib.points[0].price;
    DrawingLevelsSetting& d = openFor(fib);
    clear(GetParam().emptyRatio ? d.valueField(2) : d.priceField(0));
    press(d.okButton());
    EXPECT_EQ(reminders.back(), (Own().*GetParam().warning)().toStdString());
    // Gives a closing dialog time to go. Without the wait, one that had just begun to close would
    // still count as open and the check would prove nothing.
    pumpFor(400);
    EXPECT_TRUE(isOpen());
    // Level 2 keeps its default of 0.382 in both cases, whichever field was emptied.
    EXPECT_EQ(fib.levels[2].value, 0.382);
    EXPECT_EQ(fib.points[0].price, price);
    // Cancel then: nothing at 0 is kept.
    press(d.cancelButton());
    EXPECT_TRUE(waitClosed());
    EXPECT_EQ(fib.levels[2].value, 0.382);
    EXPECT_EQ(fib.points[0].price, price);
}

// The case name becomes the last part of the test's name, so it must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Fields, DrawingSettingEmpty,
                         ::testing::Values(EmptyCase{"ratio", true, &Own::drawRatioEmpty},
                                           EmptyCase{"price", false, &Own::drawPriceEmpty}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(DrawingSettingTest, OkWritesTheFieldsAndCloses) {
    DrawToolLevels& fib = placeLevels(T::eDrawingType_fibRetracement);
    DrawingLevelsSetting& d = openFor(fib);
    clear(d.priceField(0));
    type(d.priceField(0), "130");
    press(d.okButton());
    EXPECT_TRUE(waitClosed());
    // The comparison is exact, as 130 has no fraction that a conversion from text could change.
    EXPECT_EQ(fib.points[0].price, 130);
}

TEST_F(DrawingSettingTest, CancelKeepsTheEditsForUndo) {
    DrawToolLevels& fib = placeLevels(T::eDrawingType_fibRetracement);
    DrawingLevelsSetting& d = openFor(fib);
    press(d.checkBox(8));
    // Stops the test here if the click did not switch the level off, since the undo below would
    // then have nothing to show.
    ASSERT_FALSE(fib.levels[8].isUse);
    press(d.cancelButton());
    EXPECT_TRUE(waitClosed());
    // Cancel closes the dialog but does not roll back: live edits are already in the drawing, and
    // undo is the way to take them back.
    EXPECT_FALSE(fib.levels[8].isUse);
    manager().recoverSelHistory();
    // The drawing is fetched again from the manager instead of through fib, so the check reads
    // whichever object is selected after the undo.
    DrawToolLevels& back = dynamic_cast<DrawToolLevels&>(*manager().selectTool);
    EXPECT_TRUE(back.levels[8].isUse);
}

TEST_F(DrawingSettingTest, ResetRestoresTheDefaultLevels) {
    DrawToolLevels& fib = placeLevels(T::eDrawingType_fibRetracement);
    // Changes a ratio, a switch and a colour on three different levels before opening, so that
    // reset has something to restore for each kind of setting. The colour and its index are
    // changed together to stay in agreement.
    fib.levels[1].value = 0.3;
    fib.levels[2].isUse = false;
    fib.levels[3].color = DrawToolLevels::levelPalette()[9];
    fib.levels[3].colorIndex = 9;
    DrawingLevelsSetting& d = openFor(fib);
    press(d.resetButton());
    // Reset acts on the drawing at once, without OK, and the fields, boxes and colour buttons must
    // follow it.
    EXPECT_EQ(fib.levels[1].value, 0.236);
    EXPECT_TRUE(fib.levels[2].isUse);
    EXPECT_EQ(fib.levels[3].colorIndex, 3);
    EXPECT_EQ(d.valueField(1)->text(), "0.236");
    EXPECT_TRUE(d.checkBox(2)->value());
    EXPECT_EQ(d.colorButton(3)->selectTag(), 3);
}

TEST_F(DrawingSettingTest, ResetLeavesAnIncompleteListAlone) {
    DrawToolLevels& fib = placeLevels(T::eDrawingType_fibRetracement);
    // Nine levels instead of ten no longer match the default list, and the dialog has to open with
    // what is there.
    fib.levels.pop_back();
    fib.levels[1].value = 0.3;
    DrawingLevelsSetting& d = openFor(fib);
    EXPECT_EQ(d.levelCount(), 9u);
    press(d.resetButton());
    EXPECT_EQ(fib.levels.size(), 9u);
    // The changed ratio stays at 0.3 where a full list would have gone back to 0.236.
    EXPECT_EQ(fib.levels[1].value, 0.3);
}

TEST_F(DrawingSettingTest, ClosingStoresTheLevelsForTheNextDrawing) {
    DrawToolLevels& fib = placeLevels(T::eDrawingType_fibRetracement);
    // As after loading from a record: colours without their indices.
    for (FibData& level : fib.levels)
        level.colorIndex = -1;
    // Palette entry 11 differs from the level's own position 0, so the stored "11" can come only
    // from looking up the colour.
    fib.levels[0].color = DrawToolLevels::levelPalette()[11];
    // This colour ends as "0" in the stored list, the index used when the lookup finds no entry.
    fib.levels[1].color = QColor(1, 2, 3);
    DrawingLevelsSetting& d = openFor(fib);
    press(d.checkBox(4));
    press(d.cancelButton());
    EXPECT_TRUE(waitClosed());
    // One letter per level in level order. The only "F" is level 4, switched off above, and the
    // list is stored even though the dialog was left through Cancel.
    EXPECT_EQ(UserDefault::GetStringListForKey("fibLocalUseData"),
              (std::vector<std::string>{"T", "T", "T", "T", "F", "T", "T", "T", "T", "T"}));
    EXPECT_EQ(UserDefault::GetStringListForKey("fibLocalColorData"),
              (std::vector<std::string>{"11", "0", "2", "3", "4", "5", "6", "7", "8", "9"}));
    // The index found for the colour is written back to the open drawing too, replacing the -1.
    EXPECT_EQ(fib.levels[0].colorIndex, 11);

    // A second drawing is placed after the lists are stored, and it must start from them instead
    // of the built-in defaults.
    DrawToolLevels& next = placeLevels(T::eDrawingType_fibRetracement);
    EXPECT_FALSE(next.levels[4].isUse);
    EXPECT_EQ(next.levels[0].color, DrawToolLevels::levelPalette()[11]);
}

TEST_F(DrawingSettingTest, PercentageShowsItsRatiosAndStoresItsOwnKeys) {
    DrawToolLevels& pct = placeLevels(T::eDrawingType_percentage);
    DrawingLevelsSetting& d = openFor(pct);
    ASSERT_EQ(d.levelCount(), 11u);
    EXPECT_FALSE(d.ratiosEditable());
    // The ratios of this drawing are fixed, so there is a label and no input field to return.
    EXPECT_EQ(d.valueField(0), nullptr);
    EXPECT_EQ(d.valueLabel(7)->text(), "0.67");
    // Six rows: level r on the left, level 6 + r on its right; the last row has no right one.
    const auto y = [&](std::size_t i) { return d.checkBox(i)->mapTo(&d, QPoint()).y(); };
    EXPECT_EQ(y(0), y(6));
    EXPECT_EQ(y(4), y(10));
    // With eleven levels the right column ends at level 10 in row 4. Level 5 stands alone in row
    // 5, because its partner would be level 11.
    EXPECT_GT(y(5), y(10));
    press(d.checkBox(10));
    press(d.okButton());
    EXPECT_TRUE(waitClosed());
    EXPECT_EQ(UserDefault::GetStringListForKey("percentLocalUseData").size(), 11u);
    EXPECT_EQ(UserDefault::GetStringListForKey("percentLocalUseData")[10], "F");
    // Each kind of drawing stores under its own keys, so closing this dialog must not write the
    // Fibonacci list.
    EXPECT_TRUE(UserDefault::GetStringListForKey("fibLocalUseData").empty());
}

TEST_F(DrawingSettingTest, ADrawingGoneMeanwhileIsLeftAlone) {
    DrawToolLevels& fib = placeLevels(T::eDrawingType_fibRetracement);
    DrawingLevelsSetting& d = openFor(fib);
    // Deletes the drawing under the open dialog. From here on the test goes through the dialog
    // only and does not read fib again.
    manager().setSelectToolDelete();
    EXPECT_EQ(d.drawing(), nullptr);
    // Typing, reset and OK each would normally change the drawing. With none left they must do
    // nothing to it, and OK must still close the dialog.
    clear(d.valueField(2));
    type(d.valueField(2), "0.4");
    press(d.resetButton());
    press(d.okButton());
    EXPECT_TRUE(waitClosed());
}

// Both dialogs read in the window's language: the title over them, every label and button,
// and the warnings.
TEST_F(DrawingSettingTest, TheDialogsReadInTheWindowsLanguage) {
    for (const int language : {0, 2}) {
        S::load(intl::supportedLocales()[static_cast<std::size_t>(language)]);
        // Lets the events caused by the language change run before anything is opened or checked.
        engine::testing::drainEvents();
        intl::ScreenLanguageCheck check(language);
        ASSERT_TRUE(check.ready());
        for (T kind : {T::eDrawingType_fibRetracement, T::eDrawingType_percentage}) {
            DrawingLevelsSetting& d = openFor(placeLevels(kind));
            EXPECT_EQ(check.faults(d), "") << language;
            const QString title = kind == T::eDrawingType_fibRetracement
                                      ? Own().drawFibonacciSettings()
                                      : Own().drawPercentSettings();
            bool titled = false;
            // The whole window is searched, because the title stands over the dialog's body and
            // not inside it.
            for (const QLabel* label : engine_->window().findChildren<QLabel*>())
                titled = titled || label->text() == title;
            EXPECT_TRUE(titled) << title.toStdString();
            // An emptied price makes OK raise its warning, which is the text checked next. The
            // dialog stays open after that, so Cancel has to close it before the next one opens.
            clear(d.priceField(0));
            press(d.okButton());
            EXPECT_EQ(check.faults({QString::fromStdString(reminders.back())}, "warning"), "");
            press(d.cancelButton());
            EXPECT_TRUE(waitClosed());
        }
    }
    // The language is shared by the whole process, so it is set back for the tests that run after
    // this one.
    S::load(intl::supportedLocales()[0]);
}

TEST_F(DrawingSettingTest, LooksInBothSkins) {
    for (int skin : {0, 1}) {
        // The skin is set before the dialog opens, so that the dialog is built in it.
        SkinMgr::setSkinIndex(skin);
        for (T kind : {T::eDrawingType_fibRetracement, T::eDrawingType_percentage}) {
            DrawingLevelsSetting& d = openFor(placeLevels(kind));
            const std::string name =
                std::string(kind == T::eDrawingType_percentage ? "percent" : "fib") +
                (skin == 0 ? "_dialog_day" : "_dialog_night");
            grabWidget(&engine_->window(), name);
            EXPECT_GT(d.width(), 300);
            press(d.cancelButton());
            EXPECT_TRUE(waitClosed());
        }
    }
    // The skin index also outlives the test and is set back to the first one.
    SkinMgr::setSkinIndex(0);
}

}  // namespace
}  // namespace quillon::drawtool_test
