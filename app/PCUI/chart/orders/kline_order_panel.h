#pragma once

#include <QString>

#include "app/DataBase/kline/kline_order_records.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/basics/once_per_turn.h"
#include "app/UI/common/popups/base_popup_panel.h"
#include "engine/async/stream.h"

class QLabel;
class QScrollArea;

namespace quillon {

// The order list of one marker group: a title with the count, then one card per record, the
// cards scrolling when they do not fit. It shows figures only; closing it clears the markers'
// selection.
class KLineOrderPanel : public BasePopupPanel, public BasePageState {
  public:
    static constexpr double kWidth = 210;
    static constexpr double kTitle = 24;
    static constexpr double kMaxHeight = 400;

    explicit KLineOrderPanel(KLineOrderPanelRequest request, double windowHeight,
                             QWidget* parent = nullptr);
    ~KLineOrderPanel() override;

    // Opens the panel in the window of `context`, its lower-left corner at the request's place.
    static KLineOrderPanel* open(const KLineOrderPanelRequest& request, QWidget* context);

    // The panel's height for its cards in a window of that height, in design units.
    static double panelHeight(double contentHeight, double windowHeight, bool horizonal);
    // "模拟订单", "仿真订单" or "实盘订单" and the count.
    static QString title(const KLineOrderPanelRequest& request, bool simulatedAccount);

    const KLineOrderPanelRequest& request() const { return request_; }
    double height() const { return height_; }

    // The cards again from the stores' records, when one of them changed; the title counts
    // them and the height fits them. A list left empty closes.
    void refreshCards();

  private:
    QWidget* makeCards() const;

    KLineOrderPanelRequest request_;
    double height_ = 0;
    double windowHeight_ = 0;
    QWidget* content_ = nullptr;
    QLabel* heading_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    // A quote posts the store's lists twice; the cards are made again once per turn.
    OncePerTurn refresh_{this, [this] { refreshCards(); }};
    engine::Subscription ordersChanged_;
    engine::Subscription accountEnded_;
};

}  // namespace quillon
