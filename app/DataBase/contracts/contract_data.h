#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/singleton.h"

namespace quillon {

class StockInfo;

// The contract terms of an instrument as name and value pairs, in file order.
using ContractPairs = std::vector<std::pair<std::string, std::string>>;

// The contract files of the contract service: fetched per instrument, kept in a local cache
// until a forced download replaces them, decoded into pairs that the side panels receive as
// "getContractInfo".
class ContractData : public engine::Singleton<ContractData> {
  public:
    static constexpr const char* kUrlKey = "ContractUrl";
    // Every unpacked byte is combined with this one; the service prepares its files with it.
    static constexpr std::uint8_t kByteKey = 0x6B;

    // Posts "getContractInfo" with the pairs (an empty list after a refused download; none for
    // an empty file); nothing when the file cannot be decoded or the network failed.
    void getInfo(const StockInfo& stock, bool bDownload = false);

    static std::string getMarketName(std::string_view market);
    static std::string getCodeName(std::string_view market, std::string_view code,
                                   const StockInfo& stock);
    // "hCache/contractInfo/<market>/<code name>.xc"; none (logged) for names that would leave
    // the folder.
    static std::optional<std::string> getSavePath(std::string_view market,
                                                  std::string_view codeName);
    // The pairs of a downloaded body: none when it is not gzip, is cut short or holds a text
    // that is not UTF-8; an empty unpacked body gives an empty optional list (nullopt inside).
    struct Decoded {
        bool ok = false;
        std::optional<ContractPairs> pairs;
    };
    static Decoded decodeData(std::span<const std::uint8_t> bytes);

  private:
    void downloadFile(const std::string& strCodeMarket, const std::string& market,
                      const std::string& codeName, const std::string& path);

    std::shared_ptr<int> alive_ = std::make_shared<int>();
};

}  // namespace quillon
