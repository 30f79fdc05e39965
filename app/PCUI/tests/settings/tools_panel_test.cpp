// The tools menu: its rows on each system, and the program each system-tool row starts, found on
// PATH and given as an argument list.
#include <gtest/gtest.h>

#include <QFile>
#include <QFontMetrics>
#include <QPointer>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <optional>
#include <string>
#include <vector>

#include "app/DataBase/account/user_data.h"
#include "app/DataBase/settings/shortcut_data.h"
#include "app/NetModule/tests/net_test_support.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/global_startup.h"
#include "app/PCUI/home/home_root.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/tools/tools_panel.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/UI/common/tests/screen_looks.h"
#include "app/generated/l10n.h"
#include "app/generated/l10n/language_switch.h"
#include "app/packages/platform/target_platform.h"
#include "engine/core/engine_window.h"
#include "engine/core/ports.h"
#include "engine/tests/engine_test_util.h"

namespace quillon {
namespace {

using Kind = TargetPlatform::Kind;
using T = ToolsTag;
using Program = ToolsPanel::Program;

// PATH set to a folder holding the named executables, restored afterwards.
class FakePath {
  public:
    // The initialiser list reads the real PATH before the body replaces it. An empty list gives a
    // PATH of one empty folder, so a lookup by bare name finds nothing there.
    explicit FakePath(const std::vector<std::string>& programs) : saved_(qgetenv("PATH")) {
        for (const std::string& name : programs) {
            QFile file(dir_.filePath(QString::fromStdString(name)));
            file.open(QIODevice::WriteOnly);
            file.write("#!/bin/sh\n");
            // The owner's execute permission makes the file count as a program to a lookup on
            // PATH. Its text is never run here: the tests using this folder only resolve the name
            // or record the start.
            file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        // PATH is replaced, not extended, so the programs installed on the machine running the
        // test can't change a result.
        qputenv("PATH", dir_.path().toLocal8Bit());
    }
    // The body runs before the members are destroyed, so PATH stops pointing at the folder before
    // QTemporaryDir removes it.
    ~FakePath() { qputenv("PATH", saved_); }

  private:
    QTemporaryDir dir_;
    QByteArray saved_;
};

// The window's root, counting the login pop-ups a visitor is shown.
struct LoginAsking final : HomeRoot {
    // Left empty so that only the pop-up counts: a visitor sent to the login page instead would
    // leave popups at 0 and fail the test.
    void showLoginPage(const std::string&) override {}
    void showLoginPopup() override { ++popups; }
    int popups = 0;
};

class ToolsPanelTest : public net_test::Windows {
  protected:
    void SetUp() override { scope_.emplace(open("main")); }
    void TearDown() override {
        // The scope is closed first, so that none is still open while the base fixture takes its
        // own part down.
        scope_.reset();
        Windows::TearDown();
    }
    // Optional so that a test can close the scope while events run and open it again afterwards.
    std::optional<engine::Engine::Scope> scope_;
};

TEST_F(ToolsPanelTest, RowsPerSystem) {
    const struct {
        bool windows, pc;
        std::vector<T> rows;
    } cases[] = {
        {false, false, {T::CloudLayout, T::Divider, T::Capture, T::Screen_Record}},
        {true,
         false,
         {T::CloudLayout, T::Divider, T::Capture, T::Screen_Record, T::Divider, T::float_window}},
        {false,
         true,
         {T::CloudLayout, T::Divider, T::Capture, T::Screen_Record, T::Divider, T::Full_Screen,
          T::Divider, T::Calc, T::Notepad, T::Divider, T::upload_log}},
    };
    // Order and dividers are compared too. The two flags add separate groups: the first only the
    // floating window row, the second full screen, the two system tools and the log upload.
    for (const auto& c : cases)
        EXPECT_EQ(ToolsPanel::rowsFor(c.windows, c.pc), c.rows) << c.windows << c.pc;
    // A row without a shortcut is titled by its text alone, one with a key gets the key.
    EXPECT_EQ(ToolsPanel::singleTitle(T::Calc), S().messageByName("calc"));
    EXPECT_TRUE(ToolsPanel::singleTitle(T::Divider).isEmpty());
    const QString capture = S().messageByName("captureScreen");
    const QString keyed = ToolsPanel::singleTitle(T::Capture);
    EXPECT_TRUE(keyed.startsWith(capture + " (") && keyed.endsWith(")")) << keyed.toStdString();
    // The table is searched by its own Simplified name, whereas the title checked above comes from
    // the messages of the current language.
    ShortcutItem* item = ShortcutData::GetInstance().getShortcutItemByName("截图");
    ASSERT_NE(item, nullptr);
    // A key code of 0 means no key. The entry is changed in place and the next title is built from
    // it, so the brackets must go along with the key.
    item->key.key = 0;
    EXPECT_EQ(ToolsPanel::singleTitle(T::Capture), capture) << "a shortcut without a key";
}

TEST_F(ToolsPanelTest, EachSystemToolRowStartsAProgramOfItsSystem) {
    const struct {
        Kind kind;
        std::vector<std::string> onPath;
        T tag;
        // Empty when the row can start nothing: no known program on PATH, only one meant for
        // another row, or a row that isn't a system tool. The Windows and macOS cases have an
        // empty PATH and still name a program, so their answer doesn't depend on it. With both
        // xcalc and kcalc in the one folder, kcalc wins by the panel's own preference, not by the
        // order listed here.
        std::optional<Program> program;
    } cases[] = {
        {Kind::windows, {}, T::Calc, Program{"calc", {}}},
        {Kind::windows, {}, T::Notepad, Program{"notepad", {}}},
        {Kind::macos, {}, T::Calc, Program{"open", {"-b", "com.apple.calculator"}}},
        {Kind::macos, {}, T::Notepad, Program{"open", {"-t"}}},
        // The first usual program found on PATH.
        {Kind::linux, {"xcalc", "kcalc"}, T::Calc, Program{"kcalc", {}}},
        {Kind::linux, {"mousepad"}, T::Notepad, Program{"mousepad", {}}},
        {Kind::linux, {"kcalc"}, T::Notepad, std::nullopt},
        {Kind::linux, {}, T::Calc, std::nullopt},
        {Kind::linux, {"kcalc"}, T::Capture, std::nullopt},
    };
    for (const auto& c : cases) {
        // Made anew for each case, so the programs of one case are gone from PATH before the next.
        FakePath path(c.onPath);
        TargetPlatform::GetInstance().setKind(c.kind);
        EXPECT_EQ(ToolsPanel::systemProgram(c.tag), c.program)
            << static_cast<int>(c.kind) << " " << static_cast<int>(c.tag);
    }
    // The checks in the loop are EXPECTs, which don't return early, so a failed case still reaches
    // this line and the chosen system doesn't carry over.
    TargetPlatform::GetInstance().setKind(TargetPlatform::compiledKind());
}

TEST_F(ToolsPanelTest, ARowStartsItsProgramAndTheMenuGoesButAVisitorKeepsIt) {
    std::vector<Program> started;
    // Records each start in place of launching a process; returning true reports the start as
    // successful.
    GlobalProcesses::setProgramStarter(
        [&](const std::string& program, const std::vector<std::string>& args) {
            started.push_back({program, args});
            return true;
        });
    TargetPlatform::GetInstance().setKind(Kind::linux);
    const auto menu = [] {
        auto* tools = new ToolsPanel();
        tools->show(&engine::Engine::requireCurrent().window(), {400, 300}, 0, 0,
                    BasePopupPanel::kTopLeft);
        // QPointer turns null when the menu is deleted, which lets the checks below tell a deleted
        // menu from a hidden one.
        return QPointer<ToolsPanel>(tools);
    };
    const auto settle = [this] {
        // Events run with the test's scope closed, as they would in the application's own loop.
        // Deferred deletions also happen here, so each deleteLater below is followed by a settle.
        scope_.reset();
        engine::testing::drainEvents();
        scope_.emplace(*engines_.front());
    };
    {
        // A visitor is asked to log in first, and the menu stays.
        auto root = std::make_shared<LoginAsking>();
        engine::PortRegistry::current().install<HomeRoot>(root);
        UserData::GetInstance().setIsVisitor(true);
        QPointer<ToolsPanel> tools = menu();
        tools->onPress(T::CloudLayout);
        settle();
        ASSERT_TRUE(tools);
        EXPECT_TRUE(tools->isFloating());
        EXPECT_EQ(root->popups, 1);
        tools->deleteLater();
        settle();
    }
    // With kcalc on PATH there is exactly one start, with an empty PATH none, and the menu closes
    // both times. The visitor flag set above isn't cleared, so the calculator row works without a
    // login.
    for (const auto& [onPath, program] :
         {std::pair{std::vector<std::string>{"kcalc"}, std::optional<Program>{{"kcalc", {}}}},
          std::pair{std::vector<std::string>{}, std::optional<Program>{}}}) {
        FakePath path(onPath);
        started.clear();
        QPointer<ToolsPanel> tools = menu();
        tools->onPress(T::Calc);
        settle();
        EXPECT_EQ(started.empty(), !program.has_value());
        if (program) {
            ASSERT_EQ(started.size(), 1u);
            EXPECT_EQ(started.front(), *program);
        }
        // Either end counts as gone: the panel already deleted, or still alive but no longer
        // floating.
        EXPECT_TRUE(!tools || !tools->isFloating()) << "the menu goes";
        if (tools) tools->deleteLater();
        settle();
    }
    // The recorder holds a reference to the local list, so it must be removed before this test
    // returns. An empty function brings back real starting, which the last test of this file
    // relies on.
    GlobalProcesses::setProgramStarter({});
    TargetPlatform::GetInstance().setKind(TargetPlatform::compiledKind());
}

// Every row shows its whole title in each language at either scale: the menu is as wide as its
// longest row, grows to the left of the button and stays in the window.
TEST_F(ToolsPanelTest, EveryRowsTitleFitsItsRow) {
    TargetPlatform::GetInstance().setKind(Kind::linux);
    engine::Engine& window = engine::Engine::requireCurrent();
    window.window().resize(1280, 800);
    window.window().show();
    for (const quillon::testing::LanguageScale& c : quillon::testing::everyLanguageAndScale()) {
        SCOPED_TRACE(::testing::Message() << "language " << c.language << " at " << c.scale);
        // Scale and language are set before the panel is built, so that its rows are laid out with
        // them.
        std::optional<GlobalStartup::ScopedScale> scaled(c.scale);
        intl::applyLanguage(c.language);
        QPointer<ToolsPanel> tools = new ToolsPanel();
        // The point is 10 from the right edge and 30 from the bottom of a 1280 by 800 window, so a
        // menu simply hung from it by its top left corner would run out of the window.
        tools->show(&window.window(), {1270, 770}, 0, 0, BasePopupPanel::kTopLeft);
        scope_.reset();
        engine::testing::wait(400);
        scope_.emplace(window);
        ASSERT_TRUE(tools);
        const QRect menu = tools->contentGeometry();
        EXPECT_TRUE(window.window().rect().contains(menu));
        // TapBox has no meta-object of its own: picked out by the rows' names.
        std::vector<TapBox*> rows;
        for (QWidget* w : tools->findChildren<QWidget*>(QRegularExpression("^toolsRow")))
            if (auto* row = dynamic_cast<TapBox*>(w)) rows.push_back(row);
        // Guards the loop below, which would pass without checking anything if no row were found
        // by name.
        ASSERT_EQ(rows.size(), 8u);
        // The rows' text is the default face at 13, with 12 of room on either side.
        QFont font = Font::Font_DefaultSize_NormalWeight().font();
        font.setPixelSize(UiScale::px(13));
        const QFontMetrics metrics(font);
        for (TapBox* row : rows) {
            // Text and margins go through the same scale as the row. Where the scale leaves pixels
            // as they are, a title 100 wide needs a row of at least 100 + 2 * 12 = 124.
            EXPECT_LE(metrics.horizontalAdvance(row->text()) + 2 * UiScale::px(12), row->width())
                << row->text().toStdString() << " in a row of " << row->width();
            // A row wide enough for its text could still stick out of the menu, so its place is
            // checked as well, in the window's coordinates.
            const QRect placed(row->mapTo(tools->window(), QPoint(0, 0)), row->size());
            EXPECT_TRUE(menu.contains(placed)) << row->text().toStdString();
        }
        tools->removeOverlay();
        // Deleted directly rather than later, so the panel is gone before its scale ends and the
        // next pass builds another.
        delete tools;
        scaled.reset();
    }
    intl::applyLanguage(1);
    TargetPlatform::GetInstance().setKind(TargetPlatform::compiledKind());
}

// Uses the real starter: a missing program must be reported as false, not taken for started.
TEST_F(ToolsPanelTest, ABareProgramNameIsFoundOnPath) {
    EXPECT_TRUE(GlobalProcesses::startProgram("sh", {"-c", "exit 0"}));
    EXPECT_FALSE(GlobalProcesses::startProgram("no-such-program-here", {}));
}

}  // namespace
}  // namespace quillon
