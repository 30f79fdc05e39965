#pragma once

#include <QString>
#include <optional>
#include <string>
#include <vector>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

enum class ToolsTag {
    CloudLayout,
    Full_Screen,
    Capture,
    Screen_Record,
    float_window,
    upload_log,
    Calc,
    Notepad,
    Divider
};

// The tools menu above the status bar's tools button: cloud layout, capture, screen recording,
// the floating quote window, full screen, calculator, notepad and the log export. A row runs its
// tool and the menu goes at once.
class ToolsPanel : public BasePopupPanel, public BasePageState {
  public:
    // The narrowest the menu is; a longer row widens every row.
    static constexpr double kWidth = 140;
    static constexpr double kRowHeight = 32;

    ToolsPanel();

    // The rows on the running system, separators included.
    static std::vector<ToolsTag> rowsFor(bool windows, bool pc);
    const std::vector<ToolsTag>& rows() const { return rows_; }
    // The row's title, with the key of its shortcut in parentheses when it has one.
    static QString singleTitle(ToolsTag tag);
    // What the calculator and notepad rows start on the running system: none when no usual
    // program of the kind is found on PATH (Linux).
    struct Program {
        std::string program;
        std::vector<std::string> args;
        bool operator==(const Program&) const = default;
    };
    static std::optional<Program> systemProgram(ToolsTag tag);
    // The menu's height in design units.
    double declaredHeight() const;
    void onPress(ToolsTag tag);
    void rebuild() override;

  private:
    std::vector<ToolsTag> rows_;
    QWidget* content_ = nullptr;
};

}  // namespace quillon
