#pragma once

#include <QWidget>
#include <vector>

#include "app/PCData/live_ref.h"
#include "engine/async/stream.h"

namespace quillon {

class IndicatorBase;
class IndicatorManager;

// The second tab of the indicator page: the chart's indicators in the manager's order under
// their group headings, each with its settings (not for Tdcmp) and delete buttons, the global
// apply box and "移除所有指标". With global apply on, removals reach every open chart.
class IndicatorAddPanel : public QWidget {
  public:
    // The manager of the chart recorded for the pages; null when there is none.
    explicit IndicatorAddPanel(IndicatorManager* manager, QWidget* parent = nullptr);

    void rebuild();
    void onPressDelete(IndicatorBase& indicator);
    void onPressRemoveAll();
    void onToggleGlobalApply();

    // What the list shows, for the screens' tests: headings and rows in order.
    QStringList shownTexts() const;
    QWidget* settingButton(int row) const;
    QWidget* deleteButton(int row) const;
    QWidget* removeAllButton() const { return removeAll_; }
    QWidget* globalApplyBox() const { return globalApply_; }
    bool showsNoData() const { return noData_; }

  private:
    LiveRef<IndicatorManager> manager_;
    QWidget* content_ = nullptr;
    std::vector<QWidget*> settings_;
    std::vector<QWidget*> deletes_;
    QWidget* removeAll_ = nullptr;
    QWidget* globalApply_ = nullptr;
    bool noData_ = false;
    engine::Subscription settingChange_;
    engine::Subscription indicatorsChanged_;
};

}  // namespace quillon
