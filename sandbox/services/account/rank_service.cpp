#include "sandbox/services/account/rank_service.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cstdlib>

namespace quillon::sandbox {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kJson = "application/json; charset=utf-8";
constexpr std::array<const char*, 3> kPaths{"qry_week_rank", "qry_month_rank", "qry_year_rank"};

// A longer period spreads the results wider.
double periodScale(const std::string& path) {
    return path == "qry_year_rank" ? 12.0 : path == "qry_month_rank" ? 4.0 : 1.0;
}

Json rowJson(const RankService::Row& row) {
    return Json{{"pos", row.pos},
                {"nick", row.nick},
                {"ProfitRate", row.profitRate},
                {"CorrectRate", row.correctRate},
                {"SumNetProfit", row.sumNetProfit}};
}

int number(const httplib::Request& request, const char* name, int fallback) {
    if (!request.has_param(name)) return fallback;
    const std::string text = request.get_param_value(name);
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    return text.empty() || *end != '\0' ? fallback : static_cast<int>(value);
}

}  // namespace

RankService::RankService() : RankService(Settings{}) {}

RankService::RankService(Settings settings) : settings_(std::move(settings)) {}

std::vector<RankService::Row> RankService::ranking(const std::string& path) const {
    const double scale = periodScale(path);
    std::vector<Row> rows;
    for (int pos = 1; pos <= settings_.rows; ++pos) {
        const double rate = (settings_.rows - pos + 1) * 0.0125 * scale - 0.2;
        rows.push_back({pos, fmt::format("模拟交易员{:03}", pos), rate,
                        40.0 + (pos * 37 % 600) / 10.0, rate * 100000.0});
    }
    return rows;
}

RankService::Row RankService::ownRow(const std::string& path, std::uint64_t userId) const {
    const std::vector<Row> rows = ranking(path);
    Row row = rows[userId % rows.size()];
    row.nick = fmt::format("用户{}", userId);
    return row;
}

void RankService::mount(httplib::Server& server) {
    for (const char* path : kPaths) {
        server.Get(settings_.prefix + path, [this, name = std::string(path)](
                                                const httplib::Request& request,
                                                httplib::Response& response) {
            {
                std::lock_guard lock(mutex_);
                const std::size_t mark = request.target.find('?');
                queries_[name].push_back(
                    mark == std::string::npos ? std::string() : request.target.substr(mark + 1));
                if (const auto it = failNext_.find(name); it != failNext_.end()) {
                    response.status = it->second;
                    failNext_.erase(it);
                    return;
                }
            }
            const int pageSize = std::max(1, number(request, "pageSize", 50));
            const int totalPage = std::max(1, (settings_.rows + pageSize - 1) / pageSize);
            const int page = std::clamp(number(request, "currPage", 1), 1, totalPage);
            Json data = Json::array();
            if (request.has_param("userid")) {
                const auto id =
                    std::strtoull(request.get_param_value("userid").c_str(), nullptr, 10);
                data.push_back(rowJson(ownRow(name, id)));
            } else {
                const std::vector<Row> rows = ranking(name);
                const auto first = static_cast<std::size_t>((page - 1) * pageSize);
                for (std::size_t i = first; i < rows.size() && i < first + pageSize; ++i)
                    data.push_back(rowJson(rows[i]));
            }
            const Json body{
                {"status", 200}, {"data", data}, {"currPage", page}, {"totalPage", totalPage}};
            response.set_content(body.dump(), kJson);
        });
    }
}

Json RankService::configOverride(const std::string& baseUrl) const {
    return Json{{"RankService", baseUrl + settings_.prefix}};
}

void RankService::failNext(const std::string& path, int httpStatus) {
    std::lock_guard lock(mutex_);
    failNext_[path] = httpStatus;
}

std::vector<std::string> RankService::queries(const std::string& path) const {
    std::lock_guard lock(mutex_);
    const auto it = queries_.find(path);
    return it == queries_.end() ? std::vector<std::string>{} : it->second;
}

}  // namespace quillon::sandbox
