#include <QLabel>

#include "app/DataBase/settings/setting_data.h"
#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/buttons/my_text_button.h"
#include "app/UI/common/buttons/round_check_box.h"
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
        S::load(intl::supportedLocales()[1]);
    }
    std::vector<QWidget*> rows(bool lastHidden = false) {
        std::vector<QWidget*> out{new QLabel(QStringLiteral("品种：螺纹钢2410")),
                                  new QLabel(QStringLiteral("方向：买入")),
                                  new QLabel(QStringLiteral("手数：2"))};
        if (lastHidden) out.back()->hide();
        return out;
    }
    FutuTraDialog* open(engine::Future<std::optional<bool>>& answer,
                        std::optional<QString> title = {}, bool lastHidden = false) {
        answer = FutuTraDialog::showCDialog(rows(lastHidden), host_, std::move(title));
        auto* route = dynamic_cast<DialogRoute*>(Navigator::of(host_)->top());
        return route ? qobject_cast<FutuTraDialog*>(route->dialog()) : nullptr;
    }
    static void press(MyTextButton* button) {
        QTest::mouseClick(button->inkWell(), Qt::LeftButton);
    }
    BoolSetting& confirmation() { return SettingData::GetInstance().tradeConfirmation; }
};

TEST_F(OrderConfirmation, AnswersOkCancelOrNothingForAClickBeside) {
    struct Case {
        const char* press;
        std::optional<bool> expected;
    };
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
        ASSERT_TRUE(answer.isReady()) << c.press;
        EXPECT_EQ(answer.result().value(), c.expected) << c.press;
        drainEvents();
    }
}

TEST_F(OrderConfirmation, TickingTheBoxSwitchesFurtherConfirmationsOff) {
    engine::Future<std::optional<bool>> answer;
    FutuTraDialog* dialog = open(answer);
    ASSERT_NE(dialog, nullptr);
    EXPECT_FALSE(dialog->checkBox()->value());
    QTest::mouseClick(dialog->checkBox(), Qt::LeftButton);
    EXPECT_FALSE(confirmation().get());
    // The dialog on screen stays, and still answers.
    press(dialog->cancelButton());
    EXPECT_EQ(answer.result().value(), std::optional<bool>(false));
    drainEvents();

    auto next = FutuTraDialog::showCDialog(rows(), host_);
    EXPECT_FALSE(Navigator::of(host_)->canPop());
    // True, but only on a later turn of the event loop.
    EXPECT_FALSE(next.isReady());
    drainEvents();
    ASSERT_TRUE(next.isReady());
    EXPECT_EQ(next.result().value(), std::optional<bool>(true));
}

TEST_F(OrderConfirmation, TheTitleDefaultsToOrderConfirmation) {
    engine::Future<std::optional<bool>> answer;
    FutuTraDialog* dialog = open(answer);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->titleLabel()->text(), "下单确认");
    press(dialog->okButton());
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
    for (const Case& c : {Case{false, {8, 8, 8}, 8 + 16}, Case{true, {8, 8, 0}, 8 + 16}}) {
        engine::Future<std::optional<bool>> answer;
        FutuTraDialog* dialog = open(answer, {}, c.lastHidden);
        ASSERT_NE(dialog, nullptr);
        drainEvents();
        EXPECT_EQ(dialog->rowGaps(), c.gaps);
        // From the last visible row to the buttons.
        QWidget* last = nullptr;
        for (QLabel* row : dialog->findChildren<QLabel*>())
            if (row->text().contains(u'：') && row->isVisible()) last = row;
        ASSERT_NE(last, nullptr);
        const int rowBottom = last->mapTo(dialog, QPoint(0, last->height())).y();
        const int buttonTop = dialog->okButton()->mapTo(dialog, QPoint(0, 0)).y();
        EXPECT_EQ(buttonTop - rowBottom, c.beforeButtons) << c.lastHidden;
        press(dialog->okButton());
        drainEvents();
    }
}

}  // namespace
}  // namespace quillon
