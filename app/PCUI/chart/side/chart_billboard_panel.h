#pragma once

#include <QDate>
#include <QRectF>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/DataBase/billboard/billboard_data.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QStackedLayout;

namespace quillon {

struct SortState;

// The lengths of a firm's two bars in a bar budget: its amount and its change, each only when
// its segment is on (volume, increase, decrease).
struct BillboardBars {
    double volume = 0;
    double change = 0;
};
BillboardBars billboardBars(const BillboardItem& item, std::int64_t maxTotal,
                            const std::array<bool, 3>& segmentOn, double budget = 160);

// The "龙虎榜" tab of the chart's detail panel: the day's ranking of futures firms for the
// chart's contract by volume, long or short positions, as bars and as a table sorted by amount.
class ChartBillboardPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kBarBudget = 160;

    ChartBillboardPanel(std::string strCodeMarket, QWidget* parent = nullptr);

    BillboardType rankType() const { return rankType_; }
    const std::optional<QDate>& rankDate() const { return rankDate_; }
    bool loading() const { return loading_; }
    const std::array<bool, 3>& segmentOn() const { return segmentOn_; }
    // The date text: the ranking's day, else today, "yyyy/MM/dd".
    QString dateText() const;
    QString title() const;

    void setRankType(BillboardType type);
    void toggleSegment(int index);
    void pickDay(QDate day);
    void openDatePicker();
    // The header's sort cycle; the store's rows follow it.
    void sortByVolume();
    // The window's one sort state of the billboard tables.
    static SortState& sortState();

  private:
    class Head;
    class Rows;
    void rebuild() override;
    void refresh();

    std::string code_;
    BillboardType rankType_ = BillboardType::Trade;
    std::optional<QDate> rankDate_;
    bool loading_ = false;
    std::string askedCode_;
    std::optional<BillboardType> askedType_;
    std::array<bool, 3> segmentOn_{true, true, true};
    Head* head_ = nullptr;
    Rows* rows_ = nullptr;
    QStackedLayout* body_ = nullptr;
};

}  // namespace quillon
