#pragma once

#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "sandbox/services/catalogue/catalogue_generator.h"

namespace quillon::sandbox {

// The quote wall's and the related-instruments panel's static files on the content server:
// the option code list of each exchange, the quote-wall layout, the industry-chain binding
// table with its diagrams and the extra related instruments per main contract.
class QuoteWallFiles {
  public:
    struct Settings {
        std::string optionPattern = "/quillon/config/fut_opt_relate/fut_codes_%s.csv";
        std::string quoteWallPath = "/quillon/config/quoteWall/quoteWallNew.json";
        std::string chainFolder = "/quillon/config/chain/";
        std::string relateExtraPath = "/quillon/config/chain/relateExtra.csv";
    };

    explicit QuoteWallFiles(const Catalogue& catalogue);
    QuoteWallFiles(const Catalogue& catalogue, Settings settings);

    void mount(httplib::Server& server);
    nlohmann::ordered_json configOverride(const std::string& baseUrl) const;

    // The bodies as served: path to body.
    const std::map<std::string, std::string>& files() const { return files_; }
    std::string optionPath(const std::string& exchange) const;
    // A path answers with this status and body instead (status 0 ends the override).
    void overrideFile(const std::string& path, int status, std::string body);
    int requests(const std::string& path) const;

  private:
    void addOptionFiles(const Catalogue& catalogue);
    void addQuoteWall(const Catalogue& catalogue);
    void addChainFiles(const Catalogue& catalogue);

    Settings settings_;
    std::map<std::string, std::string> files_;
    mutable std::mutex mutex_;
    std::map<std::string, std::pair<int, std::string>> overrides_;
    std::map<std::string, int> requests_;
};

}  // namespace quillon::sandbox
