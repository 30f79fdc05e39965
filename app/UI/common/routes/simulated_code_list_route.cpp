/*
 * Builds the pop-up panel that holds the instrument list of the simulated code selector. The list
 * comes from a builder passed in by the caller, and a pick travels back through the select
 * callback.
 */
#include "app/UI/common/routes/simulated_code_list_route.h"

#include <utility>

#include "app/PCData/log_utils.h"
#include "app/PCData/skin_mgr.h"
#include "app/UI/common/controls/base_control.h"

namespace quillon::simulated {

_DropDownMenuRoute::_DropDownMenuRoute(QRectF anchor, StockInfo* current,
                                       std::function<void(StockInfo*)> selectCall,
                                       StockListBuilder buildList)
    : AnchoredPanelRoute(anchor),
      _current(current),
      _selectCall(std::move(selectCall)),
      _buildList(std::move(buildList)) {}

QRectF _DropDownMenuRoute::anchorFor(const QRectF& buttonRect) {
    // Only the sides move: a button from x 100 to 300 gives an anchor from 116 to 284, with top
    // and bottom unchanged.
    return buttonRect.adjusted(kInset, 0, -kInset, 0);
}

QWidget* _DropDownMenuRoute::buildPanel() {
    const StockAccountType accountType =
        _current ? _current->eAccountType : StockAccountType::StockAccountType_None;
    // The list closes the route itself after a pick; the route only forwards the instrument.
    auto forward = [select = _selectCall](StockInfo* picked) {
        // The callback is copied into the closure and may be empty, in which case a pick is
        // dropped.
        if (select) select(picked);
    };
    QWidget* list = _buildList ? _buildList(_current, accountType, std::move(forward)) : nullptr;
    if (list == nullptr) {
        LogUtils::e("simulated code list: no instrument list to show");
        // An empty widget takes the list's place, so the frame below is still built at its full
        // size.
        list = new QWidget;
    }
    _list = list;
    return BaseControl::singleBg(
        list, {.color = SkinMgr::Panel(), .height = kHeight, .isBigShadow = true, .width = kWidth});
}

}  // namespace quillon::simulated
