// The settings dialog in the home page as the user meets it: its changes reach the screens that
// are open and the charts, and clearing the cache asks first and takes only the cache folders.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScrollArea>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <QLabel>
#include "app/DataBase/settings/key_code.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/settings/shortcut_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/remind_data.h"
#include "app/PCData/user_default.h"

#include "app/PCUI/home/status_bar.h"
#include "app/PCUI/settings/custom_warn_music.h"
#include "app/PCUI/settings/direction_key_setting_panel.h"
#include "app/PCUI/settings/setting_pannel.h"
#include "app/PCUI/settings/settings_widgets.h"
#include "app/PCUI/settings/shortcut_panel.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/tests/shell/shell_fixture.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/buttons/my_ink_well.h"
#include "app/UI/common/pictures/image_mgr.h"
#include "app/UI/common/pictures/image_pack.h"
#include "app/UI/common/pictures/my_image.h"
#include "app/UI/common/popups/my_tool_tip.h"
#include "app/UI/common/tests/pickers/pickers_fixture.h"
#include "app/UI/common/tests/screen_looks.h"
#include "app/generated/l10n.h"
#include "app/packages/sdl2/sound_mgr.h"

namespace quillon {
namespace {

namespace fs = std::filesystem;

// Each request builds a new dialog, so a test that reopens the settings must not keep a pointer
// from the time before.
struct RealSettings final : SettingsPanelFactory {
    QWidget* settingsPanel() override { return new SettingPannel(); }
};

// The questions the window asks, answered by the test.
struct AskedDialogs final : DialogPresenter {
    void showToast(const QString&) override {}
    void showToastWidget(const QString&, const std::optional<std::string>&) override {}
    void showLoading(const QString&, bool) override {}
    void dismissLoading() override {}
    void showSuccess(const QString&) override {}
    void showDialog(DialogRequest request, std::function<void(std::optional<bool>)> done) override {
        // The message and its callback are stored together, so asked[i] and answers[i] belong to
        // the same question. Nothing is answered until a test calls the callback, which lets it
        // look at the state while the question is open.
        asked.push_back(request.message);
        answers.push_back(std::move(done));
    }
    std::vector<QString> asked;
    std::vector<std::function<void(std::optional<bool>)>> answers;
};

class SettingPannelTest : public testing::ShellFixture {
  protected:
    // Both the panel factory and the presenter have to be in place before the home page exists, so
    // that the page finds these and not others.
    void beforeHome() override {
        engine::PortRegistry::current().install<SettingsPanelFactory>(
            std::make_shared<RealSettings>());
        GlobalDialogs::setDialogPresenter(dialogs_);
    }
    // Opens the dialog the way the application does, through the topic, and gives it time to
    // appear. The lookup is by object name and returns null when no dialog is there, so callers
    // assert on it. A dialog still fading out has the same name, which is why tests that reopen it
    // let run(600) pass after closing.
    SettingPannel* openSettings() {
        send([] { post(topics::kShowSetting, true); });
        run(600);
        return engine_->window().findChild<SettingPannel*>("settingPannel");
    }
    // Shared with GlobalDialogs, so a test can read the questions while the application side still
    // uses the presenter.
    std::shared_ptr<AskedDialogs> dialogs_ = std::make_shared<AskedDialogs>();
};

TEST_F(SettingPannelTest, TheLanguageReachesEveryOpenScreen) {
    send([] {
        // Two flat pictures of clearly different colours stand in for the flags, so a single pixel
        // is enough to tell which one was drawn.
        const std::vector<image_pack::SourceEntry> flags{
            {"img/timeZone/Newyork.png",
             testing::filledPicture({30, 20}, QColor(0x1F, 0x4E, 0xA8))},
            {"img/timeZone/Beijing.png",
             testing::filledPicture({30, 20}, QColor(0xD6, 0x2A, 0x2A))}};
        ASSERT_TRUE(ImageMgr::loadFromBytes(image_pack::build(flags)).isEmpty());
        // Starting from language 1 makes the later tap on the first row, language 0, a real change
        // with visible effects.
        SettingData::GetInstance().language.setValue(std::int64_t{1});
    });
    run(300);
    SettingPannel* panel = openSettings();
    ASSERT_NE(panel, nullptr);
    // The home page may build its bars again: looked up each time.
    const auto statusBar = [this]() -> StatusBar* {
        for (QWidget* w : engine_->window().findChildren<QWidget*>())
            if (auto* found = dynamic_cast<StatusBar*>(w)) return found;
        return nullptr;
    };
    StatusBar* bar = statusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->clockText().contains(QStringLiteral("北京")))
        << bar->clockText().toStdString();
    EXPECT_EQ(panel->lName().front(), QStringLiteral("通用"));

    auto* field = engine_->window().findChild<ChoiceField*>("settingLanguage");
    ASSERT_NE(field, nullptr);
    click(field);
    auto* menu = engine_->window().findChild<ChoicePopup*>("settingChoiceMenu");
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->rows(), 3);
    // The first row is English.
    std::vector<TapBox*> rows;
    // Rows are gathered in child order, which the test takes as the order of the list, so rows[i]
    // is the entry for language i and lines up with flagOf[i].
    for (QWidget* w : menu->findChildren<QWidget*>())
        if (auto* row = dynamic_cast<TapBox*>(w)) rows.push_back(row);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows.front()->accessibleName(), QStringLiteral("English"));
    // Each language shows its flag: New York's for English, Beijing's for the Chinese ones.
    const QColor flagOf[] = {QColor(0x1F, 0x4E, 0xA8), QColor(0xD6, 0x2A, 0x2A),
                             QColor(0xD6, 0x2A, 0x2A)};
    for (std::size_t i = 0; i < rows.size(); ++i) {
        auto* flag = rows[i]->findChild<MyImage*>("settingChoicePicture");
        ASSERT_NE(flag, nullptr) << i;
        EXPECT_EQ(flag->height(), 30) << i;
        EXPECT_EQ(flag->picture().toImage().pixelColor(4, 4), flagOf[i]) << i;
    }
    EXPECT_EQ(field->currentPicture(), "img/timeZone/Beijing.png");
    // The closed field draws the flag near its left edge, so the sample is taken 14 scaled pixels
    // in, at half height. flagOf[1] is right here because language 1 is still in force until the
    // tap below.
    EXPECT_EQ(field->grab().toImage().pixelColor(UiScale::px(14), field->height() / 2), flagOf[1]);
    click(rows.front());
    run(300);

    EXPECT_EQ(SettingData::GetInstance().language.get(), 0);
    // Everything is looked up again from the window, as the change of language may have replaced
    // the dialog and left the earlier pointers dangling.
    panel = engine_->window().findChild<SettingPannel*>("settingPannel");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->lName().front(), QStringLiteral("General"));
    bar = statusBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->clockText().contains(QStringLiteral("Beijing")))
        << bar->clockText().toStdString();
    auto* shown = engine_->window().findChild<ChoiceField*>("settingLanguage");
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->current(), QStringLiteral("English"));
}

TEST_F(SettingPannelTest, AChartWindowSwitchReachesTheCharts) {
    SettingPannel* panel = openSettings();
    ASSERT_NE(panel, nullptr);
    int repaints = 0;
    // The subscription is kept in heard so that it lasts until the end of the test; repaints is
    // declared before it and so outlives it.
    auto heard = observe(topics::kRepaintChart, [&] { ++repaints; });
    QWidget* grid = engine_->window().findChild<QWidget*>("settingOption8");
    ASSERT_NE(grid, nullptr);
    // The tap toggles, so the test needs the grid on beforehand: true turns to false, and the
    // checks below read false.
    ASSERT_TRUE(SettingData::GetInstance().showGrid.get());
    auto* ink = grid->findChild<MyInkWell*>();
    ASSERT_NE(ink, nullptr);
    click(ink);
    run(100);
    EXPECT_FALSE(SettingData::GetInstance().showGrid.get());
    // At least one repaint is asked for, not exactly one, since other changes may also post the
    // topic.
    EXPECT_GE(repaints, 1) << "the charts repaint without the grid";
    EXPECT_FALSE(panel->optionValue(8));
    // Saved in the main window.
    EXPECT_NE(UserDefault::GetStringForKey("setting").find("\"showGrid\":false"),
              std::string::npos);
}

// The base-price row's explanation hangs on its label and info mark only: the choice buttons
// beside it carry none.
TEST_F(SettingPannelTest, TheBasePricesTipStandsOnItsLabelAndMark) {
    ASSERT_NE(openSettings(), nullptr);
    QWidget* row = engine_->window().findChild<QWidget*>("settingFutuClose");
    ASSERT_NE(row, nullptr);
    // A tip set on the row itself would also show over the buttons inside it, so the row must have
    // none.
    EXPECT_TRUE(row->toolTip().isEmpty());
    auto* tip = row->findChild<MyToolTip*>("settingChoiceTip");
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->message(), S().messageByName("futuCloseTip"));
    const QWidget* first = row->findChild<QWidget*>("settingChoice0");
    ASSERT_NE(first, nullptr);
    // The tip has to end strictly left of the first choice button; the two may not share even one
    // pixel column.
    EXPECT_LT(tip->geometry().right(), first->geometry().left());
    EXPECT_GE(tip->width(), tip->sizeHint().width()) << "the label and its mark whole";
}

// The shortcut page (also while it waits for a key), the sound page and the slide-count
// question read in the window's language in either skin at either scale.
TEST_F(SettingPannelTest, TheShortcutSoundAndSlidePagesReadInTheWindowsLanguage) {
    for (const testing::ScreenLook& look : testing::everyScreenLook()) {
        // Lives for one turn of the loop, so each look is undone before the next one is set.
        testing::ScreenLookScope inForce(look);
        intl::ScreenLanguageCheck& check = inForce.check();
        ASSERT_TRUE(check.ready());
        SettingPannel* panel = openSettings();
        ASSERT_NE(panel, nullptr);
        panel->selectEntry(SettingPannel::kShortcutEntry);
        run(300);
        ShortcutPanel* shortcuts = panel->shortcutPanel();
        ASSERT_NE(shortcuts, nullptr);
        // Complaints from all four pages are collected in one string and compared once, so a
        // failure shows what is wrong on every page of that look.
        std::string faults = check.faults(*shortcuts, QStringLiteral("shortcuts"));
        // "选中绘图撤销更改" has no key: its box waits for one once tapped.
        QWidget* box = shortcuts->keyBoxOf("选中绘图撤销更改");
        ASSERT_NE(box, nullptr);
        click(box, QPoint(20, box->height() / 2));
        faults += check.faults(*shortcuts, QStringLiteral("shortcut capture"));
        shortcuts->release();

        CustomWarnMusic::open(panel);
        run(300);
        QWidget* sound = find("customWarnMusic");
        ASSERT_NE(sound, nullptr);
        faults += check.faults(*sound, QStringLiteral("sound"));
        DirectionKeySettingPanel::open(page_, {});
        run(300);
        QWidget* slide = find("directionKeyPanel");
        ASSERT_NE(slide, nullptr);
        // The check takes the whole window the question stands in, not just the panel found by
        // name.
        faults += check.faults(*slide->window(), QStringLiteral("slide counts"));
        EXPECT_EQ(faults, "");
        QWidget* cancel = find("directionCancel");
        ASSERT_NE(cancel, nullptr);
        click(cancel);
        // The dialog is closed and given time to go, so that the next look opens a dialog built
        // under that look instead of finding this one.
        send([] { post(topics::kShowSetting, false); });
        run(600);
        // The sound page is removed by hand so that the next turn cannot find an old one. Deleting
        // null does nothing, so this also holds when the page is already gone.
        delete find("customWarnMusic");
    }
}

// Creates missing parent folders and leaves a file of one byte. A failed ASSERT ends only this
// helper, so the calling test would go on without the file.
void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    QFile f(QString::fromStdString(file.string()));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

TEST_F(SettingPannelTest, ClearingTheCacheAsksFirstAndTakesOnlyCacheFolders) {
    const fs::path root(dir_.path().toStdString());
    // A second temporary folder plays the user's own data. It lies outside the root being cleared,
    // so it can be reached from there only through the two links made below.
    QTemporaryDir elsewhere;
    const fs::path mine(elsewhere.path().toStdString());
    touch(mine / "photos" / "holiday.jpg");
    touch(mine / "notes.txt");
    touch(root / "history" / "XAUUSD.FX" / "14" / "2026");
    touch(root / "hCache" / "contractInfo" / "SHFE" / "au.xc");
    touch(root / "FutureOption" / "1");
    // Links into the user's own folders, inside a cache folder and as a cache folder.
    fs::create_directory_symlink(mine / "photos", root / "hCache" / "photos");
    fs::create_directory_symlink(mine, root / "imageCache");
    // This file and the ones after it lie in the same root as the cache folders but are not cache;
    // a clearing that emptied the whole root would take them too.
    touch(root / "13800000000" / "drawing" / "XAUUSD.FX" / "draw14");
    touch(root / "log" / "log_1.txt");
    touch(root / "trade" / "tradeLog_1.txt");
    touch(root / "favoriteUser");

    SettingPannel* panel = openSettings();
    ASSERT_NE(panel, nullptr);
    // Set to true first, so that the false read at the end can only come from the clearing.
    SettingData::GetInstance().closeConfirmation.setValue(true);
    QWidget* button = engine_->window().findChild<QWidget*>("settingClearCache");
    ASSERT_NE(button, nullptr);
    click(button);
    ASSERT_EQ(dialogs_->asked.size(), 1u) << "the clearing asks first";
    EXPECT_TRUE(fs::exists(root / "history")) << "nothing goes before the answer";

    // Cancelling keeps everything.
    dialogs_->answers[0](false);
    run();
    EXPECT_TRUE(fs::exists(root / "history"));

    click(button);
    ASSERT_EQ(dialogs_->asked.size(), 2u);
    // Every worker held busy: the deletion waits for one while the window runs on.
    QThreadPool* pool = QThreadPool::globalInstance();
    const int workers = pool->maxThreadCount();
    pool->setMaxThreadCount(1);
    // Starts with no permits, so the task below blocks in acquire() and occupies the only worker
    // until release(). Only EXPECTs stand between here and the release: an ASSERT would leave the
    // test early and destroy the semaphore while the worker still waits on it.
    QSemaphore hold;
    pool->start([&hold] { hold.acquire(); });
    dialogs_->answers[1](true);
    run();
    EXPECT_TRUE(fs::exists(root / "history")) << "the window's thread deletes nothing";
    hold.release();
    // The engine scope is left while events are pumped and entered again afterwards, since the end
    // of the deletion reaches the window through its event loop.
    scope_.reset();
    // symlink_status looks at the link itself. Plain exists() would follow it, so a link whose
    // target had been deleted would count as gone although the link was still there.
    EXPECT_TRUE(engine::testing::pumpUntil(
        [&] { return !fs::exists(fs::symlink_status(root / "imageCache")); }));
    scope_.emplace(*engine_);
    // The pool is shared by the whole process, so its limit goes back to the earlier value for the
    // tests that follow.
    pool->setMaxThreadCount(workers);
    run();
    EXPECT_FALSE(fs::exists(root / "history"));
    EXPECT_FALSE(fs::exists(root / "hCache"));
    EXPECT_FALSE(fs::exists(root / "FutureOption"));
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / "imageCache")));
    // Neither the user's folders behind the links nor the user's own files went.
    EXPECT_TRUE(fs::exists(mine / "photos" / "holiday.jpg"));
    EXPECT_TRUE(fs::exists(mine / "notes.txt"));
    EXPECT_TRUE(fs::exists(root / "13800000000" / "drawing" / "XAUUSD.FX" / "draw14"));
    EXPECT_TRUE(fs::exists(root / "log" / "log_1.txt"));
    EXPECT_TRUE(fs::exists(root / "trade" / "tradeLog_1.txt"));
    EXPECT_TRUE(fs::exists(root / "favoriteUser"));
    EXPECT_FALSE(SettingData::GetInstance().closeConfirmation.get())
        << "the exit question comes back";
}

// An entry the system refuses to remove: a read-only folder stops a user, the immutable mark
// stops the administrator too. Undone when the test ends, so the folder can go.
class Unremovable {
  public:
    // The order matters: the file is created while the folder can still be written, then marked,
    // and only then is the folder closed. The destructor runs the other way round and opens the
    // folder first.
    explicit Unremovable(const fs::path& file) : file_(file), folder_(file.parent_path()) {
        fs::create_directories(folder_);
        QFile(QString::fromStdString(file_.string())).open(QIODevice::WriteOnly);
        // Permission bits do not hold root back, so root needs the immutable mark.
        // QProcess::execute returns the exit code, or a negative number when the program cannot be
        // run, so marked_ is true only if chattr ran and succeeded.
        if (geteuid() == 0)
            marked_ =
                QProcess::execute("chattr", {"+i", QString::fromStdString(file_.string())}) == 0;
        // Without the write bit the folder's entries can be listed and reached but not removed,
        // which is also why a test can still check that the file exists.
        fs::permissions(folder_, fs::perms::owner_read | fs::perms::owner_exec);
    }
    ~Unremovable() {
        fs::permissions(folder_, fs::perms::owner_all);
        // Cleared only if it was set, so an ordinary user never runs chattr here. With the mark
        // left on, the temporary folder could not be deleted.
        if (marked_) QProcess::execute("chattr", {"-i", QString::fromStdString(file_.string())});
    }
    // An ordinary user is stopped by the folder's permissions; root is stopped only when the mark
    // took. A test asks this before it relies on the entry staying.
    bool holds() const { return geteuid() != 0 || marked_; }

  private:
    fs::path file_;
    fs::path folder_;
    bool marked_ = false;
};

// Once the worker is through, the user is told either that the cache is clear or which entries
// stayed, never both.
TEST_F(SettingPannelTest, ClearingTheCacheSaysWhenItIsDoneAndWhatCouldNotBeRemoved) {
    const fs::path root(dir_.path().toStdString());
    // Reminders are copied as they arrive, so they can be examined after the application has let
    // go of its own.
    std::vector<RemindData> said;
    std::vector<engine::Subscription> subs;
    subs.push_back(observe(topics::kAddRemindInfo,
                           [&said](const std::shared_ptr<RemindData>& r) { said.push_back(*r); }));
    SettingPannel* panel = openSettings();
    ASSERT_NE(panel, nullptr);
    QWidget* button = engine_->window().findChild<QWidget*>("settingClearCache");
    ASSERT_NE(button, nullptr);
    const fs::path locked = root / "hCache" / "locked" / "au.xc";
    // The order counts: the first pass removes everything, and the second creates the locked entry
    // afresh in a folder that the first one cleared.
    for (const bool stuck : {false, true}) {
        SCOPED_TRACE(stuck ? "an entry stays" : "all goes");
        touch(root / "history" / "XAUUSD.FX" / "14" / "2026");
        // Declared inside the loop, so the entry is unlocked at the end of its pass, and also when
        // the skip or a failed ASSERT leaves the test early.
        std::optional<Unremovable> hold;
        if (stuck) {
            hold.emplace(locked);
            if (!hold->holds()) GTEST_SKIP() << "this file system keeps no entry from root";
        }
        // Drops what the previous pass reported, so the count of one below covers this clearing
        // alone, and a success and a warning together would fail it.
        said.clear();
        click(button);
        ASSERT_FALSE(dialogs_->answers.empty());
        // Each pass adds a question, so the newest one is answered; the callback from the first
        // pass has been used already.
        dialogs_->answers.back()(true);
        scope_.reset();
        EXPECT_TRUE(engine::testing::pumpUntil([&] { return !said.empty(); }))
            << "nothing was said after the clearing";
        scope_.emplace(*engine_);
        ASSERT_EQ(said.size(), 1u);
        // Holds in both passes: an entry that cannot be removed in hCache must not keep the
        // clearing from taking history.
        EXPECT_FALSE(fs::exists(root / "history")) << "what could go went";
        if (!stuck) {
            EXPECT_EQ(said[0].type, RemindType::info);
            EXPECT_EQ(said[0].strMsg, "本地缓存已清空");
        } else {
            EXPECT_EQ(said[0].type, RemindType::warn);
            // The folder that stayed by its name below the writable directory: no machine path
            // and no system text in the window's language.
            EXPECT_EQ(said[0].strMsg, "部分缓存未能清除：\nhCache");
            EXPECT_EQ(said[0].strMsg.find(root.string()), std::string::npos) << said[0].strMsg;
            EXPECT_TRUE(fs::exists(locked));
        }
    }
}

TEST_F(SettingPannelTest, EveryEntryOfTheListShowsItsWholeNameInEachLanguage) {
    for (std::int64_t language : {0, 1, 2}) {
        SCOPED_TRACE(language);
        send([language] { SettingData::GetInstance().language.setValue(language); });
        run(300);
        SettingPannel* panel = openSettings();
        ASSERT_NE(panel, nullptr);
        // Counts the labels that were really measured. Without it the test would pass with no
        // checks if the entries were renamed or had no text.
        int checked = 0;
        for (QWidget* entry : panel->findChildren<QWidget*>()) {
            if (!entry->objectName().startsWith(QStringLiteral("settingEntry"))) continue;
            for (auto* name : entry->findChildren<QLabel*>()) {
                if (name->text().isEmpty()) continue;
                // The width the text needs on one line with nothing cut off; contentsRect() is
                // what the label offers after its margins. A text needing 80 pixels passes in a
                // width of 80 and fails in 79.
                const int needed = QFontMetrics(name->font()).horizontalAdvance(name->text());
                EXPECT_GE(name->contentsRect().width(), needed) << name->text().toStdString();
                ++checked;
            }
        }
        EXPECT_GE(checked, 3);
        send([] { post(topics::kShowSetting, false); });
        run(600);
    }
}

// Each entry of the list brings its own section into view, wherever the body laid it out.
TEST_F(SettingPannelTest, TheSectionListBringsTheChosenSectionIntoView) {
    SettingPannel* panel = openSettings();
    ASSERT_NE(panel, nullptr);
    // The position in this array is the number given to selectEntry, so the names have to stay in
    // the order of the list: entry 4 is settingCache.
    const char* sections[] = {"settingGeneral", "settingChart", "settingOperation",
                              "settingAudio",   "settingCache", "settingDisplay"};
    // The order jumps about so that the view has to scroll both up and down; going 0 to 5 would
    // leave scrolling back untried.
    for (int i : {4, 1, 5, 2, 3, 0}) {
        SCOPED_TRACE(sections[i]);
        panel->selectEntry(i);
        run();
        QScrollArea* area = panel->scrollArea();
        ASSERT_NE(area, nullptr);
        auto* section = area->widget()->findChild<QWidget*>(sections[i]);
        ASSERT_NE(section, nullptr);
        // Measured against the viewport, so y is 0 at the top of what is visible: a section
        // scrolled past gives a negative y, and one not reached yet gives at least the viewport's
        // height. Only the top edge has to be in view, since a section may be taller than the
        // area.
        const QPoint top = section->mapTo(area->viewport(), QPoint(0, 0));
        EXPECT_GE(top.y(), 0) << "the section starts above the view";
        EXPECT_LT(top.y(), area->viewport()->height()) << "the section starts below the view";
    }
    panel->selectEntry(SettingPannel::kShortcutEntry);
    run();
    EXPECT_TRUE(panel->showsShortcut());
    EXPECT_NE(panel->shortcutPanel(), nullptr);
    // Back to a section: the list shows again, from its top since it was not on screen.
    panel->selectEntry(4);
    run();
    EXPECT_FALSE(panel->showsShortcut());
    ASSERT_NE(panel->scrollArea(), nullptr);
    EXPECT_FALSE(UserDefault::GetStringForKey(ShortcutData::kStoreKey).empty())
        << "leaving the shortcut tab writes the table";
}

// In either skin the dialog's edge is a line of its own, apart from the dialog's ground and from
// the bars or the window's border beyond it, on each of its four sides.
TEST_F(SettingPannelTest, TheDialogsEdgeShowsInEitherSkin) {
    // Sum of the differences in red, green and blue, from 0 for equal colours to 765 for black
    // against white. The limit of 48 used below is met, for instance, by two greys 16 steps apart:
    // 16 + 16 + 16 = 48.
    const auto distance = [](QColor a, QColor b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
               std::abs(a.blue() - b.blue());
    };
    for (const int skin : {0, 1}) {
        SCOPED_TRACE(skin == 0 ? "day" : "night");
        send([skin] { SettingData::GetInstance().skin.setValue(std::int64_t{skin}); });
        run(300);
        SettingPannel* panel = openSettings();
        ASSERT_NE(panel, nullptr);
        // In the window's coordinates, the same ones the grabbed picture is sampled in.
        const QRect box = inWindow(panel);
        const QImage shown = engine_->window().grab().toImage();
        // Each side is sampled at its middle, away from the corners where two edges meet.
        const QPoint middle = box.center();
        const struct {
            const char* side;
            QPoint edge;
            QPoint step;  // from the edge outwards
        } sides[] = {
            {"left", {box.left(), middle.y()}, {-1, 0}},
            {"top", {middle.x(), box.top()}, {0, -1}},
            {"right", {box.right(), middle.y()}, {1, 0}},
            {"bottom", {middle.x(), box.bottom()}, {0, 1}},
        };
        for (const auto& side : sides) {
            const QColor edge = shown.pixelColor(side.edge);
            // Three pixels inwards, against the outward step. With the left edge at x = 100 and a
            // step of -1, inside is read at 100 + 3 = 103 and beyond at 100 - 1 = 99.
            const QColor inside = shown.pixelColor(side.edge - 3 * side.step);
            EXPECT_GE(distance(edge, inside), 48)
                << side.side << ": edge " << edge.name().toStdString() << ", inside "
                << inside.name().toStdString();
            const QPoint beyond = side.edge + side.step;
            // A side that lies on the window's own border has no pixel beyond it, so only its
            // inner contrast is checked.
            if (!shown.rect().contains(beyond)) continue;
            const QColor outside = shown.pixelColor(beyond);
            EXPECT_GE(distance(edge, outside), 48)
                << side.side << ": edge " << edge.name().toStdString() << ", outside "
                << outside.name().toStdString();
        }
        send([] { post(topics::kShowSetting, false); });
        run(600);
    }
}

// Escape closes the dialog wherever the window has put its keys, as its × does (leaving the
// shortcut tab writes the table); a key being recorded for a shortcut is only recorded.
TEST_F(SettingPannelTest, EscapeClosesTheDialogAsItsCloseButtonDoes) {
    // Used by two of the cases below. A failed ASSERT leaves only this lambda, and the case
    // carries on after it.
    const auto shortcutTab = [this](SettingPannel& panel) {
        panel.selectEntry(SettingPannel::kShortcutEntry);
        run(300);
        ASSERT_NE(panel.shortcutPanel(), nullptr);
    };
    // Each case uses place to bring the keyboard focus, or the shortcut capture, into one
    // situation; closes says whether Escape must then take the dialog away.
    const struct {
        const char* keys;
        std::function<void(SettingPannel&)> place;
        bool closes;
    } cases[] = {
        {"as the dialog opened", [](SettingPannel&) {}, true},
        {"on a tapped switch",
         [this](SettingPannel& panel) {
             auto* option = panel.findChild<QWidget*>("settingOption1");
             ASSERT_NE(option, nullptr);
             click(option, QPoint(8, option->height() / 2));
         },
         true},
        {"after a choice from a field's menu",
         [this](SettingPannel& panel) {
             auto* field = panel.findChild<ChoiceField*>("settingQuote");
             ASSERT_NE(field, nullptr);
             click(field);
             auto* menu = engine_->window().findChild<ChoicePopup*>("settingChoiceMenu");
             ASSERT_NE(menu, nullptr);
             std::vector<TapBox*> rows;
             for (QWidget* w : menu->findChildren<QWidget*>())
                 if (auto* row = dynamic_cast<TapBox*>(w)) rows.push_back(row);
             // Makes sure the menu is really open and filled before its first row is tapped. The
             // tap closes a popup, so the focus afterwards is wherever the window puts it.
             ASSERT_EQ(rows.size(), 3u);
             click(rows.front());
             run(300);
         },
         true},
        {"in the shortcut search",
         [&](SettingPannel& panel) {
             shortcutTab(panel);
             click(panel.shortcutPanel()->findChild<QWidget*>("shortcutSearch"));
         },
         true},
        {"with the home page, tapped beside the dialog",
         [this](SettingPannel&) { page_->setFocus(Qt::MouseFocusReason); }, true},
        {"recording a key",
         [&](SettingPannel& panel) {
             shortcutTab(panel);
             QWidget* box = panel.shortcutPanel()->keyBoxOf("选中绘图撤销更改");
             ASSERT_NE(box, nullptr);
             click(box, QPoint(20, box->height() / 2));
         },
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keys);
        // The stored table is removed before each case, so finding one afterwards proves that this
        // closing wrote it.
        UserDefault::removeKey(ShortcutData::kStoreKey);
        SettingPannel* panel = openSettings();
        ASSERT_NE(panel, nullptr);
        c.place(*panel);
        // Read before the key is sent, because the panel may no longer exist afterwards.
        const bool shortcuts = panel->showsShortcut();
        // Without a focused control the window itself takes the key.
        QWidget* keys = QApplication::focusWidget();
        if (!keys) keys = &engine_->window();
        // The key travels through the real event loop with no scope held. The wait outlasts the
        // fade, since the dialog can still be found by name until that is over.
        scope_.reset();
        QTest::keyClick(keys, Qt::Key_Escape);
        engine::testing::drainEvents();
        engine::testing::wait(600);
        engine::testing::drainEvents();
        scope_.emplace(*engine_);
        SettingPannel* left = engine_->window().findChild<SettingPannel*>("settingPannel");
        EXPECT_EQ(left == nullptr, c.closes) << "keys at " << keys->objectName().toStdString();
        // Applies only when the shortcut tab was open; in the other cases nothing is said about
        // the table.
        if (c.closes && shortcuts) {
            EXPECT_FALSE(UserDefault::GetStringForKey(ShortcutData::kStoreKey).empty())
                << "closing with the shortcut tab open writes the table";
        }
        if (!c.closes) {
            ASSERT_NE(left, nullptr);
            // Follows the recorded key through the panel's state. Each step is asserted because
            // the next one dereferences it.
            ShortcutItem* recording = left->shortcutPanel()->state().editingItem();
            ASSERT_NE(recording, nullptr);
            ASSERT_TRUE(recording->editKey.has_value());
            EXPECT_EQ(recording->editKey->key, key_code::kEscape) << "Escape is the key recorded";
            send([] { post(topics::kShowSetting, false); });
            run(600);
        }
    }
}

// A dialog fading out closes nothing more: the centre panel opened after it stays on the window's
// next closing notice.
TEST_F(SettingPannelTest, AFadingDialogLeavesTheNextCentrePanelOpen) {
    ASSERT_NE(openSettings(), nullptr);
    send([] { post(topics::kShowSetting, false); });
    // Sent straight after the closing notice, with no run() in between, so the new panel appears
    // while the old dialog is still on the window.
    send([this] {
        auto* next = new QLabel(QStringLiteral("next"));
        next->setObjectName("nextCentrePanel");
        CenterPanel::of(next, QSizeF(0, 0));
        CenterPanel::show2(find("centerMaster"));
    });
    // Confirms the overlap the test depends on: had the dialog already gone, the notice below
    // would prove nothing about a fading one.
    ASSERT_NE(find("settingPannel"), nullptr) << "the dialog is still fading out";
    send([] { post(topics::kClosePanel, false); });
    // The notice was meant for whatever is open in the window, and the fading dialog must not
    // answer it by hiding the current centre panel, which by now is the new one.
    CenterPanel* shown = CenterPanel::instance();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->content()->objectName(), QStringLiteral("nextCentrePanel"));
    send([] { CenterPanel::hide(); });
    run(600);
}

// A machine without a sound output: no card, or a driver that lists none.
class SilentSettingPannelTest : public SettingPannelTest {
  protected:
    // The base version runs first because these tests need its panel factory and presenter too;
    // then a SoundMgr built from nullopt is installed, which is the state without an output.
    void beforeHome() override {
        SettingPannelTest::beforeHome();
        engine_->install(std::make_unique<SoundMgr>(std::nullopt));
    }
};

TEST_F(SettingPannelTest, TheOutputFieldNamesTheDeviceAndListsTheDevices) {
    SettingPannel* panel = openSettings();
    ASSERT_NE(panel, nullptr);
    auto* field = panel->findChild<ChoiceField*>("settingDevice");
    ASSERT_NE(field, nullptr);
    const auto& devices = SoundMgr::GetInstance().devices();
    // Asserted rather than expected, because front() on an empty list is undefined.
    ASSERT_FALSE(devices.empty()) << "the dummy driver lists its one output";
    EXPECT_EQ(field->current(), QString::fromStdString(devices.front().name));
    EXPECT_NE(field->openMenu(), nullptr);
}

TEST_F(SilentSettingPannelTest, WithoutAnOutputDeviceTheFieldSaysSoAndOffersNoMenu) {
    SettingPannel* panel = openSettings();
    ASSERT_NE(panel, nullptr);
    auto* field = panel->findChild<ChoiceField*>("settingDevice");
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->current(), S().messageByName("noAudioOutput"));
    // With no device to choose, openMenu() has to return null instead of showing an empty menu;
    // the test with a device checks the opposite.
    EXPECT_EQ(field->openMenu(), nullptr);
    EXPECT_FALSE(SoundMgr::GetInstance().curDevice().has_value());
}

}  // namespace
}  // namespace quillon
