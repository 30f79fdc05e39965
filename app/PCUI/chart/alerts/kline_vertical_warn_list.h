#pragma once

#include <QPointF>
#include <cstdint>
#include <vector>

#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QVBoxLayout;

namespace quillon {

class StockInfo;

// The right-hand panel of every alert of the user: which fired, and changing, deleting (one or,
// after a question, all) and adding alerts.
class KLineVerticalWarnList : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 360;
    static constexpr std::size_t kMaxWarns = 100;

    // Floating in the window of `context` with its top-right corner at `at`.
    static void open(QWidget* context, QPointF at);

    explicit KLineVerticalWarnList(QWidget* context, QWidget* parent = nullptr);

    // The ids of the rows shown, in order.
    const std::vector<std::int64_t>& rowIds() const { return rowIds_; }
    void onWarnChange();
    void onPressChange(std::int64_t id);
    void onPressDelete(std::int64_t id);
    // Asks first; only a yes sends the ids of every stored alert.
    void onPressDeleteAll();
    void onPressAddWarn();
    // Whether an alert counts as fired.
    static bool isFired(std::int64_t type, std::int64_t firedCount, std::int64_t total);
    // The instrument a new alert from the list starts on: the selected chart's, else the
    // catalogue's first.
    static StockInfo* firstInstrument();

  private:
    QWidget* context_;
    QVBoxLayout* rows_ = nullptr;
    std::vector<std::int64_t> rowIds_;
};

}  // namespace quillon
