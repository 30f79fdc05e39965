#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace quillon::sandbox {

// One instrument of the generated catalogue, with what the market needs to quote it.
struct CatalogueInstrument {
    std::string market;  // "m"
    std::string name;    // "n", UTF-8
    std::string code;    // "c"
    std::string type;    // "t"
    // "d"; absent instruments are written without it (the terminal then takes 4).
    std::optional<int> decimals;
    std::string currency;       // "r"; empty: not written
    bool tradable = false;      // "tr": 1
    bool event = false;         // "e": economic-calendar marks
    std::vector<int> subclass;  // "s"
    // Quoting: price step and start price in millionths, added-information kind (0 to 4).
    std::int64_t tick = 10'000;
    std::int64_t startPrice = 100'000'000;
    int addedInfoKind = 0;

    std::string codeMarket() const { return code + "." + market; }
};

// A realistic catalogue: the domestic futures exchanges (SHF, INE, DCE, CZC, CF, GFEX) with
// twelve month contracts and a main code per product, commodity options, bank T+D and spot
// precious metals, FX pairs, foreign futures, indices and a few hundred stocks. `size` above
// the natural count adds further option strikes until the catalogue holds that many
// instruments; a smaller non-zero size keeps the first `size`.
class Catalogue {
  public:
    explicit Catalogue(std::size_t size = 0);

    const std::vector<CatalogueInstrument>& instruments() const { return instruments_; }
    // The symbol file's JSON object.
    nlohmann::ordered_json document() const;
    // The symbol file as served: the document's UTF-8 text, gzip-compressed.
    std::vector<std::uint8_t> symbolFile() const;

    // Main code key to the real contract it stands for.
    const std::vector<std::pair<std::string, std::string>>& mainCodes() const { return mainCodes_; }
    // Main code keys whose contracts trade at night.
    const std::vector<std::string>& nightCodes() const { return nightCodes_; }

    // The bodies of the catalogue's configuration files.
    nlohmann::ordered_json sortMatch() const;
    nlohmann::ordered_json codeNames() const;
    nlohmann::ordered_json futuRecode() const;
    nlohmann::ordered_json futuNight() const;
    nlohmann::ordered_json futuTip() const;

  private:
    std::vector<CatalogueInstrument> instruments_;
    std::vector<std::pair<std::string, std::string>> mainCodes_;
    std::vector<std::string> nightCodes_;
};

// gzip (RFC 1952) of the bytes, and the reverse (none when the data is not a whole, valid
// gzip stream).
std::vector<std::uint8_t> gzipBytes(const std::string& data);
std::optional<std::string> gunzipBytes(const std::vector<std::uint8_t>& data);

}  // namespace quillon::sandbox
