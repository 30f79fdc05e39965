/*
 * Builds the tools popup from a fixed table of rows and runs the tool behind the row that is
 * pressed. The constructor picks the rows once for the running system, and rebuild() turns that
 * list into boxes and separators, so a later rebuild renews titles, colours and sizes but not the
 * choice of rows. Each box calls onPress() with its tag, which starts a system program, opens
 * another panel or changes a setting. Most presses then end in one shared tail that logs the tool
 * and removes the menu.
 */
#include "app/PCUI/tools/tools_panel.h"

#include <QDateTime>
#include <QPointer>
#include <QStandardPaths>
#include <QVBoxLayout>
#include <algorithm>
#include <span>

#include "app/DataBase/favorites/favorites_data.h"
#include "app/DataBase/settings/setting_data.h"
#include "app/DataBase/settings/shortcut_data.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/global_files.h"
#include "app/PCData/global_processes.h"
#include "app/PCData/log_utils.h"
#include "app/PCData/platform_data.h"
#include "app/PCData/skin_mgr.h"
#include "app/PCUI/cloudlayout/upload_setting_panel.h"
#include "app/PCUI/home/visitor_login.h"
#include "app/PCUI/settings/settings_widgets.h"
#include "app/PCUI/shell/shell_widgets.h"
#include "app/PCUI/tools/file_selector.h"
#include "app/PCUI/tools/screen_record_panel.h"
#include "app/UI/common/basics/ui_scale.h"
#include "app/generated/l10n.h"
#include "app/packages/platform/target_platform.h"
#include "engine/channels/method_channel.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"
#include "engine/core/unawaited.h"

namespace quillon {

namespace {

// The shortcut is the name ShortcutData looks the key up by, and the glyph is UTF-8 text put
// before the title.
struct ToolRow {
    ToolsTag tag;
    const char* titleKey;
    const char* shortcut;  // null for none
    const char* glyph;
};

// Each tag except Divider needs an entry here, because rebuild() and the end of onPress() use the
// result of rowOf() without a null check. The order here has no effect on the menu, which follows
// rowsFor().
constexpr ToolRow kRows[] = {
    {ToolsTag::CloudLayout, "cloudLayout", nullptr, "☁"},
    {ToolsTag::Capture, "captureScreen", "截图", "✂"},
    {ToolsTag::Screen_Record, "recordScreen", nullptr, "●"},
    {ToolsTag::float_window, "showFloatingWindow", nullptr, "▣"},
    {ToolsTag::Full_Screen, "toggleFullScreen", "切换全屏", "⛶"},
    {ToolsTag::Calc, "calc", nullptr, "±"},
    {ToolsTag::Notepad, "notepad", nullptr, "✎"},
    {ToolsTag::upload_log, "exportLog", nullptr, "⇪"},
};

const ToolRow* rowOf(ToolsTag tag) {
    for (const ToolRow& row : kRows)
        if (row.tag == tag) return &row;
    return nullptr;
}

// The usual desktop programs of each kind, in the order they are tried.
constexpr const char* kLinuxCalculators[] = {"gnome-calculator", "kcalc",         "galculator",
                                             "mate-calc",        "qalculate-gtk", "xcalc"};
constexpr const char* kLinuxEditors[] = {"gnome-text-editor", "gedit", "kate",    "kwrite",
                                         "mousepad",          "pluma", "leafpad", "xedit"};

// Gives back the bare name and not the path that was found. The first hit wins, so the order of
// the array is the order of preference.
std::optional<std::string> firstOnPath(std::span<const char* const> names) {
    for (const char* name : names)
        if (!QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty()) return name;
    return std::nullopt;
}

// `missing` names the text that says no such program is installed.
void runSystemProgram(ToolsTag tag, const char* missing) {
    const std::optional<ToolsPanel::Program> program = ToolsPanel::systemProgram(tag);
    if (!program) {
        GlobalDialogs::ShowWarning(S().messageByName(missing).toStdString());
        return;
    }
    GlobalProcesses::startProgram(program->program, program->args);
}

}  // namespace

// Each optional group brings its own leading separator, so the list never ends in one or has two
// in a row. With both flags set it holds 8 tools and 5 separators; with neither it is cloud
// layout, a separator, capture and recording.
std::vector<ToolsTag> ToolsPanel::rowsFor(bool windows, bool pc) {
    using T = ToolsTag;
    std::vector<T> rows{T::CloudLayout, T::Divider, T::Capture, T::Screen_Record};
    if (windows) rows.insert(rows.end(), {T::Divider, T::float_window});
    if (pc)
        rows.insert(rows.end(), {T::Divider, T::Full_Screen, T::Divider, T::Calc, T::Notepad,
                                 T::Divider, T::upload_log});
    return rows;
}

ToolsPanel::ToolsPanel() : BasePageState(this) {
    setObjectName("toolsPanel");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    const TargetPlatform& platform = TargetPlatform::GetInstance();
    // Linux runs the floating quote window as Windows does.
    rows_ = rowsFor(platform.isWindows() || platform.isLinux(), PlatformData::isPC());
    // rows_ has to be filled by now, since rebuild() below walks it to make the boxes.
    initState();
    initBottomToTopAnim();
    rebuild();
}

// Falls back to the plain title when the row names no shortcut, the shortcut is unknown, its key
// is 0 or the key has no label. A tag outside the table, such as Divider, gives an empty string.
QString ToolsPanel::singleTitle(ToolsTag tag) {
    const ToolRow* row = rowOf(tag);
    if (!row) return {};
    QString title = S().messageByName(row->titleKey);
    if (!row->shortcut) return title;
    const ShortcutItem* item = ShortcutData::GetInstance().getShortcutItemByName(row->shortcut);
    if (!item || item->key.key == 0) return title;
    const QString label = ShortcutData::shownKeyLabel(item->key);
    if (label.isEmpty()) return title;
    return title + QStringLiteral(" (") + label + QStringLiteral(")");
}

std::optional<ToolsPanel::Program> ToolsPanel::systemProgram(ToolsTag tag) {
    const bool calc = tag == ToolsTag::Calc;
    if (!calc && tag != ToolsTag::Notepad) return std::nullopt;
    const TargetPlatform& platform = TargetPlatform::GetInstance();
    // Windows and macOS programs are named without looking for them; on other systems PATH is
    // searched, and only there can a calculator or notepad come back as none.
    if (platform.isWindows()) return Program{calc ? "calc" : "notepad", {}};
    if (platform.isMacOS())
        return calc ? Program{"open", {"-b", "com.apple.calculator"}} : Program{"open", {"-t"}};
    const std::optional<std::string> found =
        calc ? firstOnPath(kLinuxCalculators) : firstOnPath(kLinuxEditors);
    if (!found) return std::nullopt;
    return Program{*found, {}};
}

// With all rows present this is 8 × 32 + 5 × 8.5 = 298.5.
double ToolsPanel::declaredHeight() const {
    double height = 0;
    for (ToolsTag tag : rows_)
        height += tag == ToolsTag::Divider ? 8.5 : kRowHeight;
    return height;
}

void ToolsPanel::rebuild() {
    QWidget* previous = content_;
    auto* ground = new PanelGround(this, PanelGround::Edge::rounded);
    auto* column = new QVBoxLayout(ground);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The boxes are collected because the common width is known only after the last title has been
    // measured.
    std::vector<TapBox*> boxes;
    for (ToolsTag tag : rows_) {
        if (tag == ToolsTag::Divider) {
            // Made without a parent; adding it to the column hands it to the ground, which then
            // owns it.
            auto* holder = new QWidget();
            auto* line = new QVBoxLayout(holder);
            line->setContentsMargins(UiScale::px(4), UiScale::px(4), UiScale::px(4),
                                     UiScale::px(4));
            QWidget* rule = setting_ui::line();
            // The rule stays one pixel thick at any scale, while the margins around it grow.
            rule->setFixedHeight(1);
            line->addWidget(rule);
            column->addWidget(holder);
            continue;
        }
        const ToolRow* row = rowOf(tag);
        auto* box =
            new TapBox(QString::fromUtf8(row->glyph) + QStringLiteral("  ") + singleTitle(tag),
                       {.hover = SkinMgr::PrimaryBg(),
                        .textColor = SkinMgr::Font(),
                        .align = Qt::AlignLeft | Qt::AlignVCenter,
                        .padding = 12},
                       [this, tag] { onPress(tag); });
        // The number is the tag's place in the enum, so Capture gives "toolsRow2", and reordering
        // ToolsTag changes these names.
        box->setObjectName(QStringLiteral("toolsRow%1").arg(static_cast<int>(tag)));
        column->addWidget(box);
        boxes.push_back(box);
    }
    // The menu is as wide as its longest row needs in the language and at the scale shown.
    int width = UiScale::px(kWidth);
    for (const TapBox* box : boxes)
        width = std::max(width, box->fullWidth());
    for (TapBox* box : boxes)
        box->setFixedSize(width, UiScale::px(kRowHeight));
    swapContent(this, previous, createAnimation(ground));
    content_ = previous;
}

// A case that breaks reaches the log line and closes the menu; a case that returns skips both.
void ToolsPanel::onPress(ToolsTag tag) {
    QWidget* window = this->window();
    switch (tag) {
        case ToolsTag::CloudLayout:
            // A visitor is asked to log in first, and the menu stays.
            if (SetVisitorLogin()) return;
            UploadSettingPanel::open(window);
            break;
        case ToolsTag::Capture:
            // After this frame, so that the menu is not in the picture.
            engine::singleShot(0, &engine::Engine::requireCurrent(),
                               [] { GlobalProcesses::capture(); });
            break;
        case ToolsTag::Screen_Record:
            if (TargetPlatform::GetInstance().isMacOS())
                GlobalProcesses::startProgram("open", {"-b", "com.apple.screenshot.launcher"});
            else
                ScreenRecordPanel::showEx(window);
            // The bar gets the window and not this panel, as the menu is removed right after.
            break;
        case ToolsTag::Full_Screen:
            SettingData::GetInstance().fullScreen.setValue(true);
            break;
        case ToolsTag::float_window:
            // The floating window runs as a process of its own, so the favourites are saved before
            // it is started.
            FavoritesData::GetInstance().saveFloatToLocal();
            GlobalProcesses::startProgram(GlobalFiles::getExePathWindows(), {"-minQuote"});
            break;
        case ToolsTag::Calc:
            runSystemProgram(tag, "noCalculatorFound");
            break;
        case ToolsTag::Notepad:
            runSystemProgram(tag, "noNotepadFound");
            break;
        case ToolsTag::upload_log:
            // The answer comes later through then(), and the callback captures nothing, so it does
            // not need the menu to be there still. A cancelled dialog exports nothing. At 14:05:09
            // the suggested name is "log_14_05_09.txt", with underscores because Windows allows no
            // colons in file names.
            askSavePath(
                window,
                "log_" + QDateTime::currentDateTime().toString("HH_mm_ss").toStdString() + ".txt",
                S().graphical21().toStdString(), {"txt"})
                .then([](const engine::Result<std::optional<std::string>>& answer) {
                    if (answer.ok() && answer.value()) LogUtils::exportLog(*answer.value());
                });
            break;
        case ToolsTag::Divider:
            return;
    }
    // Divider has returned above, so rowOf() finds a row here. A calculator or notepad that was
    // not found also gets here after its warning.
    LogUtils::i("tools: ran " + S().messageByName(rowOf(tag)->titleKey).toStdString());
    removeOverlay();
}

}  // namespace quillon
