#pragma once

#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/PCUI/trading/dock/futu_order_interface.h"
#include "app/UI/common/popups/popup_panel.h"
#include "app/UI/common/routes/anchored_panel_route.h"
#include "engine/async/stream.h"

class QComboBox;
class QPushButton;

namespace quillon {

class BoxCenterInputField;
class BoxRBtnInputField;

// The draw-line order form without its widgets: side, offset and validity over the shared form
// state. A submit checks the inputs and leaves the order waiting in the futures cache for its
// tap on a chart.
class _FutuDrawConditionPanelState : public FuturesFuncBase {
  public:
    // The form's message key, or none when the order now waits for the chart.
    std::optional<std::string> tapOrder();
    void setUp();

    // 0 long, 1 short; for a closing order the position it closes.
    int side = 0;
    // 0 open, 1 close.
    int offsetKind = 0;
    // 0 until cancelled, 1 for the day.
    int validity = 1;
};

// The form of the draw-line popup: hands, price or price type, validity, and the buy, sell and
// close buttons; the close button asks which position to close.
class FutuDrawConditionPanel final : public QWidget {
  public:
    explicit FutuDrawConditionPanel(std::function<void()> onPlaced, QWidget* parent = nullptr);

    _FutuDrawConditionPanelState& state() { return state_; }
    void rebuild();
    void choosePriceType(int type);
    // 买 (0), 卖 (1); the close choice 平多 (0) or 平空 (1).
    void tapOpen(int side);
    void tapClose(int side);

    BoxCenterInputField* handField() const { return hands_; }
    BoxRBtnInputField* priceField() const { return price_; }
    QComboBox* validityList() const { return validity_; }
    QPushButton* buyButton() const { return buy_; }
    QPushButton* sellButton() const { return sell_; }
    QPushButton* closeButton() const { return close_; }

  private:
    void submit();
    void showPriceTypes(QPoint at);
    void showDirections();

    _FutuDrawConditionPanelState state_;
    std::function<void()> onPlaced_;
    BoxCenterInputField* hands_ = nullptr;
    BoxRBtnInputField* price_ = nullptr;
    QComboBox* validity_ = nullptr;
    QPushButton* arrow_ = nullptr;
    QPushButton* buy_ = nullptr;
    QPushButton* sell_ = nullptr;
    QPushButton* close_ = nullptr;
    std::vector<engine::Subscription> observers_;
};

// The popup of the draw-line condition order: a draggable title bar over the form, 400 wide.
class FutuDrawCondition final : public PopupPanel {
  public:
    FutuDrawCondition();
    QWidget* singleContainer(QWidget* context) override;
    // Pushes the popup over the window of `context`.
    static void open(QWidget* context);
};

// The side of a closing order: 平多 reports 0, 平空 1. It opens centred below `target`, sliding
// down while it fades in.
class FuturesDirectionSel final : public AnchoredPanelRoute {
  public:
    static constexpr int kTransitionMs = 80;
    static constexpr double kButtonWidth = 58;
    static constexpr double kButtonHeight = 28;

    FuturesDirectionSel(QPointF target, std::function<void(int)> btnCallback);
    int transitionDuration() const override { return kTransitionMs; }

  protected:
    QWidget* buildPanel() override;

  private:
    std::function<void(int)> btnCallback_;
};

}  // namespace quillon
