#include "sandbox/services/optionchain/option_chain_files.h"

#include <fmt/format.h>

#include <optional>
#include <set>

#include "sandbox/services/market/option_pricing.h"
#include "sandbox/services/quotelist/quote_wall_files.h"

namespace quillon::sandbox {
namespace {

// The exercise date the pair file writes, "2024-08-25"; "--" for a code without a month.
std::string exerciseDate(const std::string& underlying) {
    const auto day = exerciseDay(underlying);
    if (!day) return "--";
    return fmt::format("{}-{:02}-{:02}", static_cast<int>(day->year()),
                       static_cast<unsigned>(day->month()), static_cast<unsigned>(day->day()));
}

}  // namespace

std::string OptionChainFiles::path(const std::string& codeKey) {
    std::string out = kPattern;
    out.replace(out.find("%s"), 2, codeKey);
    return out;
}

OptionChainFiles::OptionChainFiles(const Catalogue& catalogue) {
    std::set<std::string> known;
    for (const CatalogueInstrument& one : catalogue.instruments())
        known.insert(one.codeMarket());
    std::map<std::string, std::vector<std::string>> byExchange;
    for (const CatalogueInstrument& one : catalogue.instruments()) {
        if (one.type != "OPTION") continue;
        const std::optional<OptionCode> option = parseOptionCode(one.code);
        if (!option) continue;
        const std::string underlying = option->underlying + "." + one.market;
        // An index option's series month ("IO2409.CF") is no instrument of its own.
        if (!known.count(underlying) && one.market != "CF") continue;
        std::string& body = files_[underlying];
        if (body.empty()) {
            body = "code,market,name,exercise,underlying,strike,call\n";
            byExchange[one.market].push_back(underlying);
        }
        body += fmt::format("{},{},{},{},{},{},{}\n", one.code, one.market, one.name,
                            exerciseDate(option->underlying), underlying, option->strike,
                            option->call ? 1 : 0);
    }
    for (const auto& [exchange, codes] : byExchange) {
        std::string list;
        for (const std::string& code : codes)
            list += code + "\n";
        underlyings_[exchange] = std::move(list);
    }
}

void OptionChainFiles::mount(httplib::Server& server, QuoteWallFiles& wallFiles) const {
    for (const auto& [codeKey, body] : files_) {
        server.Get(path(codeKey), [body = body](const httplib::Request&, httplib::Response& out) {
            out.set_content(body, "text/plain; charset=utf-8");
        });
    }
    // INE and SHF share the list of the shanghai exchange; the financial exchange keeps its
    // index-option products.
    for (const auto& [exchange, list] : underlyings_)
        if (exchange != "CF") wallFiles.overrideFile(wallFiles.optionPath(exchange), 200, list);
}

nlohmann::ordered_json OptionChainFiles::configOverride(const std::string& baseUrl) const {
    return {{"FutureRelate", baseUrl + kPattern}};
}

}  // namespace quillon::sandbox
