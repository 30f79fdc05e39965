#pragma once

#include <map>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

#include "sandbox/services/catalogue/catalogue_generator.h"

namespace quillon::sandbox {

class QuoteWallFiles;

// The option pair files of the content server, one per underlying month contract that has
// options: a header line, then one line per option "code,market,name,exercise date,underlying,
// strike,1 for a call". The exchanges' code lists of the quote wall's options tab name those
// underlyings.
class OptionChainFiles {
  public:
    static constexpr const char* kPattern = "/quillon/config/fut_opt_relate/%s.csv";

    explicit OptionChainFiles(const Catalogue& catalogue);

    // Serves the pair files and puts the underlyings into the wall's code lists.
    void mount(httplib::Server& server, QuoteWallFiles& wallFiles) const;
    nlohmann::ordered_json configOverride(const std::string& baseUrl) const;

    // Underlying code key to its pair file's body.
    const std::map<std::string, std::string>& files() const { return files_; }
    // Exchange code to the underlyings' code list body.
    const std::map<std::string, std::string>& underlyings() const { return underlyings_; }
    static std::string path(const std::string& codeKey);

  private:
    std::map<std::string, std::string> files_;
    std::map<std::string, std::string> underlyings_;
};

}  // namespace quillon::sandbox
