/*
 * Checks where the keyboard focus goes when the user clicks inside a region wrapped by
 * CustomKeyboardDismissOnTap. Each test builds a Page, puts the focus on a known widget, clicks,
 * and looks at who holds the focus afterwards. Clicks on empty space hand it to the shortcuts
 * node, while clicks on a button or text input are left to that control.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/UI/common/inputs/custom_keyboard_dismiss_on_tap.h"
#include "app/UI/common/tests/controls/controls_fixture.h"

namespace quillon {
namespace {

using testing::ControlsTest;

// A page with its own shortcut node and, in the wrapped region, a text input, a button and a
// plain label.
struct Page {
    explicit Page(QWidget* parent) {
        shortcuts = new QWidget(parent);
        shortcuts->setFocusPolicy(Qt::StrongFocus);
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        input = new QLineEdit;
        button = new QPushButton("下单");
        // The handler captures this, so a Page must not be copied or moved, nor its button clicked
        // after the Page is gone.
        QObject::connect(button, &QPushButton::clicked, [this] { ++presses; });
        label = new QLabel("空白处");
        column->addWidget(input);
        column->addWidget(button);
        column->addWidget(label);
        area = new CustomKeyboardDismissOnTap(body, shortcuts, parent);
        area->resize(300, 200);
        area->show();
        shortcuts->show();
    }
    QWidget* shortcuts;
    QLineEdit* input;
    QPushButton* button;
    QLabel* label;
    CustomKeyboardDismissOnTap* area;
    int presses = 0;
};

TEST_F(ControlsTest, ATapOnEmptySpaceGivesTheFocusBackToTheOwnersNode) {
    Page page(host_);
    // hasFocus() is true only in the active window, so activation has to be through before the
    // focus is set.
    engine_->window().activateWindow();
    engine::testing::drainEvents();
    page.input->setFocus();
    ASSERT_TRUE(page.input->hasFocus());
    // A label does not handle a mouse press itself, so it stands in for empty space.
    QTest::mouseClick(page.label, Qt::LeftButton);
    EXPECT_TRUE(page.shortcuts->hasFocus());
    // Again while it has the focus: nothing changes.
    QTest::mouseClick(page.area, Qt::LeftButton, {}, QPoint(295, 195));
    EXPECT_TRUE(page.shortcuts->hasFocus());
}

TEST_F(ControlsTest, ATapOnAControlInsideIsThatControlsAlone) {
    Page page(host_);
    engine_->window().activateWindow();
    engine::testing::drainEvents();
    page.input->setFocus();
    QTest::mouseClick(page.button, Qt::LeftButton);
    EXPECT_EQ(page.presses, 1);
    // The focus started on the input, so finding it on the shortcuts node would mean that the area
    // had reacted to the button's click.
    EXPECT_FALSE(page.shortcuts->hasFocus());
    // Moved away first, so that the input can have the focus afterwards only because of the click.
    page.shortcuts->setFocus();
    QTest::mouseClick(page.input, Qt::LeftButton);
    EXPECT_TRUE(page.input->hasFocus());
}

}  // namespace
}  // namespace quillon
