/*
 * Fetches the chart tags of a futures product and then single charts over HTTP, turns the JSON
 * answers into chart structures and caches them. A tag request empties the cache and advances
 * `product_`; every request captures that count, and its callback drops the answer when the count
 * has moved on. Results reach the listeners as posted topics, not as return values. An accepted
 * answer needs both the HTTP status 200 and a "status" of 200 inside its JSON.
 */
#include "app/DataBase/trading/futu_analyse_data.h"

#include <QByteArray>
#include <QDate>

#include <algorithm>
#include <cctype>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/data_http.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_dialogs.h"
#include "app/PCData/log_utils.h"
#include "app/generated/l10n.h"

namespace quillon {
namespace {

using Json = nlohmann::ordered_json;

constexpr int kOk = 200;

std::string encoded(std::string_view text) {
    return QByteArray(text.data(), static_cast<qsizetype>(text.size()))
        .toPercentEncoding()
        .toStdString();
}

std::string textAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    return it != object.end() && it->is_string() ? it->get<std::string>() : std::string();
}

// The answer's object when it is one with "status" 200; otherwise its "message" is shown and
// nothing is given.
std::optional<Json> acceptedAnswer(std::span<const std::uint8_t> body, const char* what) {
    // With exceptions switched off, broken JSON gives a discarded value, which is not an object
    // either, so the test below catches both cases.
    const Json answer = Json::parse(DataHttp::textOf(body), nullptr, false);
    if (!answer.is_object()) {
        LogUtils::e(fmt::format("analysis {}: the answer is not a JSON object", what));
        return std::nullopt;
    }
    const auto status = answer.find("status");
    // Compared as a double, so 200 and 200.0 both pass, while the text "200" is refused.
    if (status == answer.end() || !status->is_number() || status->get<double>() != kOk) {
        const std::string message = textAt(answer, "message");
        // The service's own message stays as it sent it.
        GlobalDialogs::ShowError(message.empty() ? S().icbcErr_0().toStdString() : message);
        return std::nullopt;
    }
    return answer;
}

std::optional<ChartAnalyseData> chartOf(const Json& data, int month) {
    if (!data.is_object()) return std::nullopt;
    ChartAnalyseData chart;
    // A label that is not text is kept as its JSON text, so the number 2024 becomes "2024" and the
    // later labels keep their positions.
    if (const auto labels = data.find("x_axis"); labels != data.end() && labels->is_array())
        for (const Json& label : *labels)
            chart.xLabels.push_back(label.is_string() ? label.get<std::string>() : label.dump());
    chart.start = textAt(data, "start");
    chart.end = textAt(data, "end");
    if (const auto split = data.find("split_by_year"); split != data.end() && split->is_boolean())
        chart.splitByYear = split->get<bool>();
    if (const auto series = data.find("series"); series != data.end() && series->is_array()) {
        // Counts only the series that are taken: an entry skipped below uses up no colour.
        std::size_t n = 0;
        for (const Json& s : *series) {
            if (!s.is_object()) continue;
            ChartAnalyseLine line;
            line.name = textAt(s, "name");
            line.unit = textAt(s, "unit");
            if (const auto bold = s.find("bold"); bold != s.end() && bold->is_boolean())
                line.bold = bold->get<bool>();
            // More series than colours start the palette again.
            line.color = FutuAnalyseData::palette[n++ % FutuAnalyseData::palette.size()];
            // Only "l" selects the left axis; a missing or different "p" puts the line on the
            // right.
            line.axis = textAt(s, "p") == "l" ? ChartYAxis::Left : ChartYAxis::Right;
            // A value that is not a number becomes an empty node instead of being left out, so the
            // nodes after it stay at the index of their label.
            if (const auto values = s.find("data"); values != s.end() && values->is_array())
                for (const Json& v : *values)
                    line.nodes.push_back(
                        {v.is_number() ? std::optional<double>(v.get<double>()) : std::nullopt});
            chart.lines.push_back(std::move(line));
        }
    }
    // The left axis's lines first, each axis keeping the order of the answer.
    std::stable_sort(chart.lines.begin(), chart.lines.end(), [](const auto& a, const auto& b) {
        // Two lines on the same axis compare as equal, which lets the stable sort keep their
        // order. The colours were given out before, so a moved line keeps the colour of its place
        // in the answer.
        return a.axis == ChartYAxis::Left && b.axis == ChartYAxis::Right;
    });
    const int n = static_cast<int>(chart.xLabels.size());
    // Selects the newest label; without labels this is -1, which is no valid position.
    chart.selectIndex = n - 1;
    const bool firstHalf = chart.splitByYear && month >= 1 && month <= 6;
    // With 12 labels split by year, March shows 0 to 6 and September 6 to 12. A chart that is not
    // split shows its later half in every month. An odd count gives the later half the extra
    // label: 5 labels split into 0 to 2 and 2 to 5.
    chart.startIndex = firstHalf ? 0 : n / 2;
    chart.endIndex = firstHalf ? n / 2 : n;
    return chart;
}

}  // namespace

bool ChartAnalyseData::haveRightAxis(bool checkVisible) const {
    return std::any_of(lines.begin(), lines.end(), [checkVisible](const ChartAnalyseLine& l) {
        return l.axis == ChartYAxis::Right && (!checkVisible || l.visible);
    });
}

// The month is kept as a function and asked for with each chart answer, so a session that runs
// into a new month picks the right half.
FutuAnalyseData::FutuAnalyseData() : month_([] { return QDate::currentDate().month(); }) {}

std::optional<std::string> FutuAnalyseData::productCode(std::string_view code) {
    const auto digit = std::find_if(code.begin(), code.end(), [](char c) {
        return std::isdigit(static_cast<unsigned char>(c));
    });
    // "rb2410" gives "rb"; both "2410" and "rb" give none, because a digit must follow at least
    // one other character.
    if (digit == code.end() || digit == code.begin()) return std::nullopt;
    return std::string(code.begin(), digit);
}

void FutuAnalyseData::requestChartTagData(StockInfo& stock) {
    // Emptied and counted before the code is checked: a code without a product also drops the old
    // charts and the answers still due, and then returns without posting a topic.
    tagLists_.clear();
    charts_.clear();
    ++product_;
    const std::optional<std::string> product = productCode(stock.strCode);
    if (!product) return;
    const std::string url = DataHttp::fillPattern(Config::GetInstance().getString(kTypeKey),
                                                  {encoded(*product), encoded(stock.strMarket)});
    // The catalogue may have been reloaded by the time the answer comes: the instrument is looked
    // up again then.
    DataHttp::GetInstance().send(
        {.url = url, .jsonHeaders = true}, alive_,
        [this, key = stock.strCodeMarket, asked = product_](int status,
                                                            std::vector<std::uint8_t> body) {
            // The count is compared and not the code, so asking twice for the same product drops
            // the first answer too.
            if (asked != product_) {
                LogUtils::i("analysis tags: the answer for " + key + " came after another product");
                return;
            }
            // Stays empty when the request or its answer fails. The topic is still posted for a
            // known instrument, so a listener learns that the request has ended.
            std::vector<ChartAnalyseTagList> lists;
            if (status == kOk) {
                if (const auto answer = acceptedAnswer(body, "tags")) {
                    // A const JSON object must not be subscripted with an absent key, hence the
                    // test; a missing "data" becomes null and yields no lists.
                    const Json& data = answer->contains("data") ? (*answer)["data"] : Json();
                    const auto types = data.is_object() ? data.find("include_types") : data.end();
                    if (data.is_object() && types != data.end() && types->is_array()) {
                        for (const Json& type : *types) {
                            if (!type.is_object()) continue;
                            ChartAnalyseTagList list{textAt(type, "type"), {}};
                            if (const auto tags = type.find("tags");
                                tags != type.end() && tags->is_array())
                                for (const Json& tag : *tags)
                                    if (tag.is_object() && tag.contains("id") &&
                                        tag["id"].is_number_integer())
                                        list.tags.push_back(
                                            {tag["id"].get<int>(), textAt(tag, "name")});
                            lists.push_back(std::move(list));
                        }
                    }
                }
            }
            tagLists_ = std::move(lists);
            StockInfo* found = StockData::GetInstance().getStock(key);
            if (!found) {
                LogUtils::e("analysis tags: " + key + " left the catalogue before its tags came");
                return;
            }
            post(topics::kDownAnalyseTag, found);
        });
}

void FutuAnalyseData::requestChartData(int tagId, const std::optional<std::string>& end,
                                       const std::optional<std::string>& start) {
    // Only the first "%d" is replaced. The dates are appended with "&", so the configured address
    // must already contain a query.
    std::string url = Config::GetInstance().getString(kChartKey);
    if (const auto at = url.find("%d"); at != std::string::npos)
        url.replace(at, 2, std::to_string(tagId));
    if (start) url += "&start=" + encoded(*start);
    if (end) url += "&end=" + encoded(*end);
    DataHttp::GetInstance().send(
        {.url = url, .jsonHeaders = true}, alive_,
        [this, tagId, asked = product_](int status, std::vector<std::uint8_t> body) {
            // The charts belong to the product asked for last.
            if (asked != product_) return;
            if (status != kOk) {
                post(topics::kDownAnalyseFail, tagId);
                return;
            }
            const auto answer = acceptedAnswer(body, "chart");
            std::optional<ChartAnalyseData> chart;
            if (answer && answer->contains("data")) chart = chartOf((*answer)["data"], month_());
            // An answer that was refused has been shown or logged by then, so only an accepted one
            // without usable data is logged here.
            if (!chart) {
                if (answer) LogUtils::e(fmt::format("analysis chart {}: no chart data", tagId));
                post(topics::kDownAnalyseFail, tagId);
                return;
            }
            // The cache and the listeners hold the same object. A later answer for the tag puts a
            // new object in the cache, and holders of the old one keep it alive.
            auto shared = std::make_shared<ChartAnalyseData>(std::move(*chart));
            charts_[tagId] = shared;
            post(topics::kDownAnalyseSuccess, AnalyseChartResult{tagId, shared});
        });
}

}  // namespace quillon
