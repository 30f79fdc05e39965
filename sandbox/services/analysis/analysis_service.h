#pragma once

#include <atomic>
#include <mutex>
#include <string>

#include <httplib.h>
#include <nlohmann/json.hpp>

namespace quillon::sandbox {

// The futures report service's analysis charts: the chart tags of a product ("RB", "CU", "AU"
// have them) and one chart per tag: a year of months split in halves, a bold inventory series
// on the left axis and a price series on the right one with a gap.
class AnalysisService {
  public:
    static constexpr const char* kPrefix = "/report/api/";

    void mount(httplib::Server& server);
    // "futuAnalyseType" and "futuAnalyseChart" below the base address.
    nlohmann::ordered_json configOverride(const std::string& base) const;
    // The chart route answers HTTP 500 until set back.
    void setFailing(bool failing) { failing_ = failing; }
    int chartRequests() const { return chartRequests_; }
    // The query of the last chart request ("tag_id=101&start=...").
    std::string lastChartQuery() const;

  private:
    std::atomic<bool> failing_ = false;
    std::atomic<int> chartRequests_ = 0;
    mutable std::mutex mutex_;
    std::string lastQuery_;
};

}  // namespace quillon::sandbox
