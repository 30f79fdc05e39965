#pragma once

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

struct FutureOptionItem {
    std::string strCodeMarket;
    // Kept from the file; the option list does not show it.
    std::string strText;
    bool isCall = false;
};

// The call and the put of one strike; either may be missing.
struct FutureOptionPair {
    std::string key;
    std::optional<FutureOptionItem> call;
    std::optional<FutureOptionItem> put;
};

// The option chain of an instrument from its relation file, each file cached for ten minutes,
// offered as call and put pairs in the order their keys first appear. Ends each request with
// "futureOption" or, after a refused download, "futureOptionFail"; only the last request
// asked for ends so, an earlier one whose answer comes late is dropped.
class FutureOptionData : public engine::Singleton<FutureOptionData> {
  public:
    static constexpr const char* kUrlKey = "FutureRelate";
    static constexpr const char* kCacheIndex = "FutureCache";
    static constexpr const char* kCacheFolder = "FutureOption/";
    static constexpr std::int64_t kCacheMs = 600'000;

    FutureOptionData();

    void loadCacheFile();
    void saveCacheFile() const;
    void getFile(StockInfo& stock);
    void decodeData(std::string_view text, StockInfo& stock);

    // The index-option product used for the CSI 300 index.
    int selectIndex = 0;
    const std::vector<FutureOptionPair>& pairs() const { return pairs_; }
    const std::map<std::string, std::string>& fileCache() const { return fileCache_; }

    // Milliseconds since 1970.
    void setClockForTesting(std::function<std::int64_t()> now) { now_ = std::move(now); }

  private:
    std::optional<std::string> address(const StockInfo& stock) const;
    void download(const std::string& url, StockInfo& stock);
    // Saves a downloaded file under a new name and deletes the one it replaces.
    void cache(const std::string& url, const std::string& text);

    std::vector<FutureOptionPair> pairs_;
    // The address of the chain asked for last; answers for any other are not decoded.
    std::string requested_;
    bool indexLoaded_ = false;
    std::map<std::string, std::string> fileCache_;
    std::function<std::int64_t()> now_;
    std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace quillon
