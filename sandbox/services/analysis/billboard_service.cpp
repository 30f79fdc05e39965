#include "sandbox/services/analysis/billboard_service.h"

#include <array>
#include <chrono>
#include <ctime>
#include <set>
#include <thread>

#include <fmt/format.h>

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;

const std::set<std::string> kContracts{"rb888", "cu888", "au888"};

constexpr std::array<const char*, 10> kFirms{"中信期货", "国泰君安期货", "永安期货", "银河期货",
                                             "华泰期货", "海通期货",     "东证期货", "光大期货",
                                             "方正中期", "南华期货"};

void answer(httplib::Response& response, const Json& body) {
    response.set_content(body.dump(), "application/json; charset=utf-8");
}

std::string yesterday() {
    const std::time_t t = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now() -
                                                               std::chrono::hours(24));
    std::tm local{};
    localtime_r(&t, &local);
    return fmt::format("{:04}-{:02}-{:02}", local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

Json rankingOf(const std::string& code, int type, const std::string& date) {
    if (!kContracts.contains(code) || type < 1 || type > 3)
        return {{"status", 404}, {"message", "没有该合约的排名"}, {"data", nullptr}};
    // The day and type move the figures, so a change of either shows.
    const int seed = static_cast<int>(date.back() - '0') + 7 * type;
    Json rows = Json::array();
    for (std::size_t i = 0; i < kFirms.size(); ++i) {
        const int rank = static_cast<int>(i);
        const long volume = 90'000L - 8'000L * rank + 100L * seed;
        long change = (rank % 3 == 0 ? -1 : 1) * (1'500L - 120L * rank + 10L * seed);
        if (rank == 4) change = 0;
        rows.push_back({{"company", kFirms[i]}, {"volume", volume}, {"fluctuate", change}});
    }
    return {{"status", 200},
            {"message", "ok"},
            {"data",
             {{"query", {{"contract", code}, {"type", type}, {"date", date}}}, {"data", rows}}}};
}

}  // namespace

void BillboardService::mount(httplib::Server& server) {
    server.Get(std::string(kPrefix) + "/config", [](const httplib::Request&,
                                                    httplib::Response& response) {
        Json contracts = Json::array();
        for (const std::string& code : kContracts)
            contracts.push_back({{"code", code}});
        answer(response,
               {{"status", 200},
                {"message", "ok"},
                {"data", Json::array({{{"name", "上期所"},
                                       {"product", Json::array({{{"name", "主连"},
                                                                 {"contracts", contracts}}})}}})}});
    });
    server.Get(kPrefix, [this](const httplib::Request& request, httplib::Response& response) {
        ++rankingRequests_;
        if (const int delay = delay_; delay > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        int type = 0;
        try {
            type = std::stoi(request.get_param_value("type"));
        } catch (const std::exception&) {
            type = 0;
        }
        const std::string date =
            request.has_param("date") ? request.get_param_value("date") : yesterday();
        answer(response, rankingOf(request.get_param_value("contract"), type, date));
    });
}

nlohmann::ordered_json BillboardService::configOverride(const std::string& base) const {
    return {{"billboardConfig", base + kPrefix + "/config"},
            {"billboard", base + kPrefix + "?contract=%s&type=%d"}};
}

}  // namespace quillon::sandbox
