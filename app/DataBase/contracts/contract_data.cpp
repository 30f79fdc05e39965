/*
 * Answers a request for an instrument's contract terms from a cached file or a download. getInfo
 * turns the stock into a market and a code name, which together give both the cache path and the
 * address. Cached and downloaded bytes pass through the same decodeData, because the cache keeps a
 * body exactly as it was received. A cached file that does not decode is deleted and fetched
 * again. Answers leave through postInfo, tagged with the stock's own strCodeMarket rather than the
 * adjusted names.
 */
#include "app/DataBase/contracts/contract_data.h"

#include <fmt/format.h>

#include <QStringDecoder>
#include <algorithm>
#include <cctype>

#include "app/DataBase/catalogue/stock_info.h"
#include "app/DataBase/kline/history_file.h"
#include "app/DataBase/quotes/data_http.h"
#include "app/NetModule/events/notify_center.h"
#include "app/PCData/config.h"
#include "app/PCData/global_files.h"
#include "app/PCData/log_utils.h"
#include "engine/core/bound.h"
#include "engine/core/engine.h"

namespace quillon {
namespace {

constexpr int kOk = 200;
// Contract files hold a few dozen pairs; anything near this is not one.
constexpr std::size_t kMaxUnpacked = std::size_t{1} << 20;

// A length in one or two bytes, then the bytes as strict UTF-8.
class PairReader {
  public:
    explicit PairReader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    // Low byte first: 0x2C 0x01 reads as 44 + 256 = 300. With fewer than two bytes left nothing is
    // consumed.
    std::optional<int> uint16() {
        if (bytes_.size() < 2) return std::nullopt;
        const int value = bytes_[0] | (bytes_[1] << 8);
        bytes_ = bytes_.subspan(2);
        return value;
    }
    // The first byte's low seven bits are the length; its top bit says that a second byte adds
    // units of 128, so 0x85 0x02 means 5 + 2 * 128 = 261 bytes. The longest text is 127 + 255 *
    // 128 = 32767 bytes.
    std::optional<std::string> shortText() {
        if (bytes_.empty()) return std::nullopt;
        std::size_t length = bytes_[0] & 0x7F;
        const bool wide = bytes_[0] & 0x80;
        bytes_ = bytes_.subspan(1);
        if (wide) {
            if (bytes_.empty()) return std::nullopt;
            length += std::size_t{bytes_[0]} * 128;
            bytes_ = bytes_.subspan(1);
        }
        if (bytes_.size() < length) return std::nullopt;
        const auto text = bytes_.first(length);
        bytes_ = bytes_.subspan(length);
        // Stateless makes a character cut off at the end an error instead of state kept for a next
        // call. Decoding is lazy, so the QString must be built before hasError can tell anything.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)QString(utf8(QByteArrayView(text.data(), static_cast<qsizetype>(text.size()))));
        if (utf8.hasError()) return std::nullopt;
        return std::string(reinterpret_cast<const char*>(text.data()), text.size());
    }

  private:
    std::span<const std::uint8_t> bytes_;
};

// The tagged post takes a copy and has to come first, since the second post moves the pairs away.
void postInfo(const std::string& strCodeMarket, std::optional<ContractPairs> pairs) {
    post(topics::kContractInfoOf, topics::ContractInfoAnswer{strCodeMarket, pairs});
    post(topics::kGetContractInfo, std::move(pairs));
}

}  // namespace

std::string ContractData::getMarketName(std::string_view market) {
    return market == "NY$" ? "NYF" : std::string(market);
}

std::string ContractData::getCodeName(std::string_view market, std::string_view code,
                                      const StockInfo& stock) {
    // For NYM and CMX the last two characters go: "CL00" gives "CL", and a one-character code
    // gives "". An isCnFuture code is cut at its first digit, "RB2410" to "RB". Codes of one
    // market that shorten to the same name share a cache file.
    std::string name(code);
    if (market == "NYM" || market == "CMX") {
        name.resize(name.size() >= 2 ? name.size() - 2 : 0);
    } else if (stock.isCnFuture) {
        const auto digit = std::find_if(name.begin(), name.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
        name.erase(digit, name.end());
    }
    return name;
}

std::optional<std::string> ContractData::getSavePath(std::string_view market,
                                                     std::string_view codeName) {
    if (!GlobalFiles::isPlainName(market) || !GlobalFiles::isPlainName(codeName)) {
        LogUtils::e(
            fmt::format("contract: \"{}\" / \"{}\" cannot name a cache file", market, codeName));
        return std::nullopt;
    }
    return fmt::format("hCache/contractInfo/{}/{}.xc", market, codeName);
}

ContractData::Decoded ContractData::decodeData(std::span<const std::uint8_t> bytes) {
    std::optional<std::vector<std::uint8_t>> unpacked = HistoryFiles::gunzip(bytes, kMaxUnpacked);
    if (!unpacked) return {};
    if (unpacked->empty()) return {.ok = true, .pairs = std::nullopt};
    // XOR with the same byte undoes itself. It covers the count and the lengths too, so it must
    // run before the reader starts.
    for (std::uint8_t& b : *unpacked)
        b ^= kByteKey;
    PairReader reader(*unpacked);
    const std::optional<int> count = reader.uint16();
    if (!count) return {};
    ContractPairs pairs;
    for (int i = 0; i < *count; ++i) {
        // Both texts are taken before either is judged, so a skipped pair still leaves the reader
        // at the next one. A failed read drops the whole result, including the pairs already
        // collected.
        std::optional<std::string> key = reader.shortText();
        std::optional<std::string> value = reader.shortText();
        if (!key || !value) return {};
        if (key->empty() || value->empty() || *value == "--") continue;
        const auto same = std::find_if(pairs.begin(), pairs.end(),
                                       [&](const auto& pair) { return pair.first == *key; });
        // A repeated name keeps its first place and takes the last value: A=1, B=2, A=3 gives A=3,
        // B=2.
        if (same != pairs.end())
            same->second = std::move(*value);
        else
            pairs.emplace_back(std::move(*key), std::move(*value));
    }
    return {.ok = true, .pairs = std::move(pairs)};
}

void ContractData::getInfo(const StockInfo& stock, bool bDownload) {
    std::string code = stock.strCode;
    std::transform(code.begin(), code.end(), code.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    std::replace(code.begin(), code.end(), '+', '_');
    const std::string market = getMarketName(stock.strMarket);
    const std::string codeName = getCodeName(market, code, stock);
    const std::optional<std::string> path = getSavePath(market, codeName);
    if (!path) return;
    // A forced download leaves the cached file alone here; it is overwritten only once a new body
    // has decoded.
    if (!bDownload && GlobalFiles::IsFileExist(*path)) {
        const std::optional<std::vector<std::uint8_t>> file = GlobalFiles::GetFileData(*path);
        Decoded decoded = decodeData(file ? *file : std::vector<std::uint8_t>{});
        if (decoded.ok) {
            // Answered after the caller returns, as a download would be.
            engine::singleShot(
                std::chrono::milliseconds(0), &engine::Engine::requireCurrent(),
                [key = stock.strCodeMarket, pairs = std::move(decoded.pairs)]() mutable {
                    postInfo(key, std::move(pairs));
                });
            return;
        }
        LogUtils::e("contract: the cached file " + *path + " cannot be read; downloading it again");
        GlobalFiles::DeleteDataFile(*path);
    }
    downloadFile(stock.strCodeMarket, market, codeName, *path);
}

void ContractData::downloadFile(const std::string& strCodeMarket, const std::string& market,
                                const std::string& codeName, const std::string& path) {
    const std::string pattern = Config::GetInstance().getString(kUrlKey);
    if (pattern.empty()) {
        LogUtils::e(fmt::format("contract: no address under \"{}\"", kUrlKey));
        return;
    }
    const std::string url = DataHttp::fillPattern(
        pattern, {HistoryFiles::percentEncode(market), HistoryFiles::percentEncode(codeName)});
    DataHttp::GetInstance().send(
        {.method = DataRequest::Method::get, .url = url}, alive_,
        [path, strCodeMarket](int status, std::vector<std::uint8_t> body) {
            if (status != kOk || body.empty()) {
                postInfo(strCodeMarket, ContractPairs{});
                return;
            }
            // Only a body that decodes is kept: an error page or a cut file would otherwise
            // answer every later request from the cache.
            Decoded decoded = decodeData(body);
            if (!decoded.ok) {
                LogUtils::e("contract: the downloaded file for " + path + " cannot be read");
                return;
            }
            // The body is stored still packed, as decodeData expects to find it. A failed write
            // costs only the cache: the pairs in hand are posted all the same.
            if (!GlobalFiles::SaveToFile(body, path))
                LogUtils::e("contract: " + path + " could not be written");
            postInfo(strCodeMarket, std::move(decoded.pairs));
        });
}

}  // namespace quillon
