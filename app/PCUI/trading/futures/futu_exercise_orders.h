#pragma once

#include <QPushButton>
#include <string>
#include <vector>

#include "app/DataBase/trading/futures/futures_exercise.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "engine/async/stream.h"

namespace quillon {

// The options mode's exercise-order table (list tag 12): its rows are selected as exercise
// orders, and its bottom button and row menu cancel the selected exercise order.
class FutuExerciseOrderPanel final : public NScrollControl {
  public:
    static constexpr int kKind = FuturesExerciseManager::kListTag;
    explicit FutuExerciseOrderPanel(QWidget* parent = nullptr);

    int rowCount() const;
    QPushButton* withdrawButton() const { return withdraw_; }
    void selectListSelect(int row) { onRowTap(row); }
    // The book's key of the row's exercise order.
    std::string rowKey(int row) const override;
    // Cancels the selected exercise order; false when none that can be cancelled is selected.
    bool cancelSelected();

  protected:
    void onRowTap(int row) override;
    std::vector<MenuEntry> rowMenu(int row) override;
    void onMenuTap(int row, int index) override;
    void onSecondaryMenuTap() override;
    std::string selectedKey() const override;
    void selectionGone() override;

  private:
    class Model;
    const FExerciseData* rowAt(int row) const;
    bool cancel(const FExerciseData& row);
    void singleBottom();

    Model* model_;
    QPushButton* withdraw_ = nullptr;
    std::vector<engine::Subscription> observers_;
};

}  // namespace quillon
