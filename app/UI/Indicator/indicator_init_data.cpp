/*
 * Turns each catalogue group's stored list of type names into the order the window uses, and back
 * into names for storing. load fetches one list per group and passes it to restoreOrder, which
 * checks it against builtInOrder and falls back to that when an element does not fit. The results
 * replace the contents of the three member vectors, which group hands out by reference.
 */
#include "app/UI/Indicator/indicator_init_data.h"

#include <fmt/format.h>

#include <algorithm>

#include "app/DataBase/account/user_data.h"
#include "app/PCData/log_utils.h"

namespace quillon {
namespace {

using G = IndicatorUIType;

// The filter keeps the sequence of the list it is given, so that sequence is the built-in order.
template <class List>
std::vector<IndicatorType> catalogueTypes(const List& types, G uiType) {
    std::vector<IndicatorType> out;
    for (IndicatorType type : types)
        if (!invailidIndicator(type) && uiTypeOf(type) == uiType) out.push_back(type);
    return out;
}

}  // namespace

InitData::InitData() {
    load();
}

void InitData::load() {
    // Stored orders are read in the order main, sub, third, as the start routine always did.
    for (G uiType : {G::IndicatorUIType_Main, G::IndicatorUIType_Vice, G::IndicatorUIType_Enjoy})
        group(uiType) =
            restoreOrder(uiType, UserData::GetInstance().getIndicatorOrder(position(uiType)));
}

std::vector<IndicatorType>& InitData::group(IndicatorUIType uiType) {
    switch (uiType) {
        case G::IndicatorUIType_Enjoy:
            return vtDrawEnjoyKLine;
        case G::IndicatorUIType_Main:
            return vtDrawInNormalKLine;
        case G::IndicatorUIType_Vice:
            // Leaves the switch so that the function ends in a return for every value.
            break;
    }
    return vtDrawOutNormalKLine;
}

std::vector<std::string> InitData::storedOrder(IndicatorUIType uiType) {
    std::vector<std::string> texts;
    for (IndicatorType type : group(uiType))
        texts.push_back(toString(type));
    return texts;
}

std::vector<IndicatorType> InitData::builtInOrder(IndicatorUIType uiType) {
    switch (uiType) {
        case G::IndicatorUIType_Enjoy:
            return {vtEnjoyIndicatorType.begin(), vtEnjoyIndicatorType.end()};
        case G::IndicatorUIType_Main:
            return catalogueTypes(kInnerIndicatorTypes, uiType);
        case G::IndicatorUIType_Vice:
            break;
    }
    return catalogueTypes(kOutIndicatorTypes, uiType);
}

std::vector<IndicatorType> InitData::restoreOrder(IndicatorUIType uiType,
                                                  const std::vector<std::string>& stored) {
    const std::vector<IndicatorType> builtIn = builtInOrder(uiType);
    if (stored.empty()) return builtIn;
    std::vector<IndicatorType> order;
    // With a built-in order of A, B, C, a stored C, A gives C, A, B, while a stored C, C gives A,
    // B, C.
    for (const std::string& text : stored) {
        const auto type = indicatorTypeFromString(text);
        const bool ofGroup =
            type && std::find(builtIn.begin(), builtIn.end(), *type) != builtIn.end();
        if (!ofGroup || std::find(order.begin(), order.end(), *type) != order.end()) {
            LogUtils::i(
                fmt::format("indicator groups: stored order of group {} holds \"{}\"; "
                            "using the built-in order",
                            position(uiType), text));
            // One element that does not fit drops the whole stored list, including those already
            // accepted.
            return builtIn;
        }
        order.push_back(*type);
    }
    for (IndicatorType type : builtIn)
        if (std::find(order.begin(), order.end(), type) == order.end()) order.push_back(type);
    return order;
}

}  // namespace quillon
