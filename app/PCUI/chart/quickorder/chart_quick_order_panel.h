#pragma once

#include <QPointer>
#include <QString>
#include <string>
#include <vector>

#include "app/PCData/live_ref.h"
#include "app/UI/common/basics/base_page_state.h"
#include "app/UI/common/popups/base_popup_panel.h"

class QLabel;
class QVBoxLayout;

namespace quillon {

class BoxCenterInputField;
class KLineParse;
enum class KLineLongShortAreaType;
class StockInfo;
class TabStrip;
class TapBox;

// The chart's quick order: market, limit and (for practice spot and foreign-futures
// instruments) breakthrough orders on the chart's current instrument, a lots field, buy and sell
// buttons through the order confirmation, and "专业下单" to the channel's full order form. The
// practice channel trades the instrument unless the futures channel does. It follows the chart
// to another instrument and then starts with empty fields.
class ChartQuickOrderPanel : public BasePopupPanel, public BasePageState {
  public:
    enum OrderType { kMarket = 0, kLimit = 1 };
    struct Captions {
        const char* buy;
        const char* sell;  // null: no sell button
    };
    static constexpr double kWidth = 148;

    ChartQuickOrderPanel(KLineParse& chart, QWidget* parent = nullptr);
    ~ChartQuickOrderPanel() override;

    // The captions of the buttons of a channel; both tabs show the same.
    static Captions captions(bool simulated, bool aShare, bool futuresSimulated);
    // The form's tabs, in every channel: market and limit.
    static std::vector<OrderType> orderTypes();

    void selectTradeType(int index);
    void resetText();
    void onChangeCode();
    // Draws the panel again when its chart now shows another instrument than it last drew.
    void follow();
    void showCupertinoDialog(bool isBuy);
    void fastOrder();
    void rebuild() override;

    int iOrderType = kMarket;
    std::string strNum;
    std::string strPrice;
    std::string strUnit;
    bool bSimulate = true;
    // The code key of the instrument last drawn.
    std::string strLastCode;

    BoxCenterInputField* priceField() const { return price_; }
    BoxCenterInputField* quantityField() const { return num_; }
    TapBox* buyButton() const { return buy_; }
    TapBox* sellButton() const { return sell_; }
    TabStrip* typeTabs() const { return tabs_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    // The pointer over the buy or sell button shades the chart's long or short side.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void shade(KLineLongShortAreaType area);
    StockInfo* stock() const;
    void buildFields();
    void refreshQuote();
    // The caption keeps the width its text needs; where the row has no room for the link's
    // words beside it (English in the chart's narrow side column), the link shows its mark
    // alone and keeps its words in its tooltip.
    void fitTitle();

    KLineParse& chart_;
    LiveRef<KLineParse> live_;
    std::vector<OrderType> types_;
    TabStrip* tabs_ = nullptr;
    QWidget* title_ = nullptr;
    QLabel* name_ = nullptr;
    TapBox* pro_ = nullptr;
    QVBoxLayout* column_ = nullptr;
    QWidget* quoteRows_ = nullptr;
    QLabel* ask_ = nullptr;
    QLabel* bid_ = nullptr;
    QWidget* priceRow_ = nullptr;
    BoxCenterInputField* price_ = nullptr;
    BoxCenterInputField* num_ = nullptr;
    TapBox* buy_ = nullptr;
    TapBox* sell_ = nullptr;
    QWidget* body_ = nullptr;
    // The chart shades a side for this panel's hovered button.
    bool shading_ = false;
};

}  // namespace quillon
