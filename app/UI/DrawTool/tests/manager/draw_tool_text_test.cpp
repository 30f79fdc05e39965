// Texts and notes placed, typed into the text input, moved, undone and locked with pointer input
// on an offscreen chart canvas; the anchored kinds keep their place in the chart area.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QPainter>
#include <QPlainTextEdit>

#include "app/PCData/global_dialogs.h"
#include "app/UI/DrawTool/draw_tool_text.h"
#include "app/UI/DrawTool/draw_tool_text_input.h"
#include "app/UI/DrawTool/tests/drawing_chart_fixture.h"
#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/buttons/my_text_button.h"
#include "app/UI/common/dialogs/custom_dialog.h"
#include "app/UI/common/routes/modal_route.h"
#include "app/UI/common/routes/navigator.h"
#include "engine/core/ports.h"

namespace quillon::drawtool_test {
namespace {

using T = DrawingType;

// A flag picture for the notes: a pole and a pennant.
struct FlagImages final : ImageLoader {
    // The name is ignored, so every picture asked for through this loader is the same 30 x 30
    // flag.
    QPixmap pixmap(const std::string& /*name*/) override {
        QPixmap picture(30, 30);
        // A new QPixmap holds undefined pixels; without this fill the area around the flag would
        // be random.
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.fillRect(QRectF(6, 3, 3, 25), Qt::black);
        p.fillRect(QRectF(9, 3, 16, 11), Qt::black);
        return picture;
    }
};

// Fixture for the text kinds. Its helpers go through the real dialog, so a test has to open the
// input with a tap or a double click before it types or presses.
class TextDrawing : public VisitorDrawingTest {
  protected:
    void SetUp() override {
        VisitorDrawingTest::SetUp();
        engine::PortRegistry::current().install<ImageLoader>(std::make_shared<FlagImages>());
    }
    // The text input open over the window, if any.
    DrawToolTextInput* dialog() {
        // Only the topmost route is looked at, and both casts give null for another kind of route
        // or dialog. Null therefore means that no text input is on top, which is how the tests
        // check that it has closed.
        auto* route = dynamic_cast<DialogRoute*>(Navigator::of(canvas_.get())->top());
        return route ? qobject_cast<DrawToolTextInput*>(route->dialog()) : nullptr;
    }
    // Typed key by key, any character (the test library's key clicks take ASCII only).
    void typeText(const QString& text) {
        // The dialog must be open, as its field is used unchecked. The events carry key code 0 and
        // only a text, which lets a character such as 支 through. sendEvent returns after delivery,
        // so the events can live on the stack.
        Unscoped unscoped(*this);
        for (const QChar ch : text) {
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(dialog()->field(), &press);
            QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
            QCoreApplication::sendEvent(dialog()->field(), &release);
        }
    }
    // Presses a button of the dialog and lets its answer reach the drawing.
    void press(MyTextButton* button) {
        {
            // The inner block ends the life of this object before the event loop is pumped below.
            Unscoped unscoped(*this);
            QTest::mouseClick(button->inkWell(), Qt::LeftButton);
        }
        pumpFor(20);
    }
    void clickOutside() {
        {
            Unscoped unscoped(*this);
            // Clicks the page that holds the dialog, near its top left corner. This counts as
            // outside only while the dialog leaves that corner free.
            QTest::mouseClick(DialogRoute::of(dialog())->scope()->page(), Qt::LeftButton, {},
                              QPoint(4, 4));
        }
        pumpFor(20);
    }
    // Creates, types and confirms one drawing. The type must be one of the text kinds because of
    // the static_cast. The returned reference points to the object held in drawTools and dies with
    // it, so the typed text must not be empty: confirming an empty field removes the drawing.
    DrawToolText& place(T type, double bar, double price, const QString& typed) {
        manager().createByType(type);
        tap(at(bar, price));
        EXPECT_NE(dialog(), nullptr) << "the text input opens with the placing tap";
        auto& d = static_cast<DrawToolText&>(*manager().drawTools.back());
        // EXPECT_NE only records a failure and goes on, and ASSERT cannot be used in a function
        // that returns a value. Without this return the typing would go through a null dialog.
        if (!dialog()) return d;
        typeText(typed);
        press(dialog()->okButton());
        return d;
    }
    // What the user sees: the canvas painted.
    void paintCanvas() {
        // update() merely schedules a repaint; pumping the event loop is what gets it done. Text
        // sizes and positions are read after this.
        canvas_->update();
        pumpFor(10);
    }
    // Decodes the saved bytes instead of looking at the live drawing, so it checks what a reload
    // would see. No record and several records both give nullopt.
    std::optional<DrawToolInfo> storedRecord() {
        const auto& records = manager().store()->records();
        if (records.size() != 1) return std::nullopt;
        return DrawToolInfo::LoadFromBytes(records.front().bytes).info;
    }
};

struct TextCase {
    // GoogleTest finds this through the argument's type and prints the case name in a failure
    // instead of raw bytes.
    friend void PrintTo(const TextCase& c, std::ostream* out) { *out << c.name; }
    const char* name;
    T type;
    // Chooses the unit expected in the stored point, percent of the width or seconds, and with it
    // the tolerances.
    bool anchored;
};

class EachTextKind : public TextDrawing, public ::testing::WithParamInterface<TextCase> {};

// One drawing goes through all the steps and each step starts from the state the last one left, so
// their order matters. The reference d holds throughout because the text is never emptied.
TEST_P(EachTextKind, IsTypedMovedUndoneLockedAndEditedAgain) {
    const TextCase& c = GetParam();
    // Chinese and ASCII are mixed so that the conversion from QString to the UTF-8 std::string is
    // tested as well.
    const QString typed = QStringLiteral("支撑位 test");
    DrawToolText& d = place(c.type, 12, 120, typed);
    EXPECT_EQ(dialog(), nullptr) << "OK closes the dialog";
    ASSERT_EQ(manager().drawTools.size(), 1u);
    EXPECT_EQ(d.text, typed.toStdString());
    EXPECT_TRUE(d.isFinished());
    EXPECT_EQ(manager().drawState, DrawToolState::eDrawToolState_null);
    const auto record = storedRecord();
    ASSERT_TRUE(record) << "stored with its text";
    EXPECT_EQ(record->text, typed.toStdString());
    paintCanvas();
    grab(std::string(c.name) + "_placed");

    // Grabbed by its handle and moved five bars on.
    tap({3, 3});
    // Copied by value, since the drag changes centerPos and the undo is compared with this place.
    const QPointF centre = d.centerPos;
    tap(centre.toPoint());
    ASSERT_TRUE(d.isSelected);
    // Emptied so that the single entry expected further down can only come from the drag.
    d.history.clear();
    // For the free kinds this is a bar time, and five one-minute bars must add exactly 5 * 60 =
    // 300 seconds. For the anchored kinds the same field holds a whole percent, hence the
    // tolerance of 1.5 there.
    const std::int64_t storedX = storedRecord()->points.front().time;
    const QPoint from = centre.toPoint();
    // The cast drops the fraction of a pixel, so the pointer may stop just short of five spacings.
    // The position check therefore allows one bar spacing.
    drag(from, from + QPoint(static_cast<int>(5 * chart().fSpaceX), 0));
    paintCanvas();
    EXPECT_NEAR(d.centerPos.x(), centre.x() + 5 * chart().fSpaceX, chart().fSpaceX);
    ASSERT_EQ(d.history.size(), 1u);
    // The stored record holds where it was dragged to: a bar time, or the anchored place in
    // percent of the width.
    EXPECT_NEAR(static_cast<double>(storedRecord()->points.front().time - storedX),
                c.anchored ? 5 * chart().fSpaceX / chart().fChartWidth * 100 : 5 * 60,
                c.anchored ? 1.5 : 0);
    grab(std::string(c.name) + "_moved");

    // Undo puts it back.
    manager().recoverSelHistory();
    // A tap on the empty corner drops the selection before the place is measured.
    tap({3, 3});
    paintCanvas();
    // The anchored kinds come back to the whole percent they were kept in, on a bar.
    EXPECT_NEAR(d.centerPos.x(), centre.x(),
                c.anchored ? 0.01 * chart().fChartWidth + chart().fSpaceX : 0.5);
    EXPECT_EQ(d.text, typed.toStdString());

    // Locked: selected, but a drag leaves it where it is.
    tap(d.centerPos.toPoint());
    // The call names no drawing, which is why the tap before it selects the one to lock.
    manager().setSelectToolIsLock(true);
    // Deselected again, so that isSelected below must come from the press that begins the drag.
    tap({3, 3});
    const QPointF lockedAt = d.centerPos;
    drag(lockedAt.toPoint(), lockedAt.toPoint() + QPoint(60, 0));
    EXPECT_TRUE(d.isSelected);
    EXPECT_FALSE(canvas_->dragsDrawing);
    // The pointer went 60 px, so a tolerance of 1 px still tells a locked drawing from a moved
    // one.
    EXPECT_NEAR(d.centerPos.x(), lockedAt.x(), 1);
    manager().setSelectToolIsLock(false);

    // A double click opens the input with the text; cancelling keeps it.
    doubleClick(d.centerPos.toPoint());
    ASSERT_NE(dialog(), nullptr);
    EXPECT_EQ(dialog()->field()->toPlainText(), typed);
    press(dialog()->cancelButton());
    EXPECT_EQ(d.text, typed.toStdString());
    ASSERT_EQ(manager().drawTools.size(), 1u);

    // And a new text replaces it.
    doubleClick(d.centerPos.toPoint());
    ASSERT_NE(dialog(), nullptr);
    // Typed without clearing the field. The expected result, old text plus "!", also shows that
    // the caret starts behind the loaded text.
    typeText(QStringLiteral("!"));
    press(dialog()->okButton());
    EXPECT_EQ(d.text, typed.toStdString() + "!");
    EXPECT_EQ(storedRecord()->text, typed.toStdString() + "!");
}

// The case names become part of the test names, where GoogleTest takes only unique names of
// letters, digits and underscores. They also begin the names of the grabbed pictures.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EachTextKind,
    ::testing::Values(TextCase{"Text", T::eDrawingType_text, false},
                      TextCase{"AnchoredText", T::eDrawingType_anchoredText, true},
                      TextCase{"Note", T::eDrawingType_note, false},
                      TextCase{"AnchoredNote", T::eDrawingType_anchoredNote, true}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(TextDrawing, ANewTextLeftWithoutTextIsRemoved) {
    struct Case {
        const char* name;
        std::function<void()> close;
    };
    // The lambdas look the dialog up when they are called. While this table is built no input is
    // open yet, so a button fetched here would be read through null.
    const Case cases[] = {
        {"cancel", [&] { press(dialog()->cancelButton()); }},
        {"empty OK", [&] { press(dialog()->okButton()); }},
        {"click outside", [&] { clickOutside(); }},
    };
    for (const Case& c : cases) {
        // Each round needs an empty manager and store, which the last checks of the round before
        // have confirmed.
        manager().createByType(T::eDrawingType_note);
        tap(at(20, 125));
        ASSERT_NE(dialog(), nullptr) << c.name;
        EXPECT_EQ(manager().drawTools.size(), 1u) << "it exists while the input is open";
        c.close();
        EXPECT_EQ(dialog(), nullptr) << c.name;
        EXPECT_TRUE(manager().drawTools.empty()) << c.name;
        EXPECT_TRUE(manager().store()->records().empty()) << c.name;
    }
    // Confirming an emptied field removes an existing text too.
    DrawToolText& d = place(T::eDrawingType_text, 10, 118, QStringLiteral("abc"));
    // From the OK below on, d refers to a removed drawing and must not be used.
    doubleClick(d.centerPos.toPoint());
    ASSERT_NE(dialog(), nullptr);
    {
        Unscoped unscoped(*this);
        dialog()->field()->clear();
    }
    press(dialog()->okButton());
    EXPECT_TRUE(manager().drawTools.empty());
}

TEST_F(TextDrawing, TheFieldTakesAtMostAHundredCharacters) {
    manager().createByType(T::eDrawingType_text);
    tap(at(20, 125));
    ASSERT_NE(dialog(), nullptr);
    QPlainTextEdit* field = dialog()->field();
    // 99 letters leave room for one more: 字 becomes the 100th and b is refused. In UTF-8 that text
    // is 99 + 3 = 102 bytes, so the limit counts characters and not bytes.
    typeText(QString(99, QChar('a')));
    typeText(QStringLiteral("字b"));
    EXPECT_EQ(field->toPlainText(), QString(99, QChar('a')) + QStringLiteral("字"))
        << "the 101st character is refused";
    {
        Unscoped unscoped(*this);
        field->clear();
        // Inserted without key events, so the limit has to hold for text that arrives in one piece
        // too: 100 of the 150 stay.
        field->insertPlainText(QString(150, QChar('x')));
    }
    EXPECT_EQ(field->toPlainText(), QString(100, QChar('x'))) << "a paste is cut at the limit";
    grab("text_input_full", dialog());
    press(dialog()->okButton());
    // size() counts bytes; it equals the number of characters here only because x takes one byte.
    EXPECT_EQ(manager().drawTools.back()->text.size(), 100u);
}

TEST_F(TextDrawing, TheLineWeightSetsTheFontAndLongTextsWrap) {
    struct Case {
        double weight;
        int pixels;
    };
    for (const Case& c : {Case{1, 14}, Case{3, 18}}) {
        // Set before the drawing is made, since a new drawing takes its weight from these shared
        // defaults.
        DrawToolBase::defaults().lineWeight = c.weight;
        auto d = manager().getDrawToolByType(T::eDrawingType_text);
        EXPECT_EQ(static_cast<DrawToolText&>(*d).textFont().pixelSize(), c.pixels) << c.weight;
    }
    // The defaults outlive the loop; without the reset the text placed next would have weight 3.
    DrawToolBase::defaults() = {};
    DrawToolText& d = place(
        T::eDrawingType_text, 4, 130,
        QStringLiteral("a long remark about this level that goes on well past one line of text"));
    tap({3, 3});
    paintCanvas();
    EXPECT_LE(d.textWidth, DrawToolText::kWrapWidth);
    EXPECT_GT(d.textHeight, 2 * d.textFont().pixelSize()) << "wrapped onto further lines";
    // textOrigin is the top of the block, so half the height below it must be the anchor's y,
    // however many lines there are.
    EXPECT_NEAR(d.textOrigin().y() + d.textHeight / 2, d.centerPos.y(), 0.5)
        << "the anchor stays at the block's middle";
    // Picked anywhere in the wrapped block, also on its last line.
    const QPointF lastLine = d.textOrigin() + QPointF(30, d.textHeight - 3);
    tap(lastLine.toPoint());
    EXPECT_TRUE(d.isSelected);
    // Only 4 px past the right edge at mid height, so the picking margin on that side has to be
    // smaller than that.
    tap((d.textOrigin() + QPointF(d.textWidth + 4, d.textHeight / 2)).toPoint());
    EXPECT_FALSE(d.isSelected) << "right of the block";
    grab("text_wrapped");
}

TEST_F(TextDrawing, AnAnchoredTextStaysWhereItIsWhenTheChartScrolls) {
    DrawToolText& d = place(T::eDrawingType_anchoredText, 20, 120, QStringLiteral("fixed"));
    tap({3, 3});
    paintCanvas();
    const QPointF centre = d.centerPos;
    const std::int64_t time = d.points.front().time;
    // Scrolls by ten bars. A drawing tied to a bar would move with them; this one must keep its
    // pixels and take a new bar time once updatePosition has run.
    view().onDragKLine({-10 * chart().fSpaceX, 0});
    manager().updatePosition();
    paintCanvas();
    EXPECT_NEAR(d.centerPos.x(), centre.x(), 0.5);
    EXPECT_NEAR(d.centerPos.y(), centre.y(), 0.5);
    EXPECT_NE(d.points.front().time, time) << "its anchor moved under it instead";
}

TEST_F(TextDrawing, AnAnchoredPlaceIsKeptToWholePercent) {
    // 29 % and 58 % are the fractions whose product with 100 falls just below the percent.
    struct Case {
        double fraction;
        std::int64_t stored;
    };
    // 0.379 gives 37 and 0.457 gives 45, so the percent is cut and not rounded. In doubles 0.29 *
    // 100 is slightly below 29, and a bare cut would store 28.
    for (const Case& c : {Case{0.379, 37}, Case{0.457, 45}, Case{0.29, 29}, Case{0.58, 58}}) {
        auto made = manager().getDrawToolByType(T::eDrawingType_anchoredText);
        auto& d = static_cast<DrawToolTextAR&>(*made);
        d.addDrawPoint(kStart + 600, 120, false);
        d.text = "x";
        // Set after the point was added. The record must hold this place, 37 and 0.25 in the first
        // case, and not the bar time and price given above.
        d.arPos = QPointF(c.fraction, 0.25);
        const auto bytes = d.saveToFile();
        ASSERT_TRUE(bytes);
        auto read = DrawToolInfo::LoadFromBytes(*bytes);
        ASSERT_TRUE(read.info);
        ASSERT_EQ(read.info->points.size(), 1u);
        EXPECT_EQ(read.info->points[0].time, c.stored) << c.fraction;
        EXPECT_FLOAT_EQ(read.info->points[0].price, 0.25);

        // Loaded and written again it stays at the same percent.
        auto again = manager().getDrawToolByType(T::eDrawingType_anchoredText);
        again->loadFromSave(*read.info);
        auto& loaded = static_cast<DrawToolTextAR&>(*again);
        EXPECT_DOUBLE_EQ(loaded.arPos->x(), c.stored * 0.01);
        loaded.updatePos();
        EXPECT_NEAR(loaded.centerPos.x(), c.stored * 0.01 * chart().fChartWidth, 1e-6);
        // The second save starts from 29 * 0.01 and must give 29 again; otherwise each load and
        // save would shift the text one percent to the left.
        auto twice = DrawToolInfo::LoadFromBytes(*loaded.saveToFile());
        ASSERT_TRUE(twice.info);
        EXPECT_EQ(twice.info->points[0].time, c.stored) << c.fraction;
    }
}

TEST_F(TextDrawing, ANoteIsPickedAtItsIconUntilItsTextWasShown) {
    DrawToolInfo info;
    info.drawingType = T::eDrawingType_note;
    DrawPoint anchor;
    anchor.setPos(kStart + 20 * 60, 124);
    info.points = {anchor};
    info.text = "a note text";
    info.tailLength = 2;
    auto read = DrawToolInfo::LoadFromBytes(info.toBytes());
    ASSERT_TRUE(read.info);
    auto made = manager().getDrawToolByType(T::eDrawingType_note);
    made->loadFromSave(*read.info);
    made->updatePos();
    // Taken before the pointer is moved into the list. Moving the pointer leaves the object where
    // it is, so the reference stays good.
    auto& note = static_cast<DrawToolText&>(*made);
    manager().drawTools.push_back(std::move(made));
    paintCanvas();
    // y grows downward, so this is 24 px above the icon's centre, where the note's text appears
    // once it is shown.
    const QPoint aboveIcon = (note.centerPos + QPointF(0, -24)).toPoint();
    tap(aboveIcon);
    EXPECT_FALSE(note.isSelected) << "its text was never shown";
    tap(note.centerPos.toPoint());
    EXPECT_TRUE(note.isSelected);
    paintCanvas();
    grab("note_selected");
    EXPECT_GT(note.textWidth, 0) << "shown while selected";
    tap({3, 3});
    // The note is no longer selected, yet the area measured when its text was painted still picks
    // it.
    tap(aboveIcon);
    EXPECT_TRUE(note.isSelected) << "where its text was shown";
}

}  // namespace
}  // namespace quillon::drawtool_test
