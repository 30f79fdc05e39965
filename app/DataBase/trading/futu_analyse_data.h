#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

class StockInfo;

struct ChartAnalyseTagItem {
    int id = 0;
    std::string name;
};

// One group of chart tags of a product.
struct ChartAnalyseTagList {
    std::string type;
    std::vector<ChartAnalyseTagItem> tags;
};

enum class ChartYAxis { Left, Right };

struct AnalyseNode {
    std::optional<double> value;  // none for a gap
    double x = 0;
    double y = 0;
};

struct ChartAnalyseLine {
    std::string name;
    std::vector<AnalyseNode> nodes;
    bool bold = false;
    bool visible = true;
    std::uint32_t color = 0;  // 0xRRGGBB
    std::string unit;
    ChartYAxis axis = ChartYAxis::Left;
};

// One analysis chart: a time axis and its series, with the range it shows.
struct ChartAnalyseData {
    std::string start;
    std::string end;
    bool splitByYear = false;
    bool style = true;  // a line chart
    std::vector<std::string> xLabels;
    std::vector<ChartAnalyseLine> lines;
    int selectIndex = 0;
    int startIndex = 0;
    int endIndex = 0;  // not included
    double xStep = 0;

    // A series on the right axis; with `checkVisible` a visible one.
    bool haveRightAxis(bool checkVisible = false) const;
};

// What "downAnalyseSuccess" carries: the chart the store caches, which the blocks showing it
// share, so their window, cursor, style and visibility last as long as the store keeps it.
struct AnalyseChartResult {
    int tagId = 0;
    std::shared_ptr<ChartAnalyseData> chart;
};

// The analysis charts of a futures product from the futures report service: the chart tags of
// the product, grouped by type, and per tag one chart. Each answer ends in a notification that
// carries its instrument or tag id, so each chart takes only its own. Asking for another
// product's tags drops the answers still due for the previous one.
class FutuAnalyseData : public engine::Singleton<FutuAnalyseData> {
  public:
    static constexpr const char* kTypeKey = "futuAnalyseType";
    static constexpr const char* kChartKey = "futuAnalyseChart";
    // The series colours, given in order.
    static constexpr std::array<std::uint32_t, 9> palette{
        0xFE7241, 0x9B7DE1, 0x1CBEDC, 0xA3BB47, 0xFFD124, 0xFE796A, 0xE73586, 0x741B48, 0x0B7145};

    FutuAnalyseData();

    // Ends with "downAnalyseTag" (the instrument) once the service answered; asks nothing for a
    // code without letters in front of a digit.
    void requestChartTagData(StockInfo& stock);
    // Ends with "downAnalyseSuccess" or "downAnalyseFail" (the tag id). Dates "yyyy-MM-dd".
    void requestChartData(int tagId, const std::optional<std::string>& end = std::nullopt,
                          const std::optional<std::string>& start = std::nullopt);

    const std::vector<ChartAnalyseTagList>& tagLists() const { return tagLists_; }
    const std::map<int, std::shared_ptr<ChartAnalyseData>>& charts() const { return charts_; }

    // The letters of a futures code in front of its first digit; none without such letters.
    static std::optional<std::string> productCode(std::string_view code);

    // The month (1 to 12) whose half of a split year a new chart shows.
    void setMonthForTesting(std::function<int()> month) { month_ = std::move(month); }

  private:
    std::vector<ChartAnalyseTagList> tagLists_;
    std::map<int, std::shared_ptr<ChartAnalyseData>> charts_;
    // Counts the tag requests; an answer to an earlier one is ignored.
    std::uint64_t product_ = 0;
    std::function<int()> month_;
    std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace quillon
