#include <algorithm>
#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#define QUILLON_SEARCH_SIMD 1
#endif

#include "app/DataBase/catalogue/stock_data.h"
#include "app/PCData/log_utils.h"

// Search, aliases and category lists of the catalogue.
namespace quillon {

namespace {

std::string upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

bool contains(const std::string& text, const std::string& keyword) {
    return text.find(keyword) != std::string::npos;
}

std::int64_t positionOf(std::string_view text, std::string_view keyword) {
    const auto at = text.find(keyword);
    return at == std::string::npos ? -1 : static_cast<std::int64_t>(at);
}

// The position in characters: a name's Chinese characters take three UTF-8 bytes each.
std::int64_t characterPositionOf(std::string_view text, std::string_view keyword) {
    const auto at = text.find(keyword);
    if (at == std::string::npos) return -1;
    return std::count_if(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at),
                         [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
}

// The forms the search score looks at.
struct ScoreForms {
    std::string_view codeUpper;
    std::string_view jianPinUpper;
    std::string_view pinYinUpper;
};

// `name` is read only for a keyword with a Chinese character.
std::int64_t searchScore(const ScoreForms& forms, const std::string& name, std::int64_t sortValue,
                         std::string_view keyword, bool chineseKeyword) {
    const std::int64_t c = positionOf(forms.codeUpper, keyword);
    std::int64_t n = -1;
    if (chineseKeyword) {
        n = characterPositionOf(name, keyword);
    } else {
        n = positionOf(forms.jianPinUpper, keyword);
        if (n == -1) n = positionOf(forms.pinYinUpper, keyword);
    }
    const std::int64_t a = c == -1 ? -1 : 30 - c;
    const std::int64_t b = n == -1 ? -1 : 80 - n;
    return a * 1'000'000'000LL + b * 10'000'000LL + sortValue;
}

constexpr std::size_t kNotFound = std::string_view::npos;

std::size_t findPlain(std::string_view text, std::size_t from, std::string_view keyword) {
    const auto at = text.substr(from).find(keyword);
    return at == kNotFound ? kNotFound : from + at;
}

#ifdef QUILLON_SEARCH_SIMD
// Whether the keyword starts at each of the candidate positions flagged in `mask` (bit k for
// text + k); the first and last bytes are known to match.
std::size_t firstMatch(const char* text, std::uint32_t mask, std::string_view keyword) {
    const std::size_t middle = keyword.size() < 2 ? 0 : keyword.size() - 2;
    while (mask) {
        const int k = __builtin_ctz(mask);
        if (std::memcmp(text + k + 1, keyword.data() + 1, middle) == 0)
            return static_cast<std::size_t>(k);
        mask &= mask - 1;
    }
    return kNotFound;
}

// The search text is several megabytes and searched on every key stroke: 32-byte blocks are
// tested for the keyword's first byte and, the keyword's length further on, its last byte; only
// the positions that pass both are compared in full.
__attribute__((target("avx2"))) std::size_t findAvx2(std::string_view text, std::size_t from,
                                                     std::string_view keyword) {
    constexpr std::size_t kWidth = 32;
    const std::size_t n = keyword.size();
    const char* base = text.data();
    const __m256i first = _mm256_set1_epi8(keyword.front());
    const __m256i last = _mm256_set1_epi8(keyword.back());
    std::size_t at = from;
    // The block and the one n - 1 further on lie inside the text.
    for (; at + kWidth + n - 1 <= text.size(); at += kWidth) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + at));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(base + at + n - 1));
        const auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(
            _mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, last))));
        if (mask == 0) continue;
        const std::size_t k = firstMatch(base + at, mask, keyword);
        if (k != kNotFound) return at + k;
    }
    return findPlain(text, at, keyword);
}
#endif

// The first position at or after `from` where the keyword starts; an empty keyword is found at
// once.
std::size_t findKeyword(std::string_view text, std::size_t from, std::string_view keyword) {
    if (keyword.empty()) return from <= text.size() ? from : kNotFound;
#ifdef QUILLON_SEARCH_SIMD
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) return findAvx2(text, from, keyword);
#endif
    return findPlain(text, from, keyword);
}

// The fields of one instrument in the search text, in the order buildSearchText writes them.
ScoreForms scoreFormsAt(std::string_view text, std::size_t start, char separator) {
    std::string_view fields[4];
    for (std::string_view& field : fields) {
        const std::size_t end = text.find(separator, start);
        field = text.substr(start, end - start);
        start = end + 1;
    }
    return {fields[1], fields[3], fields[2]};
}

}  // namespace

bool StockData::checkCn(const std::string& text) {
    // U+4E00..U+9FA5 in UTF-8: E4 B8 80 .. E9 BE A5.
    for (std::size_t i = 0; i + 2 < text.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(text[i]);
        if ((b0 & 0xF0) != 0xE0) continue;
        const auto b1 = static_cast<unsigned char>(text[i + 1]);
        const auto b2 = static_cast<unsigned char>(text[i + 2]);
        if ((b1 & 0xC0) != 0x80 || (b2 & 0xC0) != 0x80) continue;
        const unsigned cp = ((b0 & 0x0Fu) << 12) | ((b1 & 0x3Fu) << 6) | (b2 & 0x3Fu);
        if (cp >= 0x4E00 && cp <= 0x9FA5) return true;
        i += 2;
    }
    return false;
}

std::int64_t StockData::codeMonth(std::string_view text) {
    std::size_t digits = text.size();
    while (digits > 0 && text[digits - 1] >= '0' && text[digits - 1] <= '9')
        --digits;
    if (digits == text.size() || digits == 0) return 0;
    const char letter = text[digits - 1];
    if (!((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))) return 0;
    std::int64_t month = 0;
    for (std::size_t i = digits; i < text.size(); ++i) {
        if (month > (INT64_MAX - 9) / 10) return 0;  // too long to be a month
        month = month * 10 + (text[i] - '0');
    }
    return month;
}

void StockData::addSortCode(const std::vector<StockInfo*>& stocks) {
    for (StockInfo* stock : stocks) {
        const std::string& code = stock->strCode;
        if (!stock->isCZC || code.size() < 2 || contains(code, "000") || contains(code, "888"))
            continue;
        // Zhengzhou writes one year digit: SR405 is also typed SR2405.
        const std::string head = code.substr(0, 2);
        std::string alias = code;
        alias.replace(alias.find(head), 2, head + "2");
        stock->vtSortCode.push_back(std::move(alias));
    }
    markSearchDirty();
    fetch("sortMatch", {}, [this](int status, std::vector<std::uint8_t> body) {
        updateSortCode(status, std::string(body.begin(), body.end()));
    });
}

void StockData::updateSortCode(int status, const std::string& body) {
    if (status != 200) return;
    const Json document = Json::parse(body, nullptr, false);
    if (document.is_discarded() || !document.is_object()) {
        LogUtils::e("sortMatch: not a JSON object");
        return;
    }
    const auto map = document.find("str2Code");
    if (map == document.end() || !map->is_object()) return;
    for (const auto& [key, aliases] : map->items()) {
        StockInfo* stock = getStock(key);
        if (!stock || !aliases.is_array()) continue;
        for (const auto& alias : aliases)
            if (alias.is_string()) stock->vtSortCode.push_back(alias.get<std::string>());
    }
    markSearchDirty();
}

void StockData::addOption() {
    for (StockInfo* stock : vtStockOrder_) {
        const std::int64_t month = codeMonth(stock->strJianPin);
        stock->iSortValue = (stock->isMain ? 10'000'000 : 0) - stock->iListIndex * 100'000 -
                            static_cast<std::int64_t>(stock->strCode.size()) - month -
                            (stock->isOption ? 10'000'000'000LL : 0);
    }
}

void StockData::markSearchDirty() {
    searchDirty_ = true;
}

void StockData::buildSearchText() const {
    // One text of every instrument's search forms, with separators that no keyword holds, so
    // that one pass of a substring search finds the matches of all instruments.
    searchText_.clear();
    searchStart_.clear();
    searchFormsSplit_ = true;
    searchStart_.reserve(vtStockOrder_.size() + 1);
    for (const StockInfo* stock : vtStockOrder_) {
        searchStart_.push_back(searchText_.size());
        for (const std::string* form : {&stock->strNameUpper, &stock->strCodeUpper,
                                        &stock->strPinYinUpper, &stock->strJianPinUpper}) {
            if (form->find(kFieldSeparator) != std::string::npos) searchFormsSplit_ = false;
            searchText_ += *form;
            searchText_ += kFieldSeparator;
        }
        for (const auto& alias : stock->vtSortCode) {
            searchText_ += upper(alias);
            searchText_ += kFieldSeparator;
        }
    }
    searchStart_.push_back(searchText_.size());
    searchDirty_ = false;
}

void StockData::sortList(std::vector<StockInfo*>& result, const std::string& keyword,
                         const StockFilter& filter) const {
    if (keyword.find(kFieldSeparator) != std::string::npos) return;
    if (searchDirty_) buildSearchText();
    const bool chinese = checkCn(keyword);
    std::vector<std::pair<std::int64_t, StockInfo*>> found;
    std::size_t from = 0;
    // Hits come in text order, so each instrument is looked up after the previous one.
    auto next = searchStart_.cbegin();
    while (from < searchText_.size()) {
        const std::size_t offset = findKeyword(searchText_, from, keyword);
        if (offset == kNotFound) break;
        next = std::upper_bound(next, searchStart_.cend(), offset);
        const auto index = static_cast<std::size_t>(next - searchStart_.begin()) - 1;
        StockInfo* stock = vtStockOrder_[index];
        if (stock->iListIndex != -1 && !(filter && filter(*stock))) {
            // The forms are read from the text just scanned rather than from the records all
            // over memory: a short keyword matches thousands of instruments.
            const ScoreForms forms =
                searchFormsSplit_ ? scoreFormsAt(searchText_, searchStart_[index], kFieldSeparator)
                                  : ScoreForms{stock->strCodeUpper, stock->strJianPinUpper,
                                               stock->strPinYinUpper};
            found.emplace_back(
                searchScore(forms, stock->strName, stock->iSortValue, keyword, chinese), stock);
        }
        from = *next;
    }
    // Scores are computed once per match; the order compares them (higher first).
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first > b.first; });
    result.reserve(result.size() + found.size());
    for (const auto& [score, stock] : found)
        result.push_back(stock);
}

void StockData::sortListByFilter(std::vector<StockInfo*>& result, const std::string& keyword,
                                 const StockFilter& exclude) const {
    // The search forms are the upper-case name, code, pinyin and initials either way.
    sortList(result, keyword, exclude);
}

std::int64_t StockData::calOption(const StockInfo& stock, const std::string& keyword) {
    return searchScore({stock.strCodeUpper, stock.strJianPinUpper, stock.strPinYinUpper},
                       stock.strName, stock.iSortValue, keyword, checkCn(keyword));
}

bool StockData::stockCompare(const StockInfo& a, const StockInfo& b, const std::string& keyword) {
    return calOption(a, keyword) > calOption(b, keyword);
}

StockListItem* StockData::getStockListItem(const std::string& typeName,
                                           const std::string& showName) const {
    for (const auto& category : vtTypeItem) {
        if (category->strNameCN != typeName) continue;
        for (const auto& list : category->vtListItem)
            if (list->strShowName == showName) return list.get();
    }
    return nullptr;
}

std::vector<std::pair<std::string, std::vector<StockInfo*>>> StockData::getCategoryMap(
    const std::string& typeName, const std::string& showName) const {
    std::vector<std::pair<std::string, std::vector<StockInfo*>>> map;
    map.emplace_back(kAllSubclass, std::vector<StockInfo*>{});
    const StockListItem* list = getStockListItem(typeName, showName);
    if (!list) return map;
    auto entry = [&map](const std::string& name) -> std::vector<StockInfo*>& {
        for (auto& [key, stocks] : map)
            if (key == name) return stocks;
        return map.emplace_back(name, std::vector<StockInfo*>{}).second;
    };
    for (StockInfo* stock : list->vtStock) {
        for (const std::int64_t k : stock->vtSubclassIndex) {
            if (k < 0 || k >= static_cast<std::int64_t>(list->vtSubclass.size())) continue;
            auto& stocks = entry(list->vtSubclass[static_cast<std::size_t>(k)]);
            stocks.push_back(k == 0 && stock->pRealStock ? stock->pRealStock : stock);
        }
        map.front().second.push_back(stock);
    }
    return map;
}

std::vector<StockInfo*> StockData::getStockByCategory(const std::string& typeName,
                                                      const std::string& showName,
                                                      const std::string& subclass) const {
    for (auto& [name, stocks] : getCategoryMap(typeName, showName)) {
        if (name != subclass) continue;
        if (name != kAllSubclass)
            std::stable_sort(stocks.begin(), stocks.end(),
                             [](const StockInfo* a, const StockInfo* b) {
                                 return a->iFileIndex < b->iFileIndex;
                             });
        return stocks;
    }
    return {};
}

}  // namespace quillon
