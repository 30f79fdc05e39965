#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace quillon {

// One element of a symbol file's "all_stock" list, as its fields read: texts are empty when the
// field is missing or not a text, numbers absent when missing or not integers.
struct SymbolItem {
    std::string strName;                   // "n"
    std::string strCode;                   // "c"
    std::string strCurrency;               // "r"
    std::string strMarket;                 // "m"
    std::string strNType;                  // "t"
    bool hasEvent = false;                 // "e" present and not null
    bool tradable = false;                 // "tr" is the integer 1
    std::int64_t decimals = 4;             // "d" when an integer
    std::vector<std::int64_t> subclasses;  // the integers of "s" that are not negative
};

// Reads a symbol file's JSON text in one pass. Each element of the top-level "all_stock" list
// goes to `onItem` as soon as it is read (objects as a SymbolItem, with their position in the
// list); every other part of the file is built into `rest`, where "all_stock" stays an empty
// list. A later copy of a field in one element replaces the earlier, as in a parsed document.
class SymbolFileReader {
  public:
    using Json = nlohmann::ordered_json;
    // The item, its position in the list (other elements counted), and whether it is an object.
    using OnItem = std::function<void(SymbolItem& item, std::int64_t position, bool isObject)>;

    // False when the text is not one JSON value; `rest` is then unspecified. An empty `onItem`
    // only checks the list.
    static bool read(std::string_view text, Json& rest, const OnItem& onItem);
};

}  // namespace quillon
