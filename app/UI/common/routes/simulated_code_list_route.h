#pragma once

#include <QRectF>
#include <QWidget>
#include <functional>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/UI/common/routes/anchored_panel_route.h"

namespace quillon::simulated {

// Makes the simulated-trading instrument list for the current instrument and its account type.
// A pick hands the instrument to `onPick`; the list then closes the route that holds it.
using StockListBuilder = std::function<QWidget*(StockInfo* current, StockAccountType accountType,
                                                std::function<void(StockInfo*)> onPick)>;

using _DropDownMenuRouteLayout = AnchoredPanelLayout;

// The instrument-list pop-up of the simulated code selector: the list on the framed panel,
// 436 x 412 whatever the button's width, just below the button and 16 in from its left edge.
class _DropDownMenuRoute : public AnchoredPanelRoute {
  public:
    static constexpr double kWidth = 436;
    static constexpr double kHeight = 412;
    // The selector's rectangle is narrowed by this much on both sides.
    static constexpr double kInset = 16;

    _DropDownMenuRoute(QRectF anchor, StockInfo* current,
                       std::function<void(StockInfo*)> selectCall, StockListBuilder buildList);

    // The anchor for a selector button at `buttonRect` (window coordinates).
    static QRectF anchorFor(const QRectF& buttonRect);

    StockInfo* current() const { return _current; }
    // The instrument list inside the panel (null before the page is built).
    QWidget* list() const { return _list; }

  protected:
    QWidget* buildPanel() override;

  private:
    StockInfo* _current;
    std::function<void(StockInfo*)> _selectCall;
    StockListBuilder _buildList;
    QPointer<QWidget> _list;
};

}  // namespace quillon::simulated
