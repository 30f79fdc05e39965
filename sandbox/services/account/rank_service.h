#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {

// The domestic-futures profit rankings of the practice accounts: "qry_week_rank",
// "qry_month_rank" and "qry_year_rank", each a GET with pageSize and currPage (and userid for
// that user's own row), answered {"data": [{"pos", "nick", "ProfitRate", "CorrectRate",
// "SumNetProfit"}], "currPage", "totalPage"}. The rows are generated, the same on every run.
class RankService {
  public:
    struct Settings {
        std::string prefix = "/rank/";
        // Ranked users of each period.
        int rows = 120;
    };

    struct Row {
        int pos = 0;
        std::string nick;
        double profitRate = 0;
        double correctRate = 0;
        double sumNetProfit = 0;
    };

    RankService();
    explicit RankService(Settings settings);

    void mount(httplib::Server& server);
    nlohmann::ordered_json configOverride(const std::string& baseUrl) const;

    // The ranking of a path ("qry_week_rank", ...), best first.
    std::vector<Row> ranking(const std::string& path) const;
    // The row a user id holds in a ranking.
    Row ownRow(const std::string& path, std::uint64_t userId) const;
    // The next reply of the path is only this HTTP status.
    void failNext(const std::string& path, int httpStatus);
    // The query texts of a path as they arrived ("pageSize=50&currPage=1").
    std::vector<std::string> queries(const std::string& path) const;

  private:
    const Settings settings_;
    mutable std::mutex mutex_;
    std::map<std::string, int> failNext_;
    std::map<std::string, std::vector<std::string>> queries_;
};

}  // namespace quillon::sandbox
