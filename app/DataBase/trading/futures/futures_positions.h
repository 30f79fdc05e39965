#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataBase/trading/futures_records.h"
#include "engine/core/singleton.h"

namespace quillon {

class StockInfo;
struct FContractData;

// A held position as the dock's table shows it: the record, its flags and one text per column.
struct FPositionData {
    static constexpr std::size_t kColumns = 17;

    // InstrumentID + "_0" long / "_1" short + "_" + PositionDate.
    std::string positionKey;
    // The catalogue's code key; empty for an instrument the catalogue does not know, whose row
    // shows its raw id and offers no taps or menus.
    std::string codeKey;
    bool isLoss = false;
    bool isLong = false;
    bool priceUp = true;
    bool isOption = false;
    InvestorPosition data;
    std::array<std::string, kColumns> texts;

    // The profit by open cost and marked to market of the last marking, while quoted.
    double openProfit = 0;
    double markedProfit = 0;
    bool quoted = false;
    bool marked = false;

    static std::string makeKey(const InvestorPosition& position);
};

// The risk level of the account: its code ("0" low, "1" middle, "2" high), word and percent.
struct RiskLevel {
    std::string code;
    std::string word;
    std::string percent;
};

// The position, funds and risk book of the logged-in futures account of this window: rows by
// key, their profit marked against each full quote, the account totals and the texts the
// dock's strip, card and fund table show.
class FuturesPositions : public engine::Singleton<FuturesPositions> {
  public:
    static constexpr std::size_t kFundTexts = 17;

    // ---- Replies ----
    void addPositionData(const std::optional<InvestorPosition>& row, bool last);
    void callTotalData(const TradingAccount& account);
    void resetPosition();

    // ---- Queries ----
    void getPositionData();
    void getTotalData();

    // ---- Marking ----
    // Every row; with a code key only the rows of that instrument are marked again, the others
    // keep their last marking (their quotes did not move).
    void updateProfitAndLoss(std::string_view codeKey = {});
    void resetTotalDataByAdvQuote(const std::string& instrumentId);
    // The contract rows arrived: the averages of the rows they price are filled in.
    void refreshAverages(const std::map<std::string, FContractData>& rows);

    // ---- Reads ----
    // The keys of the tab's rows (false futures, true options), ascending.
    const std::vector<std::string>& getItemPositionMap(bool options);
    const FPositionData* getPositionInfoByID(const std::string& key) const;
    bool getPositionDirection(const std::string& key) const;
    std::string getPositionNum(const std::string& key) const;
    double getFutuAvailable() const;
    // The five summary cells: 0 floating profit, 1 equity, 2 available, 3 margin, 4 frozen.
    const std::string& getShowTotalData(int index);
    std::string getShowTotalTips() const;
    RiskLevel getLevelRisk() const;
    double getMarginByMoney(const StockInfo& stock, bool isLong) const;
    const std::array<std::string, kFundTexts>& fundTexts() const { return totalShowList; }
    bool hasFundTexts() const { return accountReceived_; }

    // ---- Session ----
    // The position book empties (a new login, the session's end, a clear notice).
    void clearOrder();
    // The session ended: the account is no longer fresh.
    void clearSession();

    std::map<std::string, FPositionData> positionMap;
    int positionDirty = -1;
    bool positionsReady = false;
    bool resetData = false;
    double floatProfit = 0;
    double markProfit = 0;
    double dynamicEquity = 0;
    TradingAccount tradingAccount;
    std::array<std::string, kFundTexts> totalShowList;
    bool accountFresh = false;
    std::vector<std::string> noQuoteCodes;

  private:
    enum class Marking { all, instrument, unmarked };
    void markRows(Marking marking, std::string_view codeKey);
    // The margin of profit the broker's algorithm lets into the available funds.
    double floatingAdjustment() const;
    void updateTotalEquity();
    void rebuildFundTexts();
    void buildRow(FPositionData& row, const InvestorPosition& position);
    // One row against its quote; false when it has no usable quote.
    bool markRow(FPositionData& row);
    void positionLastCall();
    void announceTotals();

    std::array<std::vector<std::string>, 2> positionLists_;
    std::array<std::string, 5> summary_;
    std::vector<std::string> waitedQuotes_;
    // The positions the reply under way has listed so far.
    std::set<std::string> replyKeys_;
    bool accountReceived_ = false;
};

// Today's books of the account empty, and their tables are told: positions, orders (with the
// stop-loss and condition orders), parked orders, trades and exercise orders.
void clearFuturesDayBooks();
// Asks for those books again, in the gateway's order: funds, positions, exercise orders, orders,
// condition and stop-loss orders, parked orders, trades.
void queryFuturesDayBooks();

}  // namespace quillon
