#pragma once

#include <QWidget>

#include "app/UI/common/popups/popup_panel.h"

namespace quillon {

// The question of the wheel's first turn over a chart: zoom the bars (0) or switch the
// instrument (1). OK stores the choice and spreads it without running the setting's change
// action; Cancel or a click outside keeps the setting.
class OperationSelPanel : public PopupPanel {
  public:
    OperationSelPanel();

    // Pushes the question on the route stack of the window that holds `context`.
    static void open(QWidget* context);

    QWidget* singleContainer(QWidget* context) override;
    int selected() const { return selected_; }
    void select(int mode);
    void confirm();
    void cancel();

  private:
    void refresh();

    int selected_ = 0;
    QWidget* tiles_[2] = {nullptr, nullptr};
};

}  // namespace quillon
