#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/DataBase/trading/futures_books.h"
#include "app/DataBase/trading/futures_records.h"
#include "engine/core/singleton.h"

namespace quillon {

// An exercise or abandon order as the exercise-order table shows it.
struct FExerciseData {
    static constexpr std::size_t kColumns = 18;
    bool isExercise = false;
    // Not yet executed ("n") or not yet reported back ("a"): it can still be cancelled.
    bool isOpen = false;
    std::string execOrderId;
    ExecOrder data;
    std::array<std::string, kColumns> texts;
};

// The option exercise orders of the logged-in account (list tag 12), their requests and the
// option contracts' trade costs and commission rates.
class FuturesExerciseManager : public engine::Singleton<FuturesExerciseManager> {
  public:
    static constexpr int kListTag = 12;

    void getExercise();
    void addExerciseData(const std::optional<ExecOrder>& order, bool notify);
    void futuRtnOrderCall(const ExecOrder& order);
    const std::vector<std::pair<std::string, std::shared_ptr<const FExerciseData>>>&
    getItemTradeMap();
    const FExerciseData* getExerciseByID(const std::string& id) const;
    void clearItemTradeData();

    // Action "1" exercise, "2" abandon.
    void execOrderInsert(char actionType, char closeFlag, const std::string& exchange,
                         const std::string& code, int volume, const std::string& positionKey);
    // False when neither id is known: nothing is sent.
    bool execOrderAction(const std::string& exchange, const std::string& execOrderId,
                         const std::string& execOrderSysId, const std::string& code);

    static char getOffsetFlag(const std::string& positionKey);
    static char getReservePositionFlag(const std::string& exchangeOrMarket);
    static char getCloseFlag(const std::string& exchangeOrMarket);

    void sendContractInfo(const std::string& code);
    void addTradeCost(const std::optional<OptionInstrTradeCost>& cost, bool notify);
    void addCommRate(const OptionInstrCommRate& rate);

    std::map<std::string, std::shared_ptr<const FExerciseData>> rows;
    int listState = -1;

  private:
    std::vector<std::pair<std::string, std::shared_ptr<const FExerciseData>>> sortedRows_;
};

// The window's exercise book: the channel's exercise replies go to the store above.
class WindowFuturesExerciseBook final : public FuturesExerciseBook {
  public:
    void addTradeCost(const std::optional<OptionInstrTradeCost>& cost, bool last) override;
    void addCommRate(const OptionInstrCommRate& rate) override;
    void addExerciseData(const std::optional<ExecOrder>& order, bool last) override;
    void futuRtnOrderCall(const ExecOrder& order) override;
};

}  // namespace quillon
