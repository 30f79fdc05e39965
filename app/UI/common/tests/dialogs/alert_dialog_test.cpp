/*
 * Checks an alert dialog first as a widget, then as a route that returns an answer. The first test
 * builds it directly from a request and measures which parts exist and where they stand in the
 * box. The second opens it through DialogRoute, presses one of its ways out and reads the answer
 * from the returned future.
 */
#include <QLabel>

#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/buttons/my_text_button.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/UI/common/dialogs/custom_dialog.h"
#include "app/UI/common/dialogs/my_alert_dialog.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;
using testing::ControlsTest;

// Gives the widget's rectangle in the coordinates of the dialog's box. The widget has to be inside
// that box, as mapTo() needs an ancestor.
QRect inBox(QWidget* w, MyAlertDialog& dialog) {
    return QRect(w->mapTo(dialog.box(), QPoint(0, 0)), w->size());
}

TEST_F(ControlsTest, AlertDialogShowsOnlyTheButtonsItIsGiven) {
    struct Case {
        bool ok;
        bool cancel;
        bool confirmation;
    };
    const Case cases[] = {
        {true, false, false}, {true, true, false}, {true, true, true}, {false, false, true}};
    for (const Case& c : cases) {
        DialogRequest request;
        request.message = QStringLiteral("确认下单？");
        // A label left empty means no such button, and its accessor then returns null.
        if (c.ok) request.strOK = QStringLiteral("确定");
        if (c.cancel) request.strCancel = QStringLiteral("取消");
        request.showConfirmation = c.confirmation;
        MyAlertDialog dialog(
            request, [](bool) {}, host_);
        // Sizing, showing and draining the events come first so that the layout is done before any
        // geometry is read.
        dialog.adjustSize();
        dialog.show();
        drainEvents();
        const QRect box = dialog.box()->rect();
        // The padding and the 1-px border inside it.
        const int pad = 16 + 1;
        SCOPED_TRACE(::testing::Message() << c.ok << c.cancel << c.confirmation);
        EXPECT_EQ(box.width(), 360);
        EXPECT_GE(box.height(), 125);
        // These stop the test on a mismatch, so the pointers used below are not null.
        ASSERT_EQ(dialog.okButton() != nullptr, c.ok);
        ASSERT_EQ(dialog.cancelButton() != nullptr, c.cancel);
        ASSERT_EQ(dialog.confirmation() != nullptr, c.confirmation);
        if (c.ok) {
            const QRect ok = inBox(dialog.okButton(), dialog);
            // Aligned to the end of the lower row, which sits at the box's bottom.
            EXPECT_EQ(ok.right(), box.right() - pad);
            EXPECT_EQ(ok.bottom(), box.bottom() - pad);
            EXPECT_GE(ok.width(), 78);
            EXPECT_GE(ok.height(), 38);
            if (c.cancel) {
                // right() is the last pixel inside the button, so 1 leads to the edge and 8 is the
                // gap.
                EXPECT_EQ(inBox(dialog.cancelButton(), dialog).right() + 1 + 8, ok.left());
            }
        }
        if (c.confirmation) {
            const QRect check = inBox(dialog.confirmation(), dialog);
            EXPECT_EQ(check.left(), pad);
            if (c.ok) {
                EXPECT_NEAR(check.center().y(), inBox(dialog.okButton(), dialog).center().y(), 1);
            }
        }
    }
}

TEST_F(ControlsTest, AlertDialogAnswersThroughItsRoute) {
    struct Case {
        const char* press;
        // Pressing the barrier yields an invalid QVariant, so a caller can tell a dismissal from a
        // cancel, which is false.
        QVariant expected;
    };
    for (const Case& c : {Case{"ok", true}, Case{"cancel", false}, Case{"barrier", QVariant()}}) {
        std::vector<bool> changes;
        DialogRequest request;
        request.message = QStringLiteral("退出全屏？");
        request.strOK = QStringLiteral("确定");
        request.strCancel = QStringLiteral("取消");
        request.showConfirmation = true;
        request.confirmationCall = [&](bool v) { changes.push_back(v); };
        MyAlertDialog* dialog = nullptr;
        // The builder has to run within show(), as the pointer it sets is used straight
        // afterwards.
        auto answer = DialogRoute::show(host_, [&] {
            dialog = new MyAlertDialog(request);
            return dialog;
        });
        ASSERT_NE(dialog, nullptr);
        // Ticking the box reports through its own callback at once, before the dialog is answered.
        QTest::mouseClick(dialog->confirmation()->inkWell(), Qt::LeftButton);
        EXPECT_EQ(changes, std::vector<bool>{true});
        // Turned into a string so that == compares the text and not the addresses.
        const std::string press = c.press;
        if (press == "ok") QTest::mouseClick(dialog->okButton()->inkWell(), Qt::LeftButton);
        if (press == "cancel") QTest::mouseClick(dialog->cancelButton()->inkWell(), Qt::LeftButton);
        if (press == "barrier")
            QTest::mouseClick(DialogRoute::of(dialog)->scope()->page(), Qt::LeftButton, {},
                              QPoint(3, 3));
        // The answer is there as soon as the click returns, without running the event loop.
        ASSERT_TRUE(answer.isReady()) << c.press;
        EXPECT_EQ(answer.result().value(), c.expected) << c.press;
        // Lets work queued by closing this dialog run before the next one opens.
        drainEvents();
    }
}

}  // namespace
}  // namespace quillon
