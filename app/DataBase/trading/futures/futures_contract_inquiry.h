#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "app/DataBase/trading/futures/futures_contracts.h"

namespace quillon {

// A row of the contract inquiry: its code and one text per column; "--" for what is not known.
struct ContractInquiryRow {
    std::string code;
    std::vector<std::string> texts;
};

// The inquiry of one mode's contract list: rows sorted by code, narrowed by a search text found
// in the name, the code, the full pinyin or the pinyin initials (the futures list also without
// its "/").
class ContractInquiry {
  public:
    static constexpr std::size_t kFuturesColumns = 12;
    static constexpr std::size_t kOptionColumns = 17;

    static ContractInquiryRow makeRow(const FContractData& contract, bool isOption);
    // The codes whose contract the text is found in; the text is trimmed and upper-cased.
    static std::vector<std::string> search(const std::map<std::string, FContractData>& contracts,
                                           std::string_view text, bool isOption);
    // The rows of the codes, or every row when the text is empty.
    static std::vector<ContractInquiryRow> rows(
        const std::map<std::string, FContractData>& contracts,
        const std::vector<std::string>& codes, std::string_view text, bool isOption);
    // Asks the rates a futures contract still lacks (3048, 3049).
    static void sendContractInfo(const std::string& code);
};

}  // namespace quillon
