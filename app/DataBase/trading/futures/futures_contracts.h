#pragma once

#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <QDate>

#include "app/DataBase/trading/futures_records.h"
#include "engine/core/singleton.h"

namespace quillon {

class StockInfo;

namespace engine {
class Timer;
}

// One tradable futures or option contract of the broker's lists, completed by its rates.
struct FContractData {
    std::string InstrumentID;
    std::string ExchangeID;
    std::string name;
    std::string multiplierText;
    std::string tickText;
    std::string productId;
    std::string namePinyin;
    std::string nameInitials;
    std::string expireDate;
    std::string underlying;
    std::string strikePrice;
    std::string optionType;
    double priceTick = 0;
    std::int64_t volumeMultiple = 0;
    // Column number to text: 0, 1 margins; 2 to 7 the commission ratios; 8 option premium.
    std::map<int, std::string> rateTexts;
    bool hasMargin = false;
    bool hasCommission = false;
    std::optional<InstrumentMarginRate> marginRate;
    std::optional<OptionInstrTradeCost> tradeCost;
};

// The word for one hand of a product ("吨", "克").
struct FInstrumentUnitData {
    std::string productId;
    std::string unit;
};

// The reading of the broker's files, pure so the layouts can be checked line by line.
namespace contract_files {
// Lines of a list: split at LF, a CR before it dropped; the header and a last line without an
// end are not returned.
std::vector<std::string_view> dataLines(std::string_view text);
// The price tick's text cut after the first "0" that follows the last ".".
std::string tickText(std::string_view column);
// The rows of a contract list; rows with fewer than 7 fields or bad numbers are skipped (and
// logged).
std::map<std::string, FContractData> readList(std::string_view text);
std::map<std::string, FInstrumentUnitData> readUnits(std::string_view text);
}  // namespace contract_files

// The futures contract lists of this window ("futu.csv", "futuOption.csv"), the products' unit
// words and the mappings between the gateway's exchange ids and the catalogue's markets.
class FuturesContracts : public engine::Singleton<FuturesContracts> {
  public:
    FuturesContracts();
    ~FuturesContracts();

    // Once after a futures connection: both lists, then the unit words.
    void firstDownloadFile();
    void downloadFile(const std::string& fileName = "futu.csv",
                      const std::string& configName = "FutuContractUrl", bool isOption = false);
    void resetDownloadFile();
    std::map<std::string, FContractData> parseFutuList(std::span<const std::uint8_t> bytes,
                                                       bool save, bool isOption,
                                                       const std::string& fileName);
    bool parseInstrumentUnit(std::string_view bytes);
    void downloadUnits();
    // The session ended: the next login downloads what is still missing.
    void clearSession();

    // The catalogue instrument of a gateway instrument id: ".SHF", ".CZC", ".DCE", ".CF",
    // ".INE", ".GFEX" tried in this order.
    static StockInfo* getCodeInfo(const std::string& instrumentId);
    static std::string getCode(const std::string& instrumentId);
    // Market suffix to exchange id and back; "" for an unknown one; unchanged while simulated.
    static std::string getExchange(const std::string& market);
    static std::string getExchange2(const std::string& exchange);
    static bool IsSHF(std::string_view exchangeOrMarket);
    static bool IsCF(std::string_view exchangeOrMarket);

    bool judgeIsFutu(const StockInfo& stock) const;
    bool isFutuTrade(const StockInfo* stock) const;

    const FContractData* itemContract0(const std::string& instrumentId) const;
    bool isItemContract0(const std::string& instrumentId) const {
        return itemContract0(instrumentId) != nullptr;
    }
    const FContractData* itemContract1(const StockInfo& stock) const;
    double getContractDataByPriceTick(const std::string& instrumentId) const;

    void callContractInfo(const InstrumentMarginRate& rate);
    void callContractInfo2(const InstrumentCommissionRate& rate);
    std::string getInstrumentUnitTips(const std::string& codeKey, std::int64_t hands) const;

    // Whether the exchanges trade on the China calendar day of `now` (seconds since 1970): the
    // trading calendar, holidays included, is asked about 10:00 of that day. The exchanges'
    // day, whatever the computer's zone; false while the calendar is not loaded.
    static bool isTradeDayAt(std::int64_t now);
    // Seconds since 1970 of 00:00 local time of `today`, and of the Monday of its week.
    static std::int64_t getUtcTimeByYMD(QDate today = QDate::currentDate());
    static std::int64_t getUtcTimeByYMDWeek(QDate today = QDate::currentDate());

    std::map<std::string, FContractData> futuContracts;
    std::map<std::string, FContractData> optionContracts;
    std::map<bool, int> downloadTries{{false, 3}, {true, 3}};
    std::map<bool, bool> downloaded{{false, false}, {true, false}};
    bool firstDownload = true;
    std::map<std::string, FInstrumentUnitData> instrumentUnits;
    int unitDownloadTries = 0;
    bool unitDownloaded = false;
    // The retry after a failed fetch.
    std::chrono::milliseconds retryDelay{3000};

  private:
    void fetch(const std::string& fileName, const std::string& configName, bool isOption);
    void addRows(bool isOption, std::map<std::string, FContractData> rows);

    std::vector<std::unique_ptr<engine::Timer>> retries_;
};

}  // namespace quillon
