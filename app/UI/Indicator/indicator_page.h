#pragma once

#include <QWidget>
#include <functional>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

class IndicatorManager;

// The indicator page's tabs.
enum class IndicatorPageType { ManagerPanel, AddPanel };

// What the indicator page keeps for the window between openings.
class IndicatorPageMemory : public engine::Singleton<IndicatorPageMemory> {
  public:
    IndicatorPageType lastSelIndex = IndicatorPageType::ManagerPanel;
    // The panel's opening transition has completed; cleared when the page goes.
    bool popTag = false;
    // While set the catalogue tab is empty; cleared with the transition and when the page goes.
    bool firstPop = true;
};

// The two-tab page of the indicator panel: the catalogue and the chart's active indicators,
// under a header with the tabs and a close button.
class IndicatorPage : public QWidget {
  public:
    static constexpr const char* kObjectName = "IndicatorPage";
    // `wrapHeader` makes the header the panel's drag handle; `onClose` closes the panel.
    IndicatorPage(std::function<void()> onClose, std::function<QWidget*(QWidget*)> wrapHeader = {},
                  QWidget* parent = nullptr);
    ~IndicatorPage() override;

    IndicatorPageType selected() const { return selected_; }
    void select(IndicatorPageType tab);
    // Builds the selected tab's body again (after the opening transition).
    void redraw();
    QWidget* tab(IndicatorPageType tab) const;
    QWidget* closeButton() const { return close_; }
    QWidget* body() const { return body_; }

  private:
    std::function<void()> onClose_;
    IndicatorPageType selected_;
    std::vector<QWidget*> tabs_;
    QWidget* close_ = nullptr;
    QWidget* body_ = nullptr;
};

// Opens the indicator panel (720 × 640) for the chart's manager over the window that holds
// `context`, as the chart toolbar's indicator button does.
void openIndicatorPanel(QWidget* context, IndicatorManager* chart);

}  // namespace quillon
