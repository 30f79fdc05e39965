#include "sandbox/services/quotelist/quote_wall_files.h"

#include <fmt/format.h>

#include <algorithm>
#include <set>
#include <string_view>
#include <utility>

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;

// Exchanges with an option code file, in the terminal's request order.
constexpr std::string_view kOptionExchanges[] = {"CF", "CZC", "DCE", "INE", "SHF", "GFEX"};
// The index options of the financial futures exchange: option series prefix and the futures
// product whose months they follow.
constexpr std::pair<std::string_view, std::string_view> kIndexOptions[] = {
    {"IO", "IF"}, {"MO", "IM"}, {"HO", "IH"}};
constexpr std::size_t kIndexOptionMonths = 3;

// The quote-wall columns; the first entry of each is a large tile.
const std::vector<std::vector<std::string_view>>& wallColumns() {
    static const std::vector<std::vector<std::string_view>> columns = {
        {"XAUUSD.FX", "XAGUSD.FX", "XPTUSD.FX", "XPDUSD.FX", "Au(T+D).ICBCM"},
        {"EURUSD.FX", "GBPUSD.FX", "USDJPY.FX", "AUDUSD.FX", "USDCHF.FX", "USDCAD.FX"},
        {"USDX.IDX", "DJI.IDX", "IXIC.IDX", "SPX.IDX", "HSI.IDX", "N225.IDX"},
        {"CL.NYM", "GC.CMX", "SI.CMX", "HG.CMX", "NG.NYM"},
        {"au888.SHF", "ag888.SHF", "rb888.SHF", "sc888.INE", "m888.DCE", "IF888.CF"},
    };
    return columns;
}

// The terminal's main-contract code of a contract code: the letters before the first digit
// and "888" ("9888" after a single letter).
std::string mainCode(std::string_view code) {
    const auto digit =
        std::find_if(code.begin(), code.end(), [](char c) { return c >= '0' && c <= '9'; });
    const auto at = static_cast<std::size_t>(digit - code.begin());
    if (digit == code.end() || at < 1) return {};
    return std::string(code.substr(0, at)) + (at == 1 ? "9888" : "888");
}

// One industry chain: its file, the products bound to it and its diagram.
struct Chain {
    std::string_view file;
    std::vector<std::pair<std::string_view, std::string_view>> products;  // code prefix, market
    Json sprites;
};

Json first(std::string_view label, double x, double y) {
    return Json{{"t", 2}, {"p", {x, y}}, {"c", label}};
}
Json node(std::string_view label, std::string_view code, double x, double y) {
    return Json{{"t", 3}, {"p", {x, y}}, {"c", label}, {"m", code}};
}
Json line(int type, std::initializer_list<std::pair<double, double>> points) {
    Json d = Json::array();
    for (const auto& [x, y] : points)
        d.push_back({x, y});
    return Json{{"t", 1}, {"lt", type}, {"d", std::move(d)}};
}

std::vector<Chain> chains() {
    return {
        // Laid out inside the detail panel's 328 units: three columns of 92-wide nodes.
        {"steel_chain.json",
         {{"i", "DCE"}, {"j", "DCE"}, {"jm", "DCE"}, {"rb", "SHF"}, {"hc", "SHF"}},
         Json::array(
             {first("原料", 10.0, 20.5), node("铁矿石", "i888.DCE", 10.0, 90.0),
              node("焦煤", "jm888.DCE", 10.0, 170.0), node("焦炭", "j888.DCE", 118.0, 170.0),
              line(0, {{56.0, 144.0}, {56.0, 170.0}}), line(2, {{102.0, 197.0}, {118.0, 197.0}}),
              first("成品", 226.0, 20.5), node("螺纹钢", "rb888.SHF", 226.0, 90.0),
              node("热卷", "hc888.SHF", 226.0, 170.0),
              line(2, {{164.0, 170.0}, {164.0, 117.0}, {226.0, 117.0}}),
              line(1, {{210.0, 197.0}, {226.0, 197.0}})})},
        {"gold_chain.json",
         {{"au", "SHF"}, {"ag", "SHF"}},
         Json::array({first("国内", 20.0, 20.5), node("沪金", "au888.SHF", 20.0, 90.0),
                      node("沪银", "ag888.SHF", 20.0, 170.0), first("国际", 216.0, 20.5),
                      node("现货黄金", "XAUUSD.FX", 216.0, 90.0),
                      node("现货白银", "XAGUSD.FX", 216.0, 170.0),
                      line(1, {{112.0, 117.0}, {216.0, 117.0}}),
                      line(1, {{112.0, 197.0}, {216.0, 197.0}})})},
        {"soy_chain.json",
         {{"a", "DCE"}, {"m", "DCE"}, {"y", "DCE"}},
         Json::array({first("大豆", 40.0, 20.5), node("豆一", "a888.DCE", 40.0, 90.0),
                      node("豆粕", "m888.DCE", 200.0, 60.0), node("豆油", "y888.DCE", 200.0, 120.0),
                      line(2, {{80.0, 90.0}, {160.0, 60.0}}),
                      line(2, {{80.0, 90.0}, {160.0, 120.0}})})},
    };
}

// A product's main contract and its related instruments.
struct RelatedRow {
    std::string_view product;
    std::string_view market;
    std::vector<std::string_view> related;
};

const std::vector<RelatedRow>& relatedRows() {
    static const std::vector<RelatedRow> rows = {
        {"au", "SHF", {"XAUUSD.FX", "GC.CMX", "Au(T+D).ICBCM"}},
        {"ag", "SHF", {"XAGUSD.FX", "SI.CMX", "Ag(T+D).ICBCM"}},
        {"cu", "SHF", {"HG.CMX", "CA.LME", "bc888.INE"}},
        {"sc", "INE", {"CL.NYM", "fu888.SHF", "lu888.INE"}},
        {"m", "DCE", {"ZS.CBT", "a888.DCE", "RM888.CZC"}},
    };
    return rows;
}

// The key the terminal makes for the products' contracts: main code of the first month
// contract, "." and the market.
std::string bindKey(const Catalogue& catalogue, std::string_view product, std::string_view market) {
    for (const CatalogueInstrument& one : catalogue.instruments()) {
        if (one.market != market || !one.code.starts_with(product) ||
            one.code.size() <= product.size())
            continue;
        const char next = one.code[product.size()];
        if (next >= '0' && next <= '9' && !one.code.ends_with("888"))
            return mainCode(one.code) + "." + one.market;
    }
    return {};
}

}  // namespace

QuoteWallFiles::QuoteWallFiles(const Catalogue& catalogue) : QuoteWallFiles(catalogue, {}) {}

QuoteWallFiles::QuoteWallFiles(const Catalogue& catalogue, Settings settings)
    : settings_(std::move(settings)) {
    addOptionFiles(catalogue);
    addQuoteWall(catalogue);
    addChainFiles(catalogue);
}

std::string QuoteWallFiles::optionPath(const std::string& exchange) const {
    const std::size_t at = settings_.optionPattern.find("%s");
    std::string path = settings_.optionPattern;
    if (at != std::string::npos) path.replace(at, 2, exchange);
    return path;
}

void QuoteWallFiles::addOptionFiles(const Catalogue& catalogue) {
    for (const std::string_view exchange : kOptionExchanges) {
        std::string body;
        if (exchange == "CF") {
            for (const auto& [series, future] : kIndexOptions) {
                std::size_t months = 0;
                for (const CatalogueInstrument& one : catalogue.instruments()) {
                    if (one.market != "CF" || !one.code.starts_with(future) ||
                        one.code.ends_with("888") || months == kIndexOptionMonths)
                        continue;
                    const std::string_view month = std::string_view(one.code).substr(future.size());
                    if (month.empty() || month.front() < '0' || month.front() > '9') continue;
                    body += fmt::format("{}{}.CF\n", series, month);
                    ++months;
                }
            }
        } else {
            for (const CatalogueInstrument& one : catalogue.instruments())
                if (one.type == "OPTION" && one.market == exchange) body += one.codeMarket() + "\n";
        }
        files_[optionPath(std::string(exchange))] = std::move(body);
    }
}

void QuoteWallFiles::addQuoteWall(const Catalogue& catalogue) {
    std::set<std::string> known;
    for (const CatalogueInstrument& one : catalogue.instruments())
        known.insert(one.codeMarket());
    Json layout = Json::array();
    for (const auto& codes : wallColumns()) {
        Json column = Json::array();
        for (const std::string_view code : codes) {
            if (!known.count(std::string(code))) continue;
            Json entry = {{"code", code}};
            if (column.empty()) entry["max"] = true;
            column.push_back(std::move(entry));
        }
        layout.push_back(std::move(column));
    }
    files_[settings_.quoteWallPath] = layout.dump();
}

void QuoteWallFiles::addChainFiles(const Catalogue& catalogue) {
    Json bind = Json::object();
    for (const Chain& chain : chains()) {
        Json keys = Json::array();
        for (const auto& [product, market] : chain.products)
            if (std::string key = bindKey(catalogue, product, market); !key.empty())
                keys.push_back(std::move(key));
        bind[std::string(chain.file)] = std::move(keys);
        files_[settings_.chainFolder + std::string(chain.file)] = chain.sprites.dump();
    }
    files_[settings_.chainFolder + "chain_bind.json"] = bind.dump();
    std::string extra;
    // The last field of a line is not a code: each line ends with an empty one.
    for (const RelatedRow& row : relatedRows()) {
        extra += bindKey(catalogue, row.product, row.market);
        for (const std::string_view code : row.related)
            extra += fmt::format(",{}", code);
        extra += ",\r\n";
    }
    files_[settings_.relateExtraPath] = std::move(extra);
}

void QuoteWallFiles::mount(httplib::Server& server) {
    for (const auto& [path, body] : files_) {
        const std::string type =
            path.ends_with(".json") ? "application/json" : "text/plain; charset=utf-8";
        server.Get(path, [this, path = path, body = body, type](const httplib::Request&,
                                                                httplib::Response& response) {
            std::lock_guard lock(mutex_);
            ++requests_[path];
            if (const auto it = overrides_.find(path); it != overrides_.end()) {
                response.status = it->second.first;
                response.set_content(it->second.second, type);
                return;
            }
            response.set_content(body, type);
        });
    }
}

void QuoteWallFiles::overrideFile(const std::string& path, int status, std::string body) {
    std::lock_guard lock(mutex_);
    if (status == 0)
        overrides_.erase(path);
    else
        overrides_[path] = {status, std::move(body)};
}

int QuoteWallFiles::requests(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = requests_.find(path);
    return it == requests_.end() ? 0 : it->second;
}

Json QuoteWallFiles::configOverride(const std::string& baseUrl) const {
    return {{"FutureRelateCode", baseUrl + settings_.optionPattern},
            {"QuoteWall", baseUrl + settings_.quoteWallPath},
            {"chainBind", baseUrl + settings_.chainFolder + "%s"},
            {"relateExtra", baseUrl + settings_.relateExtraPath}};
}

}  // namespace quillon::sandbox
