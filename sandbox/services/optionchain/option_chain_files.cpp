#include "sandbox/services/optionchain/option_chain_files.h"

#include <fmt/format.h>

#include <optional>
#include <set>

#include "sandbox/services/quotelist/quote_wall_files.h"

namespace quillon::sandbox {
namespace {

struct OptionCode {
    std::string underlying;
    std::string strike;
    bool call = false;
};

// "m2409-C-3300" and "cu2408C78000": the underlying month contract, the strike and the side.
std::optional<OptionCode> parseOption(const std::string& code) {
    if (const std::size_t dash = code.find('-'); dash != std::string::npos) {
        if (code.size() < dash + 4 || code[dash + 2] != '-') return std::nullopt;
        return OptionCode{code.substr(0, dash), code.substr(dash + 3), code[dash + 1] == 'C'};
    }
    const std::size_t side = code.find_last_of("CP");
    if (side == std::string::npos || side == 0 || side + 1 >= code.size()) return std::nullopt;
    return OptionCode{code.substr(0, side), code.substr(side + 1), code[side] == 'C'};
}

// The exercise date of a month contract "cu2408": the 25th of the month before.
std::string exerciseDate(const std::string& underlying) {
    const std::size_t digits = underlying.find_first_of("0123456789");
    if (digits == std::string::npos || underlying.size() < digits + 4) return "--";
    const int year = 2000 + std::stoi(underlying.substr(digits, 2));
    const int month = std::stoi(underlying.substr(digits + 2, 2));
    return month == 1 ? fmt::format("{}-12-25", year - 1)
                      : fmt::format("{}-{:02}-25", year, month - 1);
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
        const std::optional<OptionCode> option = parseOption(one.code);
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
