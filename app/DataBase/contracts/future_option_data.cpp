/*
 * Serves an instrument's option chain from a timed file cache or a download. getFile works out the
 * address, which is the key of the cache index, and either decodes the stored text or calls
 * download, whose reply is cached first and then decoded. decodeData turns the text into pairs_
 * and posts the result. requested_ links the two halves: a reply whose address no longer matches
 * it refreshes the cache but leaves pairs_ untouched. The save time lives in each cache file's
 * name, so the index holds only address and name.
 */
#include "app/DataBase/contracts/future_option_data.h"

#include <fmt/format.h>

#include <QDateTime>
#include <charconv>
#include <nlohmann/json.hpp>
#include <utility>

#include "app/DataBase/catalogue/stock_data.h"
#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/quotes/data_http.h"
#include "app/DataBase/quotes/global_market_data.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_files.h"
#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

constexpr int kOk = 200;
constexpr std::size_t kCodeColumn = 0;
constexpr std::size_t kMarketColumn = 1;
constexpr std::size_t kTextColumn = 3;
constexpr std::size_t kPairColumn = 5;

// The part after the last slash must be a number to its end: "FutureOption/1700000000000" gives
// 1700000000000. An empty, mixed or overflowing name gives none, and getFile then downloads.
std::optional<std::int64_t> savedAt(std::string_view name) {
    const std::size_t slash = name.rfind('/');
    const std::string_view digits = slash == std::string_view::npos ? name : name.substr(slash + 1);
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    if (error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    return value;
}

}  // namespace

FutureOptionData::FutureOptionData() : now_([] { return QDateTime::currentMSecsSinceEpoch(); }) {}

void FutureOptionData::loadCacheFile() {
    // Set before anything can fail, so a missing or unreadable index is not read again by each
    // request.
    indexLoaded_ = true;
    fileCache_.clear();
    const std::string text = GlobalFiles::GetFileString(kCacheIndex);
    if (text.empty()) return;
    const nlohmann::json index = nlohmann::json::parse(text, nullptr, false);
    if (!index.is_object()) {
        LogUtils::e("option chains: the cache index is not a JSON object; starting empty");
        return;
    }
    for (const auto& [url, name] : index.items())
        if (name.is_string()) fileCache_[url] = name.get<std::string>();
}

void FutureOptionData::saveCacheFile() const {
    GlobalFiles::SaveToString(kCacheIndex, nlohmann::json(fileCache_).dump());
}

std::optional<std::string> FutureOptionData::address(const StockInfo& stock) const {
    const std::string pattern = Config::GetInstance().getString(kUrlKey);
    if (pattern.empty()) return std::nullopt;
    std::string subject = stock.strCodeMarket;
    // The index has no chain address of its own here; the selected product stands in for it.
    // selectIndex is public and can hold any int, so it is checked on both sides before the cast:
    // with three products only 0 to 2 pass.
    if (subject == GlobalMarketData::kCFIndex) {
        const std::vector<std::string>& products = GlobalMarketData::GetInstance().vtCFOptionCode;
        if (selectIndex < 0 || selectIndex >= static_cast<int>(products.size())) {
            LogUtils::e(fmt::format("option chains: no index-option product {}", selectIndex));
            return std::nullopt;
        }
        subject = products[static_cast<std::size_t>(selectIndex)];
    }
    return DataHttp::fillPattern(pattern, {subject});
}

void FutureOptionData::getFile(StockInfo& stock) {
    // The index is read by the first request, so files of earlier runs are found (and replaced
    // files deleted) rather than orphaned.
    if (!indexLoaded_) loadCacheFile();
    const std::optional<std::string> url = address(stock);
    // The old pairs go at once, so a chain that is still loading or has failed does not show the
    // previous instrument's options.
    pairs_.clear();
    // Without an address this becomes "", which keeps a late reply to an earlier request from
    // counting as current.
    requested_ = url.value_or("");
    if (!url) {
        LogUtils::e("option chains: no address for " + stock.strCodeMarket);
        post(topics::kFutureOptionFail, &stock);
        return;
    }
    if (const auto cached = fileCache_.find(*url);
        cached != fileCache_.end() && GlobalFiles::IsFileExist(cached->second)) {
        const std::optional<std::int64_t> saved = savedAt(cached->second);
        // The limit is inclusive: a file saved at 1,000,000 is still used at 1,600,000 and
        // downloaded anew at 1,600,001.
        if (saved && now_() - *saved <= kCacheMs) {
            decodeData(GlobalFiles::GetFileString(cached->second), stock);
            return;
        }
    }
    download(*url, stock);
}

void FutureOptionData::download(const std::string& url, StockInfo& stock) {
    // The catalogue may have been reloaded by the time the answer comes: look the instrument up
    // again then.
    DataHttp::GetInstance().send(
        {.method = DataRequest::Method::get, .url = url}, alive_,
        [this, url, key = stock.strCodeMarket](int status, std::vector<std::uint8_t> body) {
            StockInfo* found = StockData::GetInstance().getStock(key);
            if (!found) {
                LogUtils::e("option chains: " + key + " left the catalogue before its chain came");
                return;
            }
            // A chain asked for since then owns the pairs; this answer only refreshes the cache.
            const bool current = url == requested_;
            // A refused reply leaves the cached file and its index entry as they were, and is
            // reported only for the chain asked for last.
            if (status != kOk) {
                if (current) post(topics::kFutureOptionFail, found);
                return;
            }
            const std::string text(DataHttp::textOf(body));
            cache(url, text);
            if (current) decodeData(text, *found);
        });
}

void FutureOptionData::cache(const std::string& url, const std::string& text) {
    const std::string name = kCacheFolder + std::to_string(now_());
    GlobalFiles::SaveToString(name, text);
    std::string& entry = fileCache_[url];
    // For a new address operator[] has just made an empty entry, so an empty old name means there
    // is nothing to delete.
    const std::string replaced = std::exchange(entry, name);
    saveCacheFile();
    // Deleted only after the new index is written, so the index is not left naming a file removed
    // here. Two saves within one millisecond get the same name, and deleting that would remove the
    // new file.
    if (!replaced.empty() && replaced != name) GlobalFiles::DeleteDataFile(replaced);
}

namespace {

// A linear search keeps the pairs in order of first appearance. The reference holds only until the
// next push_back, so use it before asking for another key.
FutureOptionPair& pairOf(std::vector<FutureOptionPair>& pairs, const std::string& key) {
    for (FutureOptionPair& pair : pairs)
        if (pair.key == key) return pair;
    pairs.push_back({.key = key});
    return pairs.back();
}

}  // namespace

void FutureOptionData::decodeData(std::string_view text, StockInfo& stock) {
    std::vector<FutureOptionPair> pairs;
    const std::vector<std::string_view> lines = DataHttp::split(text, "\n");
    const StockData& catalogue = StockData::GetInstance();
    // Starts at 1 because the first line is not taken as an option.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].empty()) continue;
        const std::vector<std::string_view> columns = DataHttp::split(lines[i], ",");
        // The key sits at index 5, so a line needs at least six columns.
        if (columns.size() <= kPairColumn) {
            LogUtils::e(fmt::format("option chains: a line of {} columns skipped", columns.size()));
            continue;
        }
        const std::string codeMarket =
            fmt::format("{}.{}", columns[kCodeColumn], columns[kMarketColumn]);
        // Checked before pairOf, so an option the catalogue lacks does not leave an empty pair
        // behind.
        if (!catalogue.getStock(codeMarket)) {  // none until the catalogue has loaded
            LogUtils::e("no option:" + codeMarket);
            continue;
        }
        // The last column, wherever it falls, decides the side: "1" is a call, anything else a
        // put.
        FutureOptionItem item{.strCodeMarket = codeMarket,
                              .strText = std::string(columns[kTextColumn]),
                              .isCall = columns.back() == "1"};
        // A later line with the same key and side replaces the earlier one.
        FutureOptionPair& pair = pairOf(pairs, std::string(columns[kPairColumn]));
        (item.isCall ? pair.call : pair.put) = std::move(item);
    }
    // Replaced in one step after the whole text is read; a text without usable lines still posts,
    // with no pairs.
    pairs_ = std::move(pairs);
    post(topics::kFutureOption, &stock);
}

}  // namespace quillon
