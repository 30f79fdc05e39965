/*
 * Checks the order confirmation dialog: its answers, the box that switches confirmations off, its
 * title, its spacing and its size at several scales and window sizes. Most tests open it with
 * showCDialog, which returns a future and puts a route on the navigator of host_, and take the
 * dialog from that route; others construct it directly to measure it. Pressing a button makes the
 * future ready at once, but the event loop is drained before another dialog opens, so that the
 * closed one is out of the way.
 */
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <cmath>

#include "app/DataBase/settings/setting_data.h"
#include "app/PCData/font.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/buttons/my_text_button.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/UI/common/controls/styled_label.h"
#include "app/UI/common/dialogs/custom_dialog.h"
#include "app/UI/common/dialogs/futu_tra_dialog.h"
#include "app/UI/common/routes/navigator.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/language_switch.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;
using testing::ControlsTest;

class OrderConfirmation : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The title test expects the Chinese text that this locale supplies.
        S::load(intl::supportedLocales()[1]);
    }
    // Makes new labels on each call, since each dialog needs rows of its own. The last one can be
    // hidden before the dialog sees it.
    std::vector<QWidget*> rows(bool lastHidden = false) {
        std::vector<QWidget*> out{new QLabel(QStringLiteral("品种：螺纹钢2410")),
                                  new QLabel(QStringLiteral("方向：买入")),
                                  new QLabel(QStringLiteral("手数：2"))};
        if (lastHidden) out.back()->hide();
        return out;
    }
    // The future comes back through a parameter because the tests need both it and the dialog.
    // Returns null if no such dialog is on top. The route is looked up without draining events,
    // which relies on showCDialog pushing it before it returns.
    FutuTraDialog* open(engine::Future<std::optional<bool>>& answer,
                        std::optional<QString> title = {}, bool lastHidden = false) {
        answer = FutuTraDialog::showCDialog(rows(lastHidden), host_, std::move(title));
        auto* route = dynamic_cast<DialogRoute*>(Navigator::of(host_)->top());
        return route ? qobject_cast<FutuTraDialog*>(route->dialog()) : nullptr;
    }
    // QTest sends the click straight to the widget it is given, so it has to be the inner one that
    // handles the mouse.
    static void press(MyTextButton* button) {
        QTest::mouseClick(button->inkWell(), Qt::LeftButton);
    }
    // The application-wide setting itself, not a copy, so a test sees what the dialog writes to
    // it.
    BoolSetting& confirmation() { return SettingData::GetInstance().tradeConfirmation; }
};

TEST_F(OrderConfirmation, AnswersOkCancelOrNothingForAClickBeside) {
    struct Case {
        const char* press;
        std::optional<bool> expected;
    };
    // An empty optional keeps a click beside the dialog apart from Cancel, which answers false.
    for (const Case& c : {Case{"ok", true}, Case{"cancel", false}, Case{"outside", std::nullopt}}) {
        engine::Future<std::optional<bool>> answer;
        FutuTraDialog* dialog = open(answer);
        ASSERT_NE(dialog, nullptr) << c.press;
        const std::string what = c.press;
        if (what == "ok") press(dialog->okButton());
        if (what == "cancel") press(dialog->cancelButton());
        if (what == "outside")
            QTest::mouseClick(DialogRoute::of(dialog)->scope()->page(), Qt::LeftButton, {},
                              QPoint(4, 4));
        // Checked before events are drained: the answer must not wait for the route to finish
        // closing.
        ASSERT_TRUE(answer.isReady()) << c.press;
        EXPECT_EQ(answer.result().value(), c.expected) << c.press;
        // Lets the closed dialog go, so that the next case finds its own on top.
        drainEvents();
    }
}

TEST_F(OrderConfirmation, TickingTheBoxSwitchesFurtherConfirmationsOff) {
    engine::Future<std::optional<bool>> answer;
    FutuTraDialog* dialog = open(answer);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->checkBox()->value());
    QTest::mouseClick(dialog->checkBox(), Qt::LeftButton);
    // The setting changes with the tick itself, before any button is pressed, and so holds even
    // though this order is cancelled.
    EXPECT_FALSE(confirmation().get());
    // The dialog on screen stays, and still answers.
    press(dialog->cancelButton());
    EXPECT_EQ(answer.result().value(), std::optional<bool>(false));
    drainEvents();

    auto next = FutuTraDialog::showCDialog(rows(), host_);
    // With confirmations off nothing is pushed on the navigator.
    EXPECT_FALSE(Navigator::of(host_)->canPop());
    // True, but only on a later turn of the event loop.
    EXPECT_FALSE(next.isReady());
    drainEvents();
    ASSERT_TRUE(next.isReady());
    // The caller gets the same answer as for OK, so an order goes ahead without being asked about.
    EXPECT_EQ(next.result().value(), std::optional<bool>(true));
}

TEST_F(OrderConfirmation, TheTitleDefaultsToOrderConfirmation) {
    engine::Future<std::optional<bool>> answer;
    FutuTraDialog* dialog = open(answer);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), "下单确认");
    press(dialog->okButton());
    // The first dialog has to be gone before the second is looked up.
    drainEvents();
    dialog = open(answer, QStringLiteral("平仓确认"));
    EXPECT_EQ(dialog->titleLabel()->text(), "平仓确认");
}

TEST_F(OrderConfirmation, RowsAreEightApartAndAHiddenLastRowLeavesOnlyTheSixteen) {
    struct Case {
        bool lastHidden;
        std::vector<int> gaps;
        int beforeButtons;
    };
    // A visible row is followed by 8 and a hidden one by 0. The distance to the buttons is 24 in
    // both cases: the 8 after the last visible row plus 16. With the third row hidden, the 8 after
    // the second takes that place.
    for (const Case& c : {Case{false, {8, 8, 8}, 8 + 16}, Case{true, {8, 8, 0}, 8 + 16}}) {
        engine::Future<std::optional<bool>> answer;
        FutuTraDialog* dialog = open(answer, {}, c.lastHidden);
        ASSERT_NE(dialog, nullptr);
        drainEvents();
        EXPECT_EQ(dialog->rowGaps(), c.gaps);
        // From the last visible row to the buttons.
        QWidget* last = nullptr;
        // Rows are told from other labels by their full-width colon. Hidden ones are passed over,
        // so the last match is the lowest row on screen.
        for (QLabel* row : dialog->findChildren<QLabel*>())
            if (row->text().contains(u'：') && row->isVisible()) last = row;
        ASSERT_NE(last, nullptr);
        // The point at the full height is the edge just below the row, so the subtraction gives
        // the bare gap.
        const int rowBottom = last->mapTo(dialog, QPoint(0, last->height())).y();
        const int buttonTop = dialog->okButton()->mapTo(dialog, QPoint(0, 0)).y();
        EXPECT_EQ(buttonTop - rowBottom, c.beforeButtons) << c.lastHidden;
        press(dialog->okButton());
        drainEvents();
    }
}

TEST_F(OrderConfirmation, TheFrameTakesTheStandardWidthOrWhatItsLongestRowNeeds) {
    struct Case {
        int setting;
        double scale;
    };
    const QString chinese = QStringLiteral(
        "品种：上海期货交易所螺纹钢主力连续合约二零二四年十月交割（限价委托，当日有效）");
    const QString english = QStringLiteral(
        "Instrument: Shanghai Futures Exchange rebar main continuous contract, October 2024");
    // Setting 0 stands for a factor of 1 and setting 2 for 1.5, so the least width is expected to
    // grow by half.
    for (const Case c : {Case{0, 1.0}, Case{2, 1.5}}) {
        SCOPED_TRACE(c.setting);
        setScale(c.setting);
        // Shows the dialog and drains events first, because widths are not final until the layout
        // has run. The frame is found by its object name and is null if there is none.
        const auto frameOf = [](FutuTraDialog& dialog) {
            dialog.adjustSize();
            dialog.show();
            drainEvents();
            return dialog.findChild<QWidget*>(QStringLiteral("singleBg"));
        };
        FutuTraDialog standard(rows(), {}, host_);
        const QWidget* frame = frameOf(standard);
        ASSERT_NE(frame, nullptr);
        // Rounded in the same way for any factor, where a plain conversion would cut off a
        // fraction.
        EXPECT_EQ(frame->width(), std::lround(FutuTraDialog::kMinWidth * c.scale));

        for (const QString& text : {chinese, english}) {
            // In the trading panels' row font, which follows the scale.
            QLabel* row = styledLabel(text, Font::Font_DefaultSize_NormalWeight());
            FutuTraDialog wide({new QLabel(QStringLiteral("方向：买入")), row}, {}, host_);
            const QWidget* wideFrame = frameOf(wide);
            ASSERT_NE(wideFrame, nullptr);
            EXPECT_GT(wideFrame->width(), std::lround(FutuTraDialog::kMinWidth * c.scale));
            // The frame has to grow for the row; a row squeezed below its size hint would have its
            // text cut.
            EXPECT_GE(row->width(), row->sizeHint().width()) << text.toStdString();
            // The row keeps its padding of 16 on the right within the frame.
            const int rowRight = row->mapTo(wideFrame, QPoint(row->width(), 0)).x();
            EXPECT_LE(rowRight + UiScale::px(16), wideFrame->width()) << text.toStdString();
        }
    }
}

TEST_F(OrderConfirmation, InASmallWindowTheDialogStaysInsideAndItsRowsScroll) {
    const QString english = QStringLiteral(
        "Instrument: Shanghai Futures Exchange rebar main continuous contract, October 2024");
    struct Case {
        QSize room;
        bool scrolls;
    };
    // The largest room holds all eight rows; the two smaller ones must make the rows' area scroll
    // in at least one direction.
    const Case cases[] = {{{1280, 720}, false}, {{560, 420}, true}, {{420, 300}, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.room.width());
        std::vector<QWidget*> lines;
        for (int i = 0; i < 8; ++i)
            lines.push_back(styledLabel(i == 3 ? english : QStringLiteral("手数：%1").arg(i),
                                        Font::Font_DefaultSize_NormalWeight()));
        // Row 3 is the one with the long English text, the widest of the eight.
        QLabel* longRow = static_cast<QLabel*>(lines[3]);
        // The room is passed in, so small windows are tried without resizing a real one.
        FutuTraDialog dialog(lines, {}, host_, c.room);
        dialog.adjustSize();
        dialog.show();
        drainEvents();
        const QWidget* frame = dialog.findChild<QWidget*>(QStringLiteral("singleBg"));
        ASSERT_NE(frame, nullptr);
        const QRect shown(frame->mapTo(&dialog, QPoint(0, 0)), frame->size());
        // The frame and its shadow fit the window.
        EXPECT_LE(dialog.width(), c.room.width());
        EXPECT_LE(dialog.height(), c.room.height());
        EXPECT_LE(shown.width(), c.room.width());
        // Nothing is cut: the row keeps its whole width inside the scrolling area.
        EXPECT_GE(longRow->width(), longRow->sizeHint().width());
        QScrollArea* area = dialog.rowsArea();
        // A scroll bar's maximum is above zero only when the content is larger than the viewport.
        const bool scrolls =
            area->horizontalScrollBar()->maximum() > 0 || area->verticalScrollBar()->maximum() > 0;
        EXPECT_EQ(scrolls, c.scrolls);
        if (c.scrolls) {
            // Scrolled to the end, the row's right end comes into view.
            area->horizontalScrollBar()->setValue(area->horizontalScrollBar()->maximum());
            area->verticalScrollBar()->setValue(area->verticalScrollBar()->maximum());
            drainEvents();
            const int rowRight = longRow->mapTo(area->viewport(), QPoint(longRow->width(), 0)).x();
            // Measured in the viewport after scrolling; up to 16 scaled pixels past its edge are
            // allowed.
            EXPECT_LE(rowRight, area->viewport()->width() + UiScale::px(16));
        }
        EXPECT_TRUE(dialog.okButton()->isVisible());
        // The bottom edge of the button: the buttons stay in view because only the rows scroll.
        EXPECT_LE(dialog.okButton()->mapTo(&dialog, QPoint(0, dialog.okButton()->height())).y(),
                  dialog.height());
    }
}

// Shown over a real window at 100 %, 125 % and 150 %: the dialog, its frame and its buttons lie
// inside the window, however small, also when the window is made smaller while it shows, and
// the rows that do not fit scroll.
TEST_F(OrderConfirmation, AtEveryScaleTheDialogStaysInsideTheWindowItShowsOver) {
    const QString english = QStringLiteral(
        "Instrument: Shanghai Futures Exchange rebar main continuous contract, October 2024");
    const QSize windows[] = {{1280, 720}, {800, 600}, {640, 480}, {480, 360}};
    for (const int setting : {0, 1, 2}) {
        setScale(setting);
        SCOPED_TRACE(UiScale::factor());
        for (const bool shrunk : {false, true}) {
            SCOPED_TRACE(shrunk ? "made smaller after it opened" : "opened in the window");
            for (const QSize& window : windows) {
                SCOPED_TRACE(window.width());
                // The shrunk pass always opens at 1280 by 720 and takes the target size only once
                // the dialog is on screen, which tests the reaction to a resize and not just the
                // first layout.
                const QSize opened = shrunk ? QSize(1280, 720) : window;
                engine_->window().resize(opened);
                // The page is resized along with the window here, as the dialog's route belongs to
                // the page's navigator.
                host_->resize(opened);
                drainEvents();
                std::vector<QWidget*> lines;
                for (int i = 0; i < 10; ++i)
                    lines.push_back(
                        styledLabel(i == 3 ? english : QStringLiteral("手数：%1").arg(i),
                                    Font::Font_DefaultSize_NormalWeight()));
                // The market note under the price, wrapped to the frame's width.
                auto* note = new QLabel(QStringLiteral(
                    "The products of the Shanghai Futures Exchange do not support market orders, "
                    "and will automatically be converted to limit-up/down-price orders."));
                // Wrapping makes the label's height depend on its width, so a layout that ignores
                // this would cut off lines.
                note->setWordWrap(true);
                lines.push_back(note);
                auto answer = FutuTraDialog::showCDialog(lines, host_);
                auto* route = dynamic_cast<DialogRoute*>(Navigator::of(host_)->top());
                ASSERT_NE(route, nullptr);
                auto* dialog = qobject_cast<FutuTraDialog*>(route->dialog());
                ASSERT_NE(dialog, nullptr);
                drainEvents();
                if (shrunk) {
                    engine_->window().resize(window);
                    host_->resize(window);
                    drainEvents();
                }
                const QRect inside(QPoint(0, 0), window);
                // Everything is brought into the coordinates of the top-level window, so the
                // rectangles can be compared directly.
                const auto onWindow = [&](const QWidget* w) {
                    return QRect(w->mapTo(w->window(), QPoint(0, 0)), w->size());
                };
                const QWidget* frame = dialog->findChild<QWidget*>(QStringLiteral("singleBg"));
                ASSERT_NE(frame, nullptr);
                EXPECT_TRUE(inside.contains(onWindow(frame)))
                    << "frame " << onWindow(frame).x() << "," << onWindow(frame).y() << " "
                    << frame->width() << "x" << frame->height();
                for (const QWidget* button : {static_cast<QWidget*>(dialog->okButton()),
                                              static_cast<QWidget*>(dialog->cancelButton())}) {
                    EXPECT_TRUE(button->isVisible());
                    // The frame was found to lie inside the window, so buttons within the frame do
                    // too.
                    EXPECT_TRUE(onWindow(frame).contains(onWindow(button)));
                }
                // Nothing is cut off the frame: the title row and the rows' area stay within it.
                EXPECT_TRUE(onWindow(frame).contains(onWindow(dialog->rowsArea())));
                EXPECT_TRUE(onWindow(frame).contains(onWindow(dialog->titleLabel())));
                // The wrapped note gets the height its lines need at its width.
                EXPECT_GE(note->height(), note->heightForWidth(note->width()));
                press(dialog->okButton());
                // Clears this dialog away before the next of the 24 combinations opens on the same
                // navigator.
                drainEvents();
                ASSERT_TRUE(answer.isReady());
            }
        }
    }
}

}  // namespace
}  // namespace quillon
