/*
 * Follows reminders from the message topic into the RemindPanel, which keeps a list of RemindData
 * and a matching list of cards, oldest first. A tick every 2000 ms lowers each reminder's showTime
 * and removes a card that has run out, and the tests step that time with a ManualClock instead of
 * waiting. The panel hears reminders only once showEx has mounted it; before that they go to the
 * DialogPresenter as toasts. The remaining tests cover the limit of five, clicks, placement in the
 * window and the separation between engines.
 */
#include <QLabel>
#include <QPushButton>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_processes.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/dialogs/remind_panel.h"
#include "app/UI/common/tests/controls/controls_fixture.h"
#include "app/UI/common/tests/dialogs/manual_clock.h"
#include "app/UI/common/tests/screen_looks.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/language_switch.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;
using testing::ControlsTest;
using testing::ManualClock;
using ms = std::chrono::milliseconds;

class ReminderStack : public ControlsTest {
  protected:
    void SetUp() override {
        ControlsTest::SetUp();
        // The titles expected below are Chinese, so that language is loaded before a card is
        // built.
        S::load(intl::supportedLocales()[1]);
        // The clock goes in before the panel is made, so that the tick the panel starts later
        // obeys advance().
        clock_.install();
        stack_ = new RemindPanel(&engine_->window());
        stack_->showEx(host_);
    }
    // Warnings by default: they stack, where a new success takes the old one's place.
    std::shared_ptr<RemindData> post(const std::string& text, std::int64_t ticks = 3,
                                     RemindType type = RemindType::warn) {
        // The object is shared with the panel, not copied for it: tests keep the returned pointer
        // and watch showTime fall. A value of 3 ticks means 6000 ms on screen.
        auto reminder = std::make_shared<RemindData>();
        reminder->strMsg = text;
        reminder->type = type;
        reminder->showTime = static_cast<int>(ticks);
        // The qualified name is needed because this member function hides the free function of the
        // same name.
        quillon::post(topics::kAddRemindInfo, reminder);
        return reminder;
    }
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const auto& r : stack_->reminders())
            out.push_back(r->strMsg);
        return out;
    }
    ManualClock clock_;
    // The pointer turns null when the panel is destroyed, which is how a later test sees that the
    // panel is gone.
    QPointer<RemindPanel> stack_;
};

TEST_F(ReminderStack, HoldsFiveAndDropsTheOldest) {
    // Five fit, so the sixth addition pushes out r1 and leaves r2 to r6 in their order.
    for (int i = 1; i <= 6; ++i)
        post("r" + std::to_string(i));
    EXPECT_EQ(shown(), (std::vector<std::string>{"r2", "r3", "r4", "r5", "r6"}));
    const auto cards = stack_->cards();
    ASSERT_EQ(cards.size(), 5u);
    // Oldest lowest, newest on top.
    EXPECT_GT(cards.front()->y(), cards.back()->y());
}

TEST_F(ReminderStack, ATickRemovesAtMostOneAndCountsNothingAfterIt) {
    post("A");
    post("B");
    // Both start at 3 and stand at 1 after the ticks at 2000 and 4000 ms. The tick at 6000 ms
    // takes A to zero, removes it and ends its pass there, so B is still at 1 and goes one tick
    // later, at 8000 ms.
    clock_.advance(ms(5999));
    EXPECT_EQ(shown(), (std::vector<std::string>{"A", "B"}));
    clock_.advance(ms(1));
    EXPECT_EQ(shown(), std::vector<std::string>{"B"});
    EXPECT_EQ(stack_->reminders()[0]->showTime, 1);
    clock_.advance(ms(2000));
    EXPECT_TRUE(shown().empty());
    EXPECT_TRUE(stack_->tickRunning());
    // The first tick that finds nothing stops it.
    clock_.advance(ms(2000));
    EXPECT_FALSE(stack_->tickRunning());
}

TEST_F(ReminderStack, EveryAdditionRestartsThePhaseForAllCards) {
    auto first = post("first");
    // The tick due at 2000 ms is called off by the addition at 1900 ms, and a new period of 2000
    // ms starts. At 3899 ms the first reminder is therefore still at 3, and at 3900 ms both drop
    // to 2 together.
    clock_.advance(ms(1900));
    post("second");
    clock_.advance(ms(1999));
    EXPECT_EQ(first->showTime, 3);
    clock_.advance(ms(1));
    EXPECT_EQ(first->showTime, 2);
    EXPECT_EQ(stack_->reminders()[1]->showTime, 2);
}

TEST_F(ReminderStack, ALiveReminderLivesTwentyTicksAndItsLinkOpensTheLivePage) {
    std::vector<std::string> opened;
    GlobalProcesses::setUrlLauncher([&](const std::string& url) {
        opened.push_back(url);
        return true;
    });
    // The link's target is the "Live" entry of the configuration; the reminder itself carries no
    // address.
    Config::GetInstance().set("Live", "https://live.example.test/room");
    post("正在直播[周报], 欢迎前往收看节目", 20, RemindType::live);
    // Twenty ticks of 2000 ms make 40000 ms, so one millisecond earlier the card must still be
    // there.
    clock_.advance(ms(39999));
    ASSERT_EQ(stack_->cards().size(), 1u);
    RemindItem* card = stack_->cards()[0];
    EXPECT_EQ(card->title()->text(), "视频直播中");
    ASSERT_NE(card->action(), nullptr);
    QTest::mouseClick(card->action(), Qt::LeftButton);
    drainEvents();
    EXPECT_EQ(opened, std::vector<std::string>{"https://live.example.test/room"});
    // Clicking the link did not prolong the card's life: the twentieth tick comes on time and
    // removes it.
    clock_.advance(ms(1));
    EXPECT_TRUE(stack_->cards().empty());
}

TEST_F(ReminderStack, RemoveAllStopsTheTickAndTheNextAdditionStartsIt) {
    post("a");
    post("b");
    // Removing everything stops the tick at once, unlike cards that run out, where the tick goes
    // on until it finds an empty list.
    quillon::post(topics::kRemoveAllRemindInfo);
    EXPECT_TRUE(shown().empty());
    EXPECT_FALSE(stack_->tickRunning());
    post("c");
    EXPECT_TRUE(stack_->tickRunning());
}

TEST_F(ReminderStack, TheCloseCrossRemovesItsOwnCardAndTheTickGoesOn) {
    post("keep");
    post("close me");
    // Cards stand in the same order as the reminders, so index 1 is the second one posted.
    RemindItem* card = stack_->cards()[1];
    QTest::mouseClick(card->closeButton(), Qt::LeftButton);
    EXPECT_EQ(shown(), std::vector<std::string>{"keep"});
    EXPECT_TRUE(stack_->tickRunning());
}

// Each kind's title and the live reminder's link read in the window's language in either
// skin at either scale.
TEST_F(ReminderStack, EveryKindReadsInTheWindowsLanguage) {
    const RemindType kinds[] = {RemindType::info, RemindType::warn, RemindType::error,
                                RemindType::notify, RemindType::live};
    for (const quillon::testing::ScreenLook& look : quillon::testing::everyScreenLook()) {
        quillon::testing::ScreenLookScope inForce(look, 0);
        const intl::ScreenLanguageCheck& check = inForce.check();
        ASSERT_TRUE(check.ready());
        // Five kinds fill the stack exactly, so none is pushed out, and the single info reminder
        // has no earlier success to replace. Live comes last, which puts the card with the link at
        // the back.
        for (const RemindType kind : kinds)
            post("m", 3, kind);
        ASSERT_EQ(stack_->cards().size(), 5u);
        EXPECT_NE(stack_->cards().back()->action(), nullptr);
        EXPECT_EQ(check.faults(*stack_, QStringLiteral("reminders")), "");
        // The stack is emptied before the next look, so that the next check sees only cards built
        // under its own language, skin and scale.
        quillon::post(topics::kRemoveAllRemindInfo);
        drainEvents();
    }
}

TEST_F(ReminderStack, KindsHaveTheirTitleAndColour) {
    struct Row {
        RemindType type;
        const char* title;
        QColor color;
    };
    // Info and notify share a colour and differ in their title. Warn and live take their colour
    // from the skin, the other three from fixed values.
    const Row rows[] = {{RemindType::info, "操作成功", QColor::fromRgba(0xFF08A68C)},
                        {RemindType::warn, "警告提示", SkinMgr::LinkFont()},
                        {RemindType::error, "操作失败", QColor::fromRgba(0xFFD94C58)},
                        {RemindType::notify, "提示", QColor::fromRgba(0xFF08A68C)},
                        {RemindType::live, "视频直播中", SkinMgr::TipFont()}};
    for (const Row& row : rows) {
        post("m", 3, row.type);
        RemindItem* card = stack_->cards().back();
        EXPECT_EQ(card->title()->text(), row.title) << toString(row.type);
        EXPECT_EQ(card->kindColor(), row.color) << toString(row.type);
    }
    EXPECT_EQ(toString(RemindType::warn), "RemindType.warn");
}

TEST_F(ReminderStack, AnErrorReminderShowsItsAction) {
    auto* reconnect = new QLabel(QStringLiteral("重新连接"));
    auto reminder = std::make_shared<RemindData>();
    reminder->strMsg = "断开";
    reminder->type = RemindType::error;
    // The label is made without a parent and handed over with the reminder. The card takes it into
    // its own widget tree, so it is deleted along with the card.
    reminder->action = reconnect;
    quillon::post(topics::kAddRemindInfo, reminder);
    ASSERT_EQ(stack_->cards().size(), 1u);
    EXPECT_EQ(stack_->cards()[0]->action(), reconnect);
    EXPECT_TRUE(stack_->cards()[0]->isAncestorOf(reconnect));
}

TEST_F(ReminderStack, SitsClearOfTheMainWindowsBarsAndLetsClicksThroughElsewhere) {
    post("x");
    const QRect column = stack_->column()->geometry();
    // The left distance is a scaled 56 plus an unscaled 10, while the bottom distance of 28 and
    // the width of 348 scale fully. QRect::bottom() is one less than the true edge, hence the
    // extra 1: with a height of 600 and a bottom of 571 the gap is 28.
    EXPECT_EQ(column.left(), UiScale::px(56) + 10);
    EXPECT_EQ(stack_->height() - column.bottom() - 1, UiScale::px(28));
    EXPECT_EQ(column.width(), UiScale::px(348));
    // The panel is larger than its column of cards. Its mask covers the column and leaves out the
    // point 50 to the right, so a click there reaches the widget underneath.
    EXPECT_TRUE(stack_->mask().contains(column.center()));
    EXPECT_FALSE(stack_->mask().contains(QPoint(column.right() + 50, column.center().y())));
}

TEST_F(ReminderStack, ASuccessTakesThePlaceOfTheSuccessOnScreen) {
    post("撤单成功", 3, RemindType::info);
    post("网络慢", 3, RemindType::warn);
    post("操作成功", 3, RemindType::info);
    // The second success removes the first and joins at the end instead of taking over its
    // position, so the warning now comes first.
    EXPECT_EQ(shown(), (std::vector<std::string>{"网络慢", "操作成功"}));
    EXPECT_EQ(stack_->cards().size(), 2u);
}

TEST_F(ReminderStack, AClickOnACardGoesToTheButtonBeneathAndTheCrossStillCloses) {
    auto* button = new QPushButton(QStringLiteral("做多"), host_);
    int clicks = 0;
    QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
    post("下单成功");
    const QRect column = stack_->column()->geometry();
    // The button is laid exactly under the cards: the column's corner is read as a window position
    // and converted to the host's coordinates. Lowering it keeps it beneath its siblings.
    button->setGeometry(QRect(host_->mapFrom(&engine_->window(), column.topLeft()), column.size()));
    button->show();
    button->lower();
    RemindItem* card = stack_->cards()[0];
    // The click is sent to the card's message label, yet the button must receive it while the card
    // stays. The click on the cross is kept by the card, so the count remains 1.
    QTest::mouseClick(card->message(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1) << "the card took the click";
    ASSERT_EQ(shown().size(), 1u);
    QTest::mouseClick(card->closeButton(), Qt::LeftButton);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(shown().empty());
}

TEST_F(ReminderStack, TheStackStandsAboveAnAreaItKeepsClearOf) {
    auto* dock = new QWidget(host_);
    // The dock covers rows 300 to 561 of the host, an area where the lowest cards would otherwise
    // stand.
    dock->setGeometry(0, 300, 800, 262);
    dock->show();
    RemindPanel::keepClearOf(dock);
    post("a");
    post("b");
    const QRect column = stack_->column()->geometry();
    const int dockTop = stack_->mapFromGlobal(dock->mapToGlobal(QPoint(0, 0))).y();
    EXPECT_LE(column.bottom(), dockTop - 1);
    EXPECT_FALSE(column.intersects(
        QRect(stack_->mapFromGlobal(dock->mapToGlobal(QPoint(0, 0))), dock->size())));
    // A hidden area no longer counts. After the next addition the column is back at its usual
    // distance of 28 from the bottom.
    dock->hide();
    post("c");
    EXPECT_EQ(stack_->height() - stack_->column()->geometry().bottom() - 1, UiScale::px(28));
}

TEST_F(ReminderStack, OnRemoveRemindTakesTheStackAwayForGood) {
    post("x");
    quillon::post(topics::kRemoveRemind);
    // The panel is looked at after pending events have run, since its deletion may be queued
    // rather than done inside the post.
    drainEvents();
    EXPECT_FALSE(stack_);
    post("after");  // nobody listens any more
}

TEST_F(ReminderStack, AChartWindowsStackSitsTenFromTheCorner) {
    engine::Engine& chart =
        engine::Application::instance()->createEngine({.key = "chart2", .index = 1});
    {
        // While the scope lives, the chart's engine is the current one, so post() reaches the
        // chart's panel and not the one made in SetUp.
        engine::Engine::Scope scope(chart);
        MultiWindow::init(std::vector<std::string>{R"({"key":"chart2","index":1})"});
        chart.window().resize(800, 600);
        chart.window().show();
        auto* stack = new RemindPanel(&chart.window());
        stack->showEx(&chart.window());
        post("x");
        const QRect column = stack->column()->geometry();
        // A chart window has no side or bottom bars to avoid, so both distances are a plain 10.
        EXPECT_EQ(column.left(), 10);
        EXPECT_EQ(stack->height() - column.bottom() - 1, 10);
        // The main window's stack did not hear the chart window's reminder.
        EXPECT_TRUE(stack_->reminders().empty());
    }
    // The engine is deleted after the inner block, when the scope that made it current has already
    // ended.
    delete &chart;
    drainEvents();
}

// Records the bottom toasts a window shows.
struct ToastRecorder : DialogPresenter {
    std::vector<QString> toasts;
    void showToast(const QString& text) override { toasts.push_back(text); }
    void showToastWidget(const QString&, const std::optional<std::string>&) override {}
    void showLoading(const QString&, bool) override {}
    void dismissLoading() override {}
    void showSuccess(const QString&) override {}
    void showDialog(DialogRequest, std::function<void(std::optional<bool>)>) override {}
};

TEST_F(ControlsTest, UntilTheStackIsMountedRemindersShowAsTheBottomToast) {
    auto toasts = std::make_shared<ToastRecorder>();
    GlobalDialogs::setDialogPresenter(toasts);
    // The panel exists but is not mounted yet, so the error still goes to the presenter.
    auto* stack = new RemindPanel(&engine_->window());
    GlobalDialogs::ShowError("网络连接失败");
    ASSERT_EQ(toasts->toasts.size(), 1u);
    EXPECT_EQ(toasts->toasts[0], QString::fromUtf8("网络连接失败"));
    EXPECT_TRUE(stack->reminders().empty());
    // From here on the stack takes the reminders: the toast count stays at 1 and the new message
    // shows up in the panel's list.
    stack->showEx(host_);
    GlobalDialogs::ShowInfo("保存成功");
    EXPECT_EQ(toasts->toasts.size(), 1u);
    ASSERT_EQ(stack->reminders().size(), 1u);
    EXPECT_EQ(stack->reminders()[0]->strMsg, "保存成功");
    // The presenter is global and would outlive this test, so it is taken out again.
    GlobalDialogs::setDialogPresenter(nullptr);
    delete stack;
}

}  // namespace
}  // namespace quillon
