#pragma once

#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {

class Catalogue;
class FuturesGatewayService;

// The futures books' side of the configuration host: the broker's contract lists ("futu.csv"
// and "futuOption.csv" in CSV with CRLF lines), the products' unit words and the margin and
// charge table ("futuCharge"), all made from the catalogue's domestic futures.
struct FuturesBooksFiles {
    static constexpr const char* kFuturesPath = "/futures/futu.csv";
    static constexpr const char* kOptionsPath = "/futures/futuOption.csv";
    static constexpr const char* kUnitsPath = "/futures/instrument_unit.csv";
    static constexpr const char* kChargePath = "/futures/futu_charge.txt";
    // The demo account's position: long rb2409 on SHFE.
    static constexpr const char* kSeededInstrument = "rb2409";
    static constexpr const char* kSeededExchange = "SHFE";
    static constexpr int kSeededHands = 3;
    // Its long hands of the first Dalian option, its history's earlier days and transfers.
    static constexpr int kSeededOptionHands = 2;
    static constexpr int kHistoryDays = 5;
    static constexpr int kFillsPerDay = 6;
    static constexpr int kPastTransfers = 25;

    static std::string futuresList(const Catalogue& catalogue, int multiplier);
    static std::string optionList(const Catalogue& catalogue, int multiplier);
    static std::string unitList(const Catalogue& catalogue);
    static std::string chargeBody(const Catalogue& catalogue);
    static nlohmann::ordered_json configOverride(const std::string& baseUrl);
};

// Serves the files and seeds the demo investor's position at the catalogue's start price.
void installFuturesBooks(httplib::Server& server, const Catalogue& catalogue,
                         FuturesGatewayService& futures, int multiplier);

}  // namespace quillon::sandbox
