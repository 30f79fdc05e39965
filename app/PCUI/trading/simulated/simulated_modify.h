#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/UI/common/popups/popup_panel.h"
#include "engine/async/stream.h"

class QLabel;

namespace quillon {

class BoxCenterInputField;
class StockInfo;
class SpreadBox;
struct OrderRecordData;

// Checks of a stop change against the market, in whole ticks of the instrument.
struct StopCheck {
    static constexpr int kLimitTicks = 10;
    // The reference price: bid for a long order, ask for a short one, the last price when that
    // side has none; none without any quote.
    static std::optional<double> reference(const StockInfo& stock, bool isLong);
    // The reminder that refuses the prices (0 for one not set), none when they may be sent.
    static std::optional<std::string> refusal(const StockInfo& stock, bool isLong, double stopLoss,
                                              double takeProfit);
    static std::int64_t ticks(double price, std::int64_t decimals);
};

// The take-profit and stop-loss of one practice order: prices at a spread of 10, 15 or 20 ticks
// that follow the quote, the 10-tick limits, and the change request.
class SimulatedModifyShow : public QWidget, public BaseAdvQuoteSubscribe {
  public:
    static constexpr std::array<double, 3> spreadList{10, 15, 20};

    SimulatedModifyShow(StockInfo& stock, std::string orderId, std::function<void()> closeCall,
                        QWidget* parent = nullptr);
    ~SimulatedModifyShow() override;

    void getAdvQuote(CodeSet& codes) override;
    void onShortQuote(StockInfo* stock);
    void selectProfitSpread(double spread);
    void selecStopSpread(double spread);
    void tapOk();

    const QString& profitSpreadTips() const { return profitSpreadTips_; }
    const QString& stopSpreadTips() const { return stopSpreadTips_; }
    const QString& profitSpreadStr() const { return profitSpreadStr_; }
    const QString& stopSpreadStr() const { return stopSpreadStr_; }
    BoxCenterInputField* profitInput() const { return profit_; }
    BoxCenterInputField* stopInput() const { return stop_; }

  private:
    const OrderRecordData* order() const;
    QString priceText(double price) const;
    void refresh();

    StockInfo* stock_;
    std::string orderId_;
    bool isLong_ = true;
    // The order's state when the dialog opened; an order that ended since takes no change.
    std::optional<int> openedStatus_;
    std::function<void()> closeCall_;
    std::string strProfit;
    std::string strStop;
    double fProfitSpread = 0;
    double fStopSpread = 0;
    QString profitSpreadStr_;
    QString stopSpreadStr_;
    QString profitSpreadTips_;
    QString stopSpreadTips_;
    BoxCenterInputField* profit_ = nullptr;
    BoxCenterInputField* stop_ = nullptr;
    SpreadBox* profitBox_ = nullptr;
    SpreadBox* stopBox_ = nullptr;
    QLabel* profitTips_ = nullptr;
    QLabel* stopTips_ = nullptr;
    engine::Subscription quoteObserver_;
};

// The popup route of the stop dialog; the order is found by its id.
class SimulatedModify : public PopupPanel {
  public:
    SimulatedModify(StockInfo& stock, std::string orderId);
    QWidget* singleContainer(QWidget* context) override;
    SimulatedModifyShow* show() const { return show_; }

  private:
    StockInfo* stock_;
    std::string orderId_;
    QPointer<SimulatedModifyShow> show_;
};

}  // namespace quillon
