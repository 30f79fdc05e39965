#pragma once

#include <QDate>
#include <QString>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/PCUI/trading/dock/trading_table.h"
#include "app/UI/common/basics/once_per_turn.h"
#include "engine/async/stream.h"

class QDateTime;

namespace quillon {

class TapBox;

// How a record column paints: the text at `text` of the record, localised when it is a key,
// in the default colour or by one of the record's flags.
struct RecordColumn {
    enum class Tint { None, Loss, Side };
    const char* titleKey;
    double width;
    int text;
    Tint tint = Tint::None;
    bool localised = false;
};

// One row of a record table: the record's display texts and the flags its colours follow.
struct RecordRow {
    bool isLong = false;
    bool loss = false;
    std::vector<std::string> texts;
};

class RecordTableModel final : public TradingTableModel {
  public:
    RecordTableModel(std::span<const RecordColumn> columns, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    void setRows(std::vector<RecordRow> rows);
    const std::vector<RecordRow>& rows() const { return rows_; }

    static std::vector<std::string> titleKeys(std::span<const RecordColumn> columns);

  private:
    std::span<const RecordColumn> columns_;
    std::vector<RecordRow> rows_;
};

// The base of the position, history and settlement tables: a table of record rows without
// menus or row actions, and "暂无订单" when empty.
class SimulatedRecordTable : public NScrollControl {
  public:
    SimulatedRecordTable(const char* name, std::span<const RecordColumn> columns,
                         QWidget* parent = nullptr);
    ~SimulatedRecordTable() override;
    RecordTableModel* model() const { return model_; }
    virtual void resetListData() = 0;

  protected:
    RecordTableModel* model_;
    std::vector<engine::Subscription> observers_;
};

// The positions of an account type, rebuilt on "updateOrder" with 0.
class SimulatedPositionPanel final : public SimulatedRecordTable {
  public:
    explicit SimulatedPositionPanel(StockAccountType type, QWidget* parent = nullptr);
    void resetListData() override;
    // The dock hands a table another account type.
    void setType(StockAccountType type);

  private:
    StockAccountType lastAccoutType;
    OncePerTurn refresh_{this, [this] { resetListData(); }};
};

// A history or settlement table over a date range chosen with the date-range pop-up: the last
// 30 days at first, asked for when the table opens.
class SimulatedRangeTable : public SimulatedRecordTable {
  public:
    SimulatedRangeTable(const char* name, std::span<const RecordColumn> columns,
                        QWidget* parent = nullptr);
    // The last 30 days to today, local dates.
    void compuTime();
    virtual void requestData() = 0;
    void onPressCalendar();
    // A range chosen in the pop-up: the loading overlay, the dates, the query.
    void onRangeChosen(const QDateTime& start, const QDateTime& end);
    QString rangeText() const;
    const QString& startText() const { return strStart; }
    const QString& endText() const { return strEnd; }
    // [local midnight of the start day, local midnight after the end day), in seconds.
    std::pair<std::int64_t, std::int64_t> rangeSeconds() const;

  protected:
    QString strStart = QStringLiteral("--/--/--");
    QString strEnd = QStringLiteral("--/--/--");

  private:
    TapBox* rangeButton_ = nullptr;
    QWidget* bar_ = nullptr;
    void singleBottom();
};

// The history orders of the account type the dock selected.
class SimulatedHisPanel final : public SimulatedRangeTable {
  public:
    explicit SimulatedHisPanel(StockAccountType type, QWidget* parent = nullptr);
    void resetListData() override;
    void requestData() override;
    // Another account type on the same table: its history afresh, from the last 30 days.
    void setType(StockAccountType type);
    StockAccountType type() const { return lastAccoutType; }

  private:
    StockAccountType lastAccoutType;
    OncePerTurn refresh_{this, [this] { resetListData(); }};
};

// The daily settlement of the deferred-delivery account.
class SimulatedTDSettlePanel final : public SimulatedRangeTable {
  public:
    explicit SimulatedTDSettlePanel(QWidget* parent = nullptr);
    void resetListData() override;
    void requestData() override;
};

}  // namespace quillon
