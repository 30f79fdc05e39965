// The watch list's groups on screen: the group strip that scrolls to every group, the name
// dialog's refusals and a rename to the group's own name, the picker's rows and counts and a tap
// beside it, where a new group is listed, the built-in groups' names in each language, and the
// manager inside the window at every scale.
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "app/DataBase/tests/favorites/favorites_test_support.h"
#include "app/PCData/global_startup.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCData/user_default.h"
#include "app/PCUI/watchlist/favorite_panel.h"
#include "app/PCUI/watchlist/group_dialogs.h"
#include "app/PCUI/watchlist/group_editor_list.h"
#include "app/PCUI/watchlist/group_manager.h"
#include "app/PCUI/watchlist/watch_widgets.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/small_switch.h"
#include "app/UI/common/controls/my_tab_bar.h"
#include "app/generated/l10n.h"
#include "app/generated/tests/l10n/script_check.h"
#include "engine/core/engine_window.h"
#include "engine/tests/engine_test_util.h"

namespace quillon::favorites_test {
namespace {

using Strings = std::vector<std::string>;

// Fixture for the tests below. Each test gets a 1280 × 720 host widget inside the engine's window
// and a watch list of three instruments. A test acts on the pages directly and calls pump() before
// it checks results that arrive through the event loop.
class GroupScreens : public FavoritesWindow {
  protected:
    void SetUp() override {
        FavoritesWindow::SetUp();
        visitor();
        favorites().setFavorites(stocks({"rb2410.SHF", "CL.NYM", "GC.CMX"}));
        // The engine's window is the Qt parent, yet TearDown deletes the host itself. Qt takes a
        // deleted child off its parent's list, so the window does not delete it a second time.
        host_ = new QWidget(&engine_->window());
        host_->resize(1280, 720);
        engine_->window().resize(1280, 720);
        engine_->window().show();
        host_->show();
    }
    // The order matters: open overlays go first, then the host they were opened on, and the pump
    // lets the events these leave behind run while the engine still exists. Only then does the
    // base class take its part down.
    void TearDown() override {
        for (auto* panel : engine_->window().findChildren<FloatingPanel*>())
            panel->removeOverlay();
        delete host_;
        pump();
        FavoritesWindow::TearDown();
    }
    // Runs the waiting events. The test's scope_ on the engine is released while they run and
    // taken again afterwards, so the test body holds it between pumps but the event handlers run
    // without it.
    void pump() {
        scope_.reset();
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
    }
    // Releases and retakes scope_ as pump() does, around a wait for a condition. The result is
    // kept in a local so that the scope is back before returning, whether or not the condition
    // came true.
    bool pumpUntil(const std::function<bool()>& pred) {
        scope_.reset();
        const bool held = engine::testing::pumpUntil(pred);
        scope_.emplace(*engine_);
        return held;
    }
    // The open name dialog (the dialogs carry no meta-object of their own: found by name).
    NewGroupPage* nameDialog() {
        // The cast is not checked at run time, so the object name must belong to a NewGroupPage
        // and to no other widget under the window. With no dialog open findChild gives null, and
        // the cast keeps it null.
        return static_cast<NewGroupPage*>(engine_->window().findChild<QWidget*>("newGroupPage"));
    }
    QWidget* host_ = nullptr;
};

TEST_F(GroupScreens, TheGroupStripReachesEveryGroupAndKeepsTheChosenOneInView) {
    for (const char* name :
         {"短线一二三四五六", "长线", "中线甲乙丙丁戊己", "波段", "套利组合一二三"})
        favorites().addGroup(name);
    FavoritePage page(host_);
    page.setGeometry(0, 0, 320, 600);
    page.show();
    pump();
    MyTabBar& strip = *page.groupTabs();
    // Taken from the page's own groups, so the test holds whatever number of built-in groups
    // stands before the five added here.
    const int count = static_cast<int>(page.groups().size());
    ASSERT_EQ(strip.tabCount(), count) << "a tab for every group";
    ASSERT_GT(strip.maxScrollExtent(), 0) << "the groups overflow the strip";
    // A tab's box lies in the strip's unscrolled coordinates, so the scroll offset is taken off
    // before comparing. In a strip 320 wide, a box at x 300 with width 80 covers 300 to 379 and is
    // not in view at offset 0. At offset 100 it covers 200 to 279 and is. A box that is partly cut
    // counts as hidden.
    const auto inView = [&](int i) {
        const QRect box = strip.tabBox(i)->geometry().translated(-qRound(strip.scrollOffset()), 0);
        return strip.rect().contains(box);
    };
    EXPECT_TRUE(inView(0));
    EXPECT_FALSE(inView(count - 1));
    // The wheel brings each hidden group into view in turn, and a tap there picks it.
    const auto wheel = [&](int dy) {
        // The pixel delta stays empty and the turn is given as an angle in eighths of a degree:
        // 120 is one 15-degree notch of a common wheel. A negative value moves on to later groups,
        // a positive one back.
        QWheelEvent event(QPointF(10, 10), strip.mapToGlobal(QPointF(10, 10)), {}, {0, dy},
                          Qt::NoButton, {}, Qt::NoScrollPhase, false);
        // sendEvent delivers the event before it returns, so the loops below can test inView()
        // after each notch without a pump.
        QApplication::sendEvent(&strip, &event);
    };
    for (int i = 1; i < count; ++i) {
        // The limit of 100 notches turns a strip that never gets there into a failed check instead
        // of an endless loop. The offset is not reset between groups, so the search for group i +
        // 1 goes on from where group i came into view.
        for (int n = 0; n < 100 && !inView(i); ++n)
            wheel(-120);
        ASSERT_TRUE(inView(i)) << "group " << i << " is never shown whole";
    }
    QWidget* last = strip.tabBox(count - 1);
    QTest::mouseClick(last, Qt::LeftButton, {}, last->rect().center());
    EXPECT_EQ(page.iSelGroup(), count - 1);
    // The index and the page's content are checked separately, as a tap has to change both the
    // marked tab and the group whose instruments are listed.
    EXPECT_EQ(page.page()->group(), page.groups().back());
    // The chosen group's label turns orange as the selection settles on it.
    ASSERT_TRUE(pumpUntil([&] { return strip.tabLabelColor(count - 1) == SkinMgr::Orange(); }));
    // The first group was chosen before the tap, so its label must have gone back to the normal
    // font colour once the orange has settled on the last one.
    EXPECT_EQ(strip.tabLabelColor(0), SkinMgr::Font());
    for (int n = 0; n < 100 && !inView(0); ++n)
        wheel(120);
    EXPECT_TRUE(inView(0)) << "the wheel goes back to the first";
    // A tap scrolls the chosen group to the middle as far as the strip allows.
    QWidget* second = strip.tabBox(1);
    QTest::mouseClick(second, Qt::LeftButton, {}, second->rect().center());
    EXPECT_EQ(page.iSelGroup(), 1);
    ASSERT_TRUE(
        pumpUntil([&] { return strip.scrollOffset() == strip._tabCenteredScrollOffset(1); }));
    // A narrower panel still shows the chosen group.
    page.setGeometry(0, 0, 240, 600);
    pump();
    EXPECT_TRUE(inView(1));
}

TEST_F(GroupScreens, TheNameDialogRefusesEmptyAndTakenNamesAndLetsARenameKeepItsName) {
    favorites().addGroup("长线");
    // One press of OK. An empty initial name opens the dialog for a new group, any other for a
    // rename of that group. When warning is set, the answer is not looked at, because the dialog
    // must not have answered.
    struct Case {
        const char* initial;
        const char* typed;
        std::optional<std::string> answer;
        const char* warning;
    };
    // Built-in names count as taken, 全部 included, beside the user's own 长线. Three spaces are
    // accepted as they stand, so names are not trimmed. Renaming 长线 to 长线 closes without a warning
    // and answers with no name, which tells the caller to change nothing.
    const std::vector<Case> cases = {
        {"", "", std::nullopt, "分组名字不能为空"},
        {"", "期货", std::nullopt, "分组已经存在"},
        {"", "全部", std::nullopt, "分组已经存在"},
        {"", "长线", std::nullopt, "分组已经存在"},
        {"", "   ", "   ", nullptr},
        {"", "短线", "短线", nullptr},
        {"长线", "长线", std::nullopt, nullptr},
        {"长线", "", std::nullopt, "分组名字不能为空"},
        {"长线", "期货", std::nullopt, "分组已经存在"},
        {"长线", "中线", "中线", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.initial) + " -> " + c.typed);
        // The messages are compared as a whole list further down, so one left from the case before
        // would fail this one.
        forgetMessages();
        bool answered = false;
        std::optional<std::string> got;
        // The callback writes to this round's locals by reference. The dialog therefore has to be
        // gone before the round ends, and both branches below see to that.
        NewGroupPage* dialog =
            NewGroupPage::open(host_, c.initial, [&](std::optional<std::string> name) {
                answered = true;
                got = std::move(name);
            });
        // Taken before OK is pressed, since the dialog may no longer exist afterwards. A QPointer
        // turns null when its object is destroyed, so the last check of the round proves that the
        // panel was deleted and not merely hidden.
        QPointer<FloatingPanel> panel = dialog->panel();
        dialog->field()->setText(QString::fromUtf8(c.typed));
        dialog->onPressOk();
        pump();
        if (c.warning) {
            EXPECT_EQ(infos, (Strings{c.warning}));
            EXPECT_FALSE(answered) << "the dialog stays open";
            EXPECT_TRUE(panel);
            // A refused dialog is still open, so it is cancelled here. This comes after the check
            // of answered, so whatever a cancel reports cannot disturb that check.
            dialog->onPressCancel();
            pump();
        } else {
            EXPECT_TRUE(infos.empty() && errors.empty()) << "no warning";
            EXPECT_TRUE(answered);
            EXPECT_EQ(got, c.answer);
        }
        EXPECT_FALSE(panel) << "closed";
    }
    // Opened with an empty callback, so cancelling must also work when nobody waits for an answer.
    // Of the nine characters set, the field keeps the first eight, 一 to 八, and drops 九.
    NewGroupPage* dialog = NewGroupPage::open(host_, "", {});
    dialog->field()->setText(QStringLiteral("一二三四五六七八九"));
    EXPECT_EQ(dialog->field()->text(), QStringLiteral("一二三四五六七八")) << "at most eight";
    dialog->onPressCancel();
}

TEST_F(GroupScreens, ARenameToItsOwnNameInTheManagerChangesNothing) {
    favorites().addGroup("长线");
    // The group gets an instrument so that the end of the test can show that its content survived
    // as well as its name.
    favorites().addFavoritesToGroup("长线", stocks({"CL.NYM"}), false);
    ManagerGroupPage* manager = ManagerGroupPage::open(host_);
    forgetMessages();
    manager->onPressRename("长线");
    auto* dialog = nameDialog();
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->field()->text(), QStringLiteral("长线"));
    dialog->onPressOk();
    pump();
    EXPECT_TRUE(infos.empty() && errors.empty()) << "no \"分组已经存在\" for its own name";
    // The pump above has run the deferred deletions, so finding no dialog means it closed on its
    // own after OK.
    EXPECT_EQ(nameDialog(), nullptr);
    EXPECT_EQ(favorites().vtGroupName, (Strings{"长线"}));
    EXPECT_EQ(group("长线"), (Strings{"CL.NYM"}));
    manager->close();
}

// The manager's group rows act by the group's name: a press that a rebuild moved under another
// row does nothing, the options opened on a row act on that row's group after the list changed,
// and the list keeps its scroll place.
TEST_F(GroupScreens, TheManagersGroupRowsActOnTheirOwnGroupAcrossARebuild) {
    // A later group is listed before an earlier one, so the list starts as 全部, 中线, 长线, g6 and so
    // on down to g1. Nine rows are also enough to need the scroll bar that the end of the test
    // uses.
    for (const char* name : {"g1", "g2", "g3", "g4", "g5", "g6", "长线", "中线"})
        favorites().addGroup(name);
    ManagerGroupPage* manager = ManagerGroupPage::open(host_);
    pump();
    GroupNameListView& list = *manager->groupList();
    ASSERT_EQ(list.groups(), manager->vtGroup());
    ASSERT_EQ(list.groups()[1], "中线");
    // The row is looked up by name at the moment of the tap, so the tap finds it wherever earlier
    // changes moved it. Clicks go to the viewport at the row's coordinates, as the list is an item
    // view.
    const auto tap = [&](const std::string& name, bool options) {
        const QRect row = list.rowRect(name);
        const QPoint at = options ? list.optionsRect(row).center() : row.center();
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, at);
        pump();
    };
    // Another group made elsewhere comes first among the custom groups: every row moves down.
    const auto addElsewhere = [&](const char* name) {
        // The group is added without going through the manager. The topic and the pump then bring
        // the manager's list up to date, so callers can rely on the new rows right after.
        favorites().addGroup(name);
        post(topics::kUpdateSelectGroup);
        pump();
    };
    tap("长线", false);
    EXPECT_EQ(manager->selected(), "长线");
    EXPECT_EQ(manager->editor()->loadedGroup(), "长线");

    const QPoint pressAt = list.rowRect("中线").center();
    // Press and release are sent apart so that the rebuild falls between them. The point is over
    // row 1, which is 中线 at the press. After the rebuild the rows are 全部, 短线, 中线, 长线, so the same
    // point is over 短线 at the release.
    QTest::mousePress(list.viewport(), Qt::LeftButton, {}, pressAt);
    addElsewhere("短线");
    ASSERT_EQ(list.groups()[1], "短线");
    ASSERT_EQ(list.hit(pressAt)->first, "短线");
    QTest::mouseRelease(list.viewport(), Qt::LeftButton, {}, pressAt);
    pump();
    EXPECT_EQ(manager->selected(), "长线") << "released over another group than pressed";

    tap("中线", true);
    EXPECT_EQ(manager->selected(), "中线") << "the options choose their group";
    // The options lie in an overlay of the window, so they are searched from the window and not
    // from the manager.
    auto* top = engine_->window().findChild<QWidget*>("option:置顶");
    ASSERT_TRUE(top);
    // The list is rebuilt while the options of 中线 are open, and 中线 moves from row 2 to row 3. An
    // action that remembered the row number would now put 短线 on top.
    addElsewhere("远线");
    QTest::mouseClick(top, Qt::LeftButton, {}, QPoint(5, 5));
    pump();
    EXPECT_EQ(favorites().vtGroupName.front(), "中线") << "the group whose options were opened";
    EXPECT_EQ(list.groups()[1], "中线");

    QScrollBar* bar = list.verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0) << "more groups than the list shows";
    // g1 was added first and so is the last row. Scrolling to the end brings it into view for the
    // tap and gives a place that a jump to the top would visibly change.
    bar->setValue(bar->maximum());
    const int place = bar->value();
    tap("g1", false);
    EXPECT_EQ(manager->selected(), "g1");
    EXPECT_EQ(bar->value(), place) << "the list jumped after a choice";
    addElsewhere("近线");
    // A rebuild may change how far the list can scroll, so the old place is expected only up to
    // the new maximum.
    EXPECT_EQ(bar->value(), std::min(place, bar->maximum())) << "the list jumped after a rebuild";
    manager->close();
}

TEST_F(GroupScreens, ANewGroupIsListedFirstAmongTheCustomGroups) {
    favorites().addGroup("长线");
    favorites().addGroup("中线");
    ManagerGroupPage* manager = ManagerGroupPage::open(host_);
    manager->onPressNewGroup();
    auto* dialog = nameDialog();
    ASSERT_TRUE(dialog);
    dialog->field()->setText(QStringLiteral("短线"));
    dialog->onPressOk();
    pump();
    EXPECT_EQ(manager->vtGroup(), (Strings{"全部", "短线", "中线", "长线"}));
    // Built after the groups were made, so its strip shows the order the page reads at the start,
    // apart from the manager's list checked above.
    FavoritePage page(host_);
    const Strings& tabs = page.groups();
    // Stops the test if there are fewer than three tabs, since end() - 3 would then point before
    // the start of the list. Counting from the end avoids relying on how many built-in groups are
    // shown.
    ASSERT_GE(tabs.size(), 3u);
    EXPECT_EQ((Strings{tabs.end() - 3, tabs.end()}), (Strings{"短线", "中线", "长线"}))
        << "after the built-in groups, the newest custom group first";
    manager->close();
}

TEST_F(GroupScreens, ThePickerOffersTheOtherGroupsWithTheirCountsAndSaysWhenNothingWasChosen) {
    favorites().addGroup("长线");
    favorites().addGroup("中线");
    StockList twelve;
    // The group takes pointers to instruments that StockData keeps, so they are registered there
    // first. Twelve of them give a count with two digits.
    for (int i = 0; i < 12; ++i)
        twelve.push_back(&StockData::GetInstance().addStock(
            std::make_unique<StockInfo>("P" + std::to_string(i), "SHF", "品种")));
    favorites().addFavoritesToGroup("长线", twelve, false);

    // excluded names a group the picker must leave out; without it the picker offers both custom
    // groups. Neither case expects 全部 or another built-in group among the rows.
    struct Case {
        std::optional<std::string> excluded;
        std::vector<QString> rows;
    };
    const std::vector<Case> cases = {
        {std::nullopt, {"中线 (0)", "长线 (12)"}},
        {"中线", {"长线 (12)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.excluded.value_or("none"));
        // A list and not a single value, so that a second answer from the same picker would be
        // noticed.
        std::vector<std::optional<std::string>> answers;
        SelectGroupPage* picker = SelectGroupPage::open(
            host_, c.excluded, [&](std::optional<std::string> name) { answers.push_back(name); });
        EXPECT_EQ(picker->rowTexts(), c.rows);
        forgetMessages();
        picker->panel()->removeOverlay();  // a tap beside the picker
        pump();
        EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{std::nullopt}));
        EXPECT_EQ(infos, (Strings{"未选择分组，未添加品种"})) << "the tap says why nothing came";
    }

    // A row acts on its group by name, even after the rows were made again.
    std::vector<std::optional<std::string>> answers;
    SelectGroupPage* picker = SelectGroupPage::open(
        host_, std::nullopt, [&](std::optional<std::string> name) { answers.push_back(name); });
    // Added while the picker is open: after the pump its rows include the new group, at the top
    // and with a count of 0.
    favorites().addGroup("短线");
    pump();
    EXPECT_EQ(picker->rowTexts(), (std::vector<QString>{"短线 (0)", "中线 (0)", "长线 (12)"}));
    forgetMessages();
    // No group has this name, so the press is refused with a message and the picker stays open.
    // That is why the next press can still answer, and why answers holds one entry at the end.
    EXPECT_FALSE(picker->pressGroup("远线"));
    EXPECT_TRUE(picker->pressGroup("长线"));
    pump();
    EXPECT_EQ(answers, (std::vector<std::optional<std::string>>{"长线"}));
    EXPECT_EQ(infos, (Strings{"分组不存在"})) << "only the refused name";
}

// The built-in groups read in the window's language wherever the watch list names them, and
// follow a switch; the groups keep their Simplified names, as the settings and the stored
// groups do, and a user's own group shows as named.
TEST_F(GroupScreens, TheBuiltInGroupsReadInTheWindowsLanguageAndKeepTheirStoredNames) {
    const intl::ScriptCheck check;
    ASSERT_TRUE(check.ready());
    const Strings builtIn{"全部", "期货", "商品", "外汇", "股市", "黄金"};
    // Built-in groups can be hidden, so the five beside 全部 are switched on to put every name on
    // the strip. With 长线 that makes seven tabs.
    for (const std::string& name : builtIn)
        if (name != "全部") favorites().setShowDefaultGroup(name, true);
    favorites().addGroup("长线");
    // Both were built in Simplified: the switch alone rewrites them.
    FavoritePage page(host_);
    page.setGeometry(0, 0, 320, 600);
    page.show();
    ManagerGroupPage* manager = ManagerGroupPage::open(host_);
    pump();
    ASSERT_EQ(page.groups().size(), builtIn.size() + 1);
    // locale is an index into supportedLocales(): 0 for English, 1 for Simplified and 2 for
    // Traditional. Simplified comes last in the loop, so returning to it is a real switch too.
    struct Language {
        std::size_t locale;
        const char* name;
        const char* futures;
    };
    for (const Language& language : {Language{0, "en", "Futures"}, Language{2, "zh_TW", "期貨"},
                                     Language{1, "zh_CN", "期货"}}) {
        SCOPED_TRACE(language.name);
        auto loaded = S::load(intl::supportedLocales()[language.locale]);
        // The texts must have finished loading before the topic is posted, because the topic is
        // what makes the open widgets read their names again.
        ASSERT_TRUE(pumpUntil([&] { return loaded.isReady(); }));
        post(topics::kSetLanguage);
        pump();
        // Gives the characters that do not belong to the current language; an empty result means
        // the text fits. Traditional may hold no Simplified-only characters and the reverse.
        // English may hold nothing from U+2E80 up, where the East Asian blocks begin: "Futures"
        // gives an empty string, 期货 gives both its characters.
        const auto foreign = [&](const QString& text) {
            const std::string utf8 = text.toStdString();
            if (language.locale != 0)
                return language.locale == 2 ? check.simplifiedOnly(utf8)
                                            : check.traditionalOnly(utf8);
            std::string found;
            for (const QChar c : text)
                if (c.unicode() >= 0x2E80) found += QString(c).toStdString();
            return found;
        };
        // The strip: the stored names stay, the tabs show them translated.
        EXPECT_EQ(Strings(page.groups().begin(), page.groups().end() - 1), builtIn);
        EXPECT_EQ(page.groups().back(), "长线");
        std::vector<QString> tabs;
        for (int i = 0; i < page.groupTabs()->tabCount(); ++i)
            tabs.push_back(page.groupTabs()->tabBox(i)->findChild<QLabel*>()->text());
        // The checks below use one index for both lists, so their sizes have to agree first.
        ASSERT_EQ(tabs.size(), page.groups().size());
        EXPECT_EQ(tabs[1], QString::fromUtf8(language.futures));
        EXPECT_EQ(tabs.back(), QStringLiteral("长线"));
        // Stops before the last tab. 长线 is the user's own name and stays in Simplified, so
        // foreign() would report it in English and in Traditional.
        for (std::size_t i = 0; i < builtIn.size(); ++i)
            EXPECT_EQ(foreign(tabs[i]), "") << tabs[i].toStdString();
        // The manager: the built-in section and its heads, and the group list's 全部 row.
        QStringList shown;
        for (const char* name : {"systemGroupHead", "customGroupHead", "name:期货", "name:商品",
                                 "name:外汇", "name:股市", "name:黄金"}) {
            auto* label =
                dynamic_cast<ClickText*>(manager->findChild<QWidget*>(QString::fromUtf8(name)));
            ASSERT_NE(label, nullptr) << name;
            shown << label->text();
        }
        // Index 2 is 期货, after the two section heads in the list of names above.
        EXPECT_EQ(shown[2], QString::fromUtf8(language.futures));
        GroupNameListView& list = *manager->groupList();
        ASSERT_EQ(list.groups().front(), "全部");
        // groups() gives the stored name, while the model's data gives the text drawn in the row.
        // Row 0 is 全部 in the first and its translation in the second.
        shown << list.model()->data(list.model()->index(0, 0)).toString();
        for (const QString& text : shown)
            EXPECT_EQ(foreign(text), "") << text.toStdString();
    }
    // A switch of a built-in group in English is stored under its Simplified name.
    auto loaded = S::load(intl::supportedLocales()[0]);
    ASSERT_TRUE(pumpUntil([&] { return loaded.isReady(); }));
    post(topics::kSetLanguage);
    pump();
    // The object name holds the stored name even while the window is in English, so the switch is
    // found by 期货 and not by "Futures".
    auto* shownSwitch = manager->findChild<SmallSwitch*>(QStringLiteral("show:期货"));
    ASSERT_NE(shownSwitch, nullptr);
    EXPECT_TRUE(shownSwitch->isOn());
    QTest::mouseClick(shownSwitch, Qt::LeftButton);
    pump();
    EXPECT_FALSE(shownSwitch->isOn());
    EXPECT_FALSE(favorites().isShowDefaultGroup("期货"));
    // The open page must drop the tab as well, without being rebuilt by the test.
    EXPECT_TRUE(std::find(page.groups().begin(), page.groups().end(), "期货") ==
                page.groups().end());
    manager->close();
    // Loads Simplified again, so that English does not stay loaded for the tests that run after
    // this one in the same process.
    auto back = S::load(intl::supportedLocales()[1]);
    ASSERT_TRUE(pumpUntil([&] { return back.isReady(); }));
}

// The manager at 100 %, 125 % and 150 % in a 1280 × 720 window: the dialog lies inside the
// window, and its search field, its lists and every other control inside the dialog; so does
// the search's result list once a code is typed.
TEST_F(GroupScreens, TheManagerAndItsSearchStayInsideTheWindowAtEveryScale) {
    favorites().addGroup("长线");
    for (const double scale : {1.0, 1.25, 1.5}) {
        SCOPED_TRACE(scale);
        // Set before the manager is opened, so that the manager is built at this scale. It ends
        // with the round, after the manager has closed.
        const GlobalStartup::ScopedScale scoped(scale);
        ManagerGroupPage* manager = ManagerGroupPage::open(host_);
        pump();
        QWidget& window = engine_->window();
        // Brings a widget at any depth into the window's coordinates, so that rectangles of
        // widgets with different parents can be compared.
        const auto onWindow = [&](const QWidget* w) {
            return QRect(w->mapTo(&window, QPoint(0, 0)), w->size());
        };
        const QRect dialog = onWindow(manager);
        EXPECT_TRUE(window.rect().contains(dialog));
        for (const QWidget* w : manager->findChildren<QWidget*>()) {
            // Hidden and empty widgets have no place on screen to check. isVisibleTo looks at
            // visibility up to the manager only, so the state of the windows above it does not
            // matter.
            if (!w->isVisibleTo(manager) || w->size().isEmpty()) continue;
            // A list's rows may run on below its viewport, which clips them.
            if (w->parentWidget() && w->parentWidget()->objectName() == "qt_scrollarea_viewport")
                continue;
            // The lists themselves and their viewports are still checked here; what is passed over
            // above is a viewport's direct children.
            EXPECT_TRUE(dialog.contains(onWindow(w)))
                << w->metaObject()->className() << " " << w->objectName().toStdString() << " "
                << onWindow(w).x() << "," << onWindow(w).y() << " " << w->width() << "x"
                << w->height() << " in " << dialog.width() << "x" << dialog.height();
        }
        auto* field = manager->findChild<QLineEdit*>(QStringLiteral("managerSearchField"));
        ASSERT_NE(field, nullptr);
        // The field keeps clear of the dialog's rounded right edge.
        EXPECT_LE(onWindow(field).right() + UiScale::px(12), dialog.right());
        field->setText(QStringLiteral("rb"));
        pump();
        QWidget* results = window.findChild<QWidget*>(QStringLiteral("managerFavoriteSearch"));
        ASSERT_NE(results, nullptr);
        EXPECT_TRUE(dialog.contains(onWindow(results)))
            << onWindow(results).x() << "," << onWindow(results).y() << " " << results->width()
            << "x" << results->height();
        field->clear();
        manager->close();
        // Lets the closed manager go before the next scale opens another one, so that the searches
        // by object name find the new widgets.
        pump();
    }
}

// The manager's column heads, its action bar with a count and a group's options read in the
// window's language, each whole inside its box at 100 % and 150 %.
TEST_F(GroupScreens, TheManagersHeadsActionBarAndOptionsReadInTheWindowsLanguageAndFit) {
    const intl::ScriptCheck check;
    ASSERT_TRUE(check.ready());
    favorites().addGroup("长线");
    // Three instruments, which is where the 3 in the expected delete texts comes from.
    favorites().addFavoritesToGroup("长线", stocks({"rb2410.SHF", "CL.NYM", "GC.CMX"}), false);
    struct Language {
        std::size_t locale;
        const char* name;
        const char* deleteThree;
    };
    for (const Language& language :
         {Language{0, "en", "Delete (3)"}, Language{2, "zh_TW", "刪除(3)"},
          Language{1, "zh_CN", "删除(3)"}}) {
        auto loaded = S::load(intl::supportedLocales()[language.locale]);
        ASSERT_TRUE(pumpUntil([&] { return loaded.isReady(); }));
        post(topics::kSetLanguage);
        pump();
        // Each language is tried at both scales with a manager opened anew, six in all. A width
        // that suits the short Chinese texts may be too small for the English ones.
        for (const double scale : {1.0, 1.5}) {
            SCOPED_TRACE(std::string(language.name) + " at " + std::to_string(scale));
            const GlobalStartup::ScopedScale scoped(scale);
            ManagerGroupPage* manager = ManagerGroupPage::open(host_);
            pump();
            GroupNameListView& list = *manager->groupList();
            // Choosing the group loads its three instruments into the editor. It has to come
            // before selectAll, which then marks those three and gives the action bar its count.
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.rowRect("长线").center());
            pump();
            auto* all = manager->findChild<ClickText*>(QStringLiteral("selectAll"));
            ASSERT_NE(all, nullptr);
            all->click();
            pump();
            // Each text in the window's language and whole inside its box.
            const auto expectShown = [&](QWidget& in, std::initializer_list<const char*> names) {
                // An ASSERT inside the lambda leaves only the lambda, so a missing widget fails
                // the test but the checks after the call still run.
                for (const char* name : names) {
                    auto* text = in.findChild<ClickText*>(QString::fromUtf8(name));
                    ASSERT_NE(text, nullptr) << name;
                    const std::string utf8 = text->text().toStdString();
                    std::string foreign;
                    if (language.locale == 0) {
                        for (const QChar c : text->text())
                            if (c.unicode() >= 0x2E80) foreign += QString(c).toStdString();
                    } else {
                        foreign = language.locale == 2 ? check.simplifiedOnly(utf8)
                                                       : check.traditionalOnly(utf8);
                    }
                    EXPECT_EQ(foreign, "") << name << " " << utf8;
                    // The size hint is the width the text asks for, so a box at least that wide
                    // shows it uncut.
                    EXPECT_LE(text->sizeHint().width(), text->width()) << name << " " << utf8;
                }
            };
            expectShown(*manager, {"head:品种", "head:删除", "head:置顶", "head:排序", "selectAll",
                                   "deleteSelected", "addSelectedTo"});
            auto* del = manager->findChild<ClickText*>(QStringLiteral("deleteSelected"));
            ASSERT_NE(del, nullptr);
            EXPECT_EQ(del->text(), QString::fromUtf8(language.deleteThree));
            // The heads stand over the rows' action columns.
            auto* head = manager->findChild<ClickText*>(QStringLiteral("head:删除"));
            GroupEditorView* rows = manager->editor()->findChild<GroupEditorView*>();
            ASSERT_NE(rows, nullptr);
            // The row's rectangle is in the viewport's coordinates. The remove column is cut from
            // it and moved into the window's, where the head's left edge can be compared with it.
            // Only x and width are compared, as the head stands above the rows.
            const QRect firstRow = rows->visualRect(rows->model()->index(0, 0));
            const QRect removeColumn =
                rows->partRect(firstRow, GroupEditorView::Part::remove)
                    .translated(rows->viewport()->mapTo(&engine_->window(), QPoint()));
            EXPECT_EQ(head->mapTo(&engine_->window(), QPoint()).x(), removeColumn.x());
            EXPECT_EQ(head->width(), removeColumn.width());
            // The group's options.
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                              list.optionsRect(list.rowRect("长线")).center());
            pump();
            expectShown(engine_->window(), {"option:删除", "option:置顶", "option:重命名"});
            // The options are an overlay of the window and not part of the manager, so they are
            // closed separately. Otherwise the next round could find this round's option texts by
            // name.
            for (auto* panel : engine_->window().findChildren<FloatingPanel*>())
                panel->removeOverlay();
            manager->close();
            pump();
        }
    }
}

}  // namespace
}  // namespace quillon::favorites_test
