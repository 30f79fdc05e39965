#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {

// The contract service and the option relation files: "contract/<market>/<code>.xc" (gzip of the
// pairs, every byte combined with the format's key) and "fut_opt_relate/<code key>.csv".
class ContractService {
  public:
    using Pairs = std::vector<std::pair<std::string, std::string>>;
    struct Settings {
        std::string contractPrefix = "/contract/";
        std::string relatePrefix = "/config/fut_opt_relate/";
        std::uint8_t byteKey = 0x6B;
    };

    ContractService();
    explicit ContractService(Settings settings);

    void mount(httplib::Server& server);
    // "ContractUrl" and "FutureRelate" below the base address.
    nlohmann::ordered_json configOverride(const std::string& base) const;

    // A contract file for market and code name; unknown ones answer 404.
    void setContract(const std::string& market, const std::string& codeName, Pairs pairs);
    // A relation file as served, for the code key (or the index-option product).
    void setRelation(const std::string& subject, std::string csv);
    // The contract file as served.
    std::vector<std::uint8_t> contractFile(const Pairs& pairs) const;
    int contractRequests() const { return contractRequests_; }
    int relationRequests() const { return relationRequests_; }

  private:
    Settings settings_;
    mutable std::mutex mutex_;
    std::map<std::string, std::vector<std::uint8_t>> contracts_;
    std::map<std::string, std::string> relations_;
    std::atomic<int> contractRequests_ = 0;
    std::atomic<int> relationRequests_ = 0;
};

}  // namespace quillon::sandbox
