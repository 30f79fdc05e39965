#pragma once

#include <QPointer>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/quote_subscribe.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/UI/common/basics/once_per_turn.h"
#include "engine/async/stream.h"

namespace quillon {

struct OrderRecordData;

// One row of an order table: the order's id, looked up in the simulated data at every paint,
// and what the row reads without it.
struct SimulatedOrderModel {
    std::string orderId;
    std::string codeKey;
    bool isLong = false;
    std::string latestPrice;
};

class SimulatedOrderTableModel final : public TradingTableModel {
  public:
    explicit SimulatedOrderTableModel(QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Rebuilds the rows of the type: open orders, or with `pending` those not dealt yet.
    void resetListData(StockAccountType type, bool pending);
    const std::vector<SimulatedOrderModel>& rows() const { return rowList; }

  private:
    std::vector<SimulatedOrderModel> rowList;
};

// The open orders of a practice account (or, as SimulatedNoDealOrderPanel, its pending
// orders): closes or cancels from the row menu, opens the stop dialog, the order form and the
// chart; an account not opened yet shows its open-account card.
class SimulatedOrderPanel : public NScrollControl, public BaseAdvQuoteSubscribe {
  public:
    static const std::vector<std::string>& titleList();

    SimulatedOrderPanel(StockAccountType type, bool pending, QWidget* parent = nullptr);
    ~SimulatedOrderPanel() override;

    void resetListData();
    void getAdvQuote(CodeSet& codes) override;
    bool checkAccount() const;
    void openAccount();
    void sendOrder();
    // The close (dealt order) or cancel (anything else) of one order.
    void close(const std::string& orderId);
    void onMenuTap(int row, int index) override;
    // The order id of the row.
    std::string rowKey(int row) const override;

    StockAccountType type() const { return type_; }
    bool pending() const { return pending_; }
    SimulatedOrderTableModel* model() const { return model_; }
    QWidget* emptyContent() const { return empty_; }

  protected:
    void onRowDoubleTap(int row) override;
    std::vector<MenuEntry> rowMenu(int row) override;
    void syncRows() override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void addQuoteCode();
    void updateEmpty();
    void fitEmpty();
    StockInfo* stockOf(int row) const;

    StockAccountType type_;
    bool pending_;
    SimulatedOrderTableModel* model_;
    QPointer<QWidget> empty_;
    OncePerTurn refresh_{this, [this] { resetListData(); }};
    std::vector<engine::Subscription> observers_;
};

class SimulatedNoDealOrderPanel final : public SimulatedOrderPanel {
  public:
    explicit SimulatedNoDealOrderPanel(StockAccountType type, QWidget* parent = nullptr)
        : SimulatedOrderPanel(type, true, parent) {}
};

}  // namespace quillon
