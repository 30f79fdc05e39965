#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "sandbox/services/catalogue/catalogue_generator.h"

namespace quillon::sandbox {

// How the symbol file is answered.
enum class SymbolFileMode {
    normal,
    serverError,  // status 500
    badCrc,       // status 200, the gzip trailer's checksum is wrong
    emptyBody,    // status 200, no bytes
    notJson,      // status 200, a valid gzip stream of text that is not JSON
};

// The catalogue's HTTP files: the symbol file and the search aliases, replacement names, main
// codes, night list and risk tags, each on the path the terminal's configuration names.
class CatalogueService {
  public:
    struct Settings {
        std::size_t size = 0;  // instruments of the generated catalogue (0: its natural set)
        std::string symbolPath = "/symbolist_new_pc.txt";
        std::string sortMatchPath = "/quillon/config/codeMatch.json";
        std::string codeNamePath = "/sz_st_code.txt";
        std::string recodePath = "/futu_recode.txt";
        std::string nightPath = "/futu_night.txt";
        std::string tipPath = "/spider/qlc/qihuo_money.json";
    };

    CatalogueService();
    explicit CatalogueService(Settings settings);

    void mount(httplib::Server& server);

    const Catalogue& catalogue() const { return catalogue_; }

    // The next `count` symbol-file requests (all of them when count is negative) answer in
    // this mode; then the normal file again.
    void setSymbolMode(SymbolFileMode mode, int count = -1);
    // Serves another symbol document from now on (a newer file for merges).
    void setSymbolDocument(const nlohmann::ordered_json& document);
    // A configuration file's path answers with this status and body instead (status 0 ends
    // the override).
    void overrideFile(const std::string& path, int status, std::string body);

    // Requests per path so far.
    int requests(const std::string& path) const;

    // The configuration keys that point the terminal at these files.
    nlohmann::ordered_json configOverride(const std::string& baseUrl) const;

  private:
    struct Override {
        int status = 0;
        std::string body;
    };
    void serveSymbolFile(httplib::Response& response);
    void serveJson(const std::string& path, const nlohmann::ordered_json& body,
                   httplib::Response& response);

    Settings settings_;
    Catalogue catalogue_;
    mutable std::mutex mutex_;
    std::vector<std::uint8_t> symbolFile_;
    SymbolFileMode mode_ = SymbolFileMode::normal;
    int modeCount_ = 0;
    std::map<std::string, Override> overrides_;
    std::map<std::string, int> requests_;
};

}  // namespace quillon::sandbox
