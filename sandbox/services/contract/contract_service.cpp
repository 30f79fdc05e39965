#include "sandbox/services/contract/contract_service.h"

#include "sandbox/services/catalogue/catalogue_generator.h"

namespace quillon::sandbox {
namespace {

void shortText(std::string& out, const std::string& text) {
    if (text.size() < 128) {
        out.push_back(static_cast<char>(text.size()));
    } else {
        out.push_back(static_cast<char>(0x80 | (text.size() % 128)));
        out.push_back(static_cast<char>(text.size() / 128));
    }
    out += text;
}

}  // namespace

ContractService::ContractService() : ContractService(Settings{}) {}

ContractService::ContractService(Settings settings) : settings_(std::move(settings)) {
    setContract("SHF", "RB",
                {{"交易品种", "螺纹钢"},
                 {"交易单位", "10吨/手"},
                 {"报价单位", "元（人民币）/吨"},
                 {"最小变动价位", "1元/吨"},
                 {"交割品级", "--"},
                 {"交易所", "上海期货交易所"}});
    setContract("CMX", "GC", {{"Contract", "Gold"}, {"Unit", "100 troy ounces"}});
}

std::vector<std::uint8_t> ContractService::contractFile(const Pairs& pairs) const {
    std::string plain;
    plain.push_back(static_cast<char>(pairs.size() & 0xFF));
    plain.push_back(static_cast<char>(pairs.size() >> 8));
    for (const auto& [key, value] : pairs) {
        shortText(plain, key);
        shortText(plain, value);
    }
    for (char& c : plain)
        c = static_cast<char>(static_cast<std::uint8_t>(c) ^ settings_.byteKey);
    return gzipBytes(plain);
}

void ContractService::setContract(const std::string& market, const std::string& codeName,
                                  Pairs pairs) {
    std::vector<std::uint8_t> file = contractFile(pairs);
    std::lock_guard lock(mutex_);
    contracts_[market + "/" + codeName + ".xc"] = std::move(file);
}

void ContractService::setRelation(const std::string& subject, std::string csv) {
    std::lock_guard lock(mutex_);
    relations_[subject + ".csv"] = std::move(csv);
}

void ContractService::mount(httplib::Server& server) {
    server.Get(settings_.contractPrefix + R"((.+))",
               [this](const httplib::Request& request, httplib::Response& response) {
                   ++contractRequests_;
                   std::lock_guard lock(mutex_);
                   const auto found = contracts_.find(request.matches[1]);
                   if (found == contracts_.end()) {
                       response.status = 404;
                       return;
                   }
                   response.set_content(std::string(found->second.begin(), found->second.end()),
                                        "application/octet-stream");
               });
    server.Get(settings_.relatePrefix + R"((.+))",
               [this](const httplib::Request& request, httplib::Response& response) {
                   ++relationRequests_;
                   std::lock_guard lock(mutex_);
                   const auto found = relations_.find(request.matches[1]);
                   if (found == relations_.end()) {
                       response.status = 404;
                       return;
                   }
                   response.set_content(found->second, "text/csv");
               });
}

nlohmann::ordered_json ContractService::configOverride(const std::string& base) const {
    return {{"ContractUrl", base + settings_.contractPrefix + "%s/%s.xc"},
            {"FutureRelate", base + settings_.relatePrefix + "%s.csv"}};
}

}  // namespace quillon::sandbox
