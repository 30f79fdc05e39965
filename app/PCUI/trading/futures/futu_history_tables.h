#pragma once

#include <QDate>
#include <QTimer>
#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/DataBase/trading/futures/futures_order_books.h"
#include "app/DataBase/trading/futures/futures_transfers.h"
#include "app/PCUI/trading/dock/futu_order_tables.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "engine/async/stream.h"

class QPushButton;

namespace quillon {

// A history range as the gateway is asked for it: from 00:00:00 of the first day to 23:59:59
// of the last, days of the display time zone (the days the range button shows), in seconds
// since 1970.
struct HistoryRange {
    std::int64_t start = 0;
    std::int64_t end = 0;
    static HistoryRange of(QDate first, QDate last);
};

// The dock's paged history tables: the range button at the bottom (the last 30 days at first,
// another range from the date-range pop-up), and the next page asked when the rows are scrolled
// to their end while the book has one. One page is asked at a time; an answer that never comes
// frees the next request after the loading overlay's 5 s.
class FutuHistoryTable : public NScrollControl {
  public:
    static constexpr int kLoadTimeoutMs = 5000;

    FutuHistoryTable(const char* objectName, std::vector<std::string> titleKeys,
                     std::vector<double> widths, QWidget* parent);

    void setRange(QDate first, QDate last);
    void requestData();
    // The pop-up's choice.
    void onRangePicked(QDate first, QDate last);
    bool isLoading() const { return isLoading_; }
    // The rows are at their end: the next page, when the book has one and none is on its way.
    void loadMore();
    // How long a page may take before the next one may be asked.
    std::chrono::milliseconds loadTimeout{kLoadTimeoutMs};
    QDate firstDay() const { return first_; }
    QDate lastDay() const { return last_; }
    QPushButton* rangeButton() const { return range_; }
    void resetListData();

  protected:
    void scrollLoadDataCall() override;
    // Set up by the derived table once its model is set.
    void start();
    virtual void askFirst(const HistoryRange& range) = 0;
    virtual void askMore() = 0;
    virtual bool hasMore() const = 0;
    virtual void reloadRows() = 0;

    std::vector<engine::Subscription> observers_;

  private:
    void showRange();

    QPushButton* range_ = nullptr;
    QTimer loadTimeout_;
    QDate first_;
    QDate last_;
    bool isLoading_ = false;
    bool isResetScroll_ = false;
};

class FutuHisCommissionPanel2 final : public FutuHistoryTable {
  public:
    explicit FutuHisCommissionPanel2(QWidget* parent = nullptr);

  protected:
    void askFirst(const HistoryRange& range) override;
    void askMore() override;
    bool hasMore() const override;
    void reloadRows() override;
    void onRowTap(int row) override;

  private:
    BookTableModel<FCommissionData>* model_;
};

class FutuHisTradePanel2 final : public FutuHistoryTable {
  public:
    explicit FutuHisTradePanel2(QWidget* parent = nullptr);

  protected:
    void askFirst(const HistoryRange& range) override;
    void askMore() override;
    bool hasMore() const override;
    void reloadRows() override;
    void onRowTap(int row) override;

  private:
    BookTableModel<FTradeData>* model_;
};

// The transfer history: 10 columns, newest first.
class FuturesTransferFlow final : public FutuHistoryTable {
  public:
    explicit FuturesTransferFlow(QWidget* parent = nullptr);
    int rowCount() const;

  protected:
    void askFirst(const HistoryRange& range) override;
    void askMore() override;
    bool hasMore() const override;
    void reloadRows() override;

  private:
    class Model;
    Model* model_;
};

}  // namespace quillon
