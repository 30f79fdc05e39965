#pragma once

#include <QWidget>
#include <array>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

// The layout chooser of the top bar: the layouts 0 to 22 in six rows, the window's current one
// in orange. A pick stores the window's layout setting, posts "onSetLayoutType" and closes.
class LayoutPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 269;
    static constexpr double kHeight = 240;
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

  private:
    class Icon;
    void setHovered(int layout);

    int hovered_ = -1;
    std::array<QWidget*, kLayoutCount> icons_{};
};

}  // namespace quillon
