#include "sandbox/services/analysis/analysis_service.h"

#include <cctype>
#include <mutex>
#include <set>

#include <fmt/format.h>

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;

void answer(httplib::Response& response, const Json& body) {
    response.set_content(body.dump(), "application/json; charset=utf-8");
}

Json tagsOf(const std::string& product) {
    static const std::set<std::string> kProducts{"RB", "CU", "AU"};
    // The exchanges write the products in small letters ("au888"), the service in capitals.
    std::string upper = product;
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!kProducts.contains(upper))
        return {{"status", 404}, {"message", "没有该品种的分析数据"}, {"data", nullptr}};
    return {{"status", 200},
            {"message", "ok"},
            {"data",
             {{"include_types",
               Json::array({{{"type", "库存"},
                             {"tags", Json::array({{{"id", 101}, {"name", "社会库存"}},
                                                   {{"id", 102}, {"name", "仓单"}}})}},
                            {{"type", "基差"},
                             {"tags", Json::array({{{"id", 201}, {"name", "期现基差"}}})}}})}}}};
}

Json chartOf(int tag) {
    if (tag != 101 && tag != 102 && tag != 201)
        return {{"status", 500}, {"message", "图表不存在"}, {"data", nullptr}};
    Json labels = Json::array();
    for (int month = 1; month <= 12; ++month)
        labels.push_back(fmt::format("2024-{:02}", month));
    Json price = {{"name", "价格"}, {"bold", false}, {"unit", "元/吨"}, {"data", Json::array()}};
    Json stock = {
        {"name", "库存"}, {"bold", true}, {"unit", "万吨"}, {"p", "l"}, {"data", Json::array()}};
    for (int i = 0; i < 12; ++i) {
        price["data"].push_back(i == 4 ? Json(nullptr) : Json(3600 + 10 * i));
        stock["data"].push_back(500.5 - i);
    }
    return {{"status", 200},
            {"message", "ok"},
            {"data",
             {{"x_axis", labels},
              {"name", tag == 201 ? "期现基差" : "社会库存"},
              {"start", "2024-01-01"},
              {"end", "2024-12-31"},
              {"split_by_year", tag != 201},
              // The right axis's series first, to be sorted behind the left one's.
              {"series", Json::array({price, stock})}}}};
}

}  // namespace

void AnalysisService::mount(httplib::Server& server) {
    server.Get(std::string(kPrefix) + "f10/types/details",
               [](const httplib::Request& request, httplib::Response& response) {
                   answer(response, tagsOf(request.get_param_value("subcode")));
               });
    server.Get(std::string(kPrefix) + "category/chart",
               [this](const httplib::Request& request, httplib::Response& response) {
                   ++chartRequests_;
                   {
                       std::lock_guard lock(mutex_);
                       lastQuery_ = request.target.substr(request.target.find('?') + 1);
                   }
                   if (failing_) {
                       response.status = 500;
                       return;
                   }
                   int tag = 0;
                   try {
                       tag = std::stoi(request.get_param_value("tag_id"));
                   } catch (const std::exception&) {
                       tag = 0;
                   }
                   answer(response, chartOf(tag));
               });
}

nlohmann::ordered_json AnalysisService::configOverride(const std::string& base) const {
    return {{"futuAnalyseType", base + kPrefix + "f10/types/details?&subcode=%s&exchange=%s"},
            {"futuAnalyseChart", base + kPrefix + "category/chart?tag_id=%d"}};
}

std::string AnalysisService::lastChartQuery() const {
    std::lock_guard lock(mutex_);
    return lastQuery_;
}

}  // namespace quillon::sandbox
