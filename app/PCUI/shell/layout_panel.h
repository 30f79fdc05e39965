#pragma once

#include <QWidget>
#include <array>
#include <vector>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

// The layout chooser of the top bar: the layouts 0 to 22 in six rows, the window's current one
// in orange. A pick stores the window's layout setting, posts "onSetLayoutType" and closes.
class LayoutPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 269;
    static constexpr double kHeight = 240;
    // With the chart windows' row: the main window on the desktop.
    static constexpr double kHeightWithWindows = 324;
    static constexpr int kLayoutCount = 23;
    static constexpr char32_t kFirstGlyph = 58708;

    LayoutPanel();

    // The layouts of each row, by the row's label.
    struct Row {
        const char* label;
        int first;
        int count;
    };
    static const std::array<Row, 6>& rows();

    void pick(int layout);
    int hovered() const { return hovered_; }
    // The layout icon's widget, for tests.
    QWidget* icon(int layout) const;
    // Whether the chooser lists the chart windows (the main window on the desktop).
    static bool listsWindows();
    // The open chart windows' pictures, in opening order, and the new-window button (null with
    // three windows open, or where no windows are listed).
    const std::vector<QWidget*>& windowPictures() const { return windowPictures_; }
    QWidget* newWindowButton() const { return newWindow_; }
    // Hides the chooser, then opens the next chart window once full screen is left.
    void openNewWindow();

  private:
    class Icon;
    void setHovered(int layout);

    QWidget* windowRow();

    int hovered_ = -1;
    std::array<QWidget*, kLayoutCount> icons_{};
    std::vector<QWidget*> windowPictures_;
    QWidget* newWindow_ = nullptr;
};

}  // namespace quillon
