#pragma once

#include <nlohmann/json.hpp>

#include <string>

#include "sandbox/services/catalogue/catalogue_generator.h"

namespace httplib {
class Server;
}

namespace quillon::sandbox {

// The futures margin table ("futuCharge"): one entry per domestic futures product with its
// margin rate in percent and its contract multiplier. The body is a JSON text holding the
// table's JSON, as the real file is.
class FutuChargeService {
  public:
    static constexpr const char* kPath = "/config/qihuo_charge.json";

    explicit FutuChargeService(const Catalogue& catalogue);
    void mount(httplib::Server& server);
    nlohmann::ordered_json configOverride(const std::string& base) const;
    // The table itself.
    nlohmann::ordered_json table() const { return table_; }

  private:
    nlohmann::ordered_json table_;
};

}  // namespace quillon::sandbox
