#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <string>
#include <vector>

#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/UI/common/popups/popup_panel.h"
#include "engine/async/stream.h"

class QLabel;

namespace quillon {

class BoxCenterInputField;
class SimulatedSelCodeButton;
class StockInfo;
class SimDirectionButton;
class SimSegment;

// The order form of a practice account: instrument, order type, price, quantity, take-profit
// and stop-loss, the long and short buttons. The instrument's account type picks the account.
class SimulatedTransactionShow : public QWidget, public BaseAdvQuoteSubscribe {
  public:
    static constexpr double kWidth = 408;

    SimulatedTransactionShow(StockInfo& stock, std::function<void()> closeCall,
                             QWidget* parent = nullptr);
    ~SimulatedTransactionShow() override;

    void getAdvQuote(CodeSet& codes) override;
    void onShortQuote(StockInfo* stock);
    void showCupertinoDialog(bool isLong);
    QString getDialogPricerShow() const;
    void onConfirmOrder(bool isLong);
    void selectOrderType(int type);
    void onChangeInfo(StockInfo& stock);
    // Whether the instrument offers the breakthrough order.
    static bool offersBreakthrough(const StockInfo& stock);

    StockInfo& stock() const { return *pStockInfo; }
    int orderType() const { return iOrderType; }
    double maxLots() const { return fMaxLots; }
    const QString& unit() const { return strUnit; }
    BoxCenterInputField* priceInput() const { return price_; }
    BoxCenterInputField* numInput() const { return num_; }
    BoxCenterInputField* profitInput() const { return profit_; }
    BoxCenterInputField* stopInput() const { return stop_; }
    QLabel* overTip() const { return overTip_; }
    QLabel* emptyTip() const { return emptyTip_; }
    QWidget* shortButton() const;
    QWidget* longButton() const;
    // The price a direction button quotes (a market order's only).
    QString quoteOf(bool isLong) const;
    const std::vector<SimSegment*>& segments() const { return segments_; }

  private:
    void build();
    void refresh();

    StockInfo* pStockInfo;
    std::function<void()> closeCall_;
    int iOrderType = 0;
    std::string strPrice;
    std::string strNum;
    std::string strProfit;
    std::string strStop;
    double fMaxLots = 0;
    QString strUnit;
    engine::Subscription quoteObserver_;

    SimulatedSelCodeButton* picker_ = nullptr;
    QWidget* segmentRow_ = nullptr;
    std::vector<SimSegment*> segments_;
    BoxCenterInputField* price_ = nullptr;
    BoxCenterInputField* num_ = nullptr;
    BoxCenterInputField* profit_ = nullptr;
    BoxCenterInputField* stop_ = nullptr;
    QLabel* lots_ = nullptr;
    QLabel* overTip_ = nullptr;
    QLabel* emptyTip_ = nullptr;
    SimDirectionButton* long_ = nullptr;
    SimDirectionButton* short_ = nullptr;
};

// The popup route of the order form, named so that a second request switches its instrument.
class SimulatedTransaction : public PopupPanel {
  public:
    static constexpr const char* kRouteName = "SimulatedTransaction";
    explicit SimulatedTransaction(StockInfo& stock);
    QWidget* singleContainer(QWidget* context) override;
    SimulatedTransactionShow* show() const { return show_; }

  private:
    StockInfo* stock_;
    QPointer<SimulatedTransactionShow> show_;
};

}  // namespace quillon
