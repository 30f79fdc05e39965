/*
 * Downloads the set of contracts that have a ranking and the rows of one ranking, and reports the
 * outcome of both through one topic. Replies are parsed with exceptions turned off and read
 * through pathOf and integerAt, so a damaged body ends as missing data instead of a throw. The
 * rows are emptied when a ranking is requested and filled only by the answer to the newest
 * request, so they are complete once the notification is posted. getMaxValue then measures those
 * rows.
 */
#include "app/DataBase/billboard/billboard_data.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdlib>

#include <fmt/format.h>

#include <nlohmann/json.hpp>

#include "app/DataBase/quotes/data_http.h"
#include "app/NetModule/events/chart_side_topics.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/json_number.h"
#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

using Json = nlohmann::json;

constexpr int kOk = 200;

DataRequest requestOf(std::string url) {
    return {.url = std::move(url),
            .jsonHeaders = true,
            .headers = {{"x-version", BillboardData::kVersion}}};
}

// No ranking comes near this; a larger value is a damaged reply, read as 0, so that the bar
// lengths (sums of a volume and a change) cannot overflow.
constexpr std::int64_t kMaxValue = std::int64_t{1} << 60;

// A missing key or a value that is not a number gives 0 silently; only a number outside the range
// is logged.
std::int64_t integerAt(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end() || !it->is_number()) return 0;
    const auto value = jsonInteger(*it);
    if (!value || *value > kMaxValue || *value < -kMaxValue) {
        LogUtils::e(fmt::format("billboard: {} out of range: {}", key, it->dump()));
        return 0;
    }
    return *value;
}

// Goes down one key at a time and answers null at the first step that is not an object or lacks
// the key; a failed parse is no object either, so it also gives null. The pointer refers into
// root, which must outlive it.
const Json* pathOf(const Json& root, std::initializer_list<const char*> keys) {
    const Json* at = &root;
    for (const char* key : keys) {
        if (!at->is_object()) return nullptr;
        const auto it = at->find(key);
        if (it == at->end()) return nullptr;
        at = &*it;
    }
    return at;
}

}  // namespace

std::string BillboardData::shortCompany(std::string_view name) {
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    // Counted in characters, not UTF-16 units.
    const auto units = text.toUcs4();
    if (units.size() <= 4) return std::string(name);
    return QString::fromUcs4(reinterpret_cast<const char32_t*>(units.constData()), 4).toStdString();
}

std::string BillboardData::rankingUrl(std::string_view pattern, std::string_view strCode,
                                      BillboardType type, std::optional<QDate> day) {
    // Percent-encoding writes upper-case hex digits, so an escaped byte such as %D6 is not
    // mistaken for the %d placeholder searched for below.
    const std::string code = QByteArray(strCode.data(), static_cast<qsizetype>(strCode.size()))
                                 .toPercentEncoding()
                                 .toStdString();
    std::string url = DataHttp::fillPattern(pattern, {code});
    if (const auto at = url.find("%d"); at != std::string::npos)
        url.replace(at, 2, std::to_string(static_cast<int>(type) + 1));
    // Joined with an ampersand, so the pattern must already have a query part. Without a valid day
    // no date is sent.
    if (day && day->isValid())
        url += "&date=" + day->toString(QStringLiteral("yyyy-MM-dd")).toStdString();
    return url;
}

void BillboardData::downloadConfigOnce() {
    if (configAsked_) return;
    downloadConfig();
}

void BillboardData::downloadConfig() {
    // Set when asking, not when answered, so downloadConfigOnce sends nothing more while the first
    // request is under way or after it failed. A direct call still asks again.
    configAsked_ = true;
    DataHttp::GetInstance().send(
        requestOf(Config::GetInstance().getString(kConfigKey)), alive_,
        [this](int status, std::vector<std::uint8_t> body) {
            if (status == kOk) {
                // Cleared only on status 200: a failed download keeps the earlier set, while an
                // unreadable body with status 200 leaves it empty.
                codes_.clear();
                const Json answer = Json::parse(DataHttp::textOf(body), nullptr, false);
                const Json* groups = pathOf(answer, {"data"});
                // The nesting is groups, then products, then contracts, whose code strings are
                // collected. An entry of another shape is skipped and its neighbours still count.
                if (groups && groups->is_array())
                    for (const Json& group : *groups)
                        if (const Json* products = pathOf(group, {"product"});
                            products && products->is_array())
                            for (const Json& product : *products)
                                if (const Json* contracts = pathOf(product, {"contracts"});
                                    contracts && contracts->is_array())
                                    for (const Json& contract : *contracts)
                                        if (const Json* code = pathOf(contract, {"code"});
                                            code && code->is_string())
                                            codes_.insert(code->get<std::string>());
            } else {
                LogUtils::e(fmt::format("billboard config: HTTP {}", status));
            }
            post(topics::kDownloadBill, BillboardAnswer{});
        });
}

void BillboardData::requstData(const std::string& strCode, BillboardType type,
                               std::optional<QDate> day) {
    vtBillboardItem_.clear();
    // The callback keeps the number of its own request. If request 2 starts before answer 1
    // arrives, answer 1 compares 1 with 2 and leaves without touching the rows or posting.
    const std::uint64_t asked = ++asked_;
    const std::string url =
        rankingUrl(Config::GetInstance().getString(kRankingKey), strCode, type, day);
    DataHttp::GetInstance().send(
        requestOf(url), alive_,
        [this, asked, strCode, type, day](int status, std::vector<std::uint8_t> body) {
            if (asked != asked_) {
                LogUtils::i("billboard: dropped the answer for " + strCode +
                            " after a newer request");
                return;
            }
            BillboardAnswer note{type, strCode, day};
            const Json answer = Json::parse(DataHttp::textOf(body), nullptr, false);
            const Json* answered = pathOf(answer, {"status"});
            // Success needs 200 both as the HTTP status and in the reply's own status field. The
            // field is tested for a number first, because the conversion throws on a string.
            if (status != kOk || !answered || !answered->is_number() ||
                answered->get<double>() != kOk) {
                LogUtils::e(fmt::format("billboard {}: HTTP {}, status {}", strCode, status,
                                        answered ? answered->dump() : std::string("none")));
                post(topics::kDownloadBill, note);
                return;
            }
            if (const Json* rows = pathOf(answer, {"data", "data"}); rows && rows->is_array())
                for (const Json& row : *rows) {
                    if (!row.is_object()) continue;
                    const auto company = row.find("company");
                    vtBillboardItem_.push_back(
                        {shortCompany(company != row.end() && company->is_string()
                                          ? company->get<std::string>()
                                          : std::string()),
                         integerAt(row, "volume"), integerAt(row, "fluctuate")});
                }
            // From here the date is the one the service reports, not the one asked for; it stays
            // empty when the reply has none that parses.
            note.date.reset();
            if (const Json* date = pathOf(answer, {"data", "query", "date"});
                date && date->is_string()) {
                const QDate parsed = QDate::fromString(
                    QString::fromStdString(date->get<std::string>()), QStringLiteral("yyyy-MM-dd"));
                if (parsed.isValid()) note.date = parsed;
            }
            LogUtils::i(fmt::format("billboard: {} type {}, {} rows", strCode,
                                    static_cast<int>(type) + 1, vtBillboardItem_.size()));
            post(topics::kDownloadBill, note);
        });
}

std::int64_t BillboardData::getMaxValue(bool volume, bool increase, bool decrease) const {
    std::int64_t longest = 0;
    for (const BillboardItem& item : vtBillboardItem_) {
        std::int64_t length = 0;
        // A row with volume 500 and change -120 measures 620 with the volume and decrease flags,
        // but 500 with volume and increase. Without rows the result is 0.
        if (volume) length += std::llabs(item.volume);
        if (increase && item.fluctuate > 0) length += item.fluctuate;
        if (decrease && item.fluctuate < 0) length -= item.fluctuate;
        longest = std::max(longest, length);
    }
    return longest;
}

}  // namespace quillon
