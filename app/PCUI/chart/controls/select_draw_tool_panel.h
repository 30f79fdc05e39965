#pragma once

#include <QString>
#include <array>
#include <vector>

#include "app/UI/DrawTool/drawing_type.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

namespace quillon {

class DrawToolManager;
class KLineParse;

// The chart toolbar's pop-up of 30 drawing tools in six groups; a tap starts a drawing of that
// kind on the chart. Its header switches the drawing magnet, locks, shows or hides and deletes
// all of the chart's drawings.
class SelectDrawToolPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 286;
    static constexpr double kHeight = 308;
    static constexpr int kGroups = 6;
    static constexpr int kPerGroup = 5;

    struct Group {
        const char* labelKey;
        std::array<DrawingType, kPerGroup> tools;
    };
    static const std::array<Group, kGroups>& groups();

    enum class Header { magnet, lockAll, visibleAll, deleteAll };

    explicit SelectDrawToolPanel(KLineParse& chart, QWidget* parent = nullptr);
    ~SelectDrawToolPanel() override;

    // Tool buttons in picker order (row by row).
    QWidget* toolButton(int i) const { return tools_[static_cast<std::size_t>(i)]; }
    QWidget* headerButton(Header which) const { return header_[static_cast<std::size_t>(which)]; }
    const std::vector<QString>& tooltips() const { return tooltips_; }

    void onPickTool(DrawingType type);
    void onHeader(Header which);
    // The header buttons read the manager's flags again.
    void rebuild() override;

  private:
    class ToolButton;
    class HeaderButton;
    DrawToolManager* manager() const;

    KLineParse& chart_;
    std::vector<QString> tooltips_;
    std::vector<QWidget*> tools_;
    std::array<QWidget*, 4> header_{};
};

}  // namespace quillon
