/*
 * Drives the static GlobalDialogs calls against a shown engine window and checks the two places
 * their output can land: reminders sent through NotifyCenter, which the fixture collects in a
 * vector, and overlay widgets that the presenter puts on the window. Tests reach those widgets
 * through the presenter or by searching the window's children, then click them or let time pass.
 * Fades and time-outs advance only while the event loop runs, so waiting is done by pumping
 * events, not by sleeping. Answers to dialogs come back through callbacks that write into locals
 * of the test. The last part repeats the checks per language and measures whether the texts fit.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <memory>
#include <vector>

#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/remind_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/overlay_dialog.h"
#include "app/PCUI/overlay_loading.h"
#include "app/PCUI/overlay_presenter.h"
#include "app/PCUI/overlay_toast.h"
#include "app/UI/common/buttons/round_check_box.h"
#include "app/UI/common/popups/my_tool_tip.h"
#include "app/UI/common/popups/popup_panel.h"
#include "app/UI/common/routes/navigator.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/language_switch.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/application.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using engine::testing::drainEvents;
using engine::testing::pumpUntil;

// The label beside the dialog's "no more reminder" check box.
QString confirmationText(OverlayAlertDialog* dialog) {
    // The cast gives null when the text widget is not a QLabel; the empty string then fails the
    // caller's comparison instead of crashing. The dialog must have a confirmation box, so callers
    // assert that first.
    auto* label = qobject_cast<QLabel*>(dialog->confirmation()->text());
    return label ? label->text() : QString();
}

// Gives each test its own engine, window and presenter. The order in SetUp matters: the scope has
// to be open before the static calls, because they name no engine themselves.
class DialogsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The fixture owns this engine although it arrives as a reference: TearDown deletes it.
        engine_ = &engine::Application::instance()->createEngine({.key = "main"});
        scope_.emplace(*engine_);
        // The tests compute positions from this size: 400 is the horizontal centre, 250 the
        // vertical one, and 500 - 100 the lower edge of a plain toast.
        engine_->window().resize(800, 500);
        engine_->window().show();
        SkinMgr::setSkinIndex(1);
        // The default language, as the settings load it.
        S::load(intl::supportedLocales()[1]);
        presenter_ = &installOverlayPresenter();
        // The payload must be exactly a shared_ptr<RemindData>, otherwise any_cast throws. The
        // data is copied out, so the tests compare a snapshot taken at the moment of sending.
        remindSub_ = NotifyCenter::GetInstance().observeRaw(
            topics::kAddRemindInfo, [this](const NotifyData& d) {
                reminds_.push_back(*std::any_cast<std::shared_ptr<RemindData>>(d));
            });
    }
    void TearDown() override {
        // The scope refers to the engine, so it ends first. Draining afterwards lets events left
        // over from the deletion run now and not in the next test.
        scope_.reset();
        delete engine_;
        drainEvents();
    }
    // Finds the visible overlays of one type, in the order of the window's child list.
    template <class T>
    std::vector<T*> overlays() const {
        std::vector<T*> found;
        // Direct children only: a widget nested in a pop-up or in another overlay does not count
        // as a window-wide layer.
        for (T* w : engine_->window().findChildren<T*>(Qt::FindDirectChildrenOnly))
            if (w->isVisible()) found.push_back(w);
        return found;
    }
    // Pictures are for looking at by hand. The result of save() is ignored, so an unwritable
    // folder does not fail a test. The name "dialog" gives /tmp/dialog.png.
    void grab(const char* name) {
        engine_->window().grab().save(QStringLiteral("/tmp/%1.png").arg(name));
    }

    engine::Engine* engine_ = nullptr;
    // Optional so that TearDown can end the scope at a chosen moment, before the engine is
    // deleted.
    std::optional<engine::Engine::Scope> scope_;
    OverlayPresenter* presenter_ = nullptr;
    std::vector<RemindData> reminds_;
    engine::Subscription remindSub_;
};

// By default a message becomes a reminder and no toast. The display time is 3 unless the caller
// passes one, and -1 arrives unchanged.
TEST_F(DialogsTest, RemindersCarryKindAndDisplayTime) {
    GlobalDialogs::ShowInfo("a");
    GlobalDialogs::ShowWarning("b");
    GlobalDialogs::ShowError("c");
    // The window is the parent and deletes the label; the reminder merely refers to it.
    auto* reconnect = new QLabel("reconnect", &engine_->window());
    GlobalDialogs::ShowError("d", reconnect, true, -1);
    GlobalDialogs::ShowNotify("e");
    struct Row {
        const char* text;
        RemindType type;
        int showTime;
    };
    const Row rows[] = {{"a", RemindType::info, 3},
                        {"b", RemindType::warn, 3},
                        {"c", RemindType::error, 3},
                        {"d", RemindType::error, -1},
                        {"e", RemindType::notify, 3}};
    // Must stop the test on a mismatch, since the loop below indexes reminds_ by the row number.
    ASSERT_EQ(reminds_.size(), std::size(rows));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(reminds_[i].strMsg, rows[i].text);
        EXPECT_EQ(reminds_[i].type, rows[i].type) << rows[i].text;
        EXPECT_EQ(reminds_[i].showTime, rows[i].showTime) << rows[i].text;
    }
    EXPECT_EQ(reminds_[3].action.data(), reconnect);
    EXPECT_TRUE(overlays<OverlayToast>().empty());
}

// Passing false as the second argument bypasses the reminder topic and shows the text on the
// window instead.
TEST_F(DialogsTest, WithoutRemindTheTextGoesToAPlainToast) {
    GlobalDialogs::ShowInfo("保存成功", false);
    GlobalDialogs::ShowWarning("second", false);
    EXPECT_TRUE(reminds_.empty());
    // A new toast does not close the one already shown.
    const auto toasts = overlays<OverlayToast>();
    ASSERT_EQ(toasts.size(), 2u);
    EXPECT_EQ(toasts[0]->form(), OverlayToast::Form::plain);
    EXPECT_EQ(toasts[0]->text(), "保存成功");
    // QRect::bottom() is the last row inside the box, so one is added to get the edge: 399 + 1 =
    // 400. The centre is rounded down to whole pixels, for example (300 + 499) / 2 = 399, which is
    // why one pixel of difference is allowed.
    const QRect box = toasts[1]->box()->geometry();
    EXPECT_EQ(box.bottom() + 1, 500 - 100);
    EXPECT_NEAR(box.center().x(), 400, 1);
    // The condition is never true, so this simply runs the event loop for 300 ms and lets the
    // fade-in progress before the picture is taken.
    pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    grab("toast_plain");
    // Fade in, 2.3 s, fade out, then gone.
    EXPECT_TRUE(pumpUntil([&] { return overlays<OverlayToast>().empty(); },
                          std::chrono::milliseconds(4000)));
}

// The icon form sits at half the window height, 500 / 2 = 250, unlike the plain form near the
// lower edge.
TEST_F(DialogsTest, IconToastIsCentred) {
    GlobalDialogs::showInfoWidget("已复制");
    const auto toasts = overlays<OverlayToast>();
    ASSERT_EQ(toasts.size(), 1u);
    EXPECT_EQ(toasts[0]->form(), OverlayToast::Form::centered);
    EXPECT_NE(toasts[0]->findChild<QLabel*>("toastIcon"), nullptr);
    EXPECT_NEAR(toasts[0]->box()->geometry().center().y(), 250, 1);
    pumpUntil([] { return false; }, std::chrono::milliseconds(300));
    grab("toast_icon");
}

// Six messages go in and two reminders come out. A message counts only if it parses, its is_live
// is the number 1 and its title is not empty.
TEST_F(DialogsTest, LiveMessagesShortenTheTitle) {
    // Rebuilds that form for the test: "一" is three UTF-8 bytes, becomes three Latin-1 characters,
    // and is written out again as six bytes. ShowLive has to undo this to get the title back.
    auto perByte = [](const QString& title) {
        // The message reader hands the title over one character per UTF-8 byte.
        return QString::fromLatin1(title.toUtf8()).toStdString();
    };
    // Eleven characters is the longest title checked that stays whole. With twelve, the first ten
    // are kept and "..." follows, so both the A and the B disappear.
    const QString eleven = QStringLiteral("一二三四五六七八九十A");
    const QString twelve = eleven + QStringLiteral("B");
    GlobalDialogs::ShowLive(R"({"is_live":1,"title":")" + perByte(eleven) + "\"}");
    GlobalDialogs::ShowLive(R"({"is_live":1,"title":")" + perByte(twelve) + "\"}");
    // The next four are dropped without a reminder: not live, an empty title, text that is no
    // JSON, and is_live given as a string instead of a number.
    GlobalDialogs::ShowLive(R"({"is_live":0,"title":"x"})");
    GlobalDialogs::ShowLive(R"({"is_live":1,"title":""})");
    GlobalDialogs::ShowLive("not json");
    GlobalDialogs::ShowLive(R"({"is_live":"1","title":"x"})");
    ASSERT_EQ(reminds_.size(), 2u);
    EXPECT_EQ(reminds_[0].strMsg, "正在直播[一二三四五六七八九十A], 欢迎前往收看节目");
    EXPECT_EQ(reminds_[1].strMsg, "正在直播[一二三四五六七八九十...], 欢迎前往收看节目");
    EXPECT_EQ(reminds_[0].type, RemindType::live);
    // A live reminder stays for 20, not for the 3 of the ordinary kinds.
    EXPECT_EQ(reminds_[0].showTime, 20);
}

// Timeline: the first time-out is due at 1000 ms. The second call comes at about 600 ms and moves
// it to about 1600 ms. The check at about 1200 ms falls between the two, so a surviving first
// timer would be seen there.
TEST_F(DialogsTest, LoadingTimeoutIsReplacedByTheNextCall) {
    GlobalDialogs::ShowLoadingTime("first", 1);
    // Later calls reuse this overlay object, so the pointer stays good and shows the new message.
    OverlayLoading* overlay = presenter_->loading();
    EXPECT_TRUE(overlay->isVisible());
    pumpUntil([] { return false; }, std::chrono::milliseconds(600));
    GlobalDialogs::ShowLoadingTime("second", 1);
    EXPECT_EQ(overlay->message(), "second");
    // The first time-out would have fired by now; only the second one hides it.
    pumpUntil([] { return false; }, std::chrono::milliseconds(600));
    EXPECT_TRUE(overlay->isVisible());
    EXPECT_TRUE(pumpUntil([&] { return !overlay->isVisible(); }, std::chrono::milliseconds(1500)));
    // A time-out that has fired must also clear its pending state, not just hide the overlay.
    EXPECT_FALSE(GlobalDialogs::hasLoadingTimeout());
}

// A plain ShowLoading has no end of its own, so it must drop a timer left by an earlier
// ShowLoadingTime.
TEST_F(DialogsTest, ShowLoadingCancelsAPendingTimeout) {
    GlobalDialogs::ShowLoadingTime("wait", 1);
    GlobalDialogs::ShowLoading();
    OverlayLoading* overlay = presenter_->loading();
    EXPECT_EQ(overlay->message(), "加载中...");
    EXPECT_EQ(overlay->form(), OverlayLoading::Form::masked);
    EXPECT_FALSE(GlobalDialogs::hasLoadingTimeout());
    // Longer than the 1 s of the cancelled time-out; if that were still running, the overlay would
    // be hidden by now.
    pumpUntil([] { return false; }, std::chrono::milliseconds(1300));
    EXPECT_TRUE(overlay->isVisible());
    grab("loading_masked");
    // The mask takes the tap; only HideLoading closes it.
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_TRUE(overlay->isVisible());
    GlobalDialogs::HideLoading();
    EXPECT_FALSE(overlay->isVisible());
}

// Both forms appear on the same overlay object, so this also checks that the form switches after
// the overlay was hidden.
TEST_F(DialogsTest, TapFormClosesOnATapAndSuccessFormEndsAlone) {
    // The second argument selects the form that a tap closes.
    GlobalDialogs::ShowLoading("tap me", true);
    OverlayLoading* overlay = presenter_->loading();
    EXPECT_EQ(overlay->form(), OverlayLoading::Form::tapToDismiss);
    QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_FALSE(overlay->isVisible());

    GlobalDialogs::ShowSuccess("提交成功");
    EXPECT_EQ(overlay->form(), OverlayLoading::Form::success);
    EXPECT_TRUE(overlay->isVisible());
    grab("loading_success");
    // No tap and no HideLoading here: the success form has to hide by its own timer within this
    // limit.
    EXPECT_TRUE(pumpUntil([&] { return !overlay->isVisible(); }, std::chrono::milliseconds(2600)));
}

// One dialog is open at a time. Three requests give one open dialog and two in the queue, and each
// answer brings up the next.
TEST_F(DialogsTest, DialogsQueueAndAnswerOkCancelOrBarrier) {
    // Three outcomes per answer: true for OK, false for cancel, and nullopt for a tap on the
    // barrier.
    std::vector<std::optional<bool>> answers;
    auto ask = [&](const char* text, bool dismissible) {
        DialogRequest request;
        request.message = QString::fromUtf8(text);
        request.strOK = QStringLiteral("确定");
        request.strCancel = QStringLiteral("取消");
        request.barrierDismissible = dismissible;
        // The callback runs during the click that answers, so the size of answers is checked right
        // after each click without pumping events.
        GlobalDialogs::ShowDialog(nullptr, request).then([&](const auto& r) {
            answers.push_back(*r);
        });
    };
    ask("first", true);
    ask("second", false);
    ask("third", true);
    EXPECT_EQ(presenter_->queuedDialogs(), 2u);
    OverlayAlertDialog* dialog = presenter_->openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->panel()->width(), 360);
    grab("dialog");
    // QTest delivers the click straight to the widget it is given, so it must be the ink well that
    // handles the mouse, not the button around it.
    QTest::mouseClick(dialog->okButton()->inkWell(), Qt::LeftButton);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0], std::optional<bool>(true));

    // The second may not be dismissed: a tap outside leaves it open.
    dialog = presenter_->openDialog();
    ASSERT_NE(dialog, nullptr);
    // The dialog widget covers more than its panel. A point in its corner therefore lands on the
    // barrier.
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(answers.size(), 1u);
    QTest::mouseClick(dialog->cancelButton()->inkWell(), Qt::LeftButton);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[1], std::optional<bool>(false));

    // The pointer is fetched again after each answer, because the earlier one belongs to a dialog
    // that has been closed.
    dialog = presenter_->openDialog();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
    ASSERT_EQ(answers.size(), 3u);
    EXPECT_EQ(answers[2], std::nullopt);
    EXPECT_EQ(presenter_->openDialog(), nullptr);
}

// A pop-up with a dismissible barrier over the whole window.
class BarrierPopup : public PopupPanel {
  public:
    // Builds the content of the pop-up. The button is centred in the box: (300 - 100) / 2 = 100
    // and (200 - 40) / 2 = 80.
    QWidget* singleContainer(QWidget*) override {
        auto* box = new QWidget;
        box->setFixedSize(300, 200);
        button = new QPushButton(QStringLiteral("tip"), box);
        button->setGeometry(100, 80, 100, 40);
        return box;
    }
    // Null until singleContainer() has run, so it may be used only after the route was pushed. The
    // box owns the button.
    QPushButton* button = nullptr;
};

// Window-wide layers come after a pop-up and stay above it and its click layer, also above a
// pop-up opened after them: the toast shows on top, the tooltip and the dialog take the clicks.
TEST_F(DialogsTest, ToastsTooltipsAndDialogsStayAboveOpenPopups) {
    QWidget& window = engine_->window();
    Navigator* nav = Navigator::of(&window);
    auto route = std::make_unique<BarrierPopup>();
    // Taken before the move, since the navigator owns the route from then on. The pointer is
    // usable until the route is popped.
    BarrierPopup* popup = route.get();
    nav->push(std::move(route));
    // Waits for the opening animation to finish, so that the later hit tests work on final
    // positions.
    ASSERT_TRUE(pumpUntil([&] { return popup->controller()->isCompleted(); }));

    GlobalDialogs::ShowInfo("toast", false);
    MyToolTip tip(QStringLiteral("tip text"), popup->button, {}, popup->content());
    // Shows the tooltip directly, without a mouse that hovers over the button.
    ASSERT_TRUE(tip.ensureTooltipVisible());
    // The outer optional tells whether an answer came at all, the inner one holds it. A dismissed
    // dialog would be a set outer value with nullopt inside, distinct from no answer yet.
    std::optional<std::optional<bool>> answer;
    DialogRequest request;
    request.message = QStringLiteral("question");
    request.strOK = QStringLiteral("确定");
    GlobalDialogs::ShowDialog(nullptr, request).then([&](const auto& r) { answer = *r; });
    OverlayAlertDialog* dialog = presenter_->openDialog();
    ASSERT_NE(dialog, nullptr);
    // A pop-up opened later still goes below them.
    auto later = std::make_unique<BarrierPopup>();
    BarrierPopup* second = later.get();
    nav->push(std::move(later));
    ASSERT_TRUE(pumpUntil([&] { return second->controller()->isCompleted(); }));
    drainEvents();
    grab("layers_over_popup");

    const std::vector<OverlayToast*> toasts = overlays<OverlayToast>();
    ASSERT_EQ(toasts.size(), 1u);
    // Qt paints sibling widgets in the order of this list, so a higher index means further up. It
    // is a reference and shows the current order.
    const QObjectList& order = window.children();
    const auto at = [&](QObject* o) { return order.indexOf(o); };
    for (BarrierPopup* p : {popup, second}) {
        for (QWidget* layer :
             {static_cast<QWidget*>(p->barrier()), static_cast<QWidget*>(p->scope())})
            EXPECT_LT(at(layer), at(toasts[0]));
    }
    // childAt() looks up the topmost visible widget at a point, as a real click would.
    // QTest::mouseClick alone would not notice a layer lying over its target.
    const auto hit = [&](QPoint point) { return window.childAt(point); };
    const QRect tipBox = tip.tooltipGeometry();
    ASSERT_FALSE(tipBox.isEmpty());
    QWidget* onTip = hit(tipBox.center());
    ASSERT_NE(onTip, nullptr);
    // The widget found at the tooltip must be neither a pop-up's click layer nor something inside
    // it; otherwise the click would go to the pop-up.
    EXPECT_FALSE(popup->barrier()->isAncestorOf(onTip) || onTip == popup->barrier());
    EXPECT_FALSE(second->barrier()->isAncestorOf(onTip) || onTip == second->barrier());

    QWidget* ok = dialog->okButton()->inkWell();
    // childAt() takes window coordinates, so the centre is mapped out to the window here and back
    // into the found widget for the click.
    const QPoint okCentre = ok->mapTo(&window, ok->rect().center());
    QWidget* onOk = hit(okCentre);
    ASSERT_NE(onOk, nullptr);
    // The lookup returns the deepest child, which may be the ink well or a widget within it.
    EXPECT_TRUE(onOk == ok || ok->isAncestorOf(onOk));
    QTest::mouseClick(onOk, Qt::LeftButton, {}, onOk->mapFrom(&window, okCentre));
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, std::optional<bool>(true));
    // The click went to the dialog only: both pop-ups are still open.
    EXPECT_EQ(nav->history().size(), 2u);
    // Closes both pop-ups while the window still exists, then lets their closing events run.
    while (nav->canPop())
        nav->pop();
    drainEvents();
}

// An empty strCancel means no cancel button is made, so cancelButton() is null and has to be
// checked before use.
TEST_F(DialogsTest, OnlyGivenButtonsAndTheConfirmationBox) {
    std::vector<bool> changes;
    DialogRequest request;
    request.message = QStringLiteral("只有确定");
    request.strOK = QStringLiteral("确定");
    request.showConfirmation = true;
    request.confirmationVal = true;
    request.confirmationCall = [&](bool v) { changes.push_back(v); };
    GlobalDialogs::ShowDialog(nullptr, request);
    OverlayAlertDialog* dialog = presenter_->openDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->cancelButton(), nullptr);
    ASSERT_NE(dialog->confirmation(), nullptr);
    EXPECT_EQ(confirmationText(dialog), "不再提醒");
    EXPECT_TRUE(dialog->confirmation()->value());
    QTest::mouseClick(dialog->confirmation()->inkWell(), Qt::LeftButton);
    QTest::mouseClick(dialog->confirmation()->inkWell(), Qt::LeftButton);
    // The box starts checked, so the first click reports false and the second true. The starting
    // value itself is not reported.
    EXPECT_EQ(changes, (std::vector<bool>{false, true}));
    grab("dialog_confirmation");
}

// On both kinds the answer is ready on return and is true, with no dialog opened. Readiness is
// asserted first because result() is read without waiting.
TEST_F(DialogsTest, ExitFullDialogNeverAsksOnTheDesktopBranch) {
    for (auto kind : {TargetPlatform::Kind::windows, TargetPlatform::Kind::linux}) {
        TargetPlatform::GetInstance().setKind(kind);
        auto answer = GlobalDialogs::ShowExitFullDialog(nullptr);
        ASSERT_TRUE(answer.isReady());
        EXPECT_TRUE(answer.result().value());
        EXPECT_EQ(presenter_->openDialog(), nullptr);
    }
}

TEST_F(DialogsTest, TipsShowTheirTextAfterTheWait) {
    // Stands in for the real lookup. The code is compared in upper case, so "rb2405" matches and
    // returns the current tip, while "ag2406" has none and getFutuTip returns null.
    struct Tips final : FutuTipLookup {
        std::optional<int> futuTip(const std::string& code) override {
            return QString::fromStdString(code).toUpper() == "RB2405" ? tip : std::nullopt;
        }
        std::optional<int> tip;
    };
    const auto tips = std::make_shared<Tips>();
    engine::PortRegistry::current().install<FutuTipLookup>(tips);
    // An alias of the stub's field: assigning to it changes what the next lookup returns, with no
    // new installation.
    std::optional<int>& tip = tips->tip;
    EXPECT_EQ(GlobalDialogs::getFutuTip("ag2406", 14), nullptr);
    struct Row {
        int tip;
        bool detail;
        const char* image;
        QString start;
    };
    // Tips 1 and 2 have their own texts. The other values tried, 3 and 7, share the text about
    // price movement and the image of tip 2.
    const Row rows[] = {{1, false, "img/futuTip1B.png", "合约临近交割"},
                        {2, false, "img/futuTip2B.png", "该合约成交极不活跃"},
                        {3, false, "img/futuTip2B.png", "该合约价格波动较大"},
                        {1, true, "img/futuTip1B.png", "期货合约都有期限"},
                        {2, true, "img/futuTip2B.png", "该品种为不活跃品种"},
                        {7, true, "img/futuTip2B.png", "该品种合约近期价格波动"}};
    for (const Row& row : rows) {
        tip = row.tip;
        // The test takes ownership of the widget, so each pass of the loop deletes its own.
        std::unique_ptr<QWidget> widget(GlobalDialogs::getFutuTip("rb2405", 14, row.detail));
        ASSERT_NE(widget, nullptr);
        auto* image = widget->findChild<QLabel*>("tipImage");
        ASSERT_NE(image, nullptr);
        EXPECT_EQ(image->property("imageName").toString(), row.image);
        EXPECT_EQ(image->height(), 14);
        // Compares the beginning alone, so the rest of a text may change without touching this
        // table.
        EXPECT_TRUE(widget->property("tooltipMessage").toString().startsWith(row.start))
            << row.tip << " " << row.detail;
    }

    // The texts follow the language.
    const struct {
        int setting;
        int tip;
        bool detail;
        const char* start;
    } languages[] = {{0, 1, false, "Contract delivery"},
                     {0, 2, true, "This variety is an inactive variety"},
                     {0, 3, false, "The price of this contract fluctuates"},
                     {2, 1, false, "合約臨近交割"},
                     {2, 5, true, "該品種合約近期價格波動"}};
    for (const auto& language : languages) {
        // Settings 0, 1 and 2 are English, simplified and traditional Chinese. The language must
        // be applied before the widget is made, as its text is fetched at that point.
        intl::applyLanguage(language.setting);
        tip = language.tip;
        std::unique_ptr<QWidget> widget(GlobalDialogs::getFutuTip("rb2405", 14, language.detail));
        ASSERT_NE(widget, nullptr);
        EXPECT_TRUE(widget->property("tooltipMessage").toString().startsWith(language.start))
            << language.setting << " " << language.tip << " "
            << widget->property("tooltipMessage").toString().toStdString();
    }
    // Back to the language that SetUp loads.
    intl::applyLanguage(1);

    QWidget* host = GlobalDialogs::getCommonTooltip(new QLabel("主"), QStringLiteral("期货主力"),
                                                    std::chrono::milliseconds(50));
    host->setParent(&engine_->window());
    host->move(20, 20);
    host->show();
    // Made by hand so that no real cursor is needed. The last point is in global coordinates: the
    // host's offset of 20 plus 2 inside it.
    QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(22, 22));
    QApplication::sendEvent(host, &enter);
    QLabel* shown = nullptr;
    // The label does not exist until the 50 ms wait is over, so the search is repeated inside the
    // condition and keeps its last result.
    EXPECT_TRUE(pumpUntil([&] {
        shown = engine_->window().findChild<QLabel*>("commonTooltip");
        return shown && shown->isVisible();
    }));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->text(), "期货主力");
    grab("tooltip");
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(host, &leave);
    // Looks for the label being gone from the window, not just hidden.
    EXPECT_TRUE(pumpUntil([&] { return !engine_->window().findChild<QLabel*>("commonTooltip"); }));
}

// Every text of a widget fits the room its widget has: nothing is cut off.
void expectTextsFit(QWidget* root, const char* language) {
    // A button draws its text on one line, so comparing the text's advance with the inner width is
    // enough.
    for (QPushButton* b : root->findChildren<QPushButton*>()) {
        EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()), b->contentsRect().width())
            << language << ": " << b->text().toStdString();
    }
    // Compared with the size hint, because the indicator and its spacing need room besides the
    // text.
    for (QCheckBox* c : root->findChildren<QCheckBox*>()) {
        EXPECT_GE(c->width(), c->sizeHint().width()) << language << ": " << c->text().toStdString();
    }
    for (QLabel* l : root->findChildren<QLabel*>()) {
        // Labels without text, such as ones that show an image, have nothing to measure.
        if (l->text().isEmpty()) continue;
        // Lays the text out with the label's own alignment and wrapping. A wrapped text that is
        // too long grows in height, a single line in width, so both are checked.
        const QRect needed = l->fontMetrics().boundingRect(
            l->contentsRect(), int(l->alignment()) | (l->wordWrap() ? Qt::TextWordWrap : 0),
            l->text());
        EXPECT_LE(needed.height(), l->contentsRect().height())
            << language << ": " << l->text().toStdString();
        EXPECT_LE(needed.width(), l->contentsRect().width())
            << language << ": " << l->text().toStdString();
    }
}

TEST_F(DialogsTest, DialogTextsFollowTheLanguageAndFitInEachOfTheThree) {
    struct Language {
        int setting;
        const char* name;
        const char* loading;
        const char* noReminder;
    };
    // A null pointer means that no literal is given for that language; the comparison with S still
    // runs for all three.
    for (const Language& language :
         {Language{0, "en", "Loading...", nullptr}, Language{1, "zh_CN", "加载中...", "不再提醒"},
          Language{2, "zh_TW", nullptr, nullptr}}) {
        intl::applyLanguage(language.setting);
        // Made after the language was applied, so that its texts are the ones the dialogs should
        // show.
        const S texts;
        GlobalDialogs::ShowLoading();
        if (language.loading) {
            EXPECT_EQ(presenter_->loading()->message(), language.loading);
        }
        EXPECT_EQ(presenter_->loading()->message(), texts.loading());
        expectTextsFit(presenter_->loading(), language.name);
        grab((std::string("loading_") + language.name).c_str());
        GlobalDialogs::HideLoading();

        DialogRequest request;
        request.message = texts.exitFullTip();
        request.strOK = texts.ok();
        request.strCancel = texts.cancel();
        request.showConfirmation = true;
        GlobalDialogs::ShowDialog(nullptr, request);
        OverlayAlertDialog* dialog = presenter_->openDialog();
        ASSERT_NE(dialog, nullptr);
        // Lets pending layout events run, since the sizes measured below are not final before
        // that.
        drainEvents();
        ASSERT_NE(dialog->confirmation(), nullptr);
        EXPECT_EQ(confirmationText(dialog), texts.signWithoutReminder());
        if (language.noReminder) {
            EXPECT_EQ(confirmationText(dialog), language.noReminder);
        }
        expectTextsFit(dialog->panel(), language.name);
        grab((std::string("dialog_") + language.name).c_str());
        // Answering closes the dialog. If it stayed open, the next pass would merely queue its
        // request and openDialog() would return this one in the previous language.
        QTest::mouseClick(dialog->okButton()->inkWell(), Qt::LeftButton);
    }
}

}  // namespace
}  // namespace quillon
