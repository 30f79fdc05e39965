/*
 * Builds the margin table once from the catalogue's domestic futures and serves it as a fixed
 * body. The catalogue is read in the constructor and not kept, while the route handler reads
 * table_ through a pointer to the service, which must therefore outlive its use.
 */
#include "sandbox/services/chartside/futu_charge_service.h"

#include <httplib.h>

#include <cctype>
#include <set>

namespace quillon::sandbox {
namespace {

bool domesticFutures(const CatalogueInstrument& i) {
    static const std::set<std::string> markets = {"SHF", "INE", "DCE", "CZC", "CF", "GFEX"};
    return i.type == "FUTURES" && markets.count(i.market) != 0;
}

// The letters before the first digit: "rb2410" and "rb888" both give "rb".
std::string productOf(const std::string& code) {
    std::string product;
    for (const char c : code) {
        if (std::isdigit(static_cast<unsigned char>(c))) break;
        product.push_back(c);
    }
    return product;
}

}  // namespace

FutuChargeService::FutuChargeService(const Catalogue& catalogue) {
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    std::set<std::string> seen;
    for (const CatalogueInstrument& i : catalogue.instruments()) {
        if (!domesticFutures(i)) continue;
        const std::string product = productOf(i.code);
        // The first contract of a product adds its row; later ones fail the insert and are
        // skipped.
        if (product.empty() || !seen.insert(product).second) continue;
        // A margin of 12.5 % shows as 12 % but counts in full; silver trades 15 kg a lot.
        const double multiplier = product == "ag" ? 15 : 10;
        list.push_back({{"mcode", product}, {"futuresmargin", 12.5}, {"contrier", multiplier}});
    }
    table_ = {{"mcodes", list}};
}

void FutuChargeService::mount(httplib::Server& server) {
    server.Get(kPath, [this](const httplib::Request&, httplib::Response& response) {
        // The inner dump makes text, the outer one quotes and escapes it as a JSON string, so a
        // client has to parse twice.
        response.set_content(nlohmann::ordered_json(table_.dump()).dump(), "application/json");
    });
}

nlohmann::ordered_json FutuChargeService::configOverride(const std::string& base) const {
    return {{"futuCharge", base + kPath}};
}

}  // namespace quillon::sandbox
