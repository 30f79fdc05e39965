#include "sandbox/services/futures/futures_books_service.h"

#include <fmt/format.h>

#include <cctype>
#include <chrono>
#include <map>
#include <memory>
#include <set>

#include "sandbox/services/catalogue/catalogue_generator.h"
#include "sandbox/services/futures/futures_gateway_service.h"
#include "sandbox/services/market/option_pricing.h"

namespace quillon::sandbox {
namespace {

const std::map<std::string, std::string>& exchanges() {
    static const std::map<std::string, std::string> table{{"SHF", "SHFE"}, {"CZC", "CZCE"},
                                                          {"DCE", "DCE"},  {"CF", "CFFEX"},
                                                          {"INE", "INE"},  {"GFEX", "GFEX"}};
    return table;
}

std::string product(const std::string& code) {
    std::string out;
    for (const char c : code) {
        if (std::isdigit(static_cast<unsigned char>(c))) break;
        out.push_back(c);
    }
    return out;
}

bool domestic(const CatalogueInstrument& i) {
    return exchanges().contains(i.market) && i.code.find("888") == std::string::npos;
}

std::string tick(const CatalogueInstrument& i) {
    return fmt::format("{}", static_cast<double>(i.tick) / 1'000'000);
}

}  // namespace

std::string FuturesBooksFiles::futuresList(const Catalogue& catalogue, int multiplier) {
    std::string out =
        "InstrumentID,ExchangeID,ExchangeInstID,InstrumentName,ProductClass,"
        "VolumeMultiple,PriceTick,ProductID\r\n";
    for (const CatalogueInstrument& i : catalogue.instruments()) {
        if (i.type != "FUTURES" || !domestic(i)) continue;
        out += fmt::format("{},{},{},{},1,{},{},{}\r\n", i.code, exchanges().at(i.market), i.code,
                           i.name, multiplier, tick(i), product(i.code));
    }
    return out;
}

std::string FuturesBooksFiles::optionList(const Catalogue& catalogue, int multiplier) {
    std::string out =
        "InstrumentID,ExchangeID,ExchangeInstID,InstrumentName,ProductClass,"
        "VolumeMultiple,PriceTick,ProductID,ExpireDate,Underlying,StrikePrice,"
        "OptionsType\r\n";
    for (const CatalogueInstrument& i : catalogue.instruments()) {
        if (i.type != "OPTION" || !domestic(i)) continue;
        // "cu2408C78000" and "m2409-C-3300": the underlying, the side and the strike.
        std::size_t side = i.code.find_first_of("CP", product(i.code).size());
        if (side == std::string::npos) continue;
        std::string underlying = i.code.substr(0, side);
        if (!underlying.empty() && underlying.back() == '-') underlying.pop_back();
        std::string strike = i.code.substr(side + 1);
        if (!strike.empty() && strike.front() == '-') strike.erase(0, 1);
        // The day the option expires on, as its pair file and its prices tell it.
        const auto day = exerciseDay(underlying);
        const std::string expire =
            day ? fmt::format("{:04}{:02}{:02}", static_cast<int>(day->year()),
                              static_cast<unsigned>(day->month()),
                              static_cast<unsigned>(day->day()))
                : "";
        out +=
            fmt::format("{},{},{},{},2,{},{},{},{},{},{},{}\r\n", i.code, exchanges().at(i.market),
                        i.code, i.name, multiplier, tick(i), product(i.code), expire, underlying,
                        strike, i.code[side] == 'C' ? 1 : 2);
    }
    return out;
}

std::string FuturesBooksFiles::unitList(const Catalogue& catalogue) {
    std::string out = "ProductID,ProductName,Unit\r\n";
    std::set<std::string> seen;
    for (const CatalogueInstrument& i : catalogue.instruments()) {
        if (i.type != "FUTURES" || !domestic(i)) continue;
        const std::string p = product(i.code);
        if (!seen.insert(p).second) continue;
        out += fmt::format("{},{},{}\r\n", p, i.name, p == "au" ? "克" : "吨");
    }
    return out;
}

std::string FuturesBooksFiles::chargeBody(const Catalogue& catalogue) {
    nlohmann::ordered_json codes = nlohmann::ordered_json::array();
    std::set<std::string> seen;
    for (const CatalogueInstrument& i : catalogue.instruments()) {
        if (i.type != "FUTURES" || !domestic(i)) continue;
        const std::string p = product(i.code);
        if (!seen.insert(p).second) continue;
        // A margin rate in percent (12.5 shows as 12 % and counts in full) and the contract
        // multiplier; silver trades 15 kg a lot.
        codes.push_back({{"mcode", p}, {"futuresmargin", 12.5}, {"contrier", p == "ag" ? 15 : 10}});
    }
    // The service answers with a JSON text whose value is the JSON text of the table.
    return nlohmann::ordered_json(nlohmann::ordered_json{{"mcodes", codes}}.dump()).dump();
}

nlohmann::ordered_json FuturesBooksFiles::configOverride(const std::string& baseUrl) {
    return {{"FutuContractUrl", baseUrl + kFuturesPath},
            {"FutuOptionContractUrl", baseUrl + kOptionsPath},
            {"futuresInstrumentUnit", baseUrl + kUnitsPath},
            {"futuCharge", baseUrl + kChargePath}};
}

void installFuturesBooks(httplib::Server& server, const Catalogue& catalogue,
                         FuturesGatewayService& futures, int multiplier) {
    struct Files {
        std::string futures, options, units, charge;
    };
    auto files = std::make_shared<Files>(
        Files{FuturesBooksFiles::futuresList(catalogue, multiplier),
              FuturesBooksFiles::optionList(catalogue, multiplier),
              FuturesBooksFiles::unitList(catalogue), FuturesBooksFiles::chargeBody(catalogue)});
    auto serve = [&server](const char* path, std::shared_ptr<Files> held,
                           std::string Files::*member, const char* type) {
        server.Get(path, [held, member, type](const httplib::Request&, httplib::Response& r) {
            r.set_content((*held).*member, type);
        });
    };
    serve(FuturesBooksFiles::kFuturesPath, files, &Files::futures, "text/csv");
    serve(FuturesBooksFiles::kOptionsPath, files, &Files::options, "text/csv");
    serve(FuturesBooksFiles::kUnitsPath, files, &Files::units, "text/csv");
    serve(FuturesBooksFiles::kChargePath, files, &Files::charge, "application/json");

    for (const CatalogueInstrument& i : catalogue.instruments()) {
        if (i.code != FuturesBooksFiles::kSeededInstrument || i.market != "SHF") continue;
        MatchingEngine::Order order;
        order.orderId = "seed-1";
        order.instrument = i.code;
        order.exchange = FuturesBooksFiles::kSeededExchange;
        order.direction = '0';
        order.offset = '0';
        order.volume = FuturesBooksFiles::kSeededHands;
        futures.seedPosition("0815", order, static_cast<double>(i.startPrice) / 1'000'000);
        // Five earlier days of opens and closes for the history pages.
        const std::int64_t now = std::chrono::duration_cast<std::chrono::seconds>(
                                     std::chrono::system_clock::now().time_since_epoch())
                                     .count();
        std::vector<FuturesGatewayService::PastFill> fills;
        const double price = static_cast<double>(i.startPrice) / 1'000'000;
        for (int day = 1; day <= FuturesBooksFiles::kHistoryDays; ++day)
            for (int k = 0; k < FuturesBooksFiles::kFillsPerDay; ++k)
                fills.push_back({i.code, FuturesBooksFiles::kSeededExchange, k % 2 == 0 ? '0' : '1',
                                 k % 2 == 0 ? '0' : '1', price + k, 1,
                                 now - day * 86'400 - k * 1'800});
        futures.seedHistory("0815", fills);
        std::vector<std::pair<std::int64_t, double>> transfers;
        for (int k = 0; k < FuturesBooksFiles::kPastTransfers; ++k)
            transfers.emplace_back(now - (k + 1) * 43'200, k % 3 == 2 ? -5'000.0 : 10'000.0 + k);
        futures.seedTransfers("0815", transfers);
    }
    // A long option position to exercise: the first Dalian option of the catalogue.
    for (const CatalogueInstrument& i : catalogue.instruments()) {
        if (i.type != "OPTION" || i.market != "DCE") continue;
        MatchingEngine::Order order;
        order.orderId = "seed-2";
        order.instrument = i.code;
        order.exchange = "DCE";
        order.direction = '0';
        order.offset = '0';
        order.volume = FuturesBooksFiles::kSeededOptionHands;
        futures.seedPosition("0815", order, static_cast<double>(i.startPrice) / 1'000'000);
        break;
    }
}

}  // namespace quillon::sandbox
